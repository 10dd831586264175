/*
 * Walks the function-block instances a POU declares, resolves each type against the library blocks
 * and gives those of system blocks an index; user blocks and unknown types are passed over.
 */
#include "model/pou/SystemInstanceNumbers.h"

#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

TAvailableBlock *SystemBlockOf(const TIECFunctionBlockInstance &instance)
{
    TAvailableBlocks *blocks = AvailableBlocks();
    TAvailableBlock *block = blocks ? blocks->Find(instance.FBType, scLibrary, QString()) : nullptr;
    return block && block->Owner != loUser ? block : nullptr;
}

void NumberSystemInstances(const TPOU &pou,
                           const std::function<void(TIECFunctionBlockInstance &instance, int index)> &take)
{
    const TIECFunctionBlockInstances *declared = pou.FBInstances();
    for (int i = 0; declared && i < declared->Count(); ++i) {
        TIECFunctionBlockInstance *instance = declared->GetItem(i);
        TAvailableBlock *block = SystemBlockOf(*instance);
        if (!block)
            continue;
        const int index = block->GetFreeIndex();
        // Checked before the index is registered, so the refused instance takes none; the
        // instances before it keep theirs and have already been handed to `take`.
        if (IsMaximumReached(block->FMaximum, index - 1))
            throw K7Exception(
                Format(_("Block %s reached more than %d possible instances"), {block->Name, block->FMaximum}));
        // Must precede the next GetFreeIndex, or two instances of one block would get the same
        // number.
        block->AddInstanceIndex(index);
        take(*instance, index);
    }
}
