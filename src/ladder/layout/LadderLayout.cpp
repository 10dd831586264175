/*
 * Turns the elements of a rung into sizes in cells and then into pixel rectangles. Preparing a
 * rung gathers the displayed operands and pin widths and sizes the elements from them; placement
 * and the rectangles build on those sizes. The order matters: the rung's height counts the comment
 * and label rows measured before, and rectangles go only to elements that are positioned and
 * already entered in the geometry. Metrics and scroll offset are kept in the object, so changing
 * either makes rectangles computed earlier out of date.
 */
#include "ladder/layout/LadderLayout.h"

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/layout/RungPlacement.h"
#include "ladder/rungs/Rung.h"

#include <algorithm>

TLadderLayout::TLadderLayout(const ILadderTextMetrics &text, const ILadderOperands &operands)
    : FText(text), FOperands(operands)
{
    LoadCoordinates(70);
}

void TLadderLayout::LoadCoordinates(int zoom)
{
    FMetrics = TLadderMetrics::ForZoom(zoom, FText);
    // New metrics also reset the scroll offset, so a scrolled view has to call SetHScrollPos again
    // afterwards.
    Offx = 0;
    InitialPowerx = 2 * FMetrics.Stepx;
}

void TLadderLayout::LoadMetrics(const TLadderMetrics &metrics)
{
    FMetrics = metrics;
    Offx = 0;
    InitialPowerx = 2 * FMetrics.Stepx;
}

void TLadderLayout::SetHScrollPos(int columns)
{
    // With 40-pixel columns, scrolling by 3 gives an Offx of -120 and an InitialPowerx of 80 - 120
    // = -40, left of the visible area.
    Offx = -columns * FMetrics.Stepx;
    InitialPowerx = 2 * FMetrics.Stepx + Offx;
}

QString TLadderLayout::ShownText(const TOperandDisplay &shown, const TLadderConnector *connector)
{
    // An empty text stays empty only on a pin that accepts null; without a connector it becomes
    // the placeholder.
    if (shown.Text.isEmpty() && !(connector && connector->FAcceptNull))
        return QString::fromLatin1(EmptyOperand);
    return shown.Text;
}

namespace {

// The operand drawn above a contact, coil, jump or call; nullptr for the
// other elements.
const QString *SimpleOperand(const TLadderBlock &block)
{
    // Jumps and calls keep their operand in fields of their own, not in the inherited Variable.
    switch (block.Style()) {
    case lbsContact:
    case lbsCoil:
        return &static_cast<const TLadderSimpleBlock &>(block).Variable;
    case lbsJump:
        return &static_cast<const TLadderJump &>(block).FLabelName;
    case lbsCall:
        return &static_cast<const TLadderCall &>(block).FPouName;
    default:
        return nullptr;
    }
}

bool IsBox(const TLadderBlock &block)
{
    return block.Style() == lbsFunction || block.Style() == lbsFunctionBlock;
}

} // namespace

void TLadderLayout::ShowOperands(const TLadderBlock &block, TBlockGeometry &shown) const
{
    if (const QString *operand = SimpleOperand(block))
        shown.Shown = FOperands.Display(*operand, nullptr);
    // Cleared first so that a geometry can be filled again. Entries are pushed in connector order,
    // so index i of both lists belongs to connector i.
    shown.PinsShown.clear();
    shown.PinsWidth.clear();
    if (!IsBox(block))
        return;
    const auto &box = static_cast<const TLadderComplexBlock &>(block);
    shown.PinsShown.reserve(size_t(box.Connectors.Count()));
    shown.PinsWidth.reserve(size_t(box.Connectors.Count()));
    for (int i = 0; i < box.Connectors.Count(); ++i) {
        const TLadderConnector *connector = box.Connectors.Items(i);
        shown.PinsShown.push_back(FOperands.Display(connector->FVarName, connector));
        shown.PinsWidth.push_back(FText.TextWidth(ShownText(shown.PinsShown.back(), connector), FMetrics.Font()));
    }
}

const TOperandDisplay &TLadderLayout::PinShown(const TBlockGeometry &shown, int index)
{
    // A static empty display lets an index outside the list still yield a valid reference.
    static const TOperandDisplay none;
    return index >= 0 && index < int(shown.PinsShown.size()) ? shown.PinsShown[size_t(index)] : none;
}

int TLadderLayout::PinWidth(const TBlockGeometry &shown, int index)
{
    return index >= 0 && index < int(shown.PinsWidth.size()) ? shown.PinsWidth[size_t(index)] : 0;
}

int TLadderLayout::BoxBody(const TLadderComplexBlock &box) const
{
    const auto *fb = dynamic_cast<const TLadderFunctionBlock *>(&box);
    // The width of a function block goes by its instance name, so renaming the instance can change
    // the width.
    const QString &name = fb ? fb->InstanceName : box.Name;
    return box.CalcWidth(
        name, [this](const QString &text) { return FText.TextWidth(text, FMetrics.Font()); }, FMetrics.Stepx);
}

