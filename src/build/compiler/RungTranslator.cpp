#include "build/compiler/RungTranslator.h"

#include "build/result/BuildResult.h"
#include "build/result/ILText.h"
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
    block->FSimpleBlock->AppendString(text, word);
}

// A merged block's text in the buffer of the rung's merged texts, which is
// also the text a merge appends to: read it before appending.
QStringView Definition(const QString &texts, const TCompound *block)
{
    return QStringView(texts).sliced(block->FTextStart, block->FTextSize);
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
        text += Definition(text, l);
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
    case lbsCompound: {
        const bool load = Definition(text, r).startsWith(QLatin1String("ld"));
        text += Definition(text, r);
        text += QLatin1Char('@');
        if (load)
            text += QLatin1StringView("andld");
        break;
    }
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
        text += Definition(text, t);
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
        text += Definition(text, b);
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

// Appends the text of two blocks merged, `first` then `second`, to the
// rung's merged texts, and makes it the text of `merged`.
void AppendMerged(QString &texts, TCompound *merged, const TCompound *a, void (*first)(QString &, const TCompound *),
                  const TCompound *b, void (*second)(QString &, const TCompound *))
{
    merged->FTextStart = texts.size();
    first(texts, a);
    texts += QLatin1Char('@');
    second(texts, b);
    merged->FTextSize = texts.size() - merged->FTextStart;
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
        // Emptied, its room kept for the next rung.
        FTexts.truncate(0);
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
        // Most links are none: a rung is mostly one line of elements.
        auto map = [&](const TLadderBlock *element) -> TLadderBlock * {
            if (!element)
                return nullptr;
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
    QStringView TextOf(const TCompound &merged) const { return Definition(FTexts, &merged); }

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

    TCompound *NewCompound(TLadderBlock *leftFrom, TLadderBlock *leftTo, TLadderBlock *rightFrom, TLadderBlock *rightTo)
    {
        TCompound *n = Add();
        n->FLeftFromBlock = leftFrom;
        n->FLeftToBlock = leftTo;
        n->FRightFromBlock = rightFrom;
        n->FRightToBlock = rightTo;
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
            TCompound *n = NewCompound(c->FLeftFromBlock, c->FLeftToBlock, r->FRightFromBlock, r->FRightToBlock);
            AppendMerged(FTexts, n, AsCompound(c), AppendSeriesLeft, rc, AppendSeriesRight);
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
            TCompound *n = NewCompound(t->FLeftFromBlock, b->FLeftToBlock, b->FRightFromBlock, t->FRightToBlock);
            AppendMerged(FTexts, n, AsCompound(t), AppendParallelTop, AsCompound(b), AppendParallelBottom);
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
    // The texts of the rung's merges, one after the other.
    QString FTexts;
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

QString LabelLine(const TRung &rung)
{
    return QStringLiteral("LABEL ") + rung.FLabelName;
}

// Appends the comment heading a rung's lines: its number with at least
// four digits, as "%4.4d" writes them. Every rung of every POU has one.
void AppendLineHeading(TILText &out, int number)
{
    static constexpr char16_t Opening[] = u"(* line ";
    static constexpr char16_t Closing[] = u" *)";
    constexpr qsizetype OpeningSize = std::size(Opening) - 1, ClosingSize = std::size(Closing) - 1;
    char digits[16];
    const qsizetype count = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
    const qsizetype padding = std::max<qsizetype>(0, 4 - count);
    char16_t heading[OpeningSize + 16 + ClosingSize];
    char16_t *end = std::copy_n(Opening, OpeningSize, heading);
    end = std::fill_n(end, padding, u'0');
    end = std::copy_n(digits, count, end);
    end = std::copy_n(Closing, ClosingSize, end);
    out.Append(QStringView(heading, end));
}

} // namespace

TRungTranslator::TRungTranslator(TBuildResult *build, const TPOU *pou)
    : FBuild(build), FPou(pou), FReduction(std::make_unique<TRungReduction>())
{
}

TRungTranslator::~TRungTranslator() = default;

bool TRungTranslator::Reduce(const TRung &rung, QString &single, QStringView &body, QString &error)
{
    if (rung.LadderBlocks.Count() == 0) {
        error = _("Can't have an empty rung");
        return false;
    }
    const TLadderBlock *last = rung.LastBlock();
    if (last && last->Style() == lbsContact) {
        error = _("Rung can't terminate with a contact");
        return false;
    }
    if (rung.HasOpenParallel()) {
        error = _("Rung can't have an opened parallel branch");
        return false;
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
            return false;
        }
    }
    const TCompound *only = reduction.Only();
    if (!only->FSimpleBlock) {
        body = reduction.TextOf(*only);
        return true;
    }
    single = SingleElementText(*only->FSimpleBlock, error);
    body = single;
    return error.isEmpty();
}

QString TRungTranslator::RungText(const TRung &rung, QString &error)
{
    QString single;
    QStringView body;
    if (!Reduce(rung, single, body, error))
        return QString();
    QString text;
    text.reserve(rung.FLabelName.size() + body.size() + 20);
    if (!rung.FLabelName.isEmpty()) {
        text += LabelLine(rung);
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

bool TRungTranslator::Translate(const TRung &rung, int number, TILText &out, QString &error)
{
    error.clear();
    QString single;
    QStringView body;
    if (!Reduce(rung, single, body, error))
        return false;
    // The lines of the rung's text, split at its "@"s straight from the
    // merged text.
    AppendLineHeading(out, number);
    if (!rung.FLabelName.isEmpty())
        out.AppendPieces(LabelLine(rung), QLatin1Char('@'));
    out.AppendPieces(body, QLatin1Char('@'));
    out.Append(u"END_LINE");
    out.Append(QStringView());
    return true;
}
