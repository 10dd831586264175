#include "build/compiler/RungTranslator.h"

#include "build/result/BuildResult.h"
#include "ladder/elements/LadderBlocks.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderCompoundBlock.h"
#include "ladder/rungs/Rung.h"
#include "model/pou/POU.h"
#include "platform/Translate.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using TCompound = TLadderCompoundBlock;

TCompound *AsCompound(TLadderBlock *block)
{
    return static_cast<TCompound *>(block);
}

TLadderBlockStyle ElementStyle(const TCompound *block)
{
    return block->FSimpleBlock ? block->FSimpleBlock->Style() : lbsCompound;
}

// An element's operator word and its text.
void AppendElement(QString &text, QLatin1StringView word, const TCompound *block)
{
    text += word;
    block->FSimpleBlock->AppendString(text);
}

bool StartsLoad(const TLadderBlock *block)
{
    const TLadderBlock *left = block->FLeftFromBlock;
    return !left || (block->FLeftToBlock && block->FLeftToBlock->FLeftFromBlock == block) ||
           left->FLeftToBlock == block;
}

// The four pieces a merge joins with "@", each appended to the merged
// text: the left and right of a series, the top and bottom of a parallel.
void AppendSeriesLeft(QString &text, const TCompound *l)
{
    switch (ElementStyle(l)) {
    case lbsCompound:
        text += l->FDefinition;
        break;
    case lbsContact:
        AppendElement(text, StartsLoad(l) ? QLatin1StringView("ld ") : QLatin1StringView("and "), l);
        break;
    case lbsCoil:
        AppendElement(text, StartsLoad(l) ? QLatin1StringView("out_ld ") : QLatin1StringView("out_and "), l);
        break;
    case lbsFunction:
        AppendElement(text, QLatin1StringView("function "), l);
        break;
    case lbsFunctionBlock:
        AppendElement(text, QLatin1StringView("function_block "), l);
        break;
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        AppendElement(text, QLatin1StringView(), l);
        break;
    default:
        break;
    }
}

void AppendSeriesRight(QString &text, const TCompound *r)
{
    const bool more = r->FRightToBlock != nullptr;
    switch (ElementStyle(r)) {
    case lbsCompound:
        text += r->FDefinition;
        text += QLatin1Char('@');
        if (r->FDefinition.startsWith(QLatin1String("ld")))
            text += QLatin1StringView("andld");
        break;
    case lbsContact:
        AppendElement(text, QLatin1StringView("and "), r);
        break;
    case lbsCoil:
        AppendElement(text, more ? QLatin1StringView("out_and ") : QLatin1StringView("out_end "), r);
        break;
    case lbsFunction:
        AppendElement(text, more ? QLatin1StringView("function ") : QLatin1StringView("function_end "), r);
        break;
    case lbsFunctionBlock:
        AppendElement(text, more ? QLatin1StringView("function_block ") : QLatin1StringView("function_block_end "), r);
        break;
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        AppendElement(text, QLatin1StringView(), r);
        break;
    default:
        break;
    }
}

void AppendParallelTop(QString &text, const TCompound *t)
{
    switch (ElementStyle(t)) {
    case lbsCompound:
        text += t->FDefinition;
        break;
    case lbsContact:
        AppendElement(text, QLatin1StringView("ld "), t);
        break;
    case lbsCoil:
        AppendElement(text,
                      t->IsShortCircuitedToEnd() ? QLatin1StringView("out_or_end ") : QLatin1StringView("out_or "), t);
        break;
    case lbsFunction:
        AppendElement(text, QLatin1StringView("function "), t);
        break;
    case lbsFunctionBlock:
        AppendElement(text, QLatin1StringView("function_block "), t);
        break;
    default:
        break;
    }
}

QLatin1StringView BottomCoilWord(const TCompound *b)
{
    if (b->IsShortCircuitedToEnd())
        return b->FRightFromBlock ? QLatin1StringView("out_or_end ") : QLatin1StringView("out_end ");
    if (b->FRightFromBlock)
        return QLatin1StringView("out_or ");
    if (b->IsShortCircuitedToBegin())
        return QLatin1StringView("out_ld ");
    return QLatin1StringView("out_and ");
}

