/*
 * Makes at most one variable for each pair of group and offset and owns it here.
 */
#include "model/globals/UnnamedVariables.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"

TUnnamedVariables::TUnnamedVariables() = default;
TUnnamedVariables::~TUnnamedVariables() = default;

TIECGlobalVariable *TUnnamedVariables::Find(const TIECGlobalVariables &group, int offset) const
{
    const auto found = FVariables.find({&group, offset});
    return found == FVariables.end() ? nullptr : found->second.get();
}

TIECGlobalVariable *TUnnamedVariables::Add(TIECGlobalVariables &group, const TGlobalVariableProperties &properties)
{
    // The first variable made for an offset stays: a later Add with other properties at that
    // offset gets the existing one back.
    std::unique_ptr<TIECGlobalVariable> &slot = FVariables[{&group, properties.Offset}];
    if (!slot)
        slot = group.Unheld(properties);
    return slot.get();
}
