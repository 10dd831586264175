#include "model/pou/IECParameter.h"

void TIECParameter::SetProperties(const TParameterDeclaration &d)
{
    SetName(d.Name);
    SetVarType(d.VarType);
    SetDataType(d.DataType);
    SetVarLength(d.Length);
    SetFirstIndex(d.FirstIndex);
    SetLastIndex(d.LastIndex);
    SetAttribute(d.Attribute);
    Direction = d.Direction;
    Description = d.Description;
}
