// Linking elements pasted from the clipboard into a rung.

#include "ladder/elements/LadderWalk.h"
#include "ladder/rungs/Rung.h"

namespace {

bool Outside(const TLadderBlock *block)
{
    return !block || !block->FSelected;
}

// The last element of the chain of branches starting at the element's left
// point (the element itself when none starts there).
TLadderBlock *BottomOfStartChain(TLadderBlock *block)
{
    return LastOfWalk(block, [](TLadderBlock *current) -> TLadderBlock * {
        TLadderBlock *below = current->FLeftToBlock;
        return below && below->FLeftFromBlock == current ? below : nullptr;
    });
}

// The branches starting at `from`'s left point start at `to` instead,
// below the branches `to` already has.
void MoveBranchStart(TLadderBlock *from, TLadderBlock *to)
{
    TLadderBlock *head = from->FLeftToBlock;
    from->FLeftToBlock = nullptr;
    if (!head || head == to)
        return;
    TLadderBlock *bottom = BottomOfStartChain(to);
    bottom->FLeftToBlock = head;
    head->FLeftFromBlock = bottom;
}

void Join(TLadderBlock *target, TLadderBlock *last)
{
    target->FRightFromBlock = last;
    last->FRightToBlock = target;
}

} // namespace

bool TRung::TestForTwoConnectionPoints(TLadderBlock *&left, TLadderBlock *&right)
{
    int points = 0;
    for (TLadderBlock *block : LadderBlocks) {
        if (!block->FSelected)
            continue;
        if (Outside(block->FLeftFromBlock)) {
            left = block;
            ++points;
        }
        if (block->FLeftToBlock && Outside(block->FLeftToBlock))
            block->FLeftToBlock = nullptr;
        if (block->FRightFromBlock && Outside(block->FRightFromBlock))
            block->FRightFromBlock = nullptr;
        if (Outside(block->FRightToBlock)) {
            right = block;
            ++points;
        }
    }
    return points == 2;
}

void TRung::ConnectPastedBlocks(int leftId, int rightId, bool beforeNode, TLadderBlock *rightBlock,
                                TLadderBlock *leftBlock, const TRung &source)
{
    TLadderBlock *const l = leftBlock;
    TLadderBlock *const r = rightBlock;
    // The links of L and R as they were: the decisions below read these,
    // and the new values are stored at the end.
    TLadderBlock *const oldLRightTo = l ? l->FRightToBlock : nullptr;
    TLadderBlock *const oldLLeftTo = l ? l->FLeftToBlock : nullptr;
    TLadderBlock *const oldRLeftFrom = r ? r->FLeftFromBlock : nullptr;
    TLadderBlock *const oldRRightFrom = r ? r->FRightFromBlock : nullptr;
    TLadderBlock *newLRightTo = oldLRightTo;
    TLadderBlock *newLLeftTo = oldLLeftTo;
    TLadderBlock *newRLeftFrom = oldRLeftFrom;
    TLadderBlock *newRRightFrom = oldRRightFrom;

    // The pasted copy of a source element; unselected source elements and
    // this rung's own elements have negative ids.
    const auto pasted = [this](const TLadderBlock *sourceBlock) -> TLadderBlock * {
        return sourceBlock && sourceBlock->Number >= 0 ? LadderBlocks.Find(sourceBlock->Number) : nullptr;
    };
    TLadderBlock *const el = leftId >= 0 ? LadderBlocks.Find(leftId) : nullptr;
    TLadderBlock *const er = rightId >= 0 ? LadderBlocks.Find(rightId) : nullptr;
    if (!el || !er)
        return;

    TLadderBlock *lowest = nullptr;
    if (l && l->FRightFromBlock && beforeNode)
        if (const TLadderBlock *sourceRight = source.LadderBlocks.Find(rightId))
            lowest = pasted(source.FindLastSelectedParallelBlock(sourceRight));

    for (TLadderBlock *block : LadderBlocks) {
        const TLadderBlock *counterpart = block->Number >= 0 ? source.LadderBlocks.Find(block->Number) : nullptr;
        if (!counterpart)
            continue;
        block->FLeftToBlock = pasted(counterpart->FLeftToBlock);
        block->FRightFromBlock = pasted(counterpart->FRightFromBlock);
        if (block != el)
            block->FLeftFromBlock = pasted(counterpart->FLeftFromBlock);
        if (block != er)
            block->FRightToBlock = pasted(counterpart->FRightToBlock);
    }

    el->FLeftFromBlock = l;
    if (!l) {
        if (r && r->FLeftToBlock && !beforeNode)
            MoveBranchStart(r, el);
    } else if (oldLRightTo == r && (!r || oldRLeftFrom == l || oldRRightFrom == l)) {
        newLRightTo = el;
        if (r && r->FLeftToBlock && !beforeNode)
            MoveBranchStart(r, el);
        if (TLadderBlock *joining = l->FRightFromBlock; joining && beforeNode) {
            // The branch joining at L now joins at the pasted run.
            Join(lowest ? lowest : er, joining);
            l->FRightFromBlock = nullptr;
        }
    } else if (r && oldLLeftTo == r && oldRLeftFrom == l)
        newLLeftTo = el; // the run heads the branch below L

    er->FRightToBlock = r;
    if (r) {
        const bool inSeries = l && oldLRightTo == r && oldRLeftFrom == l;
        const bool headsBranchBelowL = l && oldLLeftTo == r && oldRLeftFrom == l;
        if (!l || inSeries || headsBranchBelowL) {
            newRLeftFrom = er;
            if (r->FLeftToBlock && !beforeNode)
                MoveBranchStart(r, el);
        } else if (oldLRightTo == r && oldRRightFrom == l)
            newRRightFrom = er; // appended to the branch that joins at R
        else if (oldLRightTo == r && oldRLeftFrom == l)
            newRLeftFrom = er;
    }

    if (l) {
        l->FRightToBlock = newLRightTo;
        l->FLeftToBlock = newLLeftTo;
    }
    if (r) {
        r->FLeftFromBlock = newRLeftFrom;
        r->FRightFromBlock = newRRightFrom;
    }
}
