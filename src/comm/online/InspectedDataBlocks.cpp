/*
 * Remembers which data block was picked for each POU and answers a lookup with it, or with the
 * last placement once another build is current.
 */
#include "comm/online/InspectedDataBlocks.h"

#include "build/result/BuildResult.h"
#include "project/controller/Controller.h"

void TInspectedDataBlocks::Inspect(const TPOU &pou, uint32_t dataBlock)
{
    const std::shared_ptr<const TBuildResult> build = FController.SharedLastBuild();
    // Choices from an earlier build are dropped together, as their addresses belong to that
    // build's placement.
    if (FChosenOn.lock() != build) {
        FChosen.clear();
        FChosenOn = build;
    }
    FChosen[&pou] = dataBlock;
}

TDataBlockLayout TInspectedDataBlocks::Of(const TPOU &pou) const
{
    const TBuildResult *build = FController.LastBuild();
    const auto chosen = FChosen.find(&pou);
    // A build since the choice placed the instances anew.
    if (chosen == FChosen.end() || !build || FChosenOn.lock().get() != build ||
        !build->Instances().ExistsInstance(&pou))
        return LastPlacedDataBlock(build, pou);
    return TDataBlockLayout(pou, chosen->second);
}
