/*
 * Draws one rung onto the canvas from rectangles and rows that the layout has already worked out.
 * Control runs from Draw through comment and label to a switch on each block's style; the symbol
 * methods draw their shape and texts and, except for nodes, hand over to DrawWires for the links.
 * Pen, brush, font and colours live in the shared canvas and stay as the last step left them, so
 * the order of the Standard and SelectionSettings calls decides how the next step looks. Cursor
 * bar, end mark and number follow the blocks.
 */
#include "ladder/render/RungPainter.h"

#include "ladder/elements/CursorLadder.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/elements/LadderWalk.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/layout/LadderLayout.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/render/LadderCanvas.h"
#include "ladder/rungs/Rung.h"

#include <algorithm>

namespace {

// Styles without a letter give an empty text, which DrawCoil skips; the slash of a negated coil is
// drawn there as a line.
const char *CoilGlyph(TIECCoilStyle style)
{
    switch (style) {
    case csSetCoil:
        return "S";
    case csResetCoil:
        return "R";
    case csPositiveTransitionCoil:
        return "P";
    case csNegativeTransitionCoil:
        return "N";
    case csRetentiveCoil:
        return "M";
    case csSetRetentiveCoil:
        return "SM";
    case csResetRetentiveCoil:
        return "RM";
    case csSetResetCoil:
        return "SR";
    default:
        return "";
    }
}

} // namespace

// Keeps references into the view, the layout and the context, so all of them must outlive the
// painter, and drawn.Rung must not be null.
TRungPainter::TRungPainter(TLadderCanvas &canvas, const TLadderLayout &layout, const TLadderDrawContext &context,
                           const TViewRung &drawn)
    : c(canvas), FLayout(layout), m(layout.Metrics()), FContext(context), FRung(*drawn.Rung), FGeometry(drawn.Geometry),
      FRow(drawn.Row), FIndex(drawn.Index), FFirstRow(TLadderLayout::FirstElementRow(*drawn.Rung, drawn.Row))
{
}

int TRungPainter::ConnectionEnd(const TLadderBlock *block) const
{
    return RightEdge(ConnectionRect(block));
}

// Starts at the topmost branch and goes down link by link, keeping the largest end: branches
// ending at 120, 180 and 150 give 180. A step down counts only when the lower block links back to
// the current one, so a one-sided link ends the walk.
int TRungPainter::MostRightParallelEnd(const TLadderBlock *block) const
{
    const TLadderBlock *top = block->GetTopMostRightParallel();
    int best = ConnectionEnd(top);
    WalkLinks(
        top,
        [](const TLadderBlock *current) -> const TLadderBlock * {
            const TLadderBlock *below = current->FRightFromBlock;
            return below && below->FRightToBlock == current ? below : nullptr;
        },
        [&](const TLadderBlock *current) {
            best = std::max(best, ConnectionEnd(current));
            return false;
        });
    return best;
}

void TRungPainter::Draw()
{
    // Comment and label change brush and colours and put back only the font, hence the second
    // Standard before the blocks.
    Standard();
    DrawComment();
    DrawLabel();
    Standard();
    if (FRung.LadderBlocks.Count() == 0) {
        DrawEmptyRung();
    } else {
        // Blocks without a position are passed over, as their row and column mean nothing yet. The
        // cursor bar comes after all blocks so that no wire is drawn across it.
        for (const TLadderBlock *block : FRung.LadderBlocks)
            if (block->IsPositioned())
                DrawBlock(*block);
        DrawCursorBar();
        DrawEndMark();
    }
    Standard();
    DrawRungNumber();
}

void TRungPainter::Standard()
{
    c.PenColor = FContext.Colors.Rung;
    c.PenWidth = 1;
    c.PenDotted = false;
    c.BrushColor = FContext.Colors.Background;
    c.FontColor = FContext.Colors.Rung;
    c.Font = m.Font();
}

void TRungPainter::SelectionSettings()
{
    c.PenColor = FContext.Colors.Selection;
    c.FontColor = FContext.Colors.Selection;
    c.PenWidth = 2;
}

bool TRungPainter::BeginSymbol(const TLadderBlock &block, int focusWidth)
{
    Standard();
    const bool selected = Selected(block);
    // Selection wins over focus: a block that is both gets the selection's look and no focus pen.
    if (selected)
        SelectionSettings();
    else if (Focused(block)) {
        c.PenColor = FContext.Colors.Focus;
        c.PenWidth = focusWidth;
    }
    return selected;
}

