/*
 * Works out a grid cell for each segment of a rung from the segments that already have one. The
 * elements are parsed into segments once, then swept repeatedly, because the neighbour a segment
 * depends on may come later in the list. A cell is taken below a parallel segment, after the
 * series segment on the left, or under the blocks that a branch has to clear.
 */
#include "ladder/layout/RungPlacement.h"

#include "ladder/elements/LadderBlocks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/segments/LadderSegments.h"

namespace {

// One placing pass over the segments of a rung.
class TPlacer {
public:
    TPlacer(const TLadderBlocks &blocks) : FBlocks(blocks) { FSegments.Parse(blocks); }

    // Returns whether the pass placed a segment; `complete` tells whether
    // every segment stood placed at its end.
    bool Pass(bool &complete)
    {
        bool placed = false;
        complete = true;
        for (int i = 0; i < FSegments.Count(); ++i) {
            TLadderSegment *segment = FSegments.Items(i);
            if (segment->IsPositioned())
                continue;
            if (Place(*segment))
                placed = true;
            // A segment seen unplaced here can still be placed later in the same pass, as the
            // leftmost segment of another one's branch. The flag then stays false and the next
            // pass corrects it.
            if (!segment->IsPositioned())
                complete = false;
        }
        return placed;
    }

private:
    // With the first block at column 3, row 2 and a segment height of 2, the result is column 3,
    // row 4.
    static QPoint Below(const TLadderSegment &segment)
    {
        const TLadderBlock *first = segment.GetLeft();
        return {first->x, first->y + segment.Height()};
    }

    static bool Placed(const TLadderSegment *segment) { return segment && segment->IsPositioned(); }

    bool Place(TLadderSegment &s)
    {
        if (s.IsFirstSegment())
            return Put(s, {1, 0});
        TLadderSegment *hangs = FSegments.GetLeftTopParallel(&s);
        TLadderSegment *joins = FSegments.GetRightTopParallel(&s);
        if (hangs && joins == hangs && hangs->IsPositioned())
            return Put(s, Below(*hangs));
        bool placed = false;
        if (s.IsParallelOpened()) {
            if (!hangs) {
                TLadderSegment *q = FSegments.GetLeftTopBranchParallel(&s);
                TLadderSegment *leftMost = FSegments.GetLeftBranchSegment(&s);
                // This places another segment than the one asked about. It still counts as
                // progress, so a further pass can place this one from it.
                if (Placed(q) && leftMost && !leftMost->IsPositioned())
                    placed = Put(*leftMost, Below(*q));
            } else if (hangs->IsPositioned()) {
                return Put(s, Below(*hangs));
            }
        }
        if (s.IsPositioned())
            return true;
        return AfterSeries(s) || InsideParallel(s, hangs, joins) || placed;
    }

    bool AfterSeries(TLadderSegment &s)
    {
        const TLadderSegment *left = FSegments.GetLeftSeries(&s);
        if (!Placed(left))
            return false;
        const QPoint point = left->RightConnectionPoint();
        return point.x() >= 0 && Put(s, {point.x() + SeriesGap, point.y()});
    }

    bool InsideParallel(TLadderSegment &s, TLadderSegment *hangs, TLadderSegment *joins)
    {
        if (!hangs)
            return false;
        if (!joins)
            joins = FSegments.GetRightTopBranchParallel(&s);
        if (!joins || joins == hangs)
            return false;
        // The new branch starts under the lowest block between the two ends, so it does not
        // overlap what the parallel already encloses.
        const TLadderBlock *r = FSegments.GetBottomMostBlockInside(FBlocks, &s, joins->GetRight(), hangs->GetLeft());
        if (!r)
            return false;
        return Put(s, {hangs->GetLeft()->x, r->y + r->Height});
    }

    static bool Put(TLadderSegment &segment, QPoint cell)
    {
        // A negative cell is refused without touching the segment, so it cannot count as progress
        // and keep the passes running.
        if (cell.x() < 0 || cell.y() < 0)
            return false;
        segment.SetPosition(cell);
        return true;
    }

    const TLadderBlocks &FBlocks;
    TLadderSegments FSegments;
};

} // namespace

bool PlaceRungSegments(const TLadderBlocks &blocks)
{
    TPlacer placer(blocks);
    bool complete = false;
    // Each pass that goes on placed a segment that stays placed, so the
    // passes end after at most one per segment.
    while (placer.Pass(complete) && !complete) {
    }
    return complete;
}