void AppendParallelBottom(QString &text, const TCompound *b)
{
    switch (ElementStyle(b)) {
    case lbsCompound:
        text += b->FDefinition;
        text += QLatin1StringView("@orld");
        break;
    case lbsContact:
        AppendElement(text, QLatin1StringView("or "), b);
        break;
    case lbsCoil:
        AppendElement(text, BottomCoilWord(b), b);
        break;
    case lbsFunction:
        AppendElement(text, QLatin1StringView("function "), b);
        break;
    case lbsFunctionBlock:
        AppendElement(text, QLatin1StringView("function_block "), b);
        break;
    default:
        break;
    }
}

// The text of two blocks merged: `first` then `second`, each appending its
// piece into one buffer.
QString Merged(const TCompound *a, void (*first)(QString &, const TCompound *), const TCompound *b,
               void (*second)(QString &, const TCompound *))
{
    QString text;
    // Room for two element texts beside the definitions; a compound's
    // pieces only grow by their words.
    text.reserve(a->FDefinition.size() + b->FDefinition.size() + 96);
    first(text, a);
    text += QLatin1Char('@');
    second(text, b);
    return text;
}

// Puts `to` in whichever link of `neighbour` pointed at `from`: the first
// link named when it held `from`, else the second.
void Relink(TLadderBlock *neighbour, TLadderBlock *from, TLadderBlock *to, TLadderBlock *TLadderBlock::*first,
            TLadderBlock *TLadderBlock::*second)
{
    if (!neighbour)
        return;
    if (neighbour->*first == from)
        neighbour->*first = to;
    else
        neighbour->*second = to;
}

} // namespace

// The compound copy of a rung and its reductions. The copies live until the
// next rung starts: a merge only takes the pair it merged out of the list.
// The storage stays from rung to rung: a POU's rungs are translated one
// after the other.
class TRungReduction {
public:
    void Start(const TRung &rung)
    {
        FBlocks.clear();
        FStore.clear();
        // Each element and its copy, by element, for the links.
        std::vector<std::pair<const TLadderBlock *, TCompound *>> &wrap = FWrap;
        wrap.clear();
        for (TLadderBlock *element : rung.LadderBlocks) {
            TCompound *compound = Add();
            compound->FSimpleBlock = element;
            wrap.emplace_back(element, compound);
        }
        const auto byElement = [](const auto &a, const TLadderBlock *b) { return std::less<>()(a.first, b); };
        std::sort(wrap.begin(), wrap.end(),
                  [](const auto &a, const auto &b) { return std::less<>()(a.first, b.first); });
        auto map = [&](const TLadderBlock *element) -> TLadderBlock * {
            const auto it = std::lower_bound(wrap.begin(), wrap.end(), element, byElement);
            return it != wrap.end() && it->first == element ? it->second : nullptr;
        };
        for (TLadderBlock *block : FBlocks) {
            const TLadderBlock *element = AsCompound(block)->FSimpleBlock;
            block->FLeftFromBlock = map(element->FLeftFromBlock);
            block->FLeftToBlock = map(element->FLeftToBlock);
            block->FRightFromBlock = map(element->FRightFromBlock);
            block->FRightToBlock = map(element->FRightToBlock);
        }
    }

    int Count() const { return int(FBlocks.size()); }
    TCompound *Only() const { return AsCompound(FBlocks.front()); }

    bool SolveSimpleSeries()
    {
        bool any = false;
        while (ScanOnce(&TRungReduction::SeriesFrom))
            any = true;
        return any;
    }

    bool SolveSimpleParallels()
    {
        bool any = false;
        while (ScanOnce(&TRungReduction::ParallelFrom))
            any = true;
        return any;
    }

private:
    // One scan; true when a starting block merged (the caller scans again).
    bool ScanOnce(bool (TRungReduction::*from)(TLadderBlock *))
    {
        for (TLadderBlock *block : FBlocks)
            AsCompound(block)->FComputed = false;
        for (size_t i = 0; i < FBlocks.size(); ++i)
            if ((this->*from)(FBlocks[i]))
                return true;
        return false;
    }

    // A new copy at the end of the list.
    TCompound *Add()
    {
        FBlocks.push_back(&FStore.emplace_back());
        return AsCompound(FBlocks.back());
    }