bool TRungPainter::Selected(const TLadderBlock &block) const
{
    // Selecting the rung makes each of its blocks look selected, whatever the block's own flag
    // says.
    return block.FSelected || FRung.FSelected;
}

bool TRungPainter::Focused(const TLadderBlock &block) const
{
    // The rung is compared by address, so the cursor must point into this very rung object. A
    // cursor between two blocks has no FLadderBlock and is left to DrawCursorBar.
    return FContext.Cursor && FContext.CurrentRung == &FRung && FContext.Cursor->FLadderBlock == &block;
}

int TRungPainter::RowLine(int row) const
{
    return FLayout.RowLine(FFirstRow, row);
}

void TRungPainter::DrawComment()
{
    if (FRung.FComment.isEmpty())
        return;
    const TLadderFont ladder = c.Font;
    c.Font = {TLadderFont::Comment, m.FontSize, false};
    c.BrushColor = FContext.Colors.CommentBackground;
    c.FontColor = FContext.Colors.CommentText;
    const int h = c.TextHeight(QStringLiteral("P"));
    // With FRow 2, a Stepy of 40 and an Initialy of 10 the first line starts at 2 * 40 + 10 + 14 =
    // 104.
    int y = FRow * m.Stepy + FLayout.Initialy + 14;
    for (const QString &line : FRung.FComment) {
        c.TextOut(FLayout.InitialPowerx + m.Stepx, y, line);
        // An empty line moves down by the height of a "P", so blank lines in a comment keep their
        // space.
        y += line.isEmpty() ? h : c.TextHeight(line);
    }
    c.Font = ladder;
}

void TRungPainter::DrawLabel()
{
    if (FRung.FLabelName.isEmpty())
        return;
    const QRect &r = FGeometry.LabelRect();
    c.BrushColor = FContext.Colors.LabelBackground;
    c.PenColor = FContext.Colors.LabelText;
    c.Rectangle(r.x(), r.y(), RightEdge(r), BottomEdge(r));
    c.TextOut(FLayout.InitialPowerx + m.Stepx, r.y() + 4, FRung.FLabelName);
}

void TRungPainter::DrawEmptyRung()
{
    const int y = RowLine(0);
    if (FRung.FSelected)
        c.PenColor = FContext.Colors.Selection;
    c.Line(FLayout.InitialPowerx, y, FGeometry.Lastx(), y);
    DrawEndMark();
    if (FContext.Cursor && FContext.CurrentRung == &FRung) {
        Standard();
        c.BrushColor = FContext.Colors.Focus;
        // The bar covers the whole line of the empty rung, from the rail to its end. The half
        // thickness is rounded down: 5 gives 2 pixels above and 2 below the line.
        c.Rectangle(FLayout.InitialPowerx, y - m.CursorThickness / 2, FGeometry.Lastx(), y + m.CursorThickness / 2);
    }
}

void TRungPainter::DrawBlock(const TLadderBlock &block)
{
    switch (block.Style()) {
    case lbsContact:
        DrawContact(block);
        break;
    case lbsCoil:
        DrawCoil(block);
        break;
    case lbsFunction:
    case lbsFunctionBlock:
        Standard();
        // The cast relies on the style: a block that reports one of these two styles must be a
        // TLadderComplexBlock.
        DrawFunction(static_cast<const TLadderComplexBlock &>(block));
        break;
    case lbsJump:
        DrawJump(block);
        break;
    case lbsCall:
        DrawCall(block, QStringLiteral("(CALL)"), true);
        break;
    case lbsReturn:
        DrawCall(block, QStringLiteral("<RET>"), false);
        break;
    case lbsNode:
        DrawNode(block);
        break;
    default:
        break;
    }
}

// Works partly through a side effect: it leaves the operand's colour in the canvas for the next
// TextOut, so no other colour may be set in between. An error is red even on a selected block;
// otherwise a selected block keeps the colour the caller has set.
QString TRungPainter::ShowOperand(const TOperandDisplay &shown, bool selected, const TLadderConnector *connector)
{
    if (shown.Color == TOperandColor::Error)
        c.FontColor = Qt::red;
    else if (!selected && shown.Color == TOperandColor::Variable)
        c.FontColor = FContext.Colors.Variable;
    else if (!selected && shown.Color == TOperandColor::Constant)
        c.FontColor = FContext.Colors.Constant;
    return TLadderLayout::ShownText(shown, connector);
}

