/*
 * Answers whether a run of variables fits its group and whether a reference is global, and
 * collects used variables without duplicates.
 */
#include "model/globals/UsedVariables.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"

#include <algorithm>

bool FitsInGroup(const TIECGlobalVariable *variable, int n)
{
    const TIECGlobalVariables *group = variable ? variable->GlobalVariables() : nullptr;
    if (!group)
        return true;
    // 64-bit sums: a group at the top of the address space must not wrap.
    const qint64 groupEnd = qint64(group->InitialAddress) + group->Length - 1;
    // Both ends are the last address occupied. A group at 100 with length 10 ends at 109: three
    // variables of length 2 from 104 end at 109 and fit, four end at 111 and do not.
    const qint64 needEnd = qint64(variable->IOAddress()) + qint64(n) * variable->VarLength() - 1;
    return groupEnd >= needEnd;
}

void AddUsedVariable(std::vector<TIECReference *> &list, TIECReference *variable)
{
    for (TIECReference *used : {variable, variable ? variable->Parent() : nullptr})
        if (used && std::find(list.begin(), list.end(), used) == list.end())
            list.push_back(used);
}

bool IsGlobalReference(const TIECReference *reference)
{
    if (!reference)
        return false;
    while (reference->Parent())
        reference = reference->Parent();
    return dynamic_cast<const TIECGlobalVariable *>(reference) != nullptr;
}
