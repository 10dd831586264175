/*
 * Keeps the image of the visible rungs and the view state behind it. LayOut turns the POU's rungs,
 * reference rung and scroll position into FView; Paint draws that view into FImage, and Geometry
 * answers from it, so positions are those of the last layout. PaintOnline refreshes the same image
 * under an optional lock. Moving between rungs updates the current rung, the cursor and ClPosition
 * before the reference rung is derived from them and the view is painted again.
 */
#include "ladder/editor/LadderEditor.h"

#include "ladder/layout/LadderGrid.h"
#include "ladder/pou/POULadder.h"
#include "model/settings/Settings.h"
#include "platform/Translate.h"

#include <QMutexLocker>
#include <algorithm>

namespace {

// Sets a flag for the lifetime of the object, whatever way it ends.
class TFlagScope {
public:
    // The destructor sets the flag to false rather than to its earlier value, so scopes on one
    // flag must not be nested.
    explicit TFlagScope(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    // A copy would clear the flag when it ended, while the first object still needs it set.
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
};

} // namespace

TLadderEditor::TLadderEditor(TPOULadder &pou)
    : FPou(pou), FOperands(pou, Settings().ladderEditor.autoSearchStyle), FLayout(FText, FOperands),
      FRenderer(FLayout, FText)
{
    Context.Colors = TLadderColors::FromSettings(Settings());
    Context.Grid = Settings().ide.ladderGrid;
    Context.InspectForcedByte = Settings().debug.inspectForcedByte;
    SetZoom(Settings().ide.zoom);
}

void TLadderEditor::SetZoom(int zoom)
{
    // The scroll position is handed to the layout again after the new coordinates are loaded.
    // Widths and positions worked out for the previous zoom are then marked for renewal on each
    // rung.
    FLayout.LoadCoordinates(zoom);
    FLayout.SetHScrollPos(FHScrollPos);
    FPou.FZoom = FLayout.Metrics().Zoom;
    FPou.Stepy = FLayout.Metrics().Stepy;
    for (int i = 0; i < FPou.Rungs.Count(); ++i) {
        FPou.Rungs.Items(i)->FMustRefreshBlocksWidth = true;
        FPou.Rungs.Items(i)->InvalidateBlocksPositions();
    }
}

void TLadderEditor::SetWindow(QSize size, int initialy)
{
    // At least one pixel each way, because a QImage of zero size is null and PaintOnlineLocked
    // would skip it.
    FWindow = size.expandedTo(QSize(1, 1));
    FLayout.Initialy = initialy;
    FPou.WindowHeight = FWindow.height();
    FPou.Initialy = initialy;
    // A new image has undefined contents until it is painted, so it is replaced only when the size
    // changes.
    if (FImage.size() != FWindow)
        FImage = QImage(FWindow, QImage::Format_RGB32);
}

void TLadderEditor::SetHScrollPos(int columns)
{
    FHScrollPos = std::max(0, columns);
    FLayout.SetHScrollPos(FHScrollPos);
}

void TLadderEditor::LayOut()
{
    // Makes a layout possible before the window has given its size.
    if (FImage.isNull())
        SetWindow(QSize(1, 1), FLayout.Initialy);
    // A POU opened without a position starts at its first rung, and the cursor is put there too.
    if (!FPou.ReferenceRung() && FPou.Rungs.Count() > 0) {
        FPou.SetReferenceRung(FPou.Rungs.Items(0));
        FPou.RlPosition = 0;
    }
    if (!FPou.CurrentRung() && FPou.Rungs.Count() > 0) {
        FPou.SetCurrentRung(FPou.Rungs.Items(0));
        PutCursorAtRungStart(FPou.CurrentRung());
    }
    FView = LayOutView(FLayout, FPou.Rungs, FPou.ReferenceRung(), FPou.RlPosition, FWindow);
    FPou.RefreshHeight();
}

const TRungGeometry &TLadderEditor::Geometry(const TRung *rung) const
{
    // A rung outside the view gets this shared empty geometry, so callers always receive a valid
    // reference.
    static const TRungGeometry outOfView;
    const TViewRung *drawn = FView.Find(rung);
    return drawn ? drawn->Geometry : outOfView;
}

void TLadderEditor::ForgetRung(const TRung *rung)
{
    // The view holds pointers to rungs, so it is dropped whole and rebuilt by the next layout.
    FView = TLadderView();
    // A new rung could be allocated at the same address and would then never be reported.
    FReported.erase(rung);
}

void TLadderEditor::Paint()
{
    LayOut();
    // Taken after LayOut, which may have chosen the current rung and moved the cursor.
    Context.CurrentRung = FPou.CurrentRung();
    Context.Cursor = &FPou.Cursor;
    FRenderer.Paint(FImage, FView, Context);
    ReportDamagedRungs();
}

void TLadderEditor::PaintOnline(QMutex *paintLock)
{
    // QMutexLocker accepts a null pointer and then locks nothing.
    QMutexLocker lock(paintLock);
    PaintOnlineLocked();
}

void TLadderEditor::PaintOnline(QRecursiveMutex *paintLock)
{
    QMutexLocker lock(paintLock);
    PaintOnlineLocked();
}

void TLadderEditor::PaintOnlineLocked()
{
    if (FImage.isNull())
        return;
    TFlagScope online(FPou.FIsPaintingOnline);
    // Calls LayOutView directly instead of LayOut, so online painting does not choose a current
    // rung or move the cursor.
    FView = LayOutView(FLayout, FPou.Rungs, FPou.ReferenceRung(), FPou.RlPosition, FWindow);
    FRenderer.PaintOnline(FImage, FView, Context);
}

void TLadderEditor::ReportDamagedRungs()
{
    // The insertion succeeds once per rung, so repeated paints do not fill the log. The index
    // counts from 0, hence the 1 added for the message.
    for (const TViewRung &drawn : FView.Rungs)
        if (!drawn.Complete && FReported.insert(drawn.Rung).second)
            FPou.Log(
                _("Rung %1 could not be laid out completely: it is drawn as far as it goes.").arg(drawn.Index + 1));
}

int TLadderEditor::GetVisibleVerticalSteps() const
{
    // A partly visible row is not counted: 615 pixels with Initialy 10 and Stepy 20 give 30.
    return (FWindow.height() - FLayout.Initialy) / FLayout.Metrics().Stepy;
}

void TLadderEditor::PutCursorAtRungStart(TRung *rung)
{
    TCursorLadder &cursor = FPou.Cursor;
    cursor.x = cursor.y = 0;
    cursor.FLadderBlock = cursor.FLeftLadderBlock = nullptr;
    // At the start of a rung there is nothing to the left, and the first block is the right
    // neighbour; a null rung leaves all three pointers null.
    cursor.FRightLadderBlock = rung ? rung->GetFirstBlock() : nullptr;
    cursor.FBeforeNode = true;
}

void TLadderEditor::SetReferenceRungByCurrentRung()
{
    FPou.SetReferenceRungByCurrentRung();
}

void TLadderEditor::MoveNextRung()
{
    TRung *current = FPou.CurrentRung();
    const int index = FPou.Rungs.IndexOf(current);
    if (!current || index + 1 >= FPou.Rungs.Count())
        return;
    TRung *next = FPou.Rungs.Items(index + 1);
    const int visible = GetVisibleVerticalSteps() - 2;
    const int below = current->Height + FPou.ClPosition + RungSpacing;
    // The next rung keeps its natural place if it fits, else it moves up until its end is visible.
    // With 28 rows visible and below at 16, a height of 8 stays at 16, a height of 20 goes to 8,
    // and a height of 30 is clamped to 0.
    FPou.ClPosition = std::max(0, visible < below + next->Height ? visible - next->Height : below);
    FPou.SetCurrentRung(next);
    PutCursorAtRungStart(next);
    SetReferenceRungByCurrentRung();
    FPou.RefreshHeight();
    Paint();
}

void TLadderEditor::MovePreviousRung()
{
    TRung *current = FPou.CurrentRung();
    const int index = FPou.Rungs.IndexOf(current);
    if (!current || index <= 0)
        return;
    TRung *previous = FPou.Rungs.Items(index - 1);
    // The previous rung starts its own height and the spacing further up; if that is above the
    // view, it is placed at the top row.
    FPou.ClPosition = std::max(0, FPou.ClPosition - previous->Height - RungSpacing);
    FPou.SetCurrentRung(previous);
    PutCursorAtRungStart(previous);
    SetReferenceRungByCurrentRung();
    FPou.RefreshHeight();
    Paint();
}