// Centres the text on the symbol but does not let it start left of the block's connection
// rectangle. For a symbol at 100 that is 20 wide, a text of 60 would start at 110 - 30 = 80; with
// the connection at 85 it is held there and returns 85, with the connection at 70 it stays at 80.
int TRungPainter::OperandLeft(const TLadderBlock &block, const QString &text, bool &held) const
{
    const QRect &r = DrawRect(&block);
    const int centre = r.x() + r.width() / 2;
    int left = centre - c.TextWidth(text) / 2;
    const int wire = ConnectionRect(&block).x();
    held = left < wire;
    return held ? wire : left;
}

void TRungPainter::DrawOperand(const TLadderBlock &block, bool heldExtra, bool centred)
{
    const QString text = ShowOperand(FGeometry.Of(&block).Shown, Selected(block));
    const QRect &r = DrawRect(&block);
    bool held = false;
    int left = OperandLeft(block, text, held);
    // A centred operand ignores the limit at the connection. Otherwise the 2 pixels of extra space
    // are added for a held text, or in any case when heldExtra is set.
    if (centred)
        left = r.x() + r.width() / 2 - c.TextWidth(text) / 2;
    else if (heldExtra || held)
        left += 2;
    const int height = c.TextHeight(text);
    c.TextOut(left, r.y() - height - 1, text);
}

// The text stays null when offline or without Tags. DrawContact tests for null, so that a contact
// with no value is not painted as one that is off. The cast needs a simple block, such as a
// contact or a coil.
QString TRungPainter::ValueText(const TLadderBlock &block) const
{
    QString value;
    if (FContext.Online && FContext.Tags)
        FContext.Tags->ValueText(static_cast<const TLadderSimpleBlock &>(block), value);
    return value;
}

void TRungPainter::DrawOnlineMarks(const TLadderBlock &block)
{
    QString value;
    if (!FContext.Online || !FContext.Tags ||
        !FContext.Tags->ValueText(static_cast<const TLadderSimpleBlock &>(block), value))
        return;
    const bool forced = value.contains(QStringLiteral("(f)"));
    const QString last3 = value.right(3);
    QString mark;
    // For a value that ends in "0A1" the inspection shows "f (0A1)" when it is forced and " (0A1)
    // " when it is not. Without inspection an unforced value still draws five blanks, which wipe
    // an "f" left by the previous online pass.
    if (FContext.InspectForcedByte)
        mark = forced ? QStringLiteral("f (") + last3 + ')' : QStringLiteral(" (") + last3 + QStringLiteral(")  ");
    else
        mark = forced ? QStringLiteral("f") : QStringLiteral("     ");
    // Called only for the colour it sets; the operand's text is not needed here.
    ShowOperand(FGeometry.Of(&block).Shown, Selected(block));
    bool held = false;
    const int left = OperandLeft(block, mark, held) + 2;
    c.TextOut(left, BottomEdge(DrawRect(&block)) + 1, mark);
}

void TRungPainter::DrawContact(const TLadderBlock &block)
{
    const auto &contact = static_cast<const TLadderContact &>(block);
    const bool selected = BeginSymbol(block, 3);
    const QRect &r = DrawRect(&block);
    const int L = r.x(), T = r.y(), R = RightEdge(r), B = BottomEdge(r);
    c.Line(L, T, L, T + m.ContactHeight);
    c.Line(R, T, R, B);
    const QString value = ValueText(block);
    const bool transition =
        contact.ContactStyle == csPositiveTransitionContact || contact.ContactStyle == csNegativeTransitionContact;
    // Transition contacts are left out: their value does not say whether they conduct, and they
    // show a letter instead.
    if (FContext.Online && FContext.Tags && !transition && !value.isNull()) {
        const bool on = value.contains(QStringLiteral("TRUE"));
        // A contact that is not open conducts on a value without TRUE, so a closed contact is
        // filled when its variable is off.
        const bool conducts = contact.ContactStyle == csOpenContact ? on : !on;
        c.BrushColor = conducts ? FContext.Colors.Supervision : FContext.Colors.Background;
        // Filled before the slash is drawn, which would otherwise be covered. A contact that does
        // not conduct is filled too, with the background, to remove the highlight of an earlier
        // pass. The limits leave both bars uncovered.
        c.FillRect(L + 2, T, R - 1, B);
    }
    if (contact.ContactStyle == csClosedContact)
        c.Line(L, B, R, T);
    if (transition) {
        const QString letter =
            contact.ContactStyle == csPositiveTransitionContact ? QStringLiteral("P") : QStringLiteral("N");
        c.TextOut(L + (R - L - c.TextWidth(letter)) / 2 + 1, T, letter);
    }
    // The fill may have left the supervision colour in the brush, and the texts that follow need
    // the plain background.
    c.BrushColor = FContext.Colors.Background;
    DrawOperand(block, true);
    DrawOnlineMarks(block);
    // Drops the focus pen so that the wires are not drawn in it; a selected contact keeps its
    // settings and its wires show the selection.
    if (!selected)
        Standard();
    const int width = m.ContactWidth;
    // The tail starts at the right side of a symbol centred in its column: a column at 200 with a
    // Stepx of 50 and a width of 20 gives 200 + 15 + 20 = 235.
    DrawWires(block, L, FLayout.ColumnX(block.x) + (m.Stepx - width) / 2 + width);
}

