#pragma once

#include "hardware/panel/PanelGeometry.h"

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

// The colours of an LCD cell: background, dot grid and character.
struct TLcdColors {
    QColor Back;
    QColor Grid;
    QColor Font;
};

// A colour value of the settings (0x00BBGGRR, red in the low byte).
QColor ColorOfValue(quint32 value);

// The face that fills a character cell: Liberation Mono Bold, sized so that
// a capital spans the upper seven dot rows.
QFont LcdFont();

// Draws one cell: the character on the background, centred on the cell
// (or the whole cell filled for a block), then the cell's frame and the dot
// grid over it.
void DrawLcdCell(QPainter &painter, const QRect &cell, QChar character, bool block, const TLcdColors &colors,
                 const TLcdDots &dots);
