#pragma once

#include "model/iec/IECReference.h"

// What the locals and the parameters share of their declaration.
struct TDeclaredShape {
    QString Name;
    QString Description;
    TIECDataType *DataType = nullptr;
    TIECVarType VarType = ivtSingle;
    int Length = 0;
    int FirstIndex = 0;
    int LastIndex = 0;
};
// Sets name, var type, data type, length, first and last index (building
// the members) in this order.
void ApplyShape(TIECReference &reference, const TDeclaredShape &shape);