void TRungPainter::DrawCoil(const TLadderBlock &block)
{
    const auto &coil = static_cast<const TLadderCoil &>(block);
    const bool selected = BeginSymbol(block, 2);
    const QRect &r = DrawRect(&block);
    const int L = r.x(), T = r.y(), R = RightEdge(r), B = BottomEdge(r);
    const int w = R - L, h = B - T;
    c.Ellipse(L, T, R, B);
    const QColor pen = c.PenColor;
    const int penWidth = c.PenWidth;
    c.PenColor = c.BrushColor;
    c.PenWidth = 1;
    // Wipes the middle of the ellipse, top and bottom included, with pen and brush in one colour,
    // so that two arcs remain. For L 100 and w 30 the strip runs from 109 to 121. Value mark,
    // slash and glyph must come after it.
    c.Rectangle(L + w / 3 - 1, T - h / 3, R - w / 3 + 1, B + h / 3);
    c.PenColor = pen;
    c.PenWidth = penWidth;
    if (ValueText(block).contains(QStringLiteral("TRUE"))) {
        // Pen and brush share the colour so that the square has no outline of its own; both are
        // put back before the glyph.
        c.PenColor = c.BrushColor = FContext.Colors.Supervision;
        c.Rectangle(L + w / 4, T + h / 4, R - w / 4, B - h / 4);
        c.PenColor = pen;
        c.BrushColor = FContext.Colors.Background;
    }
    const int d = h * 2 / 10;
    if (coil.CoilStyle == csNegatedCoil)
        c.Line(L + w * 3 / 10, B - d, R - w * 3 / 10, T + d);
    else if (const QString glyph = QString::fromLatin1(CoilGlyph(coil.CoilStyle)); !glyph.isEmpty())
        c.TextOut(L + (w - c.TextWidth(glyph)) / 2, T + d, glyph);
    // Removes the focus pen but keeps the selection, so that the wires show only the latter.
    Standard();
    if (selected)
        SelectionSettings();
    DrawOperand(block, false);
    DrawOnlineMarks(block);
    const int width = m.CoilWidth;
    DrawWires(block, L, FLayout.ColumnX(block.x) + (m.Stepx - width) / 2 + width);
}

