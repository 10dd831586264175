/*
 * Builds the list of variable descriptors and looks them up by address. The Add overloads that
 * take a reference check it and its address first, then fill an entry made by the plain Add, which
 * checks nothing itself.
 */
#include "build/result/VarsInstanceDesc.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/settings/Settings.h"

TVarInstanceDesc *TVarsInstanceDesc::Find(uint16_t address) const
{
    for (const auto &descriptor : FList)
        if (descriptor->Address == address)
            return descriptor.get();
    return nullptr;
}

TVarInstanceDesc *TVarsInstanceDesc::Add()
{
    FList.push_back(std::make_unique<TVarInstanceDesc>());
    return FList.back().get();
}

TVarInstanceDesc *TVarsInstanceDesc::Add(TIECReference *reference)
{
    return reference ? Add(reference, reference->IOAddress()) : nullptr;
}

TVarInstanceDesc *TVarsInstanceDesc::Add(TIECReference *reference, uint32_t placed)
{
    if (!reference || !reference->DataType() || reference->VarType() == ivtArray ||
        dynamic_cast<TIECGlobalVariable *>(reference))
        return nullptr;
    // Cut to 16 bits before the duplicate check, so 0x10010 and 0x0010 count as one address.
    const uint16_t address = uint16_t(placed & 0xFFFF);
    if (Find(address))
        return nullptr;
    // Created only after the checks above, so a refused reference leaves no empty entry behind.
    TVarInstanceDesc *descriptor = Add();
    if (Settings().debug.viewForcedVars || Settings().debug.viewLocalVars) {
        const TIECReference *parent = reference->Parent();
        // Member X of parent T is listed as T.X; under an array the reference's own name stands
        // alone.
        descriptor->Name = parent && parent->VarType() != ivtArray
                               ? parent->Name() + QLatin1Char('.') + reference->Name()
                               : reference->Name();
    }
    descriptor->Address = address;
    descriptor->Reference = reference;
    return descriptor;
}

void TVarsInstanceDesc::Delete(TVarInstanceDesc *descriptor)
{
    for (auto it = FList.begin(); it != FList.end(); ++it)
        if (it->get() == descriptor) {
            FList.erase(it);
            return;
        }
}
