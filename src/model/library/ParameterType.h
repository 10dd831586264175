#pragma once

#include "model/iec/IECDataType.h"
#include "model/library/ParameterBuildType.h"

#include <QString>

// The allowed type of one pin in one opcode variant.
class TParameterType {
public:
    TIECVarType FVarType = ivtSingle;
    TIECDataType *FDataType = nullptr; // may be a generic type such as ANY_NUM
    QString FDefaultValue;
    int FMaxArraySize = -1;
    TParameterBuildType FBuildType = pbtAddress;
    int FCopyElementLengthIndex = -1;
};
