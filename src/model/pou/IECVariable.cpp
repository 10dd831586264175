/*
 * Assign copies a declaration as it is; SetProperties builds on it and then limits the text of a
 * string.
 */
#include "model/pou/IECVariable.h"

void TIECVariable::Assign(const TVariableDeclaration &d)
{
    ApplyShape(*this, d);
    LocationType = d.LocationType;
    SetAttribute(d.Attribute);
    SetInitialValue(d.InitialValue);
    SetIOAddress(d.Address);
    AccessVariables = d.AccessVariables;
    Description = d.Description;
}

void TIECVariable::SetProperties(const TVariableDeclaration &declaration)
{
    Assign(declaration);
    // Length 3 cuts "ABCDE" to "ABC". A negative length is raised to 0, since left() would return
    // the whole text for it.
    if (IsString() && InitialValue().size() > VarLength())
        SetInitialValue(InitialValue().left(qMax(0, VarLength())));
}
