/*
 * Turns a laid-out view into pixels. Both passes wrap the image in a canvas and end in the same
 * loop, where each rung of the view gets its own short-lived painter. The full pass first covers
 * the image with background, grid, rail and delimiter; the online pass starts from the pixels
 * already there. The totals of the last pass are replaced, not added up.
 */
#include "ladder/render/LadderRenderer.h"

#include "ladder/layout/LadderLayout.h"
#include "ladder/render/LadderCanvas.h"
#include "ladder/render/RungPainter.h"

TLadderRenderer::TLadderRenderer(const TLadderLayout &layout, const TFontTextMetrics &fonts)
    : FLayout(layout), FFonts(fonts)
{
}

void TLadderRenderer::Paint(QImage &image, const TLadderView &view, const TLadderDrawContext &context)
{
    TLadderCanvas canvas(image, FFonts);
    const TLadderMetrics &m = FLayout.Metrics();
    const int top = FLayout.Initialy;
    canvas.BrushColor = context.Colors.Background;
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
    if (context.Grid) {
        canvas.PenColor = context.Colors.Grid;
        // Both grid steps must be above zero, or these loops never end.
        for (int y = top; y < canvas.Height(); y += m.Stepy)
            canvas.Line(0, y, canvas.Width(), y);
        for (int x = 0; x < canvas.Width(); x += m.Stepx)
            canvas.Line(x, top, x, canvas.Height());
    }
    canvas.PenColor = context.Colors.Rung;
    canvas.PenWidth = 2;
    canvas.Line(FLayout.InitialPowerx, top, FLayout.InitialPowerx, canvas.Height());
    canvas.PenWidth = 1;
    canvas.PenColor = QColor(128, 128, 128);
    // With a Stepx of 50 and an Offx of 10 this gives 1510.
    const int delimiter = 30 * m.Stepx + FLayout.Offx;
    canvas.Line(delimiter, top, delimiter, canvas.Height());
    DrawRungs(canvas, view, context);
}

void TLadderRenderer::PaintOnline(QImage &image, const TLadderView &view, const TLadderDrawContext &context)
{
    TLadderCanvas canvas(image, FFonts);
    DrawRungs(canvas, view, context);
}

void TLadderRenderer::DrawRungs(TLadderCanvas &canvas, const TLadderView &view, const TLadderDrawContext &context)
{
    for (const TViewRung &drawn : view.Rungs)
        TRungPainter(canvas, FLayout, context, drawn).Draw();
    FDrawnRungs = int(view.Rungs.size());
    FPrimitives = canvas.Primitives();
}
