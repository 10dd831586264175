#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// A cell of the panel's LCD, row and column from 1.
struct TPanelCell {
    int Row = 1;
    int Column = 1;
    bool operator==(const TPanelCell &) const = default;
};

// The dot matrix of one character cell: dots per cell, dot side and the line
// between dots, in pixels.
struct TLcdDots {
    int DigitHeight = 8;
    int DigitWidth = 5;
    int DotSize = 2;
    int DotSeparator = 1;

    int CellHeight() const { return DigitHeight * DotSize + (DigitHeight + 1) * DotSeparator; }
    int CellWidth() const { return DigitWidth * DotSize + (DigitWidth + 1) * DotSeparator; }
    // The distance from one grid line to the next.
    int Pitch() const { return DotSize + DotSeparator; }
};

// The pixel geometry of the panel display: a frame around the LCD area, and
// the cells two gaps inside it with a gap between neighbours.
class TPanelGeometry {
public:
    static constexpr int Border = 6;
    static constexpr int HGap = 3;
    static constexpr int VGap = 3;

    TPanelGeometry(int rows = 4, int columns = 20) : FRows(rows), FColumns(columns) {}

    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    void SetSize(int rows, int columns);
    const TLcdDots &Dots() const { return FDots; }

    // The control's size for its rows and columns.
    QSize Size() const;
    QRect LcdRect() const;
    // Row and column from 1; right and bottom exclusive as the cell's width
    // and height say.
    QRect CellRect(int row, int column) const;
    // The cell a point of the control falls on: the first cell whose
    // rectangle, grown by the gaps, holds it; else the row and the column
    // whose spans hold it, the nearest end outside them.
    TPanelCell TranslateCoordinates(const QPoint &point) const;
    // Where a field control of `controlColumns` cells with these bounds
    // snaps to: the first cell it overlaps, else the row and column its
    // top-left corner lies in (the nearest end outside); the column pulled
    // back so that the whole field stays on the row.
    TPanelCell SnapCell(const QRect &bounds, int controlColumns) const;
    // The top-left corner of a field control whose first cell is this one.
    QPoint FieldPosition(const TPanelCell &cell, int fieldBorder) const;

private:
    int RowOfSpan(int y) const;
    int ColumnOfSpan(int x) const;
    int PullBack(int column, int controlColumns) const;

    int FRows;
    int FColumns;
    TLcdDots FDots;
};

// The pixel geometry of a field control: one row of cells inside a thin
// frame, a gap between neighbours.
class TFieldGeometry {
public:
    static constexpr int Border = 2;
    static constexpr int HGap = 3;
    static constexpr int VGap = 3;
    static constexpr int Rows = 1;

    explicit TFieldGeometry(int columns = 6) : FColumns(columns) {}
    int Columns() const { return FColumns; }
    void SetColumns(int columns) { FColumns = columns; }
    const TLcdDots &Dots() const { return FDots; }

    QSize Size() const;
    QRect LcdRect() const;
    QRect CellRect(int row, int column) const;

private:
    int FColumns;
    TLcdDots FDots;
};
