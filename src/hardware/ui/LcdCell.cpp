/*
 * Draws a single character cell of the LCD preview and supplies the font and the colour conversion
 * for it. DrawLcdCell expects the painter to carry the font already, since it measures and draws
 * with whatever is set.
 */
#include "hardware/ui/LcdCell.h"

#include "ladder/render/LadderFonts.h"

#include <QPainter>

QColor ColorOfValue(quint32 value)
{
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QFont LcdFont()
{
    // Liberation Mono is registered with the ladder's faces.
    RegisterLadderFonts();
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(26);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void DrawLcdCell(QPainter &painter, const QRect &cell, QChar character, bool block, const TLcdColors &colors,
                 const TLcdDots &dots)
{
    painter.save();
    // Keeps a glyph wider or taller than the cell out of its neighbours; restore() lifts the clip
    // again.
    painter.setClipRect(cell);
    if (block) {
        painter.fillRect(cell, colors.Font);
    } else {
        painter.fillRect(cell, colors.Back);
        painter.setPen(colors.Font);
        // The baseline lies seven dot rows down, so with a pitch of 4 it is 28 pixels below the
        // top.
        const int baseline = cell.top() + 7 * dots.Pitch();
        // Centred: the face has none of the raster font's left bearing that
        // writing a dot pitch left of the cell makes up for.
        const int advance = painter.fontMetrics().horizontalAdvance(character);
        painter.drawText(QPoint(cell.left() + (cell.width() - advance) / 2, baseline), QString(character));
    }
    painter.setPen(QPen(colors.Grid, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    // Starts at 1 because the frame already draws the outer edge.
    for (int h = 1; h < dots.DigitHeight; ++h) {
        const int y = cell.top() + h * dots.Pitch();
        painter.drawLine(cell.left(), y, cell.left() + cell.width() - 1, y);
    }
    for (int h = 1; h < dots.DigitWidth; ++h) {
        const int x = cell.left() + h * dots.Pitch();
        painter.drawLine(x, cell.top(), x, cell.top() + cell.height() - 1);
    }
    painter.restore();
}
