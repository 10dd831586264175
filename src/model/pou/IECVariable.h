#pragma once

#include "model/pou/DeclaredShape.h"

// Ordinals are stored in documents: never reorder.
enum TIECVarLocType { vltLocal, vltGlobal };

// What a local variable is declared with (the variable grids pass these).
struct TVariableDeclaration : TDeclaredShape {
    TIECVarLocType LocationType = vltLocal;
    QString AccessVariables;
    uint32_t Address = 0;
    QString InitialValue;
    TIECAttribute Attribute = atbNone;
};

// A local variable of a POU (or of the global list an application holds).
class TIECVariable : public TIECReference {
public:
    TIECVarLocType LocationType = vltLocal;
    QString AccessVariables; // passed through for the editor, not stored
    bool IsNew = false;      // declared during online programming

    // Cuts the initial value of a STRING to its declared length.
    void SetProperties(const TVariableDeclaration &declaration);
    // The same without cutting: documents keep what they hold.
    void Assign(const TVariableDeclaration &declaration);
};
