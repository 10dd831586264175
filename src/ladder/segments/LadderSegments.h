#pragma once

#include "ladder/segments/LadderSegment.h"

#include <memory>
#include <vector>

class TCursorLadder;
class TLadderBlocks;

// The segments of one rung, in the order Parse found them.
class TLadderSegments {
public:
    // Rebuilds the list from the rung's elements.
    void Parse(const TLadderBlocks &blocks);
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    TLadderSegment *Items(int index) const { return FList.at(size_t(index)).get(); }

    TLadderSegment *GetSegment(const TLadderBlock *block) const;
    // The segment the editor's cursor stands in, or nullptr.
    TLadderSegment *GetCurrentSegment(const TCursorLadder &cursor) const;
    TLadderSegment *GetLeftSeries(const TLadderSegment *segment) const;
    TLadderSegment *GetRightSeries(const TLadderSegment *segment) const;
    // The segment above from whose left point this segment's branch starts.
    TLadderSegment *GetLeftTopParallel(const TLadderSegment *segment) const;
    TLadderSegment *GetTopParallel(const TLadderSegment *segment) const { return GetLeftTopParallel(segment); }
    // The segment at whose right point this segment's branch joins.
    TLadderSegment *GetRightTopParallel(const TLadderSegment *segment) const;
    TLadderSegment *GetLeftTopBranchParallel(const TLadderSegment *segment) const;
    TLadderSegment *GetRightTopBranchParallel(const TLadderSegment *segment) const;
    TLadderSegment *GetLeftBranchSegment(const TLadderSegment *segment) const;
    bool HasAnyParallel(const TLadderSegment *segment) const;
    // The lowest element between the two bounds, above which a branch from
    // the left bound to the right bound must be placed; nullptr while any of
    // them is not placed.
    TLadderBlock *GetBottomMostBlockInside(const TLadderBlocks &blocks, const TLadderSegment *segment,
                                           const TLadderBlock *rightBound, const TLadderBlock *leftBound) const;

private:
    // Follows `next` from the segment; the first segment that `found` gives.
    template <class Next, class Found>
    TLadderSegment *FirstAlong(const TLadderSegment *segment, Next next, Found found) const;

    std::vector<std::unique_ptr<TLadderSegment>> FList;
};
