// The mouse in the drawing: clicks put the cursor, drags select elements or
// rungs or close a branch, the margin drag scrolls on its own.

#include "ladder/editing/LadderClock.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/OperandEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/layout/LadderView.h"
#include "ladder/pou/POULadder.h"

#include <algorithm>
#include <cmath>

namespace {

bool ContainsWithEdges(const QRect &rect, int x, int y)
{
    return x >= rect.x() && x <= RightEdge(rect) && y >= rect.y() && y <= BottomEdge(rect);
}

// The rectangles share a pixel; a rectangle whose corners are not in order
// is empty and shares nothing.
bool Overlaps(int left, int top, int right, int bottom, const QRect &rect)
{
    // The comparisons are strict, so rectangles that only touch do not overlap: a span from 0 to
    // 10 against one starting at 10 gives 10 < 10, false.
    return std::max(left, rect.x()) < std::min(right, RightEdge(rect)) &&
           std::max(top, rect.y()) < std::min(bottom, BottomEdge(rect));
}

} // namespace

void TLadderEditing::ResetClicked()
{
    FIsClicked = false;
    FClickedx = FClickedy = 0;
}

// Does nothing unless a rectangle selection exists, and clears flags in the given rung only, so it
// needs the rung that holds the selection.
void TLadderEditing::ResetSelection(TRung *rung)
{
    if (!rung || !FHasSelectionRectangle)
        return;
    for (TLadderBlock *block : rung->LadderBlocks)
        block->FSelected = false;
    FHasSelectionRectangle = false;
}

// With false only the marks go: the range stays active, so a caller can move an end and mark anew
// with SelectRungs.
void TLadderEditing::ResetRungsSelection(bool resetFlag)
{
    if (!FRungRange.Active())
        return;
    for (int i = 0; i < FPou.Rungs.Count(); ++i)
        FPou.Rungs.Items(i)->FSelected = false;
    if (resetFlag)
        FRungRange.SetActive(false);
}

// Takes the ends in either order: from rung 4 up to rung 1 it marks 1 to 4. It only adds marks, so
// old ones must be cleared first; an end not in the list marks nothing.
void TLadderEditing::SelectRungs(TRung *first, TRung *last)
{
    const int a = FPou.Rungs.IndexOf(first);
    const int b = FPou.Rungs.IndexOf(last);
    if (a < 0 || b < 0)
        return;
    for (int i = std::min(a, b); i <= std::max(a, b); ++i)
        FPou.Rungs.Items(i)->FSelected = true;
}

void TLadderEditing::SelectBlocksByRectangle(TRung &rung, const QRect &rect)
{
    LayOutView();
    const TRungGeometry &geometry = FEditor.Geometry(&rung);
    // Writes each flag, true or false, so an element that a shrinking rectangle has left is
    // unmarked again.
    for (TLadderBlock *block : rung.LadderBlocks)
        block->FSelected = Overlaps(rect.x(), rect.y(), RightEdge(rect), BottomEdge(rect), geometry.DrawRect(block));
}

// Moves the cursor and the last end of the range together. Starting on rung 2, with moves of one
// rung, down marks 2 and goes to 3; down again marks 2 to 3 and goes to 4. Up then returns to 3,
// and another up leaves only 2 marked.
void TLadderEditing::SelectAndMove(int step)
{
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return;
    const int neighbour = FPou.Rungs.IndexOf(rung) + step;
    // Read before the marks are cleared below, since it decides whether the cursor steps back into
    // the range or further out.
    const bool neighbourSelected =
        neighbour >= 0 && neighbour < FPou.Rungs.Count() && FPou.Rungs.Items(neighbour)->FSelected;
    ResetRungsSelection(false);
    if (!FRungRange.Active())
        FRungRange.Select(rung, FRungRange.Last());
    const auto move = [&] { step > 0 ? MoveDown() : MoveUp(); };
    if (neighbourSelected) {
        move();
        FRungRange.SetLast(FPou.CurrentRung());
    } else {
        FRungRange.SetLast(rung);
        move();
    }
    SelectRungs(FRungRange.First(), FRungRange.Last());
    Changed(false);
}

bool TLadderEditing::HasSelection() const
{
    return FPou.Rungs.Count() > 0 && (FRungRange.Active() || FHasSelectionRectangle || FPou.Cursor.FLadderBlock);
}

bool TLadderEditing::HasDeleteSelection() const
{
    return FPou.CurrentRung() != nullptr;
}

