/*
 * Applies the shared shape first, then the parameter's own fields.
 */
#include "model/pou/IECParameter.h"

void TIECParameter::SetProperties(const TParameterDeclaration &d)
{
    ApplyShape(*this, d);
    SetAttribute(d.Attribute);
    Direction = d.Direction;
    Description = d.Description;
}
