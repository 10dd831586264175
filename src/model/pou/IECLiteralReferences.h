#pragma once

#include "model/iec/IECReferences.h"
#include "model/pou/IECLiteralReference.h"

// A literal collection of the compiler.
class TIECLiteralReferences : public TIECReferences {
public:
    // A STRING literal's length is the number of characters of its value.
    TIECLiteralReference *Add(const QString &base, const QString &value, TIECDataType *dataType);
    TIECLiteralReference *GetItem(int index) const
    {
        return static_cast<TIECLiteralReference *>(TIECReferences::GetItem(index));
    }
    void Clear();

protected:
    std::unique_ptr<TIECReference> CreateItem() const override { return std::make_unique<TIECLiteralReference>(); }
};