// False as well without an active range or when an end is not in the list, so having no range is
// not taken for an empty one.
bool TLadderEditing::SelectionIsEmpty() const
{
    if (!FRungRange.Active() || !FRungRange.First() || !FRungRange.Last())
        return false;
    const int first = FPou.Rungs.IndexOf(FRungRange.First());
    const int last = FPou.Rungs.IndexOf(FRungRange.Last());
    if (first < 0 || last < 0)
        return false;
    for (int i = first; i <= last; ++i)
        if (FPou.Rungs.Items(i)->LadderBlocks.Count() > 0)
            return false;
    return true;
}

QRect TLadderEditing::SelectionRectangle() const
{
    return FHasSelectionRectangle && FIsClicked ? Edges(FClickedx, FClickedy, DragPoint.x(), DragPoint.y()) : QRect();
}

// The gap below a rung belongs to it: with edges at 100 and 200 and a spacing of 20, y = 215 still
// finds it. The current rung is tried first and wins where two areas meet. Null means that no
// drawn rung covers y.
TRung *TLadderEditing::GetRungByPosition(int y) const
{
    if (FPou.Rungs.Count() == 0)
        return nullptr;
    LayOutView();
    const int spacing = RungSpacing * FEditor.Layout().Metrics().Stepy;
    const auto inLine = [&](const TViewRung *drawn) {
        const QRect &rect = drawn->Geometry.Rect();
        return y >= rect.y() && y <= BottomEdge(rect) + spacing;
    };
    if (const TViewRung *current = FEditor.View().Find(FPou.CurrentRung()); current && inLine(current))
        return current->Rung;
    for (const TViewRung &drawn : FEditor.View().Rungs)
        if (inLine(&drawn))
            return drawn.Rung;
    return nullptr;
}

// Unlike GetRungByPosition it leaves out the gap below a rung, so a click there does not move the
// cursor.
void TLadderEditing::SelectByPosition(int x, int y)
{
    if (FPou.Rungs.Count() == 0)
        return;
    LayOutView();
    for (const TViewRung &drawn : FEditor.View().Rungs)
        if (ContainsWithEdges(drawn.Geometry.Rect(), x, y)) {
            CursorByPosition(drawn, x, y);
            return;
        }
}

// Returns the element hit, or null if none was. For each element, pins are tested before the
// operand and the body; without a hit, the nearest element and the side clicked decide the gap.
TLadderBlock *TLadderEditing::CursorByPosition(const TViewRung &drawn, int x, int y)
{
    TRung &rung = *drawn.Rung;
    const TRungGeometry &g = drawn.Geometry;
    FPou.SetCurrentRung(&rung);
    FPou.ClPosition = drawn.Row;
    FPou.IndexEditParam = -1;
    FCurrentConnector = nullptr;
    FPou.FRungPartSelection = ContainsWithEdges(g.CommentRect(), x, y) ? rpsComment
                              : ContainsWithEdges(g.LabelRect(), x, y) ? rpsLabel
                                                                       : rpsNone;
    TLadderBlock *nearest = nullptr;
    bool rightOfMiddle = false;
    double bound = 9999999;
    for (TLadderBlock *block : rung.LadderBlocks) {
        if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block))
            for (int i = 0; i < box->Connectors.Count(); ++i)
                if (ContainsWithEdges(g.PinRect(block, i), x, y)) {
                    CursorOnBlock(block, false);
                    FPou.IndexEditParam = i;
                    FCurrentConnector = box->Connectors.Items(i);
                    return block;
                }
        // An element's operand, drawn above it, belongs to the element: a
        // double click there edits it.
        const bool hasOperand = block->Style() == lbsContact || block->Style() == lbsCoil ||
                                block->Style() == lbsJump || block->Style() == lbsCall;
        if (hasOperand && ContainsWithEdges(g.OperandRect(block), x, y)) {
            CursorOnBlock(block, false);
            return block;
        }
        if (ContainsWithEdges(g.DrawRect(block), x, y)) {
            CursorOnBlock(block, false);
            if (block->Style() == lbsNode) {
                // A drag from an open branch end starts here. FindBestBlockToClose uses the
                // segments without parsing them, so that must happen now.
                FParallelDrag.Start(block);
                FPou.FSegments.Parse(rung.LadderBlocks);
            }
            return block;
        }
        const QRect &draw = g.DrawRect(block);
        const int middle = draw.x() + draw.width() / 2;
        const double distance = std::hypot(double(x - middle), double(y - g.ConnectionRect(block).y()));
        if (distance < bound) {
            bound = distance;
            nearest = block;
            rightOfMiddle = x > middle;
        }
    }
    // To the right of an open branch end no gap is chosen, though the current rung and row are
    // already set.
    if (nearest && nearest->Style() == lbsNode && rightOfMiddle)
        return nullptr;
    if (!nearest) {
        CursorBetween(nullptr, nullptr, 0, false);
        return nullptr;
    }
    if (rightOfMiddle) {
        // Where a branch joins, the click counts as before the joint up to the farther of the two
        // wire ends: with ends at 120 and 150, x = 140 is before and 160 after.
        TLadderBlock *joining = JoiningBranch(nearest);
        const bool before =
            (joining && x <= std::max(RightEdge(g.ConnectionRect(nearest)), RightEdge(g.ConnectionRect(joining)))) ||
            (!joining && BranchBelow(nearest->FRightToBlock));
        CursorBetween(nearest, nearest->FRightToBlock, nearest->y, before);
        FPou.Cursor.x = std::max(0, nearest->x) + nearest->Width;
    } else {
        // The same on the left, where a branch may open: with wires starting at 40 and 60, x = 50
        // is still before the opening.
        bool before = false;
        if (TLadderBlock *first = BranchBelow(nearest))
            before = x < std::max(g.ConnectionRect(nearest).x(), g.ConnectionRect(first).x());
        CursorBetween(nearest->FLeftFromBlock, nearest, nearest->y, before);
    }
    return nullptr;
}

