#pragma once

#include "model/iec/IECAttribute.h"
#include "model/iec/IECDataType.h"

#include <QString>
#include <memory>
#include <vector>

class TIECGlobalVariables;
class TIECReference;

// The columns of the global-variables grid; a column's position is its kind.
enum TVarGridColumn {
    gcNone,
    gcOffset,
    gcName,
    gcDataType,
    gcAttribute,
    gcInitialValue,
    gcDescription,
    gcMotorola,
    gcIOAddress,
    gcModbusAddress
};
inline constexpr int GlobalGridColumnCount = 10;
TVarGridColumn GetColumnType(int column);

// What one grid row shows and what its edits collect until it is confirmed.
struct TPropertyData {
    TIECGlobalVariables *Variables = nullptr; // of the top-level row for member rows
    TIECReference *Variable = nullptr;        // none on an empty row
    int Key = 0;
    QString Offset;
    QString Name;
    TIECAttribute Attribute = atbNone;
    QString sDataType;
    TIECDataType *DataType = nullptr;
    TIECVarType VarType = ivtSingle;
    int Length = 0;
    int FirstIndex = 0;
    int LastIndex = 0;
    QString Description;
    QString InitialValue;
    int IOAddress = 0;
    int ModbusAddress = 0;
    bool IsMember = false;
    bool Changed = false;
    bool Retentive = false;
    bool IsMotorola = false;
};

// A grid row with the member rows (structure members, array elements) that
// hang under it.
struct TGlobalRow {
    TPropertyData Data;
    TGlobalRow *Parent = nullptr;
    std::vector<std::unique_ptr<TGlobalRow>> Children;

    // Position among its siblings.
    int Index() const;
    // 0 for a top-level row.
    int Level() const;
};
