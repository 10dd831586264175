#pragma once

#include "model/iec/IECReference.h"

// A global variable a POU uses.
class TIECExternalVariable : public TIECReference {
public:
    void SetProperties(const QString &name, TIECDataType *dataType, const QString &description,
                       TIECAttribute attribute);
};
