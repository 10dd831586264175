#pragma once

#include "ladder/layout/LadderOperands.h"
#include "ladder/layout/LadderView.h"
#include "ladder/render/LadderDrawContext.h"

#include <QString>

class TLadderBlock;
class TLadderCanvas;
class TLadderComplexBlock;
class TLadderConnector;
class TLadderLayout;
struct TLadderMetrics;

// Draws one laid-out rung from its geometry: comment, label, elements with
// their wires and operands, online values, the cursor, the end mark and the
// rung number. It changes nothing but the picture.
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
    void DrawBlock(const TLadderBlock &block);
    void DrawContact(const TLadderBlock &block);
    void DrawCoil(const TLadderBlock &block);
    void DrawFunction(const TLadderComplexBlock &box);
    void DrawBoxPins(const TLadderComplexBlock &box);
    void DrawJump(const TLadderBlock &block);
    void DrawCall(const TLadderBlock &block, const QString &symbol, bool withOperand);
    void DrawNode(const TLadderBlock &block);
    void DrawWires(const TLadderBlock &block, int leftEnd, int tailStart);
    void DrawEndMark();
    void DrawRungNumber();
    void DrawCursorBar();
    // Draws the operand above the element.
    void DrawOperand(const TLadderBlock &block, bool heldExtra, bool centred = false);
    // Takes the operand's display colour (as the layout showed it);
    // returns its text as the layout measured it (a pin's connector says
    // whether it may stay empty).
    QString ShowOperand(const TOperandDisplay &shown, bool selected, const TLadderConnector *connector = nullptr);
    void DrawOnlineMarks(const TLadderBlock &block);
    int OperandLeft(const TLadderBlock &block, const QString &text, bool &held) const;
    QString ValueText(const TLadderBlock &block) const;
    const QRect &DrawRect(const TLadderBlock *block) const { return FGeometry.DrawRect(block); }
    const QRect &ConnectionRect(const TLadderBlock *block) const { return FGeometry.ConnectionRect(block); }
    int ConnectionEnd(const TLadderBlock *block) const;
    // Of the branches joining where the element's branch joins, the right
    // end of the one drawn furthest right.
    int MostRightParallelEnd(const TLadderBlock *block) const;

    TLadderCanvas &c;
    const TLadderLayout &FLayout;
    const TLadderMetrics &m;
    const TLadderDrawContext &FContext;
    const TRung &FRung;
    const TRungGeometry &FGeometry;
    int FRow;
    int FIndex;
    int FFirstRow;
};
