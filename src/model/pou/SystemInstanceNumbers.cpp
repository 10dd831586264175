#include "model/pou/SystemInstanceNumbers.h"

#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

void NumberSystemInstances(const TPOU &pou,
                           const std::function<void(TIECFunctionBlockInstance &instance, int index)> &take)
{
    TAvailableBlocks *blocks = AvailableBlocks();
    const TIECFunctionBlockInstances *declared = pou.FBInstances();
    for (int i = 0; blocks && declared && i < declared->Count(); ++i) {
        TIECFunctionBlockInstance *instance = declared->GetItem(i);
        TAvailableBlock *block = blocks->Find(instance->FBType, scLibrary, QString());
        if (!block || block->Owner == loUser)
            continue;
        const int index = block->GetFreeIndex();
        if (IsMaximumReached(block->FMaximum, index - 1))
            throw K7Exception(
                Format(_("Block %s reached more than %d possible instances"), {block->Name, block->FMaximum}));
        block->AddInstanceIndex(index);
        take(*instance, index);
    }
}
