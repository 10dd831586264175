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
    return std::max(left, rect.x()) < std::min(right, RightEdge(rect)) &&
           std::max(top, rect.y()) < std::min(bottom, BottomEdge(rect));
}

} // namespace

void TLadderEditing::ResetClicked()
{
    FIsClicked = false;
    FClickedx = FClickedy = 0;
}

void TLadderEditing::ResetSelection(TRung *rung)
{
    if (!rung || !FHasSelectionRectangle)
        return;
    for (TLadderBlock *block : rung->LadderBlocks)
        block->FSelected = false;
    FHasSelectionRectangle = false;
}

void TLadderEditing::ResetRungsSelection(bool resetFlag)
{
    if (!FIsSelectingRungs)
        return;
    for (int i = 0; i < FPou.Rungs.Count(); ++i)
        FPou.Rungs.Items(i)->FSelected = false;
    if (resetFlag)
        FIsSelectingRungs = false;
}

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
    for (TLadderBlock *block : rung.LadderBlocks)
        block->FSelected = Overlaps(rect.x(), rect.y(), RightEdge(rect), BottomEdge(rect), block->DrawRect);
}

void TLadderEditing::SelectAndMove(int step)
{
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return;
    const int neighbour = FPou.Rungs.IndexOf(rung) + step;
    const bool neighbourSelected =
        neighbour >= 0 && neighbour < FPou.Rungs.Count() && FPou.Rungs.Items(neighbour)->FSelected;
    ResetRungsSelection(false);
    if (!FIsSelectingRungs) {
        FIsSelectingRungs = true;
        FIntialSelectedRung = rung;
    }
    const auto move = [&] { step > 0 ? MoveDown() : MoveUp(); };
    if (neighbourSelected) {
        move();
        FLastSelectedRung = FPou.CurrentRung();
    } else {
        FLastSelectedRung = rung;
        move();
    }
    SelectRungs(FIntialSelectedRung, FLastSelectedRung);
    Changed(false);
}

bool TLadderEditing::HasSelection() const
{
    return FPou.Rungs.Count() > 0 && (FIsSelectingRungs || FHasSelectionRectangle || FPou.Cursor.FLadderBlock);
}

bool TLadderEditing::HasDeleteSelection() const
{
    return FPou.CurrentRung() != nullptr;
}