void TRungPainter::DrawFunction(const TLadderComplexBlock &box)
{
    const bool selected = Selected(box);
    if (selected)
        SelectionSettings();
    const QRect &r = DrawRect(&box);
    const int L = r.x(), T = r.y(), R = RightEdge(r), B = BottomEdge(r);
    if (const auto *fb = dynamic_cast<const TLadderFunctionBlock *>(&box))
        c.TextOut(L + (R - L) / 2 - c.TextWidth(fb->InstanceName) / 2, T - c.TextHeight(fb->InstanceName) - 1,
                  fb->InstanceName);
    // Only the frame takes the focus pen; name line, pins and wires use the pen saved here.
    const QColor pen = c.PenColor;
    const int penWidth = c.PenWidth;
    if (Focused(box)) {
        c.PenColor = FContext.Colors.Focus;
        c.PenWidth = 2;
    }
    c.Rectangle(L, T, R, B);
    c.PenColor = pen;
    c.PenWidth = penWidth;
    const int h = c.TextHeight(QStringLiteral("P"));
    const int y0 = T + h + 2;
    // With the enabling on, EN and ENO are pins of the box, and a pin shows
    // its name (an output only on a function block): the enable row would
    // write those names a second time over the pins' rows.
    const bool pinsNameOutputs = box.Style() == lbsFunctionBlock;
    const QString in = box.AutoEnable ? QString() : box.EnableIn;
    // With AutoEnable on, a plain function still writes ENO here, because DrawBoxPins leaves out
    // the names of its outputs.
    const QString out = !box.AutoEnable ? box.EnableOut : pinsNameOutputs ? QString() : QStringLiteral("ENO");
    c.TextOut(L + 4, y0, in);
    c.TextOut(R - 4 - c.TextWidth(out), y0, out);
    DrawBoxPins(box);
    // DrawBoxPins leaves the colour of its last operand or online value in the canvas, so the
    // box's name needs its own again.
    c.FontColor = selected ? FContext.Colors.Selection : FContext.Colors.Rung;
    c.TextOut(L + (R - L - c.TextWidth(box.Name)) / 2, T + 1, box.Name);
    c.Line(L, T + 1 + h, selected ? R - 1 : R, T + 1 + h);
    Standard();
    if (selected)
        SelectionSettings();
    DrawWires(box, L, R);
}

void TRungPainter::DrawBoxPins(const TLadderComplexBlock &box)
{
    const QRect &r = DrawRect(&box);
    const int L = r.x(), R = RightEdge(r);
    const bool selected = Selected(box);
    const QColor text = selected ? FContext.Colors.Selection : FContext.Colors.Rung;
    const bool isFB = box.Style() == lbsFunctionBlock;
    const int h = c.TextHeight(QStringLiteral("P"));
    int inputs = 0;
    int outputs = 0;
    for (int i = 0; i < box.Connectors.Count(); ++i) {
        const TLadderConnector &pin = *box.Connectors.Items(i);
        const bool output = pin.FParamDirection == dirOut;
        // Inputs and outputs are counted apart, so each side fills its rows from the top:
        // connectors in, out, in take left row 0, right row 0 and left row 1.
        const int k = output ? outputs++ : inputs++;
        const int top = FLayout.PinTop(r, k);
        // Set anew for each pin, since the operand and the value of the pin before have changed
        // it.
        c.FontColor = text;
        if (!output || isFB)
            c.TextOut(output ? R - 4 - c.TextWidth(pin.FParamName) : L + 4, top, pin.FParamName);
        const int pinEnd = output ? R + m.PinLength : L - m.PinLength;
        c.Line(output ? R : L, top + h / 2, pinEnd, top + h / 2);
        // The shown operand is looked up by the connector's index i, not by its row k, which
        // starts again for each direction.
        const QString operand = ShowOperand(TLadderLayout::PinShown(FGeometry.Of(&box), i), selected, &pin);
        c.TextOut(output ? pinEnd : pinEnd - c.TextWidth(operand), top, operand);
        QString value;
        if (FContext.Online && FContext.Tags && FContext.Tags->ValueText(pin, value)) {
            const bool longer = value.size() > 16;
            // The padding keeps the value next to its pin: TRUE becomes 12 blanks and TRUE for an
            // input, which ends at the pin, and TRUE and 20 blanks for an output, which starts
            // there.
            QString shown = output ? value.left(24).leftJustified(24) : value.left(16).rightJustified(16);
            if (longer)
                shown += QStringLiteral("...");
            c.FontColor = FContext.Colors.Supervision;
            c.TextOut(output ? pinEnd : pinEnd - c.TextWidth(shown), top + h, shown);
        }
    }
}

void TRungPainter::DrawJump(const TLadderBlock &block)
{
    const bool selected = BeginSymbol(block, 2);
    const QRect &r = DrawRect(&block);
    const int L = r.x(), T = r.y(), B = BottomEdge(r);
    const int w = m.JumpWidth, h = m.JumpHeight;
    c.Line(L, T, L + w / 2, T + h / 2);
    // Taking 2 * (w / 2) instead of w gives both arrowheads the same width when w is odd: 15 gives
    // 7 and 14.
    c.Line(L + w / 2, T, L + 2 * (w / 2), T + h / 2);
    c.Line(L, B, L + w / 2, B - h / 2);
    c.Line(L + w / 2, B, L + 2 * (w / 2), B - h / 2);
    Standard();
    DrawOperand(block, true);
    if (selected)
        SelectionSettings();
    // The incoming wire runs to the tip of the first arrowhead at L + w / 2, not to the left edge
    // of the symbol.
    DrawWires(block, L + w / 2, FLayout.ColumnX(block.x) + (m.Stepx - w) / 2 + w);
}

