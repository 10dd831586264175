/*
 * Fills the compiler's literal lists and empties them.
 */
#include "model/pou/IECLiteralReferences.h"

TIECLiteralReference *TIECLiteralReferences::Add(const QString &base, const QString &value, TIECDataType *dataType)
{
    auto *literal = static_cast<TIECLiteralReference *>(TIECReferences::Add());
    literal->SetBase(base);
    literal->SetValue(value);
    literal->SetDataType(dataType);
    // Comes after SetDataType, because the type decides whether this is a string.
    if (literal->IsString())
        literal->SetVarLength(int(value.size()));
    return literal;
}

void TIECLiteralReferences::Clear()
{
    // Deleting from the end leaves the remaining indexes unchanged.
    while (Count() > 0)
        DeleteReference(Count() - 1);
}
