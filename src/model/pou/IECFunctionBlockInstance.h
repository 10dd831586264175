#pragma once

#include "model/iec/IECReference.h"

// An instance of a function block declared in a POU.
class TIECFunctionBlockInstance : public TIECReference {
public:
    const QString &Guid() const { return FGuid; }
    void SetGuid(const QString &guid) { FGuid = guid; }
    QString FBType;        // the function block's name
    int InstanceIndex = 0; // its number among the instances of a system block

    void SetProperties(const QString &name, const QString &fbType, const QString &description, int instanceIndex);

private:
    QString FGuid;
};