void TRungPainter::DrawCall(const TLadderBlock &block, const QString &symbol, bool withOperand)
{
    Standard();
    const bool selected = Selected(block);
    const bool focused = Focused(block);
    if (selected)
        c.PenColor = c.FontColor = FContext.Colors.Selection;
    else if (focused)
        c.FontColor = FContext.Colors.Focus;
    const QRect &r = DrawRect(&block);
    // One size larger than the ladder's font, and bold when selected or focused. It must be put
    // back before the operand, which is measured with the current font.
    c.Font = {TLadderFont::Ladder, m.FontSize + 1, selected || focused};
    c.TextOut(r.x(), r.y() + (m.Stepx * 5 / 10) / 6, symbol);
    c.Font = m.Font();
    if (!selected)
        Standard();
    if (withOperand)
        DrawOperand(block, false, true);
    Standard();
    // Only the colour is taken from the selection here, so the wires of a selected call or return
    // stay one pixel wide.
    if (selected)
        c.PenColor = FContext.Colors.Selection;
    const QSize size = FLayout.SymbolSize(block);
    // Bold text is wider, so the tail starts 3 pixels further right to stay clear of the symbol.
    const int extra = selected || focused ? 3 : 0;
    DrawWires(block, r.x(), FLayout.ColumnX(block.x) + (m.Stepx - size.width()) / 2 + size.width() + extra);
}

// Draws the node and its link to the left only: straight from a block in series, or, for a node
// that hangs from a block, left to that block's connection and up to its row. The link into a next
// element is not drawn here.
void TRungPainter::DrawNode(const TLadderBlock &block)
{
    const QRect &r = DrawRect(&block);
    if (Focused(block))
        c.BrushColor = FContext.Colors.Focus;
    c.Ellipse(r.x(), r.y(), RightEdge(r), BottomEdge(r));
    c.BrushColor = FContext.Colors.Background;
    const int y = RowLine(block.y);
    const TLadderBlock *left = block.FLeftFromBlock;
    if (block.IsSeriesAfter(left)) {
        c.Line(RightEdge(DrawRect(left)), y, r.x(), y);
    } else if (HangsFrom(&block, left)) {
        c.MoveTo(r.x(), y);
        c.LineTo(ConnectionRect(left).x(), y);
        c.LineTo(ConnectionRect(left).x(), RowLine(left->y));
    }
}

// Draws the wire coming in from the left up to leftEnd, and on the right either the joint with
// another branch or the tail from tailStart to the rung's end. A plain series link on the right
// draws nothing, as the next block draws it as its own left wire.
void TRungPainter::DrawWires(const TLadderBlock &block, int leftEnd, int tailStart)
{
    const int y = RowLine(block.y);
    const TLadderBlock *left = block.FLeftFromBlock;
    if (block.IsSeriesAfter(left) && left->IsPositioned()) {
        c.Line(RightEdge(DrawRect(left)), y, leftEnd, y);
    } else if (HangsFrom(&block, left) && left->IsPositioned()) {
        int x = ConnectionRect(left).x();
        // A contact that hangs from a node takes its vertical one column step further left than
        // the node's connection; DrawCursorBar moves its start the same way.
        if (block.Style() == lbsContact && left->Style() == lbsNode)
            x -= m.Stepx;
        c.MoveTo(x, RowLine(left->y));
        c.LineTo(x, y);
        // Only a block on the top row is wired to the power rail when it has no left link.
        c.LineTo(leftEnd, y);
    } else if (!left && block.y == 0) {
        c.Line(FLayout.InitialPowerx, y, leftEnd, y);
    }
    const TLadderBlock *next = block.FRightToBlock;
    if (JoinsInto(&block, next) && next->IsPositioned()) {
        int x = ConnectionEnd(&block);
        // A contact's vertical goes as far right as the longest branch of the joint, so that the
        // branches meet on one line: with its own end at 200 and branches at 180 and 240 it stands
        // at 240. Other styles look only at the block they join.
        if (block.Style() == lbsContact)
            x = std::max(x, MostRightParallelEnd(next));
        else
            x = std::max(x, ConnectionEnd(next));
        c.MoveTo(RightEdge(DrawRect(&block)), y);
        c.LineTo(x, y);
        c.LineTo(x, RowLine(next->y));
        c.LineTo(RightEdge(DrawRect(next)), RowLine(next->y));
    } else if (!next) {
        c.Line(tailStart, RowLine(0), FGeometry.Lastx(), RowLine(0));
    }
}