void TLadderEditing::MouseDown(int x, int y, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        if (LadderTicks() - FTimeoutDblClick < 100)
            return;
        // Must run before SelectByPosition, while the current rung is still the one with the old
        // selection.
        ResetSelection(FPou.CurrentRung());
        ResetRungsSelection(true);
        FClickedx = x;
        FClickedy = y;
        FIsClicked = true;
        DragPoint = QPoint(x, y);
        if (x < FEditor.Layout().InitialPowerx) {
            TRung *rung = GetRungByPosition(y);
            // A press in the margin only sets both ends; MouseMove makes the range active.
            FRungRange.SetFirst(rung);
            FRungRange.SetLast(rung);
        }
        // A click elsewhere commits what is being typed.
        if (FPou.FIsEditingParam)
            FOperand->EditParamKeyDown(false, Qt::Key_Return, Qt::NoModifier);
        // Typing has to end before SelectByPosition resets IndexEditParam and the comment or label
        // selection.
        FRungText->EndComment();
        FRungText->EndLabel();
    }
    SelectByPosition(x, y);
    Changed(false);
}

void TLadderEditing::MouseMove(int x, int y)
{
    if (!FIsClicked || (x == FClickedx && y == FClickedy))
        return;
    DragPoint = QPoint(x, y);
    if (FParallelDrag.Active()) {
        DragClosingParallel(x, y);
        return;
    }
    if (FClickedx > FEditor.Layout().InitialPowerx) {
        FHasSelectionRectangle = true;
        if (TRung *rung = FPou.CurrentRung())
            SelectBlocksByRectangle(*rung, Edges(FClickedx, FClickedy, x, y));
        Changed(false);
        return;
    }
    // The marks are rebuilt on each move, from the end set by MouseDown to the rung under the
    // pointer, so going back shrinks the range.
    ResetRungsSelection(false);
    FRungRange.SetActive(true);
    FRungRange.SetLast(GetRungByPosition(y));
    SelectRungs(FRungRange.First(), FRungRange.Last());
    AutoScroll = y > FEditor.Window().height();
    Changed(false);
}

void TLadderEditing::MouseUp(int x, int y)
{
    Q_UNUSED(y);
    if (FParallelDrag.Active()) {
        // Released without a place to close onto: the drag ends all the same.
        TLadderBlock *target = FParallelDrag.Target();
        FParallelDrag.Stop();
        // CloseParallel works on the element under the cursor, which the press put on the dragged
        // node.
        if (target)
            CloseParallel(target);
        Changed(false);
    }
    FIsClicked = false;
    AutoScroll = false;
    // A drag that ends less than a quarter step sideways counts as a click: with Stepx 40, under
    // 10. Height is not considered, so a purely vertical drag also loses its marks.
    if (FHasSelectionRectangle && std::abs(x - FClickedx) < FEditor.Layout().Metrics().Stepx / 4) {
        ResetSelection(FPou.CurrentRung());
        Changed(false);
    }
}

// Extends the range to the last visible rung, then scrolls by one position; a rung that this
// brings into view can be marked by the next call.
void TLadderEditing::OnScrollTimer()
{
    ResetRungsSelection(false);
    FRungRange.SetActive(true);
    FRungRange.SetLast(FEditor.View().LastRungVisible);
    SelectRungs(FRungRange.First(), FRungRange.Last());
    if (FPou.Editor())
        FPou.VerticalScroll(FPou.Editor()->VerticalScrollBar().Position + 1);
}
