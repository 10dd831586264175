/*
 * Answers where an element stands in its rung by following links from neighbour to neighbour. Each
 * walk is given a step that returns the next element, or null to stop. The parallel walks step
 * only over relations that both sides confirm, while the two order tests follow the links mostly
 * as they stand.
 */
#include "ladder/elements/LadderBlock.h"

#include "ladder/elements/LadderWalk.h"


void TLadderBlock::ClearLinks()
{
    FLeftFromBlock = FLeftToBlock = FRightFromBlock = FRightToBlock = nullptr;
}

void TLadderBlock::WriteContent(TXmlWriter &) const
{
}

void TLadderBlock::ReadContent(const TBlockRecord &, TSaveState &)
{
}

TLadderBlock *TLadderBlock::GetTopLeftParallel() const
{
    auto *self = const_cast<TLadderBlock *>(this);
    // Goes back to the head of the run: with a branch C - D below P, a call on D stops at C,
    // because P's right link does not lead to C.
    TLadderBlock *first = LastOfWalk(self, [](TLadderBlock *block) {
        return block->IsSeriesAfter(block->FLeftFromBlock) ? block->FLeftFromBlock : nullptr;
    });
    TLadderBlock *above = first->FLeftFromBlock;
    return above && above->FLeftToBlock == first ? above : nullptr;
}

TLadderBlock *TLadderBlock::GetTopMostLeftParallel() const
{
    // Climbs stacked branch starts: with E below C below P, E gives P. An element that heads no
    // branch gives itself.
    return LastOfWalk(const_cast<TLadderBlock *>(this), [](TLadderBlock *block) {
        TLadderBlock *above = block->FLeftFromBlock;
        return above && above->FLeftToBlock == block ? above : nullptr;
    });
}

TLadderBlock *TLadderBlock::GetTopMostRightParallel() const
{
    return LastOfWalk(const_cast<TLadderBlock *>(this), [](TLadderBlock *block) {
        TLadderBlock *target = block->FRightToBlock;
        return target && target->FRightFromBlock == block ? target : nullptr;
    });
}

TLadderBlock *TLadderBlock::GetBottomMostRightParallel() const
{
    return LastOfWalk(const_cast<TLadderBlock *>(this), [](TLadderBlock *block) {
        TLadderBlock *below = block->FRightFromBlock;
        return below && below->FRightToBlock == block ? below : nullptr;
    });
}

bool TLadderBlock::IsAtLeftOf(const TLadderBlock *block) const
{
    // An open branch ends in a node: the wire goes on from where it started.
    return WalkReaches(this, block, [](const TLadderBlock *current) -> const TLadderBlock * {
        return current->Style() == lbsNode ? current->GetTopLeftParallel() : current->FRightToBlock;
    });
}

bool TLadderBlock::IsAtRightOf(const TLadderBlock *block) const
{
    // A branch head's left link is the element above it, so C heading a branch below P counts as
    // right of P. IsAbove relies on this.
    return WalkReaches(this, block, [](const TLadderBlock *current) { return current->FLeftFromBlock; });
}