bool TLadderLayout::RefreshBlockWidth(TLadderBlock &block) const
{
    TBlockGeometry shown;
    ShowOperands(block, shown);
    return RefreshBlockWidth(block, shown);
}

bool TLadderLayout::RefreshBlockWidth(TLadderBlock &block, const TBlockGeometry &shown) const
{
    const int before = block.Width;
    int width = block.Width;
    if (SimpleOperand(block)) {
        width = FMetrics.Columns(FText.TextWidth(ShownText(shown.Shown, nullptr), FMetrics.Font()));
    } else if (IsBox(block)) {
        auto &box = static_cast<TLadderComplexBlock &>(block);
        int left = 0;
        int right = 0;
        for (int i = 0; i < box.Connectors.Count(); ++i) {
            const TLadderConnector *connector = box.Connectors.Items(i);
            // Pins that are not outputs count on the left. Each side becomes as wide as its widest
            // text.
            int &side = connector->FParamDirection == dirOut ? right : left;
            side = std::max(side, PinWidth(shown, i));
        }
        box.Connectors.FLeftParamsWidth = FMetrics.Columns(left + FMetrics.PinLength);
        box.Connectors.FRightParamsWidth = FMetrics.Columns(right + FMetrics.PinLength);
        width = box.Connectors.FLeftParamsWidth + box.Connectors.FRightParamsWidth + BoxBody(box);
    }
    // Elements with neither operand nor pins keep their width but are brought into range too, so
    // an unsized node gets 1.
    block.Width = std::clamp(width, 1, MaxBlockColumns);
    return block.Width != before;
}

void TLadderLayout::RefreshBlocksWidthOfRung(TRung &rung, const TRungGeometry &shown) const
{
    bool changed = false;
    // The call stands before the || so that it runs for every element; the other way round, the
    // first change would leave the rest unmeasured.
    for (TLadderBlock *block : rung.LadderBlocks)
        changed = RefreshBlockWidth(*block, shown.Of(block)) || changed;
    rung.FMustRefreshBlocksWidth = false;
    // Unchanged widths leave the positions valid, which spares a new placement.
    if (changed)
        rung.InvalidateBlocksPositions();
}

void TLadderLayout::RefreshFunctionHeight(TLadderComplexBlock &box) const
{
    int n = std::max(box.Connectors.GetConnectorsCount(dirIn), box.Connectors.GetConnectorsCount(dirOut));
    // Pins stand three quarters of a row apart and the division truncates. With 40-pixel steps, 4
    // pins would give (28 + 120) / 40 = 3 rows; counted as 5 they give (28 + 150) / 40 = 4. A box
    // without pins counts as 1.
    if (n % 4 == 0)
        ++n;
    const int stepy = FMetrics.Stepy;
    box.Height = std::clamp((FMetrics.Stepx * 7 / 10 + 3 * n * stepy / 4) / stepy, 1, MaxBlockRows);
}

void TLadderLayout::PrepareRung(TRung &rung) const
{
    TRungGeometry shown;
    PrepareRung(rung, shown);
}

void TLadderLayout::PrepareRung(TRung &rung, TRungGeometry &geometry) const
{
    // The displays of the whole rung are gathered and sealed first, because the width refresh
    // below looks them up by element.
    geometry.ClearBlocks();
    for (const TLadderBlock *block : rung.LadderBlocks)
        ShowOperands(*block, geometry.Add(block));
    geometry.Seal();
    bool unsized = false;
    for (TLadderBlock *block : rung.LadderBlocks) {
        unsized = unsized || block->Width <= 0;
        // A box without a height gets it from its pins, and its column goes back to -1 so that the
        // old place is not kept with the new height.
        if (auto *box = dynamic_cast<TLadderComplexBlock *>(block); box && box->Height <= 0) {
            RefreshFunctionHeight(*box);
            block->x = -1;
        }
        if (block->Height <= 0)
            block->Height = 1;
    }
    // One missing width is enough to measure the whole rung again, even when its flag is not set.
    if (rung.FMustRefreshBlocksWidth || unsized)
        RefreshBlocksWidthOfRung(rung, geometry);
}

