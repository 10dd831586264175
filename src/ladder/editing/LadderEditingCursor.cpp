// Moving the editor's cursor across elements and rungs, and scrolling the
// view after it.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/pou/POULadder.h"

#include <cmath>

namespace {

// Among the rung's elements on rows the filter accepts, the nearest to the
// cell by straight-line distance; the first in list order wins a tie.
template <class RowFilter> TLadderBlock *Nearest(const TRung &rung, int x, int y, RowFilter accept)
{
    TLadderBlock *best = nullptr;
    // The comparison is strict, so an element 999 or more cells away is not found.
    double bound = 999;
    for (TLadderBlock *block : rung.LadderBlocks) {
        if (!block->IsPositioned() || !accept(block->y))
            continue;
        // Distance counts columns as well as rows, so the nearest row need not win: from cell (4,
        // 0) the element at (4, 2), distance 2, beats the one at (6, 1), distance about 2.24.
        const double distance = std::hypot(double(block->x - x), double(block->y - y));
        if (distance < bound) {
            bound = distance;
            best = block;
        }
    }
    return best;
}

} // namespace

// The block must not be null. Its neighbours are copied from its links and its cell from the
// layout, so call this again after either has changed.
void TLadderEditing::CursorOnBlock(TLadderBlock *block, bool beforeNode)
{
    TCursorLadder &c = FPou.Cursor;
    c.FLadderBlock = block;
    c.FLeftLadderBlock = block->FLeftFromBlock;
    c.FRightLadderBlock = block->FRightToBlock;
    c.x = std::max(0, block->x);
    c.y = std::max(0, block->y);
    c.FBeforeNode = beforeNode;
}

void TLadderEditing::CursorBetween(TLadderBlock *left, TLadderBlock *right, int row, bool beforeNode)
{
    TCursorLadder &c = FPou.Cursor;
    c.FLadderBlock = nullptr;
    c.FLeftLadderBlock = left;
    c.FRightLadderBlock = right;
    // The column is that of the right element if it is laid out, else the one just behind the left
    // element, else 0. A left element at column 3 with width 2 gives 5.
    c.x = right && right->IsPositioned() ? right->x : left && left->IsPositioned() ? left->x + left->Width : 0;
    c.y = std::max(0, row);
    c.FBeforeNode = beforeNode;
}

void TLadderEditing::PutCursorAtRungBeggining(TRung *rung)
{
    // A null rung is allowed and leaves the cursor at cell (0, 0) without neighbours.
    CursorBetween(nullptr, rung ? rung->GetFirstBlock() : nullptr, 0, true);
}

// One step leads from an element into the gap on its left, and the next from the gap onto the
// element there. Where a branch joins or starts, the gap counts as two places, told apart by
// FBeforeNode, and takes an extra step.
void TLadderEditing::MoveLeft()
{
    if (!FPou.CurrentRung())
        return;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    if (TLadderBlock *e = c.FLadderBlock) {
        CursorBetween(c.FLeftLadderBlock, e, e->y, false);
    } else {
        const bool afterPoint = JoiningBranch(c.FLeftLadderBlock) || BranchBelow(c.FRightLadderBlock);
        if (afterPoint && !c.FBeforeNode)
            c.FBeforeNode = true;
        else if (TLadderBlock *l = c.FLeftLadderBlock)
            CursorOnBlock(l, false);
    }
    CorrectHorizontalScrollLeft();
    Changed(false);
}

void TLadderEditing::MoveRight()
{
    if (!FPou.CurrentRung())
        return;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    if (TLadderBlock *e = c.FLadderBlock) {
        // On row 0 the cursor may go past the last element. On a lower row it stays on an element
        // that has nothing to its right.
        if (e->FRightToBlock || c.y == 0) {
            CursorBetween(e, c.FRightLadderBlock, e->y, true);
            // CursorBetween chose the column of the right element, which may lie further off. The
            // cursor belongs directly behind e: column 2 and width 1 give 3.
            c.x = std::max(0, e->x) + e->Width;
        }
    } else {
        TLadderBlock *l = c.FLeftLadderBlock;
        TLadderBlock *r = c.FRightLadderBlock;
        const TLadderBlock *joining = JoiningBranch(l);
        // A connection point lies in the gap when a branch joins behind l or starts below r. The
        // first step then only passes the point, and the next one reaches r.
        const bool crossesPoint = c.FBeforeNode && ((joining && InSeries(l, l->FRightToBlock)) ||
                                                    (BranchBelow(r) && r->FLeftFromBlock == l) ||
                                                    (joining && (!l->FRightToBlock || InSeries(l, l->FRightToBlock))));
        if (crossesPoint)
            c.FBeforeNode = false;
        else if (r)
            CursorOnBlock(r, true);
    }
    CorrectHorizontalScrollRight();
    Changed(false);
}

