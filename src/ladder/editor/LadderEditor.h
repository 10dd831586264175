#pragma once

#include "ladder/layout/LadderLayout.h"
#include "ladder/layout/LadderView.h"
#include "ladder/layout/PouOperands.h"
#include "ladder/render/LadderFonts.h"
#include "ladder/render/LadderRenderer.h"

#include <QImage>
#include <QSize>
#include <set>

class QMutex;
class QRecursiveMutex;
class TPOULadder;
class TRung;

// The picture side of a ladder POU's editor, without any window: it lays
// out the rungs in view, draws them into an off-screen picture and keeps
// the view's scroll position in the POU's rows. The editor window shows
// the picture and applies the scroll-bar values the last pass decided.
class TLadderEditor {
public:
    explicit TLadderEditor(TPOULadder &pou);

    TPOULadder &Pou() const { return FPou; }
    TLadderLayout &Layout() { return FLayout; }
    const TLadderView &View() const { return FView; }
    // The pixels of a rung as the last layout placed it; empty ones for a
    // rung out of view.
    const TRungGeometry &Geometry(const TRung *rung) const;
    const QImage &Picture() const { return FImage; }
    // Colours, grid, online flag and tag values of the next passes.
    TLadderDrawContext Context;

    // Loads the metrics of the zoom (the POU's row height follows).
    void SetZoom(int zoom);
    // The drawing area: the window's client size and the row where the
    // rungs begin (below the variables panel).
    void SetWindow(QSize size, int initialy);
    QSize Window() const { return FWindow; }
    void SetHScrollPos(int columns);
    int HScrollPos() const { return FHScrollPos; }

    // Layout of the rungs in view and the row totals, without drawing.
    void LayOut();
    // Full pass: layout of the rungs in view, row totals once, drawing.
    void Paint();
    // The rung is about to be freed: the view forgets it until the next pass.
    void ForgetRung(const TRung *rung);
    // Online pass under the controller's paint lock: the rungs drawn over
    // the previous picture, row totals left alone.
    void PaintOnline(QMutex *paintLock);
    void PaintOnline(QRecursiveMutex *paintLock);

    // Rows of the window: (height - initialy) div Stepy.
    int GetVisibleVerticalSteps() const;
    // The reference rung recomputed from the current rung's window row.
    void SetReferenceRungByCurrentRung();
    void MoveNextRung();
    void MovePreviousRung();

private:
    void PaintOnlineLocked();
    void PutCursorAtRungStart(TRung *rung);
    void ReportDamagedRungs();

    TPOULadder &FPou;
    TFontTextMetrics FText;
    TPouOperands FOperands;
    TLadderLayout FLayout;
    TLadderRenderer FRenderer;
    QImage FImage;
    QSize FWindow;
    int FHScrollPos = 0;
    TLadderView FView;
    std::set<const TRung *> FReported; // damaged rungs already reported
};
