/*
 * Splits the elements of a rung into segments and finds the neighbours of a segment, in series or
 * in parallel, from the links of its end elements. Parse has to run before any query and again
 * after the links change; it discards the old segments, so pointers to them must not be kept
 * across it. Parallel queries lead upwards, to the segment a branch hangs below, and the branch
 * variants first walk along the series to reach the end of the branch.
 */
#include "ladder/segments/LadderSegments.h"

#include "ladder/elements/CursorLadder.h"
#include "ladder/elements/LadderBlocks.h"
#include "ladder/elements/LadderWalk.h"

namespace {

// Whether the element starts its run: nothing in series on its left.
bool StartsRun(const TLadderBlock *block)
{
    // These are the conditions under which TLadderSegment::Parse stops, seen from the right-hand
    // element. Both must change together, or runs found from the middle would be cut differently.
    const TLadderBlock *left = block->FLeftFromBlock;
    return !left || left->FRightToBlock != block || block->FLeftToBlock || left->FRightFromBlock;
}

} // namespace

void TLadderSegments::Parse(const TLadderBlocks &blocks)
{
    Clear();
    for (TLadderBlock *block : blocks) {
        if (GetSegment(block))
            continue;
        // The walk goes back to the start of the run, so a segment comes out whole even when the
        // list holds a middle element first.
        TLadderBlock *start = LastOfWalk(
            block, [](TLadderBlock *current) { return StartsRun(current) ? nullptr : current->FLeftFromBlock; });
        auto segment = std::make_unique<TLadderSegment>();
        segment->Parse(start);
        FList.push_back(std::move(segment));
        // A damaged rung can leave the element out of the run found from it.
        if (!GetSegment(block)) {
            auto alone = std::make_unique<TLadderSegment>();
            alone->Parse(block);
            FList.push_back(std::move(alone));
        }
    }
}

// A linear search through the segments; null and an element outside them both give null.
TLadderSegment *TLadderSegments::GetSegment(const TLadderBlock *block) const
{
    if (!block)
        return nullptr;
    for (const auto &segment : FList)
        if (segment->Belongs(block))
            return segment.get();
    return nullptr;
}

TLadderSegment *TLadderSegments::GetCurrentSegment(const TCursorLadder &cursor) const
{
    const TLadderBlock *left = cursor.FLeftLadderBlock;
    const TLadderBlock *right = cursor.FRightLadderBlock;
    if (cursor.FLadderBlock)
        return GetSegment(cursor.FLadderBlock);
    if (left) {
        // The cursor stands between two elements here. Without a branch joining behind the left
        // element, or with the cursor before that node, the place belongs to the left segment.
        if (!left->FRightFromBlock || cursor.FBeforeNode)
            return GetSegment(left);
        // True when the left element ends a branch that joins at the right one, so the two are
        // parallel and not in series.
        const bool leftJoinsAtRight = right && left->FRightToBlock == right && right->FRightFromBlock == left;
        // Behind the joining node the place belongs to the right segment, unless a branch also
        // starts there: between two such nodes there is no segment.
        if (!right || leftJoinsAtRight || right->FLeftToBlock)
            return nullptr;
        return GetSegment(right);
    }
    // No element on the left means the cursor is at the start of the row.
    if (!right || (right->FLeftToBlock && cursor.FBeforeNode))
        return nullptr;
    return GetSegment(right);
}

TLadderSegment *TLadderSegments::GetLeftSeries(const TLadderSegment *segment) const
{
    const TLadderBlock *first = segment ? segment->GetLeft() : nullptr;
    // The first element of a branch also has a left link, to the element it hangs below. That
    // element's right link leads elsewhere, which tells the branch from a series.
    if (!first || !first->FLeftFromBlock || first->FLeftFromBlock->FRightToBlock != first)
        return nullptr;
    return GetSegment(first->FLeftFromBlock);
}

TLadderSegment *TLadderSegments::GetRightSeries(const TLadderSegment *segment) const
{
    const TLadderBlock *last = segment ? segment->GetRight() : nullptr;
    if (!last || !last->FRightToBlock || last->FRightToBlock->FLeftFromBlock != last)
        return nullptr;
    return GetSegment(last->FRightToBlock);
}