void TLadderLayout::MeasureCommentAndLabel(TRung &rung, int yPosition, TRungGeometry &geometry) const
{
    const int stepy = FMetrics.Stepy;
    const int left = InitialPowerx + FMetrics.Stepx / 2;
    // Reset first, so that a removed comment stops taking rows; the label below is treated alike.
    rung.FCommentHeight = 0;
    geometry.SetCommentRect(QRect());
    if (!rung.FComment.isEmpty()) {
        const TLadderFont font{TLadderFont::Comment, FMetrics.FontSize, false};
        const int h = FText.TextHeight(QStringLiteral("P"), font);
        int advance = 0;
        for (const QString &line : rung.FComment)
            advance += line.isEmpty() ? h : FText.TextHeight(line, font);
        const int top = yPosition * stepy + Initialy + 10;
        geometry.SetCommentRect(
            Edges(left, top, left + (RungColumns - 1) * FMetrics.Stepx, top + int(rung.FComment.size() + 1) * h + 4));
        // Rounded up to whole rows, with one line to spare: two lines of 14 pixels give 28 + 14 =
        // 42, and with 40-pixel rows (42 + 39) / 40 = 2.
        rung.FCommentHeight = (advance + h + stepy - 1) / stepy;
    }
    rung.FLabelHeight = 0;
    geometry.SetLabelRect(QRect());
    if (!rung.FLabelName.isEmpty()) {
        // Leaves one row free below the comment. FirstElementRow and RungHeight add the same row
        // when both exist, so the three must agree.
        const int row = rung.FCommentHeight > 0 ? yPosition + rung.FCommentHeight + 1 : yPosition;
        const int h = FText.TextHeight(QStringLiteral("P"), FMetrics.Font());
        const int top = row * stepy + Initialy + 10;
        geometry.SetLabelRect(Edges(left, top, left + 4 * FMetrics.Stepx, top + h + 8));
        rung.FLabelHeight = 1;
    }
}

// Needs the heights set by MeasureCommentAndLabel. From row 10, a comment of 2 rows and a label
// put the elements at 10 + 2 + 1 + 1 = 14; a label alone puts them at 11.
int TLadderLayout::FirstElementRow(const TRung &rung, int yPosition)
{
    const bool both = rung.FCommentHeight > 0 && rung.FLabelHeight > 0;
    return yPosition + rung.FCommentHeight + rung.FLabelHeight + (both ? 1 : 0);
}

bool TLadderLayout::ValidateBlocksPositions(TRung &rung, bool force) const
{
    bool complete = true;
    if (force || !rung.BlocksPositionsAreAllValid())
        complete = PlaceRungSegments(rung.LadderBlocks);
    // Computed even when no element was placed again, as the comment or label may take a different
    // number of rows by now.
    rung.Height = RungHeight(rung);
    return complete;
}

int TLadderLayout::RungHeight(const TRung &rung)
{
    // A rung without positioned elements still takes one row. An element at row 2 of height 1
    // makes it 3, before comment and label are added.
    int rows = 1;
    for (const TLadderBlock *block : rung.LadderBlocks)
        if (block->IsPositioned())
            rows = std::max(rows, block->y + block->Height);
    const bool both = rung.FCommentHeight > 0 && rung.FLabelHeight > 0;
    return rows + rung.FCommentHeight + rung.FLabelHeight + (both ? 1 : 0);
}

void TLadderLayout::CalcBlockRects(const TRung &rung, int firstRow, TRungGeometry &geometry) const
{
    // Starts at the full 14 columns and moves only when an element reaches that edge, then leaving
    // one more column beyond it.
    int lastx = InitialPowerx + RungColumns * FMetrics.Stepx;
    for (const TLadderBlock *block : rung.LadderBlocks) {
        TBlockGeometry *g = geometry.Find(block);
        if (!g)
            continue;
        // Cleared before the position check, so an unplaced element does not keep rectangles from
        // an earlier layout.
        g->Draw = g->Connection = g->Operand = QRect();
        g->Pins.clear();
        if (!block->IsPositioned())
            continue;
        // Draw and Connection come first, because the operand and pin rectangles are derived from
        // them.
        g->Draw = GetBlockPoints(*block, firstRow);
        g->Connection = GetConnectionPoints(*block, firstRow);
        g->Operand = OperandRect(*block, *g);
        if (IsBox(*block))
            PinRects(static_cast<const TLadderComplexBlock &>(*block), *g);
        const int end = RightEdge(g->Connection);
        if (end >= lastx)
            lastx = end + FMetrics.Stepx;
    }
    geometry.SetLastx(lastx);
}

QRect TLadderLayout::OperandRect(const TLadderBlock &block, const TBlockGeometry &g) const
{
    if (!SimpleOperand(block))
        return {};
    const int height = FText.TextHeight(ShownText(g.Shown, nullptr), FMetrics.Font());
    // Spans the connection rather than the symbol, since the element's width was fitted to this
    // text; the area ends 2 pixels above the symbol.
    return Edges(g.Connection.x(), g.Draw.y() - height - 6, RightEdge(g.Connection), g.Draw.y() - 2);
}

