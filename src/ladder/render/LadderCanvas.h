#pragma once

#include "ladder/layout/LadderTextMetrics.h"

#include <QColor>
#include <QPainter>

class TFontTextMetrics;

// Drawing primitives with the pixel conventions the ladder's figures are
// given in: rectangles and ellipses leave out their right and bottom edge,
// a line leaves out its end pixel, a text is placed by the top-left corner
// of its cell and drawn opaque on the brush colour. Figures are aliased and
// texts smoothed with the font that measured them, so pictures are the same
// on every machine with the same fonts.
class TLadderCanvas {
public:
    TLadderCanvas(QImage &image, const TFontTextMetrics &metrics);
    // Draws with a painter already active on another device (a printer's
    // page) of that size.
    TLadderCanvas(QPainter &painter, QSize size, const TFontTextMetrics &metrics);

    QColor PenColor;
    int PenWidth = 1;
    bool PenDotted = false;
    QColor BrushColor;
    QColor FontColor;
    TLadderFont Font;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    // Counts the primitives drawn, for the benchmark's comparison.
    long Primitives() const { return FPrimitives; }

private:
    void UsePen();

    QPainter FOwnPainter;
    QPainter &FPainter;
    const TFontTextMetrics &FMetrics;
    int FWidth;
    int FHeight;
    QPoint FPos;
    long FPrimitives = 0;
};
