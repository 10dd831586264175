/*
 * Works out which system function-block instance indexes are in use and how many remain. An
 * instance counts once for each program box of its block, and again inside user function blocks,
 * where it is multiplied by the number of times the programs use that block. InnerInstances
 * supplies those multiplied uses to both the search for a free index and the usage statistics.
 * Pasting a box builds on that search, then settles the instance name.
 */
#include "model/app/App.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/InstanceMap.h"
#include "model/pou/POU.h"

#include <algorithm>

// A user function block that holds instances of a system block inside it,
// and how often the programs use it.
struct TApp::TInnerUse {
    TAvailableBlock *Block = nullptr;
    int Count = 0;
    // Count times UseCount is the number of positions the block's inner instances take: 2 inside a
    // block used 3 times make 6.
    int UseCount = 0;
};

std::vector<TApp::TInnerUse> TApp::InnerInstances(const TAvailableBlock *block) const
{
    std::vector<TInnerUse> uses;
    for (const auto &pou : FPOUs) {
        if (pou->Kind() != kinFunctionBlock || !pou->Block())
            continue;
        const int count = pou->GetUsedFBInstanceCount(block);
        if (count > 0)
            uses.push_back({pou->Block(), count, 0});
    }
    // A second pass, because the programs can only be counted once all the blocks holding such
    // instances are known.
    for (const auto &pou : FPOUs)
        if (pou->Kind() == kinProgram)
            for (TInnerUse &use : uses)
                use.UseCount += pou->GetUsedFBInstanceCount(use.Block);
    return uses;
}

int TApp::NextFreeFunctionBlockInstance(const TAvailableBlock *block)
{
    TInstanceMap map(InstanceMapSize);
    const std::vector<TInnerUse> uses = InnerInstances(block);
    // Only the programs' own instances are marked in the map; those inside user function blocks
    // are allowed for below, by number.
    for (const auto &pou : FPOUs)
        if (pou->Kind() == kinProgram)
            pou->FillUsedFBInstance(map, block);
    const int result = map.FirstFree(block->FMaximum);
    if (result < 0)
        return -1;
    // The inner instances need room too; the result's own position is the
    // first one they take.
    int needed = 0;
    for (const TInnerUse &use : uses)
        needed += use.Count * use.UseCount;
    // The map is local, so taking positions here reserves nothing: it only tests whether the inner
    // instances still fit below the block's maximum.
    for (int i = 0; i < needed; ++i)
        if (map.TakeFirstFree(block->FMaximum) < 0)
            return -1;
    return result;
}

bool TApp::AdjustPastedFBProperties(const TAvailableBlock *block, TLibraryOwner owner, TPOU *pou, QString &instanceName,
                                    int &instanceIndex)
{
    int candidate = -1;
    // Done before anything is changed, so a refusal leaves the name and index as the caller passed
    // them.
    if (owner == loSystem) {
        candidate = NextFreeFunctionBlockInstance(block);
        if (candidate == -1)
            return false;
    }
    bool hasName = false;
    bool hasIndex = false;
    // Name and index are checked separately across programs and function blocks, and the scan
    // stops once both are known to clash. Whichever does not clash is kept.
    for (const auto &other : FPOUs) {
        if (hasName && hasIndex)
            break;
        if (other->Kind() == kinProgram || other->Kind() == kinFunctionBlock)
            other->HasSpecificFBInstance(instanceIndex, instanceName, hasName, hasIndex);
    }
    // A system block takes the free index found above; for any other owner the candidate is still
    // -1.
    if (hasIndex)
        instanceIndex = candidate;
    if (hasName) {
        // Trailing digits are dropped and numbering restarts at 1: "Pump12" tries "Pump1", then
        // "Pump2", until one is not taken in the target POU.
        QString base = instanceName;
        while (!base.isEmpty() && base.back().isDigit())
            base.chop(1);
        if (instanceName.isEmpty())
            base = block ? block->Name : QStringLiteral("BLOCK_");
        for (int n = 1;; ++n) {
            bool taken = false;
            bool unused = false;
            // Only the name matters here: the index passed is a dummy and its answer is discarded.
            pou->HasSpecificFBInstance(0, base + QString::number(n), taken, unused);
            if (!taken) {
                instanceName = base + QString::number(n);
                break;
            }
        }
    }
    return true;
}

std::vector<TFBUseStatistic> TApp::GetFBUseStatistcs()
{
    std::vector<TFBUseStatistic> records;
    TAvailableBlocks *blocks = AvailableBlocks();
    for (int i = 0; blocks && i < blocks->Count(); ++i) {
        TAvailableBlock *block = blocks->Items(i);
        if (block->Kind != bkFunctionBlock || block->Owner != loSystem)
            continue;
        // Blocks with the same FMaximumId draw on one maximum, so they share a record: the first
        // one found represents the group and later ones only add their names, cut at 128
        // characters.
        auto same = std::find_if(records.begin(), records.end(),
                                 [block](const TFBUseStatistic &r) { return r.MaximumId == block->FMaximumId; });
        if (same != records.end())
            same->Names = (same->Names + QLatin1Char('/') + block->Name).left(128);
        else
            records.push_back({block->FMaximumId, block, block->Name.left(128), 0, block->FMaximum});
    }
    // Inner and direct uses add up: 2 instances inside a block used 3 times, plus 4 placed
    // directly in programs, give 10.
    for (TFBUseStatistic &record : records) {
        for (const TInnerUse &use : InnerInstances(record.Block))
            record.Used += use.Count * use.UseCount;
        for (const auto &pou : FPOUs)
            if (pou->Kind() == kinProgram)
                record.Used += pou->GetUsedFBInstanceCount(record.Block);
    }
    return records;
}