void TLadderLayout::PinRects(const TLadderComplexBlock &box, TBlockGeometry &g) const
{
    const TLadderMetrics &m = FMetrics;
    const int h = FText.TextHeight(QStringLiteral("P"), m.Font());
    int inputs = 0;
    int outputs = 0;
    g.Pins.reserve(size_t(box.Connectors.Count()));
    for (int i = 0; i < box.Connectors.Count(); ++i) {
        const TLadderConnector &pin = *box.Connectors.Items(i);
        const bool output = pin.FParamDirection == dirOut;
        // Inputs and outputs are numbered apart, so the first pin of each side stands at the same
        // height, while Pins stays in connector order.
        const int k = output ? outputs++ : inputs++;
        const int top = PinTop(g.Draw, k);
        const int pinEnd = output ? RightEdge(g.Draw) + m.PinLength : g.Draw.x() - m.PinLength;
        // At least one and a half columns, 60 pixels for a 40-pixel column, so a short operand
        // still gets a usable area.
        const int span = std::max(m.Stepx * 3 / 2, PinWidth(g, i));
        const int bottom = top + h + 2;
        g.Pins.push_back(output ? Edges(pinEnd, top - m.Stepy / 16, pinEnd + span, bottom)
                                : Edges(pinEnd - span, top - m.Stepy / 16, pinEnd, bottom));
    }
}

int TLadderLayout::PinTop(const QRect &draw, int k) const
{
    // The same 7/10 and 3/4 as in RefreshFunctionHeight, so the two must change together. With
    // 40-pixel steps the third pin (k = 2) stands 28 + 60 = 88 pixels below the top.
    return draw.y() + FMetrics.Stepx * 7 / 10 + k * 3 * FMetrics.Stepy / 4;
}

bool TLadderLayout::OpensBranch(const TLadderBlock &block)
{
    // A node in series is the right neighbour of its left neighbour and gives false. One whose
    // left neighbour leads elsewhere starts a branch and is drawn one column further right.
    return block.Style() == lbsNode && block.FLeftFromBlock && block.FLeftFromBlock->FRightToBlock != &block;
}

QRect TLadderLayout::GetConnectionPoints(const TLadderBlock &block, int firstRow) const
{
    // GetBlockPoints shifts the node by the same column; both must do so, or the wire would part
    // from its node.
    const int shift = OpensBranch(block) ? FMetrics.Stepx : 0;
    const int left = ColumnX(block.x) + shift;
    return QRect(left, RowLine(firstRow, block.y), block.Width * FMetrics.Stepx, 0);
}

QSize TLadderLayout::SymbolSize(const TLadderBlock &block) const
{
    const TLadderMetrics &m = FMetrics;
    switch (block.Style()) {
    case lbsContact:
        return {m.ContactWidth, m.ContactHeight};
    case lbsCoil:
        return {m.CoilWidth, m.CoilHeight};
    case lbsJump:
        return {m.JumpWidth, m.JumpHeight};
    case lbsCall:
        return {m.CallWidth, m.CallHeight};
    case lbsReturn:
        return {m.ReturnWidth, m.ReturnHeight};
    default:
        // A default QSize is -1 by -1, not zero, so callers should ask only for the styles listed
        // above.
        return {};
    }
}

QRect TLadderLayout::GetBlockPoints(const TLadderBlock &block, int firstRow) const
{
    const TLadderMetrics &m = FMetrics;
    const int y = RowLine(firstRow, block.y);
    switch (block.Style()) {
    case lbsContact:
    case lbsCoil:
    case lbsJump:
    case lbsCall:
    case lbsReturn: {
        const QSize size = SymbolSize(block);
        // Centred in the first column, however wide the operand made the element: a 20-pixel
        // symbol in a 40-pixel column starts 10 pixels in.
        const int left = ColumnX(block.x) + (m.Stepx - size.width()) / 2;
        return Edges(left, y - size.height() / 2, left + size.width(), y + size.height() / 2);
    }
    case lbsNode: {
        // The square ends where the node's column begins, after the shift for an opened branch.
        const int left = ColumnX(block.x) - 2 * m.NodeRadius + (OpensBranch(block) ? m.Stepx : 0);
        return QRect(left, y - m.NodeRadius, 2 * m.NodeRadius, 2 * m.NodeRadius);
    }
    case lbsFunction:
    case lbsFunctionBlock: {
        const auto &box = static_cast<const TLadderComplexBlock &>(block);
        // The left parameter columns come before the body: at x = 2 with 3 of them it starts at
        // column 5. A BoxBody of 6 is drawn 4 columns wide, up to column 9.
        const int left = m.Stepx * (block.x + box.Connectors.FLeftParamsWidth) + InitialPowerx;
        return Edges(left, y - m.BoxTopOffset, left + (BoxBody(box) - 2) * m.Stepx,
                     RowLine(firstRow, block.y + block.Height));
    }
    default:
        return {};
    }
}
