/*
 * Holds a rung's blocks and moves them between memory, XML and copies. In memory the four links of
 * a block are pointers; in a document, and while copying, a block's Number stands for it, so
 * numbers must be distinct before links are written or matched. Loading and cloning both work in
 * two steps, first all blocks and then the links between them. The remaining methods search the
 * links, or reset numbers and positions; a position of -1 means that the layout has yet to place
 * the block.
 */
#include "ladder/rungs/Rung.h"

#include "ladder/elements/BlockXml.h"
#include "ladder/elements/LadderConnector.h"
#include "ladder/elements/LadderWalk.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/rungs/RungRecord.h"
#include "model/library/AvailableBlock.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"

#include <algorithm>
#include <climits>
#include <optional>

using namespace BlockXml;

namespace {

// Pairs a link's XML name with the member that holds it. Writing, loading and cloning all loop
// over the one table, so a link added there is handled by all three.
struct TLinkField {
    const char *Name;
    TLadderBlock *TLadderBlock::*Field;
};

// The four links in the order the document writes them.
const TLinkField LinkFields[] = {{"left_from", &TLadderBlock::FLeftFromBlock},
                                 {"left_to", &TLadderBlock::FLeftToBlock},
                                 {"right_from", &TLadderBlock::FRightFromBlock},
                                 {"right_to", &TLadderBlock::FRightToBlock}};

// The last line gets its line end too; CommentLines takes off exactly one, so a comment comes back
// with the same lines.
QString RungCommentText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Lines end with CR LF, LF or CR.
QStringList CommentLines(QString text)
{
    // Most comments are one line and its line end: the text itself, not a
    // copy of each line.
    const qsizetype end = text.endsWith(QStringLiteral("\r\n")) ? 2 : text.endsWith(QLatin1Char('\n')) ? 1 : 0;
    // The view points into text and must not be used once text is cut or changed.
    const QStringView line = QStringView(text).chopped(end);
    if (end > 0 && !line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r'))) {
        text.chop(end);
        return QStringList{std::move(text)};
    }
    // CR LF must be replaced first, or its CR would become a second line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the piece after the final line end is dropped: "a", an empty line and their two line
    // ends give "a" and "", so a blank last line survives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Links are written as the target's Number, so PrepareBlocksToSave has to run first for the
// numbers to be unique. A null link writes no element.
void WriteBlock(TXmlWriter &writer, const TLadderBlock &block)
{
    writer.Start(u"block");
    writer.Integer(u"id", block.Number);
    writer.Boolean(u"selected", block.FSelected);
    writer.Integer(u"height", block.Height);
    writer.Integer(u"width", block.Width);
    writer.Integer(u"style", block.Style());
    block.WriteContent(writer);
    for (const TLinkField &link : LinkFields)
        if (const TLadderBlock *target = block.*link.Field)
            writer.Integer(QLatin1StringView(link.Name), target->Number);
    writer.End();
}

// A block's number or the number of the block a link leads to; nothing
// when the text is none.
std::optional<int> BlockNumber(QStringView text)
{
    const std::optional<qint64> number = XmlValues::ParseInteger(text);
    if (!number || *number < INT_MIN || *number > INT_MAX)
        return std::nullopt;
    return int(*number);
}

// The style of a `block`, or -1 when it has none that reads.
int StyleOf(const TXmlRecord &block)
{
    const int style = ChildElementInt(block, QLatin1String("style"), -1);
    // The range check keeps a foreign number from being cast to a style; it relies on lbsContact
    // and lbsReturn being the ends of the enumeration.
    return style >= lbsContact && style <= lbsReturn ? style : -1;
}

} // namespace

void TRung::GetAsXmlStream(TXmlWriter &writer) const
{
    writer.Start(u"rung");
    writer.Text(u"comment", RungCommentText(FComment));
    writer.Text(u"label", FLabelName);
    writer.Integer(u"height", Height);
    writer.Start(u"blocks");
    for (const TLadderBlock *block : LadderBlocks)
        WriteBlock(writer, *block);
    writer.End();
    writer.End();
}

// Appends the record's blocks to those already in the rung. All blocks are made first and linked
// in a second loop, because a link may lead to a block that comes later in the document.
void TRung::SetFromXmlStream(const TRungRecord &rung, TSaveState &context)
{
    FMustRefreshBlocksWidth = true;
    QString comment = ChildElementValue(rung.Fields, QLatin1StringView("comment"));
    // A missing or empty comment leaves FComment as it was.
    if (!comment.isEmpty())
        FComment = CommentLines(std::move(comment));
    ReadText(rung.Fields, "label", FLabelName);
    ReadInt(rung.Fields, "height", Height);
    Height = std::clamp(Height, 1, MaxBlockRows);
    LadderBlocks.Reserve(LadderBlocks.Count() + int(rung.Blocks.size()));
    for (const TBlockRecord &child : rung.Blocks) {
        const TXmlRecord &fields = child.Fields;
        const int style = StyleOf(fields);
        TLadderBlock *block = style < 0 ? nullptr : LadderBlocks.Add(TLadderBlockStyle(style));
        // A block whose style does not read is left out, and the rest of the rung still loads.
        if (!block)
            continue;
        block->ReadContent(child, context);
        ReadInt(fields, "id", block->Number);
        ReadBool(fields, "selected", block->FSelected);
        ReadInt(fields, "height", block->Height);
        ReadInt(fields, "width", block->Width);
        // A damaged document must not make the layout's sums overflow.
        block->Height = std::clamp(block->Height, 0, MaxBlockRows);
        block->Width = std::clamp(block->Width, 0, MaxBlockColumns);
    }
    for (const TBlockRecord &child : rung.Blocks) {
        const TXmlRecord &fields = child.Fields;
        const std::optional<int> id = BlockNumber(fields.Text(QLatin1StringView("id")));
        TLadderBlock *block = id ? LadderBlocks.Find(*id) : nullptr;
        if (!block)
            continue;
        for (const TLinkField &link : LinkFields) {
            const QStringView target = fields.Text(QLatin1StringView(link.Name));
            // A blank link leaves the field untouched, while a number that does not read or
            // matches no block sets it to null.
            if (target.trimmed().isEmpty())
                continue;
            const std::optional<int> number = BlockNumber(target);
            TLadderBlock *linked = number ? LadderBlocks.Find(*number) : nullptr;
            // A damaged document may link an element to itself: dropped.
            block->*link.Field = linked != block ? linked : nullptr;
        }
    }
    // Positions are not read from the document, so the layout must place the blocks before they
    // can be drawn.
    InvalidateBlocksPositions();
}

// Numbers each block by its place in the list, from 0. The links are pointers and are not
// affected.
void TRung::PrepareBlocksToSave()
{
    for (int i = 0; i < LadderBlocks.Count(); ++i)
        LadderBlocks.Items(i)->Number = i;
}

// Keeps the source's Number, by which CloneBlocksConnections later finds the pair. Returns null
// when the list makes no block of that style.
TLadderBlock *TRung::CloneBlock(const TLadderBlock &source)
{
    TLadderBlock *block = LadderBlocks.Add(source.Style());
    if (!block)
        return nullptr;
    block->Number = source.Number;
    block->Height = source.Height;
    block->Width = source.Width;
    block->Clone(source);
    return block;
}

// Call it after all blocks are cloned and before any are renumbered. A link whose target has no
// copy in this rung becomes null instead of pointing into the source.
void TRung::CloneBlocksConnections(const TRung &source)
{
    for (TLadderBlock *block : LadderBlocks) {
        const TLadderBlock *counterpart = source.LadderBlocks.Find(block->Number);
        if (!counterpart)
            continue;
        for (const TLinkField &link : LinkFields)
            if (const TLadderBlock *target = counterpart->*link.Field)
                block->*link.Field = LadderBlocks.Find(target->Number);
    }
}

void TRung::InvalidateBlocksId()
{
    // Gives -1, -2, -3 and so on: distinct, and never equal to a number from PrepareBlocksToSave.
    for (int i = 0; i < LadderBlocks.Count(); ++i)
        LadderBlocks.Items(i)->Number = -(i + 1);
}

void TRung::InvalidateNonSelectedBlocks()
{
    for (TLadderBlock *block : LadderBlocks)
        if (!block->FSelected)
            block->Number = -1;
}

// Walks down from the given block and stops at the first one not selected: below it, selected,
// selected, unselected, selected gives the second. The start itself is not tested, and the result
// is null when the block right below is not selected.
TLadderBlock *TRung::FindLastSelectedParallelBlock(const TLadderBlock *block) const
{
    TLadderBlock *last = nullptr;
    WalkLinks(
        block,
        [](const TLadderBlock *current) -> const TLadderBlock * {
            const TLadderBlock *below = current->FRightFromBlock;
            return below && below->FSelected ? below : nullptr;
        },
        [&](const TLadderBlock *current) {
            if (current != block)
                last = const_cast<TLadderBlock *>(current);
            return false;
        });
    return last;
}

// Needs valid positions. A block at row 2 with a height of 3 gives 5; an empty rung still has a
// height of 1.
int TRung::CalcHeightByBlocks() const
{
    int height = 1;
    for (const TLadderBlock *block : LadderBlocks)
        height = std::max(height, block->y + block->Height);
    return height;
}

bool TRung::HasOpenParallel() const
{
    return std::any_of(LadderBlocks.begin(), LadderBlocks.end(),
                       [](const TLadderBlock *block) { return block->Style() == lbsNode; });
}

TLadderBlock *TRung::LastBlock() const
{
    // Nodes are skipped, since one can lack a right link without being the end of the rung.
    for (TLadderBlock *block : LadderBlocks)
        if (!block->FRightToBlock && block->Style() != lbsNode)
            return block;
    return nullptr;
}

TLadderBlock *TRung::GetFirstBlock() const
{
    for (TLadderBlock *block : LadderBlocks)
        if (!block->FLeftFromBlock)
            return block;
    return nullptr;
}

bool TRung::BlocksPositionsAreAllValid() const
{
    // An empty rung counts as valid.
    return std::all_of(LadderBlocks.begin(), LadderBlocks.end(),
                       [](const TLadderBlock *block) { return block->IsPositioned(); });
}

void TRung::InvalidateBlocksPositions()
{
    for (TLadderBlock *block : LadderBlocks)
        block->x = block->y = -1;
}

// Looks up the numbered form of a parameter: IN12 is cut at its first digit and searched as "IN#".
// FIsMultiple changes only when a definition of the same direction is found.
void TRung::VerifyParameter(const TAvailableBlock &prototype, TLadderConnector &connector)
{
    if (!prototype.Params)
        return;
    QString name = connector.FParamName;
    for (int i = 0; i < name.size(); ++i)
        if (name.at(i) >= QLatin1Char('0') && name.at(i) <= QLatin1Char('9')) {
            name.truncate(i);
            break;
        }
    const TParameterDefinition *definition = prototype.Params->GetDefinition(name + '#');
    if (definition && definition->FDirection == connector.FParamDirection)
        connector.FIsMultiple = definition->FMultiple;
}
