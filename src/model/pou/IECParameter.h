#pragma once

#include "model/iec/IECReference.h"
#include "model/pou/IECDirection.h"

// What a formal parameter is declared with.
struct TParameterDeclaration {
    QString Name;
    TIECDataType *DataType = nullptr;
    QString Description;
    TIECDirection Direction = dirIn;
    TIECAttribute Attribute = atbNone;
    int LastIndex = 0;
    int FirstIndex = 0;
    int Length = 0;
    TIECVarType VarType = ivtSingle;
};

// A formal parameter of a user function or function block.
class TIECParameter : public TIECReference {
public:
    TIECDirection Direction = dirNone;

    void SetProperties(const TParameterDeclaration &declaration);
};
