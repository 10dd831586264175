/*
 * Draws the ladder's lines, boxes, ellipses and texts through QPainter, turning coordinates with
 * excluded edges into the ones Qt expects. Callers set the public pen, brush and font fields
 * first; each call applies the ones it needs, so a change takes effect with the next primitive.
 * MoveTo and LineTo share a current position, which the other primitives leave alone. Every
 * primitive is counted, even one too small to draw.
 */
#include "ladder/render/LadderCanvas.h"

#include "ladder/render/LadderFonts.h"

#include <cstdlib>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

// FPainter refers to FOwnPainter, so the latter must stay declared first in the class.
TLadderCanvas::TLadderCanvas(QImage &image, const TFontTextMetrics &metrics)
    : FOwnPainter(&image), FPainter(FOwnPainter), FMetrics(metrics), FWidth(image.width()), FHeight(image.height())
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, true);
}

// FOwnPainter is left inactive here; the caller's painter must outlive the canvas.
TLadderCanvas::TLadderCanvas(QPainter &painter, QSize size, const TFontTextMetrics &metrics)
    : FPainter(painter), FMetrics(metrics), FWidth(size.width()), FHeight(size.height())
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, true);
}

void TLadderCanvas::UsePen()
{
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's scale.
    QPen pen(PenColor, PenWidth <= 1 ? 0 : PenWidth);
    pen.setStyle(PenDotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    FPainter.setPen(pen);
}

void TLadderCanvas::MoveTo(int x, int y)
{
    FPos = {x, y};
}

void TLadderCanvas::LineTo(int x, int y)
{
    Line(FPos.x(), FPos.y(), x, y);
    FPos = {x, y};
}

void TLadderCanvas::Line(int x1, int y1, int x2, int y2)
{
    ++FPrimitives;
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    if (dx == 0 && dy == 0)
        return;
    if (PenWidth > 1 && !PenDotted && (dx == 0 || dy == 0)) {
        // A wide straight line covers the pen's width around its axis.
        const int low = PenWidth / 2;
        if (dx == 0)
            FPainter.fillRect(x1 - low, std::min(y1, y2 - Sign(dy) + 1), PenWidth, std::abs(dy), PenColor);
        else
            FPainter.fillRect(std::min(x1, x2 - Sign(dx) + 1), y1 - low, std::abs(dx), PenWidth, PenColor);
        return;
    }
    UsePen();
    // The end pixel stays out: step back one pixel along the main axis.
    const bool mostlyHorizontal = std::abs(dx) >= std::abs(dy);
    // The longer axis can't have length 0 here, so the division is defined. From (0,0) to (4,2)
    // the end becomes (3, 1.5), which is rounded to (3,2).
    const QPointF end = mostlyHorizontal ? QPointF(x2 - Sign(dx), y2 - double(dy) / std::abs(dx))
                                         : QPointF(x2 - double(dx) / std::abs(dy), y2 - Sign(dy));
    FPainter.drawLine(QPointF(x1, y1), QPointF(std::round(end.x()), std::round(end.y())));
}

void TLadderCanvas::Rectangle(int left, int top, int right, int bottom)
{
    ++FPrimitives;
    if (right <= left || bottom <= top)
        return;
    FillRect(left, top, right, bottom);
    // FillRect counted itself as well; taking one off keeps a rectangle at one primitive.
    --FPrimitives;
    UsePen();
    FPainter.setBrush(Qt::NoBrush);
    if (PenWidth <= 1) {
        // Qt's outline reaches one pixel past the given size, hence the -1: from 0 to 10 it covers
        // pixels 0 to 9.
        FPainter.drawRect(left, top, right - left - 1, bottom - top - 1);
        return;
    }
    const int w = PenWidth;
    // A wide frame is built from four filled strips that lie wholly inside the bounds, where a
    // wide pen would spread over both sides of the edge.
    FPainter.fillRect(left, top, right - left, w, PenColor);
    FPainter.fillRect(left, bottom - w, right - left, w, PenColor);
    FPainter.fillRect(left, top, w, bottom - top, PenColor);
    FPainter.fillRect(right - w, top, w, bottom - top, PenColor);
}

void TLadderCanvas::FillRect(int left, int top, int right, int bottom)
{
    ++FPrimitives;
    if (right > left && bottom > top)
        FPainter.fillRect(left, top, right - left, bottom - top, BrushColor);
}

void TLadderCanvas::Ellipse(int left, int top, int right, int bottom)
{
    ++FPrimitives;
    if (right <= left || bottom <= top)
        return;
    UsePen();
    FPainter.setBrush(BrushColor);
    FPainter.drawEllipse(left, top, right - left - 1, bottom - top - 1);
    // Resets the brush so that the fill doesn't carry over to later drawing with this painter.
    FPainter.setBrush(Qt::NoBrush);
}

void TLadderCanvas::TextOut(int x, int y, const QString &text)
{
    ++FPrimitives;
    if (text.isEmpty())
        return;
    const QFontMetrics &metrics = FMetrics.Metrics(Font);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    FPainter.fillRect(cell, BrushColor);
    FPainter.setFont(FMetrics.Font(Font));
    FPainter.setPen(FontColor);
    // Qt places text by its baseline, so the ascent is added to reach it from the cell's top.
    FPainter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int TLadderCanvas::TextWidth(const QString &text) const
{
    return FMetrics.TextWidth(text, Font);
}

int TLadderCanvas::TextHeight(const QString &text) const
{
    return FMetrics.TextHeight(text, Font);
}
