/*
 * Fills an external variable from its four declared values, passing on no var type, length or
 * index range.
 */
#include "model/pou/IECExternalVariable.h"

void TIECExternalVariable::SetProperties(const QString &name, TIECDataType *dataType, const QString &description,
                                         TIECAttribute attribute)
{
    SetName(name);
    SetDataType(dataType);
    Description = description;
    SetAttribute(attribute);
}
