/*
 * Collects a run of elements in series by following their right links, then places the run on the
 * grid and answers questions about its ends. Parse must come first, since the other methods work
 * on the list it fills. The elements belong to the rung, so a segment must be parsed again after
 * elements or links change.
 */
#include "ladder/segments/LadderSegment.h"

#include "ladder/elements/LadderBlock.h"
#include "ladder/elements/LadderWalk.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/segments/ParallelRules.h"

#include <algorithm>

void TLadderSegment::Parse(TLadderBlock *first)
{
    FList.clear();
    WalkLinks(
        first,
        [](TLadderBlock *current) -> TLadderBlock * {
            TLadderBlock *next = current->FRightToBlock;
            // The link must hold in both directions, because the last element of a branch also has
            // a right link, to the element it joins. A branch joining behind this element or
            // starting before the next one ends the run too.
            const bool continues =
                next && next->FLeftFromBlock == current && !current->FRightFromBlock && !next->FLeftToBlock;
            return continues ? next : nullptr;
        },
        [&](TLadderBlock *block) {
            FList.push_back(block);
            return false;
        });
}

bool TLadderSegment::Belongs(const TLadderBlock *block) const
{
    return std::find(FList.begin(), FList.end(), block) != FList.end();
}

int TLadderSegment::Height() const
{
    int height = 1;
    for (const TLadderBlock *block : FList)
        height = std::max(height, block->Height);
    return height;
}

bool TLadderSegment::IsParallelOpened() const
{
    return GetRight() && GetRight()->Style() == lbsNode;
}

bool TLadderSegment::IsFirstSegment() const
{
    return GetLeft() && !GetLeft()->FLeftFromBlock;
}

bool TLadderSegment::IsPositioned() const
{
    return GetLeft() && GetLeft()->IsPositioned();
}

void TLadderSegment::SetPosition(QPoint cell)
{
    int column = cell.x();
    for (TLadderBlock *block : FList) {
        block->y = cell.y();
        const bool endingCoil = block->Style() == lbsCoil && !block->FRightToBlock;
        // The maximum moves a final coil right to its column but never back over elements before
        // it.
        block->x = endingCoil ? std::max(column, RungColumns - 2) : column;
        // An element of width 3 at column 2 puts the next one at 5 plus the gap.
        column += block->Width + SeriesGap;
    }
}

QPoint TLadderSegment::RightConnectionPoint() const
{
    TLadderBlock *last = GetRight();
    if (!last)
        return {-1, -1};
    // Wires must clear the longest of the branches joining here, while the row stays that of the
    // segment: if it ends at column 4 in row 0 and a joined branch ends at 7, the point is (7, 0).
    const TLadderBlock *furthest = nullptr;
    bool placed = true;
    WalkLinks(
        last,
        [](TLadderBlock *current) -> TLadderBlock * {
            TLadderBlock *below = current->FRightFromBlock;
            return below && below->FRightToBlock == current ? below : nullptr;
        },
        [&](TLadderBlock *block) {
            if (!block->IsPositioned()) {
                placed = false;
                return true;
            }
            if (!furthest || block->x + block->Width > furthest->x + furthest->Width)
                furthest = block;
            return false;
        });
    if (!placed)
        return {-1, -1};
    return {furthest->x + furthest->Width, last->y};
}

bool TLadderSegment::HasNotAllowedParallelBlockAtLeft(const TLadderBlock *block) const
{
    // An element in the same column counts, so a block of this segment is tested against itself as
    // well.
    return std::any_of(FList.begin(), FList.end(), [&](const TLadderBlock *element) {
        return !BlockAllowedInParallel(element) && element->x <= block->x;
    });
}
