/*
 * Lays out the rungs reaching into a window from top to bottom and derives the scroll bar state
 * from them. Laying out a rung settles its height, and that height gives the row of the next one,
 * so the rungs must be handled in order. Heights are written into the rungs themselves, while the
 * pixels go into the returned view, which points to the rungs without owning them.
 */
#include "ladder/layout/LadderView.h"

#include "ladder/layout/LadderGrid.h"
#include "ladder/layout/LadderLayout.h"
#include "ladder/rungs/Rungs.h"

#include <algorithm>

namespace {

int LargestColumn(const TRung &rung)
{
    int column = 0;
    for (const TLadderBlock *block : rung.LadderBlocks)
        column = std::max(column, block->x);
    return column;
}

} // namespace

TViewRung LayOutRung(const TLadderLayout &layout, TRung &rung, int row)
{
    TViewRung drawn;
    drawn.Rung = &rung;
    drawn.Row = row;
    TRungGeometry &geometry = drawn.Geometry;
    // This must come first: it makes the entries that CalcBlockRects fills in later.
    layout.PrepareRung(rung, geometry);
    layout.MeasureCommentAndLabel(rung, row, geometry);
    const int firstRow = TLadderLayout::FirstElementRow(rung, row);
    if (rung.LadderBlocks.Count() == 0) {
        // The comment and label heights were set by the measuring step above; 2 and 1 give a
        // height of 4.
        rung.Height = rung.FCommentHeight + rung.FLabelHeight + 1;
        geometry.SetLastx(layout.ColumnX(RungColumns));
    } else {
        // On false the rung is still drawn from the elements that were placed; only the flag tells
        // the caller that some are absent.
        drawn.Complete = layout.ValidateBlocksPositions(rung, false);
        layout.CalcBlockRects(rung, firstRow, geometry);
    }
    const int stepy = layout.Metrics().Stepy;
    // The rectangle covers one row more than the height: height 3 at 35 pixels a row gives 140
    // pixels.
    geometry.SetRect(QRect(layout.InitialPowerx, row * stepy + layout.Initialy, geometry.Lastx() - layout.InitialPowerx,
                           (rung.Height + 1) * stepy));
    return drawn;
}

const TViewRung *TLadderView::Find(const TRung *rung) const
{
    const auto at = std::find_if(Rungs.begin(), Rungs.end(), [&](const TViewRung &r) { return r.Rung == rung; });
    return at == Rungs.end() ? nullptr : &*at;
}

TLadderView LayOutView(const TLadderLayout &layout, const TRungs &rungs, const TRung *reference, int rlPosition,
                       QSize window)
{
    TLadderView view;
    if (rungs.Count() == 0)
        return view;
    const int stepy = layout.Metrics().Stepy;
    view.Lastx = layout.ColumnX(RungColumns);
    // A negative index, for a reference not among the rungs, starts the view at the first rung.
    int index = std::max(0, rungs.IndexOf(reference));
    int row = rlPosition;
    bool stoppedAtBottom = false;
    for (; index < rungs.Count(); ++index) {
        if (row * stepy + layout.Initialy >= window.height()) {
            stoppedAtBottom = true;
            break;
        }
        TRung &rung = *rungs.Items(index);
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements, so it is used within this pass alone.
        TViewRung &drawn = view.Rungs.emplace_back(LayOutRung(layout, rung, row));
        drawn.Index = index;
        view.LastRungVisible = &rung;
        view.Lastx = std::max(view.Lastx, drawn.Geometry.Lastx());
        view.LastStepx = std::max(view.LastStepx, LargestColumn(rung));
        row += rung.Height + RungSpacing;
    }
    const bool lastEndsBelow =
        !view.Rungs.empty() &&
        (view.Rungs.back().Row + view.Rungs.back().Rung->Height + 1) * stepy + layout.Initialy > window.height();
    // A reference beyond the first rung or a negative start row means that something lies above
    // the window, so the bar is needed even when the last rung fits.
    view.VerticalBar = stoppedAtBottom || lastEndsBelow || rungs.IndexOf(reference) > 0 || rlPosition < 0;
    view.HorizontalBar = window.width() < view.Lastx || layout.InitialPowerx < 0;
    view.HorizontalMax = view.LastStepx + 4;
    return view;
}
