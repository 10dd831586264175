#pragma once

#include "ladder/layout/LadderMetrics.h"
#include "ladder/layout/LadderOperands.h"
#include "ladder/layout/RungGeometry.h"

#include <QRect>

class TLadderBlock;
class TLadderComplexBlock;
class TLadderConnector;
class TRung;

// Lays rungs out on the ladder grid and computes the pixel geometry of
// their elements beside them. It only computes: nothing here draws; the
// drawing and the clicks read the geometry it gives.
//
// Element row r of a rung whose grid rows start at row Y0 has its wire at
// pixel y (Y0 + r + 1)·Stepy + Initialy; column c starts at pixel x
// InitialPowerx + c·Stepx.
class TLadderLayout {
public:
    TLadderLayout(const ILadderTextMetrics &text, const ILadderOperands &operands);

    // Metrics of the zoom, the rail back at horizontal position 0.
    void LoadCoordinates(int zoom);
    // Given metrics (a printer's), the rail at two columns, no scrolling.
    void LoadMetrics(const TLadderMetrics &metrics);
    // The view scrolled that many columns to the right.
    void SetHScrollPos(int columns);
    const TLadderMetrics &Metrics() const { return FMetrics; }
    const ILadderTextMetrics &Text() const { return FText; }
    const ILadderOperands &Operands() const { return FOperands; }

    int InitialPowerx = 0; // pixel x of the power rail
    int Offx = 0;          // horizontal offset of the view in pixels
    int Initialy = 0;      // pixel y where the drawing area begins

    // Widths in columns, from the display texts of the operands (asked
    // for, or as `shown` holds them). Returns whether the width changed.
    bool RefreshBlockWidth(TLadderBlock &block) const;
    bool RefreshBlockWidth(TLadderBlock &block, const TBlockGeometry &shown) const;
    // Refreshes every width from the display texts the geometry holds and
    // clears the rung's flag; a changed width marks the rung's elements not
    // laid out.
    void RefreshBlocksWidthOfRung(TRung &rung, const TRungGeometry &shown) const;
    // The display texts of the element's operands, asked for once, with
    // the widths of a box's operand texts, measured once.
    void ShowOperands(const TLadderBlock &block, TBlockGeometry &shown) const;
    // An operand as drawn: its display text, "????" when empty unless the
    // pin accepts nothing.
    static QString ShownText(const TOperandDisplay &shown, const TLadderConnector *connector);
    // The display of a box's operand; an empty one past its pins.
    static const TOperandDisplay &PinShown(const TBlockGeometry &shown, int index);
    static int PinWidth(const TBlockGeometry &shown, int index);
    // Rows of a box from its connectors.
    void RefreshFunctionHeight(TLadderComplexBlock &box) const;
    // Every element of the rung gets its entry in the geometry with the
    // display texts of its operands; widths are refreshed from them when
    // the rung asks for it or an element has no size yet (a box read with
    // height 0, an element built in code).
    void PrepareRung(TRung &rung, TRungGeometry &geometry) const;
    void PrepareRung(TRung &rung) const;

    // Heights (in the rung) and rectangles (in the geometry) of the rung's
    // comment and label when the rung is drawn with its top at that row.
    void MeasureCommentAndLabel(TRung &rung, int yPosition, TRungGeometry &geometry) const;
    // Row of the rung's first element row (Y0) for its top row.
    static int FirstElementRow(const TRung &rung, int yPosition);
    int RowLine(int firstRow, int row) const { return (firstRow + row + 1) * FMetrics.Stepy + Initialy; }
    int ColumnX(int column) const { return InitialPowerx + column * FMetrics.Stepx; }

    // Lays the rung out when forced or when an element is not placed, then
    // sets its height. Returns false when the graph left some element
    // unplaced (a damaged rung): the placed part stands.
    bool ValidateBlocksPositions(TRung &rung, bool force) const;
    // Rung height from its placed elements, comment and label.
    static int RungHeight(const TRung &rung);
    // Every placed element's rectangles and the rung's right end, in the
    // entries PrepareRung made.
    void CalcBlockRects(const TRung &rung, int firstRow, TRungGeometry &geometry) const;
    QRect GetBlockPoints(const TLadderBlock &block, int firstRow) const;
    QRect GetConnectionPoints(const TLadderBlock &block, int firstRow) const;
    // A node opening a branch below its left neighbour stands one column
    // right of its cell.
    static bool OpensBranch(const TLadderBlock &block);
    // Columns of a box body: 4, or 6 for long names.
    int BoxBody(const TLadderComplexBlock &box) const;
    // Top of the text of a box's k-th pin on its side.
    int PinTop(const QRect &draw, int k) const;
    // The width of the symbol of a contact, coil, jump, call or return.
    QSize SymbolSize(const TLadderBlock &block) const;

private:
    // The click rectangle of the operand drawn above the element, from its
    // placed rectangles.
    QRect OperandRect(const TLadderBlock &block, const TBlockGeometry &g) const;
    // The click rectangles of a box's operands beside its pins.
    void PinRects(const TLadderComplexBlock &box, TBlockGeometry &g) const;

    const ILadderTextMetrics &FText;
    const ILadderOperands &FOperands;
    TLadderMetrics FMetrics;
};