void TRungPainter::DrawEndMark()
{
    c.PenWidth = 2;
    // The mark is one Stepy long and centred on the boundary between the first two rows: with
    // FFirstRow 3, a Stepy of 40 and an Initialy of 10 it runs from 150 to 190.
    const int top = FFirstRow * m.Stepy + m.Stepy / 2 + FLayout.Initialy;
    const int bottom = (FFirstRow + 2) * m.Stepy + FLayout.Initialy - m.Stepy / 2;
    c.Line(FGeometry.Lastx(), top, FGeometry.Lastx(), bottom);
    c.PenWidth = 1;
}

void TRungPainter::DrawRungNumber()
{
    // The index counts from zero, so the first rung shows 0001. Numbers with more than four digits
    // are not cut.
    c.TextOut(m.Stepx + FLayout.Offx, RowLine(0) - m.Stepy / 8, QString::number(FIndex + 1).rightJustified(4, '0'));
}

// Draws the bar for a cursor that stands between two blocks. The links between the left and right
// neighbour choose the row and the ends a and b; where a branch opens or joins in the gap,
// FBeforeNode says which side of that point the bar fills.
void TRungPainter::DrawCursorBar()
{
    const TCursorLadder *cursor = FContext.Cursor;
    if (!cursor || FContext.CurrentRung != &FRung || cursor->FLadderBlock)
        return;
    const TLadderBlock *lt = cursor->FLeftLadderBlock;
    const TLadderBlock *rt = cursor->FRightLadderBlock;
    const bool before = cursor->FBeforeNode;
    const auto right = [this](const TLadderBlock *b) { return ConnectionEnd(b); };
    // True when a branch opens just left of the right neighbour, which splits the gap at that
    // neighbour's connection.
    const bool branchUnderRt = rt && HangsFrom(rt->FLeftToBlock, rt);
    int a = FLayout.InitialPowerx;
    int b = FGeometry.Lastx();
    int row = cursor->y;
    bool decideB = true;
    if (!lt) {
        a = branchUnderRt && !before ? ConnectionRect(rt).x() : FLayout.InitialPowerx;
        row = 0;
    } else if (HangsFrom(rt, lt)) {
        a = ConnectionRect(lt).x() - (lt->Style() == lbsNode ? m.Stepx : 0);
        row = rt->y;
    } else if (JoinsInto(lt, rt)) {
        const TLadderBlock *f = JoiningBranch(lt);
        a = !f || before ? RightEdge(DrawRect(lt)) : std::max(right(lt), right(f));
        b = !f || before ? MostRightParallelEnd(rt) : std::max(right(lt), right(rt));
        row = lt->y;
        decideB = false;
    } else {
        a = branchUnderRt && !before ? ConnectionRect(rt).x() : RightEdge(DrawRect(lt));
        row = lt->y;
    }
    if (decideB) {
        const TLadderBlock *joining = JoiningBranch(lt);
        // A branch joins behind the left neighbour and splits the gap. With that neighbour's edge
        // at 200, the joint at 240 and the right neighbour at 300, the bar covers 200 to 240
        // before the joint and 240 to 300 after it. Without a right neighbour it ends at the
        // rung's end.
        if (lt && lt->FRightToBlock == rt && joining) {
            b = std::max(right(lt), MostRightParallelEnd(lt));
            if (!before) {
                a = b;
                b = rt ? DrawRect(rt).x() : FGeometry.Lastx();
            }
        } else if (rt) {
            b = branchUnderRt && before ? ConnectionRect(rt).x() : DrawRect(rt).x();
        }
    }
    if (lt && lt->Style() == lbsCall && FRung.FSelected)
        a += 2;
    const int y = RowLine(row);
    Standard();
    c.BrushColor = FContext.Colors.Focus;
    c.Rectangle(a, y - m.CursorThickness / 2, b, y + m.CursorThickness / 2);
    Standard();
}