bool TLadderEditing::SelectionIsEmpty() const
{
    if (!FIsSelectingRungs || !FIntialSelectedRung || !FLastSelectedRung)
        return false;
    const int first = FPou.Rungs.IndexOf(FIntialSelectedRung);
    const int last = FPou.Rungs.IndexOf(FLastSelectedRung);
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

TRung *TLadderEditing::GetRungByPosition(int y) const
{
    if (FPou.Rungs.Count() == 0)
        return nullptr;
    LayOutView();
    const int spacing = RungSpacing * FEditor.Layout().Metrics().Stepy;
    const auto inLine = [&](const TRung &rung) { return y >= rung.Rect.y() && y <= BottomEdge(rung.Rect) + spacing; };
    if (TRung *current = FPou.CurrentRung(); current && inLine(*current))
        return current;
    for (const TViewRung &drawn : FEditor.View().Rungs)
        if (inLine(*drawn.Rung))
            return drawn.Rung;
    return nullptr;
}

void TLadderEditing::SelectByPosition(int x, int y)
{
    if (FPou.Rungs.Count() == 0)
        return;
    LayOutView();
    for (const TViewRung &drawn : FEditor.View().Rungs)
        if (ContainsWithEdges(drawn.Rung->Rect, x, y)) {
            CursorByPosition(*drawn.Rung, x, y);
            return;
        }
}

TLadderBlock *TLadderEditing::CursorByPosition(TRung &rung, int x, int y)
{
    FPou.SetCurrentRung(&rung);
    FPou.ClPosition = rung.yPosition;
    FPou.IndexEditParam = -1;
    FCurrentConnector = nullptr;
    FPou.FRungPartSelection = ContainsWithEdges(rung.FCommentRect, x, y) ? rpsComment
                              : ContainsWithEdges(rung.FLabelRect, x, y) ? rpsLabel
                                                                         : rpsNone;
    TLadderBlock *nearest = nullptr;
    bool rightOfMiddle = false;
    double bound = 9999999;
    for (TLadderBlock *block : rung.LadderBlocks) {
        if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block))
            for (int i = 0; i < box->Connectors.Count(); ++i)
                if (ContainsWithEdges(box->Connectors.Items(i)->FParamRect, x, y)) {
                    CursorOnBlock(block, false);
                    FPou.IndexEditParam = i;
                    FCurrentConnector = box->Connectors.Items(i);
                    return block;
                }
        // An element's operand, drawn above it, belongs to the element: a
        // double click there edits it.
        const bool hasOperand = block->Style() == lbsContact || block->Style() == lbsCoil ||
                                block->Style() == lbsJump || block->Style() == lbsCall;
        if (hasOperand && ContainsWithEdges(static_cast<const TLadderSimpleBlock *>(block)->FParamRect, x, y)) {
            CursorOnBlock(block, false);
            return block;
        }
        if (ContainsWithEdges(block->DrawRect, x, y)) {
            CursorOnBlock(block, false);
            if (block->Style() == lbsNode) {
                IsClosingParallel = true;
                ClosingNodeInit = block;
                ClosingNodeEnd = nullptr;
                FPou.FSegments.Parse(rung.LadderBlocks);
            }
            return block;
        }
        const int middle = block->DrawRect.x() + block->DrawRect.width() / 2;
        const double distance = std::hypot(double(x - middle), double(y - block->ConnectionRect.y()));
        if (distance < bound) {
            bound = distance;
            nearest = block;
            rightOfMiddle = x > middle;
        }
    }
    if (nearest && nearest->Style() == lbsNode && rightOfMiddle)
        return nullptr;
    if (!nearest) {
        CursorBetween(nullptr, nullptr, 0, false);
        return nullptr;
    }
    if (rightOfMiddle) {
        TLadderBlock *joining = JoiningBranch(nearest);
        const bool before =
            (joining && x <= std::max(RightEdge(nearest->ConnectionRect), RightEdge(joining->ConnectionRect))) ||
            (!joining && BranchBelow(nearest->FRightToBlock));
        CursorBetween(nearest, nearest->FRightToBlock, nearest->y, before);
        FPou.Cursor.x = std::max(0, nearest->x) + nearest->Width;
    } else {
        bool before = false;
        if (TLadderBlock *first = BranchBelow(nearest))
            before = x < std::max(nearest->ConnectionRect.x(), first->ConnectionRect.x());
        CursorBetween(nearest->FLeftFromBlock, nearest, nearest->y, before);
    }
    return nullptr;
}

void TLadderEditing::MouseDown(int x, int y, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        if (LadderTicks() - FTimeoutDblClick < 100)
            return;
        ResetSelection(FPou.CurrentRung());
        ResetRungsSelection(true);
        FClickedx = x;
        FClickedy = y;
        FIsClicked = true;
        DragPoint = QPoint(x, y);
        if (x < FEditor.Layout().InitialPowerx)
            FIntialSelectedRung = FLastSelectedRung = GetRungByPosition(y);
        // A click elsewhere commits what is being typed.
        if (FPou.FIsEditingParam)
            FOperand->EditParamKeyDown(false, Qt::Key_Return, Qt::NoModifier);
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
    if (IsClosingParallel) {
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
    ResetRungsSelection(false);
    FIsSelectingRungs = true;
    FLastSelectedRung = GetRungByPosition(y);
    SelectRungs(FIntialSelectedRung, FLastSelectedRung);
    AutoScroll = y > FEditor.Window().height();
    Changed(false);
}

void TLadderEditing::MouseUp(int x, int y)
{
    Q_UNUSED(y);
    if (IsClosingParallel) {
        // Released without a place to close onto: the drag ends all the same.
        IsClosingParallel = false;
        if (ClosingNodeInit && ClosingNodeEnd)
            CloseParallel(ClosingNodeEnd);
        ClosingNodeInit = ClosingNodeEnd = nullptr;
        Changed(false);
    }
    FIsClicked = false;
    AutoScroll = false;
    if (FHasSelectionRectangle && std::abs(x - FClickedx) < FEditor.Layout().Metrics().Stepx / 4) {
        ResetSelection(FPou.CurrentRung());
        Changed(false);
    }
}

void TLadderEditing::OnScrollTimer()
{
    ResetRungsSelection(false);
    FIsSelectingRungs = true;
    FLastSelectedRung = FEditor.View().LastRungVisible;
    SelectRungs(FIntialSelectedRung, FLastSelectedRung);
    if (FPou.Editor())
        FPou.VerticalScroll(FPou.Editor()->VerticalScrollBar().Position + 1);
}