    void Take(TLadderBlock *block) { FBlocks.erase(std::find(FBlocks.begin(), FBlocks.end(), block)); }

    TCompound *NewCompound(TLadderBlock *leftFrom, TLadderBlock *leftTo, TLadderBlock *rightFrom, TLadderBlock *rightTo,
                           QString definition)
    {
        TCompound *n = Add();
        n->FLeftFromBlock = leftFrom;
        n->FLeftToBlock = leftTo;
        n->FRightFromBlock = rightFrom;
        n->FRightToBlock = rightTo;
        n->FDefinition = std::move(definition);
        return n;
    }

    bool SeriesFrom(TLadderBlock *s)
    {
        TLadderBlock *p = s->FLeftFromBlock;
        if (p && p->FRightToBlock == s && !p->FRightFromBlock && !s->FLeftToBlock)
            return false;
        bool merged = false;
        TLadderBlock *c = s;
        for (;;) {
            TLadderBlock *r = c->FRightToBlock;
            if (!r || r->FLeftFromBlock != c || c->FRightFromBlock || r->FLeftToBlock)
                break;
            const TCompound *rc = AsCompound(r);
            if (rc->FSimpleBlock && rc->FSimpleBlock->Style() != lbsContact && c->FLeftFromBlock)
                break;
            TCompound *n = NewCompound(c->FLeftFromBlock, c->FLeftToBlock, r->FRightFromBlock, r->FRightToBlock,
                                       Merged(AsCompound(c), AppendSeriesLeft, rc, AppendSeriesRight));
            Relink(c->FLeftFromBlock, c, n, &TLadderBlock::FRightToBlock, &TLadderBlock::FLeftToBlock);
            if (c->FLeftToBlock)
                c->FLeftToBlock->FLeftFromBlock = n;
            if (r->FRightFromBlock)
                r->FRightFromBlock->FRightToBlock = n;
            Relink(r->FRightToBlock, r, n, &TLadderBlock::FLeftFromBlock, &TLadderBlock::FRightFromBlock);
            Take(c);
            Take(r);
            c = n;
            merged = true;
        }
        return merged;
    }

    bool ParallelFrom(TLadderBlock *s)
    {
        if (s->FLeftFromBlock && s->FLeftFromBlock->FLeftToBlock == s && s->FRightToBlock &&
            s->FRightToBlock->FRightFromBlock == s)
            return false;
        bool merged = false;
        TLadderBlock *t = s;
        while (t->FLeftToBlock && t->FLeftToBlock == t->FRightFromBlock) {
            TLadderBlock *b = t->FLeftToBlock;
            TCompound *n = NewCompound(t->FLeftFromBlock, b->FLeftToBlock, b->FRightFromBlock, t->FRightToBlock,
                                       Merged(AsCompound(t), AppendParallelTop, AsCompound(b), AppendParallelBottom));
            Relink(t->FLeftFromBlock, t, n, &TLadderBlock::FRightToBlock, &TLadderBlock::FLeftToBlock);
            if (b->FLeftToBlock)
                b->FLeftToBlock->FLeftFromBlock = n;
            if (b->FRightFromBlock)
                b->FRightFromBlock->FRightToBlock = n;
            Relink(t->FRightToBlock, t, n, &TLadderBlock::FLeftFromBlock, &TLadderBlock::FRightFromBlock);
            Take(t);
            Take(b);
            t = n;
            merged = true;
        }
        return merged;
    }

    std::deque<TCompound> FStore;
    std::vector<TLadderBlock *> FBlocks;
    std::vector<std::pair<const TLadderBlock *, TCompound *>> FWrap;
};

