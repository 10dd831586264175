#pragma once

#include "model/iec/IECAttribute.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDirection.h"

#include <QString>
#include <memory>
#include <vector>

class TIECReference;

// The line model of a POU editor's variable grids. The global-variables
// window has grid types of the same names: these live in their own
// namespace.
namespace PouGrid {

// Which collection of the POU a grid edits.
enum TVarGrid { vgNone, vgLocal, vgGlobal, vgExternal, vgParameter, vgFB };

// What a grid column shows.
enum TVarGridColumn {
    gcNone,
    gcName,
    gcDataType,
    gcAttribute,
    gcIOAddress,
    gcAccessVariable,
    gcDescription,
    gcFBType,
    gcInstanceIndex,
    gcDirection,
    gcInitialValue,
    gcVarType,
    gcLength
};

// What one grid line shows and what its edits collect until the line is
// confirmed.
struct TPropertyData {
    QString Name;
    QString OldName;
    QString Description;
    QString sDataType;
    TIECDataType *DataType = nullptr;
    TIECVarType VarType = ivtSingle;
    int Length = 1;
    int FirstIndex = 0;
    int LastIndex = 0;
    TIECAttribute Attribute = atbNone;
    QString InitialValue;
    int IOAddress = -1;
    QString AccessVariables;
    QString FBType;
    int InstanceIndex = 0;
    TIECDirection Direction = dirNone;
    TIECReference *Reference = nullptr; // none until the line is confirmed valid
    bool Validated = false;
    bool Changed = false;
    bool IsMember = false;
};

// A grid line with the member lines (array elements, structure members)
// below it.
struct TLine {
    TPropertyData Data;
    TLine *Parent = nullptr;
    std::vector<std::unique_ptr<TLine>> Children;

    // Position among its siblings (-1 for a top-level line: the model
    // knows those).
    int Index() const;
};

} // namespace PouGrid