void TLadderEditing::MoveDown()
{
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    // Rows count from 0, so in a rung of height 3 row 2 is the last and the cursor leaves for the
    // next rung.
    if (c.y + 1 == rung->Height) {
        MoveNextRung();
        return;
    }
    TLadderBlock *below = Nearest(*rung, c.x, c.y, [&](int row) { return row > c.y; });
    if (!below) {
        MoveNextRung();
        return;
    }
    CursorOnBlock(below, c.FBeforeNode);
    // Element rows count from the top of the rung, and ClPosition shifts them into the view. With
    // 20 visible steps, ClPosition 15 and row 4, the sum 20 scrolls down by one.
    if (below->y + FPou.ClPosition + 1 >= FEditor.GetVisibleVerticalSteps())
        FPou.VerticalScroll(FPou.Editor() ? FPou.Editor()->VerticalScrollBar().Position + 1 : 0);
    Changed(false);
}

void TLadderEditing::MoveUp()
{
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    if (c.y == 0) {
        MovePreviousRung();
        return;
    }
    TLadderBlock *above = Nearest(*rung, c.x, c.y, [&](int row) { return row < c.y; });
    // Unlike in MoveDown, finding no element here does not change the rung; that happens only from
    // row 0.
    if (!above)
        return;
    CursorOnBlock(above, c.FBeforeNode);
    if (above->y + FPou.ClPosition < 0)
        FPou.VerticalScroll(FPou.Editor() ? FPou.Editor()->VerticalScrollBar().Position - 1 : 0);
    Changed(false);
}

void TLadderEditing::MoveNextRung()
{
    FEditor.MoveNextRung();
}

void TLadderEditing::MovePreviousRung()
{
    FEditor.MovePreviousRung();
}

void TLadderEditing::CorrectHorizontalScrollLeft()
{
    const TLadderLayout &layout = FEditor.Layout();
    const int stepx = layout.Metrics().Stepx;
    // Scrolls back when the cursor is less than one column from the left edge. With a step of 40,
    // InitialPowerx -60 and column 2 it stands at pixel 20, so the view moves.
    if (layout.InitialPowerx + FPou.Cursor.x * stepx < stepx)
        FEditor.SetHScrollPos(FEditor.HScrollPos() - 4);
}

void TLadderEditing::CorrectHorizontalScrollRight()
{
    const TLadderLayout &layout = FEditor.Layout();
    // Keeps four columns, counted from the cursor's own, inside the window on the right.
    if (layout.InitialPowerx + (FPou.Cursor.x + 4) * layout.Metrics().Stepx >= FEditor.Window().width())
        FEditor.SetHScrollPos(FEditor.HScrollPos() + 4);
}

void TLadderEditing::DetermineNewScrollPositionByCursor()
{
    const TLadderLayout &layout = FEditor.Layout();
    const int stepy = layout.Metrics().Stepy;
    const int height = FEditor.Window().height();
    const int cursorPixels = (FPou.Cursor.y + FPou.ClPosition) * stepy;
    if (!FPou.Editor() || cursorPixels < height - layout.Initialy - 3 * stepy)
        return;
    const int position = FPou.Editor()->VerticalScrollBar().Position;
    // Adds the rows missing for a margin of three steps, plus two more. With a step of 20, height
    // 400, Initialy 10 and the cursor at pixel 360, the missing 30 pixels give 1, so position 5
    // becomes 8.
    const int grown = position + (cursorPixels + layout.Initialy + 3 * stepy - height) / stepy + 2;
    if (grown != position)
        FPou.VerticalScroll(grown);
}
