/*
 * Answers repeated operands from a cache that keeps misses too, so its pointers hold only while
 * the globals stay unchanged.
 */
#include "model/globals/GlobalLookup.h"

#include "model/globals/GlobalDataBlock.h"

TIECReference *TGlobalLookup::Find(const QString &operand)
{
    if (!FGlobals || operand.isEmpty())
        return nullptr;
    const QString key = operand.toUpper();
    auto found = FFound.constFind(key);
    if (found == FFound.cend())
        found = FFound.insert(key, FGlobals->FindVariable(key));
    return found.value();
}
