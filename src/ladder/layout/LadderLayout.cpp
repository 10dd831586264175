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
    Offx = 0;
    InitialPowerx = 2 * FMetrics.Stepx;
}

void TLadderLayout::SetHScrollPos(int columns)
{
    Offx = -columns * FMetrics.Stepx;
    InitialPowerx = 2 * FMetrics.Stepx + Offx;
}

QString TLadderLayout::ShownOperand(const QString &text, const TLadderConnector *connector) const
{
    QString shown = FOperands.Display(text, connector).Text;
    if (shown.isEmpty() && !(connector && connector->FAcceptNull))
        shown = QString::fromLatin1(EmptyOperand);
    return shown;
}

int TLadderLayout::TextColumns(const QString &text, const TLadderConnector *connector) const
{
    return FMetrics.Columns(FText.TextWidth(ShownOperand(text, connector), FMetrics.Font()));
}

int TLadderLayout::BoxBody(const TLadderComplexBlock &box) const
{
    const auto *fb = dynamic_cast<const TLadderFunctionBlock *>(&box);
    const QString &name = fb ? fb->InstanceName : box.Name;
    return box.CalcWidth(
        name, [this](const QString &text) { return FText.TextWidth(text, FMetrics.Font()); }, FMetrics.Stepx);
}

bool TLadderLayout::RefreshBlockWidth(TLadderBlock &block) const
{
    const int before = block.Width;
    int width = block.Width;
    switch (block.Style()) {
    case lbsContact:
    case lbsCoil:
        width = TextColumns(static_cast<const TLadderSimpleBlock &>(block).Variable, nullptr);
        break;
    case lbsJump:
        width = TextColumns(static_cast<const TLadderJump &>(block).FLabelName, nullptr);
        break;
    case lbsCall:
        width = TextColumns(static_cast<const TLadderCall &>(block).FPouName, nullptr);
        break;
    case lbsFunction:
    case lbsFunctionBlock: {
        auto &box = static_cast<TLadderComplexBlock &>(block);
        int left = 0;
        int right = 0;
        for (int i = 0; i < box.Connectors.Count(); ++i) {
            const TLadderConnector *connector = box.Connectors.Items(i);
            int &side = connector->FParamDirection == dirOut ? right : left;
            side = std::max(side, FText.TextWidth(ShownOperand(connector->FVarName, connector), FMetrics.Font()));
        }
        box.Connectors.FLeftParamsWidth = FMetrics.Columns(left + FMetrics.PinLength);
        box.Connectors.FRightParamsWidth = FMetrics.Columns(right + FMetrics.PinLength);
        width = box.Connectors.FLeftParamsWidth + box.Connectors.FRightParamsWidth + BoxBody(box);
        break;
    }
    default:
        break;
    }
    block.Width = std::clamp(width, 1, MaxBlockColumns);
    return block.Width != before;
}

void TLadderLayout::RefreshBlocksWidthOfRung(TRung &rung) const
{
    bool changed = false;
    for (TLadderBlock *block : rung.LadderBlocks)
        changed = RefreshBlockWidth(*block) || changed;
    rung.FMustRefreshBlocksWidth = false;
    if (changed)
        rung.InvalidateBlocksPositions();
}

void TLadderLayout::RefreshFunctionHeight(TLadderComplexBlock &box) const
{
    int n = std::max(box.Connectors.GetConnectorsCount(dirIn), box.Connectors.GetConnectorsCount(dirOut));
    if (n % 4 == 0)
        ++n;
    const int stepy = FMetrics.Stepy;
    box.Height = std::clamp((FMetrics.Stepx * 7 / 10 + 3 * n * stepy / 4) / stepy, 1, MaxBlockRows);
}

void TLadderLayout::PrepareRung(TRung &rung) const
{
    bool unsized = false;
    for (TLadderBlock *block : rung.LadderBlocks) {
        unsized = unsized || block->Width <= 0;
        if (auto *box = dynamic_cast<TLadderComplexBlock *>(block); box && box->Height <= 0) {
            RefreshFunctionHeight(*box);
            block->x = -1;
        }
        if (block->Height <= 0)
            block->Height = 1;
    }
    if (rung.FMustRefreshBlocksWidth || unsized)
        RefreshBlocksWidthOfRung(rung);
}

void TLadderLayout::MeasureCommentAndLabel(TRung &rung, int yPosition, TRungGeometry &geometry) const
{
    const int stepy = FMetrics.Stepy;
    const int left = InitialPowerx + FMetrics.Stepx / 2;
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
        rung.FCommentHeight = (advance + h + stepy - 1) / stepy;
    }
    rung.FLabelHeight = 0;
    geometry.SetLabelRect(QRect());
    if (!rung.FLabelName.isEmpty()) {
        const int row = rung.FCommentHeight > 0 ? yPosition + rung.FCommentHeight + 1 : yPosition;
        const int h = FText.TextHeight(QStringLiteral("P"), FMetrics.Font());
        const int top = row * stepy + Initialy + 10;
        geometry.SetLabelRect(Edges(left, top, left + 4 * FMetrics.Stepx, top + h + 8));
        rung.FLabelHeight = 1;
    }
}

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
    rung.Height = RungHeight(rung);
    return complete;
}

