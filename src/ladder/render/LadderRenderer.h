#pragma once

#include "ladder/layout/LadderView.h"
#include "ladder/render/LadderDrawContext.h"

#include <QImage>

class TFontTextMetrics;
class TLadderLayout;

// Draws laid-out rungs into an off-screen picture: the window only copies
// the picture. Draws from the view's geometry and changes no rung.
class TLadderRenderer {
public:
    TLadderRenderer(const TLadderLayout &layout, const TFontTextMetrics &fonts);

    // The whole picture: background, grid, power rail, print delimiter and
    // the rungs of the view.
    void Paint(QImage &image, const TLadderView &view, const TLadderDrawContext &context);
    // The rungs alone, over the previous picture: every online text is
    // padded so that it covers what the previous pass drew.
    void PaintOnline(QImage &image, const TLadderView &view, const TLadderDrawContext &context);

    // Rungs drawn by the last pass, and the primitives they took.
    int DrawnRungs() const { return FDrawnRungs; }
    long Primitives() const { return FPrimitives; }

private:
    void DrawRungs(class TLadderCanvas &canvas, const TLadderView &view, const TLadderDrawContext &context);

    const TLadderLayout &FLayout;
    const TFontTextMetrics &FFonts;
    int FDrawnRungs = 0;
    long FPrimitives = 0;
};