namespace {

// The text of a rung made of one element.
QString SingleElementText(const TLadderBlock &element, QString &error)
{
    switch (element.Style()) {
    case lbsContact:
        error = _("Can't have just a contact in rung");
        return QString();
    case lbsCoil:
        return QStringLiteral("OUT_END ") + element.ToString();
    case lbsFunction:
        return QStringLiteral("FUNCTION_END ") + element.ToString();
    case lbsFunctionBlock:
        return QStringLiteral("FUNCTION_BLOCK_END ") + element.ToString();
    default:
        return element.ToString();
    }
}

// The comment heading a rung's lines: its number with at least four
// digits, as "%4.4d" writes them. Written into its one allocation: every
// rung of every POU has one.
QString LineHeading(int number)
{
    static constexpr char16_t Opening[] = u"(* line ";
    static constexpr char16_t Closing[] = u" *)";
    constexpr qsizetype OpeningSize = std::size(Opening) - 1, ClosingSize = std::size(Closing) - 1;
    char digits[16];
    const qsizetype count = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
    const qsizetype padding = std::max<qsizetype>(0, 4 - count);
    QString heading(OpeningSize + padding + count + ClosingSize, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(heading.data());
    out = std::copy_n(Opening, OpeningSize, out);
    out = std::fill_n(out, padding, u'0');
    out = std::copy_n(digits, count, out);
    std::copy_n(Closing, ClosingSize, out);
    return heading;
}

} // namespace

TRungTranslator::TRungTranslator(TBuildResult *build, const TPOU *pou)
    : FBuild(build), FPou(pou), FReduction(std::make_unique<TRungReduction>())
{
}

TRungTranslator::~TRungTranslator() = default;

QString TRungTranslator::RungText(const TRung &rung, QString &error)
{
    if (rung.LadderBlocks.Count() == 0) {
        error = _("Can't have an empty rung");
        return QString();
    }
    const TLadderBlock *last = rung.LastBlock();
    if (last && last->Style() == lbsContact) {
        error = _("Rung can't terminate with a contact");
        return QString();
    }
    if (rung.HasOpenParallel()) {
        error = _("Rung can't have an opened parallel branch");
        return QString();
    }
    if (FBuild)
        RaiseFBCounters(rung);

    TRungReduction &reduction = *FReduction;
    reduction.Start(rung);
    while (reduction.Count() > 1) {
        const bool series = reduction.SolveSimpleSeries();
        const bool parallels = reduction.SolveSimpleParallels();
        // A graph that the editor's rules never make: refuse it rather
        // than repeat the reductions for ever.
        if (!series && !parallels && reduction.Count() > 1) {
            error = _("Rung structure can't be compiled");
            return QString();
        }
    }
    const TCompound *only = reduction.Only();
    const QString body = only->FSimpleBlock ? SingleElementText(*only->FSimpleBlock, error) : only->FDefinition;
    if (!error.isEmpty())
        return QString();
    QString text;
    text.reserve(rung.FLabelName.size() + body.size() + 20);
    if (!rung.FLabelName.isEmpty()) {
        text += QLatin1StringView("LABEL ");
        text += rung.FLabelName;
        text += QLatin1Char('@');
    }
    text += body;
    text += QLatin1StringView("@END_LINE@");
    return text;
}

void TRungTranslator::RaiseFBCounters(const TRung &rung)
{
    for (TLadderBlock *element : rung.LadderBlocks) {
        const TLadderFunctionBlock *box = AsFunctionBlock(element);
        if (!box || box->Owner != loSystem || box->MaximumId < 0 || box->MaximumId >= TBuildResult::FBCounterCount)
            continue;
        const int index = BoxIndex(*box);
        if (FBuild->FBCounter(box->MaximumId) < index)
            FBuild->SetFBCounter(box->MaximumId, index);
    }
}

int TRungTranslator::BoxIndex(const TLadderFunctionBlock &box) const
{
    const auto *instance =
        FPou && FPou->FBInstances()
            ? dynamic_cast<const TIECFunctionBlockInstance *>(FPou->FBInstances()->FindVariable(box.InstanceName))
            : nullptr;
    return instance ? FBuild->InstanceIndex(*instance, box.InstanceIndex) : box.InstanceIndex;
}

bool TRungTranslator::Translate(const TRung &rung, int number, QStringList &out, QString &error)
{
    error.clear();
    const QString text = RungText(rung, error);
    if (!error.isEmpty())
        return false;
    out << LineHeading(number);
    // The piece after the last "@" is dropped (the text always ends in "@").
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('@')); at >= 0; at = text.indexOf(QLatin1Char('@'), start)) {
        out << text.sliced(start, at - start);
        start = at + 1;
    }
    out << QString();
    return true;
}
