#pragma once

#include "ladder/layout/LadderOperands.h"

#include <QRect>
#include <utility>
#include <vector>

class TLadderBlock;

// The pixels of one element as the layout placed it, and its operands as
// they are shown: the layout asks for each display text once, and the
// widths, the rectangles and the painter all use that one.
struct TBlockGeometry {
    QRect Draw;                             // the symbol, the node's circle or the box's body
    QRect Connection;                       // the wire span of the element's cells (height 0)
    QRect Operand;                          // above a contact, coil, jump or call: a click there edits the operand
    std::vector<QRect> Pins;                // a box's operands, in connector order
    TOperandDisplay Shown;                  // the operand of a contact, coil, jump or call
    std::vector<TOperandDisplay> PinsShown; // a box's operands, in connector order
    std::vector<int> PinsWidth;             // and the pixel widths of their texts
};

// The pixel geometry of one laid-out rung: what the painter draws from and
// what clicks are tested against. The rung itself holds only cells; the
// layout computes this beside it, without drawing.
class TRungGeometry {
public:
    // The rung's area from the power rail to its end mark, its comment
    // and label boxes, and the pixel x of its end mark.
    const QRect &Rect() const { return FRect; }
    const QRect &CommentRect() const { return FCommentRect; }
    const QRect &LabelRect() const { return FLabelRect; }
    int Lastx() const { return FLastx; }
    void SetRect(const QRect &rect) { FRect = rect; }
    void SetCommentRect(const QRect &rect) { FCommentRect = rect; }
    void SetLabelRect(const QRect &rect) { FLabelRect = rect; }
    void SetLastx(int x) { FLastx = x; }
    // The point lies in the rung's area, its edges included.
    bool CheckIsInside(int x, int y) const;

    // The element's pixels; empty ones for an element the layout did not
    // place (or of another rung).
    const TBlockGeometry &Of(const TLadderBlock *block) const;
    const QRect &DrawRect(const TLadderBlock *block) const { return Of(block).Draw; }
    const QRect &ConnectionRect(const TLadderBlock *block) const { return Of(block).Connection; }
    const QRect &OperandRect(const TLadderBlock *block) const { return Of(block).Operand; }
    // The operand rectangle of a box's pin; empty for a pin it does not have.
    QRect PinRect(const TLadderBlock *box, int index) const;

    // The layout clears the elements, fills them in, then seals the list
    // for look-ups; it completes sealed entries through Find.
    void ClearBlocks() { FBlocks.clear(); }
    TBlockGeometry &Add(const TLadderBlock *block);
    void Seal();
    TBlockGeometry *Find(const TLadderBlock *block);

private:
    using TEntry = std::pair<const TLadderBlock *, TBlockGeometry>;

    QRect FRect;
    QRect FCommentRect;
    QRect FLabelRect;
    int FLastx = 0;
    std::vector<TEntry> FBlocks; // sorted by element once sealed
};