int TLadderLayout::RungHeight(const TRung &rung)
{
    int rows = 1;
    for (const TLadderBlock *block : rung.LadderBlocks)
        if (block->IsPositioned())
            rows = std::max(rows, block->y + block->Height);
    const bool both = rung.FCommentHeight > 0 && rung.FLabelHeight > 0;
    return rows + rung.FCommentHeight + rung.FLabelHeight + (both ? 1 : 0);
}

void TLadderLayout::CalcBlockRects(const TRung &rung, int firstRow, TRungGeometry &geometry) const
{
    int lastx = InitialPowerx + RungColumns * FMetrics.Stepx;
    geometry.ClearBlocks();
    for (const TLadderBlock *block : rung.LadderBlocks) {
        if (!block->IsPositioned())
            continue;
        TBlockGeometry &g = geometry.Add(block);
        g.Draw = GetBlockPoints(*block, firstRow);
        g.Connection = GetConnectionPoints(*block, firstRow);
        g.Operand = OperandRect(*block, g.Draw, g.Connection);
        if (block->Style() == lbsFunction || block->Style() == lbsFunctionBlock)
            PinRects(static_cast<const TLadderComplexBlock &>(*block), g.Draw, g.Pins);
        const int end = RightEdge(g.Connection);
        if (end >= lastx)
            lastx = end + FMetrics.Stepx;
    }
    geometry.SetLastx(lastx);
    geometry.Seal();
}

QRect TLadderLayout::OperandRect(const TLadderBlock &block, const QRect &draw, const QRect &wire) const
{
    const QString *operand = nullptr;
    switch (block.Style()) {
    case lbsContact:
    case lbsCoil:
        operand = &static_cast<const TLadderSimpleBlock &>(block).Variable;
        break;
    case lbsJump:
        operand = &static_cast<const TLadderJump &>(block).FLabelName;
        break;
    case lbsCall:
        operand = &static_cast<const TLadderCall &>(block).FPouName;
        break;
    default:
        return {};
    }
    const int height = FText.TextHeight(ShownOperand(*operand, nullptr), FMetrics.Font());
    return Edges(wire.x(), draw.y() - height - 6, RightEdge(wire), draw.y() - 2);
}

void TLadderLayout::PinRects(const TLadderComplexBlock &box, const QRect &draw, std::vector<QRect> &pins) const
{
    const TLadderMetrics &m = FMetrics;
    const int h = FText.TextHeight(QStringLiteral("P"), m.Font());
    int inputs = 0;
    int outputs = 0;
    pins.reserve(size_t(box.Connectors.Count()));
    for (int i = 0; i < box.Connectors.Count(); ++i) {
        const TLadderConnector &pin = *box.Connectors.Items(i);
        const bool output = pin.FParamDirection == dirOut;
        const int k = output ? outputs++ : inputs++;
        const int top = PinTop(draw, k);
        const int pinEnd = output ? RightEdge(draw) + m.PinLength : draw.x() - m.PinLength;
        const int width = FText.TextWidth(ShownOperand(pin.FVarName, &pin), m.Font());
        const int span = std::max(m.Stepx * 3 / 2, width);
        const int bottom = top + h + 2;
        pins.push_back(output ? Edges(pinEnd, top - m.Stepy / 16, pinEnd + span, bottom)
                              : Edges(pinEnd - span, top - m.Stepy / 16, pinEnd, bottom));
    }
}

int TLadderLayout::PinTop(const QRect &draw, int k) const
{
    return draw.y() + FMetrics.Stepx * 7 / 10 + k * 3 * FMetrics.Stepy / 4;
}

bool TLadderLayout::OpensBranch(const TLadderBlock &block)
{
    return block.Style() == lbsNode && block.FLeftFromBlock && block.FLeftFromBlock->FRightToBlock != &block;
}

QRect TLadderLayout::GetConnectionPoints(const TLadderBlock &block, int firstRow) const
{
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
        const int left = ColumnX(block.x) + (m.Stepx - size.width()) / 2;
        return Edges(left, y - size.height() / 2, left + size.width(), y + size.height() / 2);
    }
    case lbsNode: {
        const int left = ColumnX(block.x) - 2 * m.NodeRadius + (OpensBranch(block) ? m.Stepx : 0);
        return QRect(left, y - m.NodeRadius, 2 * m.NodeRadius, 2 * m.NodeRadius);
    }
    case lbsFunction:
    case lbsFunctionBlock: {
        const auto &box = static_cast<const TLadderComplexBlock &>(block);
        const int left = m.Stepx * (block.x + box.Connectors.FLeftParamsWidth) + InitialPowerx;
        return Edges(left, y - m.BoxTopOffset, left + (BoxBody(box) - 2) * m.Stepx,
                     RowLine(firstRow, block.y + block.Height));
    }
    default:
        return {};
    }
}
