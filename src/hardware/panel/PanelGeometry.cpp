/*
 * Computes where the cells of the panel display and of a field control lie in pixels, and maps
 * points and rectangles back to cells. The mapping tests against CellRect, so a change of the
 * layout there carries over to clicks and drops. Both classes use the same dots and gaps, so a
 * field's cells line up with the panel's once FieldPosition has placed it.
 */
#include "hardware/panel/PanelGeometry.h"

void TPanelGeometry::SetSize(int rows, int columns)
{
    FRows = rows;
    FColumns = columns;
}

QSize TPanelGeometry::Size() const
{
    // n cells have n - 1 gaps between them and two at each end, hence n + 3: 20 columns give 320 +
    // 12 + 69 = 401 pixels.
    return {FDots.CellWidth() * FColumns + 2 * Border + (FColumns + 3) * HGap,
            FDots.CellHeight() * FRows + 2 * Border + (FRows + 3) * VGap};
}

QRect TPanelGeometry::LcdRect() const
{
    return QRect(QPoint(0, 0), Size()).adjusted(Border, Border, -Border, -Border);
}

QRect TPanelGeometry::CellRect(int row, int column) const
{
    const QRect lcd = LcdRect();
    // Column 1 starts at 6 + 2 * 3 = 12 and column 2 at 6 + 16 + 3 * 3 = 31, a step of one cell
    // and one gap.
    const int left = lcd.left() + (column - 1) * FDots.CellWidth() + (column + 1) * HGap;
    const int top = lcd.top() + (row - 1) * FDots.CellHeight() + (row + 1) * VGap;
    return {left, top, FDots.CellWidth(), FDots.CellHeight()};
}

// The first row whose cells' vertical span (top to bottom, both included)
// holds y; else 1 above the first row and the last row anywhere else.
int TPanelGeometry::RowOfSpan(int y) const
{
    for (int row = 1; row <= FRows; ++row) {
        const QRect cell = CellRect(row, 1);
        if (y >= cell.top() && y <= cell.top() + cell.height())
            return row;
    }
    return y < CellRect(1, 1).top() ? 1 : FRows;
}

int TPanelGeometry::ColumnOfSpan(int x) const
{
    for (int column = 1; column <= FColumns; ++column) {
        const QRect cell = CellRect(1, column);
        if (x >= cell.left() && x <= cell.left() + cell.width())
            return column;
    }
    return x < CellRect(1, 1).left() ? 1 : FColumns;
}

TPanelCell TPanelGeometry::TranslateCoordinates(const QPoint &point) const
{
    // Grown cells overlap in the gaps and the first match wins: x = 29, between column 1 (12 to
    // 27) and column 2 (from 31), gives column 1.
    for (int row = 1; row <= FRows; ++row)
        for (int column = 1; column <= FColumns; ++column)
            if (CellRect(row, column).adjusted(-HGap, -VGap, HGap, VGap).contains(point))
                return {row, column};
    return {RowOfSpan(point.y()), ColumnOfSpan(point.x())};
}

int TPanelGeometry::PullBack(int column, int controlColumns) const
{
    // A field of 5 cells at column 18 of 20 would end at 22, so it moves back to column 16.
    return column + controlColumns - 1 > FColumns ? FColumns - controlColumns + 1 : column;
}

TPanelCell TPanelGeometry::SnapCell(const QRect &bounds, int controlColumns) const
{
    // Scans row by row, so a field lying across several cells takes the topmost row it touches,
    // then the leftmost column there.
    for (int row = 1; row <= FRows; ++row)
        for (int column = 1; column <= FColumns; ++column)
            if (CellRect(row, column).intersects(bounds))
                return {row, PullBack(column, controlColumns)};
    return {RowOfSpan(bounds.top()), PullBack(ColumnOfSpan(bounds.left()), controlColumns)};
}

QPoint TPanelGeometry::FieldPosition(const TPanelCell &cell, int fieldBorder) const
{
    const QRect rect = CellRect(cell.Row, cell.Column);
    // Shifts by the field's frame, so that its first cell and not its border covers the panel's
    // cell.
    return {rect.left() - fieldBorder, rect.top() - fieldBorder};
}

QSize TFieldGeometry::Size() const
{
    // No gaps at the ends here: 6 columns give 96 + 4 + 15 = 115 pixels.
    return {FDots.CellWidth() * FColumns + 2 * Border + (FColumns - 1) * HGap,
            FDots.CellHeight() * Rows + 2 * Border + (Rows - 1) * VGap};
}

QRect TFieldGeometry::LcdRect() const
{
    return QRect(QPoint(0, 0), Size()).adjusted(Border, Border, -Border, -Border);
}

QRect TFieldGeometry::CellRect(int row, int column) const
{
    const QRect lcd = LcdRect();
    return {lcd.left() + (column - 1) * (FDots.CellWidth() + HGap), lcd.top() + (row - 1) * (FDots.CellHeight() + VGap),
            FDots.CellWidth(), FDots.CellHeight()};
}
