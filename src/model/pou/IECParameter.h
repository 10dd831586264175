#pragma once

#include "model/iec/IECDirection.h"
#include "model/pou/DeclaredShape.h"

// What a formal parameter is declared with.
struct TParameterDeclaration : TDeclaredShape {
    TIECDirection Direction = dirIn;
    TIECAttribute Attribute = atbNone;
};

// A formal parameter of a user function or function block.
class TIECParameter : public TIECReference {
public:
    TIECDirection Direction = dirNone;

    void SetProperties(const TParameterDeclaration &declaration);
};
