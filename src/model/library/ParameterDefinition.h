#pragma once

#include "model/iec/IECAttribute.h"
#include "model/iec/IECDirection.h"
#include "model/library/ParameterBuildType.h"

#include <QString>

// What an operand may be.
enum TBlockParamType { bptVariable, bptConstant, bptBoth };

// An operand naming a CAN device or network instead of a variable.
enum TSystemObjectType { sobjNone, sobjCanDevice, sobjCanNetwork };

// One pin (or extensible pin group) of a block's interface.
class TParameterDefinition {
public:
    QString FName;
    TIECAttribute FAttribute = atbNone;
    TIECDirection FDirection = dirOut;
    QString FDescription; // translated
    // An extensible pin group numbered from FInitialIndex, FMin to FMax pins.
    bool FMultiple = false;
    int FMin = 0;
    int FMax = 0;
    int FInitialIndex = 1;
    TBlockParamType FParamType = bptBoth;
    bool FAcceptNull = false;
    int FCopyIndex = -1;    // the parameter whose data type this one copies
    int FQtyCopyIndex = -1; // the parameter whose member count this one copies
    int FArrayMax = 0;
    int FArrayMin = 0;
    TParameterBuildType FBuildType = pbtAddress;
    int FCopyElementLengthIndex = -1; // the parameter whose element length goes with this one
    TSystemObjectType FSystemObjectType = sobjNone;

    // The untranslated description, kept to translate again after a
    // language change.
    QString FDescriptionSource;
};
