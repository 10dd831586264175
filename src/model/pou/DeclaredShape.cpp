/*
 * Copies the shape shared by locals and parameters through the reference's setters; Description is
 * left to the callers.
 */
#include "model/pou/DeclaredShape.h"

void ApplyShape(TIECReference &reference, const TDeclaredShape &shape)
{
    reference.SetName(shape.Name);
    reference.SetVarType(shape.VarType);
    reference.SetDataType(shape.DataType);
    reference.SetVarLength(shape.Length);
    reference.SetFirstIndex(shape.FirstIndex);
    reference.SetLastIndex(shape.LastIndex);
}
