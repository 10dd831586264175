/*
 * Sets the descriptive properties of an instance together; the GUID is not among them and needs
 * SetGuid.
 */
#include "model/pou/IECFunctionBlockInstance.h"

void TIECFunctionBlockInstance::SetProperties(const QString &name, const QString &fbType, const QString &description,
                                              int instanceIndex)
{
    SetName(name);
    FBType = fbType;
    Description = description;
    InstanceIndex = instanceIndex;
}
