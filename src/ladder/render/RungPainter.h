#pragma once

#include "ladder/layout/LadderOperands.h"
#include "ladder/layout/LadderView.h"
#include "ladder/render/LadderDrawContext.h"

#include <QString>

class TLadderBlock;
class TLadderCanvas;
class TLadderComplexBlock;
class TLadderLayout;
struct TLadderMetrics;

// Draws one laid-out rung: comment, label, elements with their wires and
// operands, online values, the cursor, the end mark and the rung number.
class TRungPainter {
public:
    TRungPainter(TLadderCanvas &canvas, const TLadderLayout &layout, const TLadderDrawContext &context,
                 const TViewRung &drawn);
    void Draw();

private:
    void Standard();
    void SelectionSettings();
    // Standard settings, then the selection's or the focus's pen; returns
    // whether the element is selected.
    bool BeginSymbol(const TLadderBlock &block, int focusWidth);
    bool Selected(const TLadderBlock &block) const;
    bool Focused(const TLadderBlock &block) const;
    int RowLine(int row) const;
    void DrawComment();
    void DrawLabel();
    void DrawEmptyRung();
    void DrawBlock(TLadderBlock &block);
    void DrawContact(TLadderBlock &block);
    void DrawCoil(TLadderBlock &block);
    void DrawFunction(TLadderComplexBlock &box);
    void DrawBoxPins(TLadderComplexBlock &box);
    void DrawJump(TLadderBlock &block);
    void DrawCall(TLadderBlock &block, const QString &symbol, const QString &operand, bool withOperand);
    void DrawNode(TLadderBlock &block);
    void DrawWires(const TLadderBlock &block, int leftEnd, int tailStart);
    void DrawEndMark();
    void DrawRungNumber();
    void DrawCursorBar();
    // Draws the operand above the element and sets its click rectangle.
    void DrawOperand(TLadderBlock &block, const QString &operand, bool heldExtra, bool centred = false);
    // Operand in its display colour; returns the text shown.
    QString ShowOperand(const QString &operand, const class TLadderConnector *connector, bool selected);
    void DrawOnlineMarks(const TLadderBlock &block, const QString &operand);
    int OperandLeft(const TLadderBlock &block, const QString &text, bool &held) const;
    QString ValueText(const TLadderBlock &block) const;

    TLadderCanvas &c;
    const TLadderLayout &FLayout;
    const TLadderMetrics &m;
    const TLadderDrawContext &FContext;
    TRung &FRung;
    int FIndex;
    int FFirstRow;
};