TLadderSegment *TLadderSegments::GetLeftTopParallel(const TLadderSegment *segment) const
{
    const TLadderBlock *first = segment ? segment->GetLeft() : nullptr;
    // The same left link as in GetLeftSeries, but answered by the branch link of the element
    // above.
    if (!first || !first->FLeftFromBlock || first->FLeftFromBlock->FLeftToBlock != first)
        return nullptr;
    return GetSegment(first->FLeftFromBlock);
}

TLadderSegment *TLadderSegments::GetRightTopParallel(const TLadderSegment *segment) const
{
    const TLadderBlock *last = segment ? segment->GetRight() : nullptr;
    // The mirror case: the last element joins at the right point of the element its right link
    // names.
    if (!last || !last->FRightToBlock || last->FRightToBlock->FRightFromBlock != last)
        return nullptr;
    return GetSegment(last->FRightToBlock);
}

template <class Next, class Found>
TLadderSegment *TLadderSegments::FirstAlong(const TLadderSegment *segment, Next next, Found found) const
{
    // The given segment is tested before its neighbours, and the walk stops at the first hit; null
    // means it ran out without one.
    TLadderSegment *result = nullptr;
    WalkLinks(segment, next, [&](const TLadderSegment *current) {
        result = found(current);
        return result != nullptr;
    });
    return result;
}

TLadderSegment *TLadderSegments::GetLeftTopBranchParallel(const TLadderSegment *segment) const
{
    // If a branch below T consists of S1 and S2 in series, asking for S2 finds nothing at S2
    // itself, steps left to S1 and returns T.
    return FirstAlong(
        segment, [this](const TLadderSegment *current) { return GetLeftSeries(current); },
        [this](const TLadderSegment *current) { return GetLeftTopParallel(current); });
}

TLadderSegment *TLadderSegments::GetRightTopBranchParallel(const TLadderSegment *segment) const
{
    return FirstAlong(
        segment, [this](const TLadderSegment *current) { return GetRightSeries(current); },
        [this](const TLadderSegment *current) { return GetRightTopParallel(current); });
}

TLadderSegment *TLadderSegments::GetLeftBranchSegment(const TLadderSegment *segment) const
{
    return const_cast<TLadderSegment *>(LastOfWalk(
        segment, [this](const TLadderSegment *current) -> const TLadderSegment * { return GetLeftSeries(current); }));
}

bool TLadderSegments::HasAnyParallel(const TLadderSegment *segment) const
{
    // This asks for branches below the segment, not whether it is a branch itself. A left end
    // implies a right end, as both come from the same list.
    return segment && segment->GetLeft() && (segment->GetLeft()->FLeftToBlock || segment->GetRight()->FRightFromBlock);
}

TLadderBlock *TLadderSegments::GetBottomMostBlockInside(const TLadderBlocks &blocks, const TLadderSegment *segment,
                                                        const TLadderBlock *rightBound,
                                                        const TLadderBlock *leftBound) const
{
    // The bounds are lifted to the top of their parallel groups, so branches below the given
    // elements are measured between the same two ends. The segment must not be empty, and neither
    // bound may be null.
    TLadderBlock *const a = leftBound->GetTopMostLeftParallel();
    TLadderBlock *const z = rightBound->GetTopMostRightParallel();
    if (!a->IsPositioned() || !z->IsPositioned())
        return nullptr;
    TLadderBlock *best = a;
    const TLadderBlock *first = segment->GetLeft();
    for (TLadderBlock *block : blocks) {
        if (segment->Belongs(block) || !block->IsAtRightOf(a) || !block->IsAtLeftOf(z) || !block->IsAbove(first))
            continue;
        // One unplaced element in the range could reach lower than the rest, so no answer is given
        // until it has a position.
        if (!block->IsPositioned())
            return nullptr;
        // Compared by lower edge, not by row: an element in row 1 with height 3 ends at 4 and
        // beats one in row 0 with height 2. On a tie the earlier find stays.
        if (block->y + block->Height > best->y + best->Height)
            best = block;
    }
    return best;
}
