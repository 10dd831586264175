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

bool LayOutRung(const TLadderLayout &layout, TRung &rung, int row)
{
    rung.yPosition = row;
    layout.PrepareRung(rung);
    layout.MeasureCommentAndLabel(rung, row);
    const int firstRow = TLadderLayout::FirstElementRow(rung, row);
    bool complete = true;
    if (rung.LadderBlocks.Count() == 0) {
        rung.Height = rung.FCommentHeight + rung.FLabelHeight + 1;
        rung.FLastx = layout.ColumnX(RungColumns);
    } else {
        complete = layout.ValidateBlocksPositions(rung, false);
        layout.CalcBlockRects(rung, firstRow);
    }
    const int stepy = layout.Metrics().Stepy;
    rung.Rect = QRect(layout.InitialPowerx, row * stepy + layout.Initialy, rung.FLastx - layout.InitialPowerx,
                      (rung.Height + 1) * stepy);
    return complete;
}

TLadderView LayOutView(const TLadderLayout &layout, const TRungs &rungs, const TRung *reference, int rlPosition,
                       QSize window)
{
    TLadderView view;
    if (rungs.Count() == 0)
        return view;
    const int stepy = layout.Metrics().Stepy;
    view.Lastx = layout.ColumnX(RungColumns);
    int index = std::max(0, rungs.IndexOf(reference));
    int row = rlPosition;
    bool stoppedAtBottom = false;
    for (; index < rungs.Count(); ++index) {
        if (row * stepy + layout.Initialy >= window.height()) {
            stoppedAtBottom = true;
            break;
        }
        TRung &rung = *rungs.Items(index);
        const bool complete = LayOutRung(layout, rung, row);
        view.Rungs.push_back({&rung, row, index, complete});
        view.LastRungVisible = &rung;
        view.Lastx = std::max(view.Lastx, rung.FLastx);
        view.LastStepx = std::max(view.LastStepx, LargestColumn(rung));
        row += rung.Height + RungSpacing;
    }
    const bool lastEndsBelow =
        !view.Rungs.empty() &&
        (view.Rungs.back().Row + view.Rungs.back().Rung->Height + 1) * stepy + layout.Initialy > window.height();
    view.VerticalBar = stoppedAtBottom || lastEndsBelow || rungs.IndexOf(reference) > 0 || rlPosition < 0;
    view.HorizontalBar = window.width() < view.Lastx || layout.InitialPowerx < 0;
    view.HorizontalMax = view.LastStepx + 4;
    return view;
}
