#include "build/compiler/RungTranslator.h"

#include "build/compiler/ILLineNote.h"
#include "build/compiler/RungPiece.h"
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
#include <span>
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

using TPieces = std::vector<TRungPiece>;

// A merged block's lines in the list of the rung's merged lines, which is
// also the list a merge appends to.
std::span<const TRungPiece> Definition(const TPieces &pieces, const TCompound *block)
{
    return std::span<const TRungPiece>(pieces).subspan(size_t(block->FTextStart), size_t(block->FTextSize));
}

// Appends a merged block's lines again, copied by place: the list may
// grow into new room.
void AppendDefinition(TPieces &pieces, const TCompound *block)
{
    const size_t at = pieces.size();
    pieces.resize(at + size_t(block->FTextSize));
    std::copy_n(pieces.begin() + block->FTextStart, block->FTextSize, pieces.begin() + qsizetype(at));
}

// An element's line after the operator's word.
void AppendElement(TPieces &pieces, TILOperator op, const TCompound *block)
{
    pieces.push_back({block->FSimpleBlock, op});
}

void AppendWord(TPieces &pieces, TILOperator op)
{
    pieces.push_back({nullptr, op});
}

// The empty line of an element the translator writes nothing for.
void AppendEmpty(TPieces &pieces)
{
    pieces.push_back({});
}

bool StartsLoad(const TLadderBlock *block)
{
    const TLadderBlock *left = block->FLeftFromBlock;
    return !left || (block->FLeftToBlock && block->FLeftToBlock->FLeftFromBlock == block) ||
           left->FLeftToBlock == block;
}

// The four parts a merge joins, each appended to the merged lines: the
// left and right of a series, the top and bottom of a parallel. Each
// appends one line at least.
// An element's line as the left of a series: `load` when it starts a
// load of its own.
void AppendSeriesLeftElement(TPieces &pieces, const TLadderBlock *element, bool load)
{
    switch (element->Style()) {
    case lbsContact:
        pieces.push_back({element, load ? iloLd : iloAnd});
        break;
    case lbsCoil:
        pieces.push_back({element, load ? iloOutLd : iloOutAnd});
        break;
    case lbsFunction:
        pieces.push_back({element, iloFunction});
        break;
    case lbsFunctionBlock:
        pieces.push_back({element, iloFunctionBlock});
        break;
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        pieces.push_back({element, TRungPiece::NoOperator});
        break;
    default:
        AppendEmpty(pieces);
        break;
    }
}

void AppendSeriesLeft(TPieces &pieces, const TCompound *l)
{
    if (l->FSimpleBlock)
        AppendSeriesLeftElement(pieces, l->FSimpleBlock, StartsLoad(l));
    else
        AppendDefinition(pieces, l);
}

// An element's line as the right of a series: `more` when the wire goes
// on after it.
void AppendSeriesRightElement(TPieces &pieces, const TLadderBlock *element, bool more)
{
    switch (element->Style()) {
    case lbsContact:
        pieces.push_back({element, iloAnd});
        break;
    case lbsCoil:
        pieces.push_back({element, more ? iloOutAnd : iloOutEnd});
        break;
    case lbsFunction:
        pieces.push_back({element, more ? iloFunction : iloFunctionEnd});
        break;
    case lbsFunctionBlock:
        pieces.push_back({element, more ? iloFunctionBlock : iloFunctionBlockEnd});
        break;
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        pieces.push_back({element, TRungPiece::NoOperator});
        break;
    default:
        AppendEmpty(pieces);
        break;
    }
}

void AppendSeriesRight(TPieces &pieces, const TCompound *r)
{
    if (r->FSimpleBlock) {
        AppendSeriesRightElement(pieces, r->FSimpleBlock, r->FRightToBlock != nullptr);
        return;
    }
    const bool load = Definition(pieces, r).front().StartsWithLoad();
    AppendDefinition(pieces, r);
    if (load)
        AppendWord(pieces, iloAndLd);
    else
        AppendEmpty(pieces);
}

void AppendParallelTop(TPieces &pieces, const TCompound *t)
{
    switch (ElementStyle(t)) {
    case lbsCompound:
        AppendDefinition(pieces, t);
        break;
    case lbsContact:
        AppendElement(pieces, iloLd, t);
        break;
    case lbsCoil:
        AppendElement(pieces, t->IsShortCircuitedToEnd() ? iloOutEndOr : iloOutOr, t);
        break;
    case lbsFunction:
        AppendElement(pieces, iloFunction, t);
        break;
    case lbsFunctionBlock:
        AppendElement(pieces, iloFunctionBlock, t);
        break;
    default:
        AppendEmpty(pieces);
        break;
    }
}

TILOperator BottomCoilOperator(const TCompound *b)
{
    if (b->IsShortCircuitedToEnd())
        return b->FRightFromBlock ? iloOutEndOr : iloOutEnd;
    if (b->FRightFromBlock)
        return iloOutOr;
    if (b->IsShortCircuitedToBegin())
        return iloOutLd;
    return iloOutAnd;
}

void AppendParallelBottom(TPieces &pieces, const TCompound *b)
{
    switch (ElementStyle(b)) {
    case lbsCompound:
        AppendDefinition(pieces, b);
        AppendWord(pieces, iloOrLd);
        break;
    case lbsContact:
        AppendElement(pieces, iloOr, b);
        break;
    case lbsCoil:
        AppendElement(pieces, BottomCoilOperator(b), b);
        break;
    case lbsFunction:
        AppendElement(pieces, iloFunction, b);
        break;
    case lbsFunctionBlock:
        AppendElement(pieces, iloFunctionBlock, b);
        break;
    default:
        AppendEmpty(pieces);
        break;
    }
}

// Appends the lines of two blocks merged, `first` then `second`, to the
// rung's merged lines, and makes them the lines of `merged`.
void AppendMerged(TPieces &pieces, TCompound *merged, const TCompound *a, void (*first)(TPieces &, const TCompound *),
                  const TCompound *b, void (*second)(TPieces &, const TCompound *))
{
    merged->FTextStart = qsizetype(pieces.size());
    first(pieces, a);
    second(pieces, b);
    merged->FTextSize = qsizetype(pieces.size()) - merged->FTextStart;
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
        FPieces.clear();
        // Each element and its copy, by element, for the links.
        std::vector<std::pair<const TLadderBlock *, TCompound *>> &wrap = FWrap;
        wrap.clear();
        for (TLadderBlock *element : rung.LadderBlocks) {
            TCompound *compound = Add();
            compound->FSimpleBlock = element;
            wrap.emplace_back(element, compound);
        }
        // Most rungs are a few elements, searched faster one after the
        // other than sorted first.
        const bool few = wrap.size() <= FewElements;
        const auto byElement = [](const auto &a, const TLadderBlock *b) { return std::less<>()(a.first, b); };
        if (!few)
            std::sort(wrap.begin(), wrap.end(),
                      [](const auto &a, const auto &b) { return std::less<>()(a.first, b.first); });
        // Most links are none: a rung is mostly one line of elements.
        auto map = [&](const TLadderBlock *element) -> TLadderBlock * {
            if (!element)
                return nullptr;
            const auto it = few ? std::find_if(wrap.begin(), wrap.end(), [&](const auto &w) { return w.first == element; })
                                : std::lower_bound(wrap.begin(), wrap.end(), element, byElement);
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

    // The lines of a rung of two elements or more that is one wire from
    // the left rail, each element after the one before without a branch,
    // made straight: most rungs are so, and their reduction merges them
    // pair by pair from the first, each merge copying the lines merged so
    // far. Nothing when the rung is any other graph.
    std::span<const TRungPiece> Wire(const TRung &rung)
    {
        const TLadderBlock *head = WireHead(rung);
        if (!head)
            return {};
        FPieces.clear();
        AppendSeriesLeftElement(FPieces, head, true);
        for (const TLadderBlock *e = head->FRightToBlock; e; e = e->FRightToBlock)
            AppendSeriesRightElement(FPieces, e, e->FRightToBlock != nullptr);
        return FPieces;
    }

    int Count() const { return int(FBlocks.size()); }
    TCompound *Only() const { return AsCompound(FBlocks.front()); }
    std::span<const TRungPiece> LinesOf(const TCompound &merged) const { return Definition(FPieces, &merged); }

    // Each reduces while two blocks remain to merge: most rungs are one
    // block after their first scan.
    bool SolveSimpleSeries()
    {
        bool any = false;
        while (Count() > 1 && ScanOnce(&TRungReduction::SeriesFrom))
            any = true;
        return any;
    }

    bool SolveSimpleParallels()
    {
        bool any = false;
        while (Count() > 1 && ScanOnce(&TRungReduction::ParallelFrom))
            any = true;
        return any;
    }

private:
    // The first element of a rung of two elements or more that is one
    // wire, or nullptr.
    static const TLadderBlock *WireHead(const TRung &rung)
    {
        const int count = rung.LadderBlocks.Count();
        if (count < 2)
            return nullptr;
        const TLadderBlock *head = nullptr;
        for (const TLadderBlock *element : rung.LadderBlocks) {
            if (element->FLeftToBlock || element->FRightFromBlock)
                return nullptr;
            if (!element->FLeftFromBlock) {
                if (head)
                    return nullptr;
                head = element;
            }
        }
        // Every element on the wire, each once: each after the one before.
        int on = 1;
        for (const TLadderBlock *e = head; e && e->FRightToBlock; e = e->FRightToBlock, ++on)
            if (on == count || e->FRightToBlock->FLeftFromBlock != e)
                return nullptr;
        return on == count ? head : nullptr;
    }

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
            AppendMerged(FPieces, n, AsCompound(c), AppendSeriesLeft, rc, AppendSeriesRight);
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
            AppendMerged(FPieces, n, AsCompound(t), AppendParallelTop, AsCompound(b), AppendParallelBottom);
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

    // Up to this many elements, a rung's elements are searched one after
    // the other.
    static constexpr size_t FewElements = 8;

    std::deque<TCompound> FStore;
    std::vector<TLadderBlock *> FBlocks;
    std::vector<std::pair<const TLadderBlock *, TCompound *>> FWrap;
    // The lines of the rung's merges, one after the other.
    TPieces FPieces;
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
    out.Append(QStringView(heading, end), TILLineNote::Heading(number));
}

} // namespace

TRungTranslator::TRungTranslator(TBuildResult *build, const TPOU *pou)
    : FBuild(build), FPou(pou), FReduction(std::make_unique<TRungReduction>())
{
}

TRungTranslator::~TRungTranslator() = default;

bool TRungTranslator::Reduce(const TRung &rung, QString &single, std::span<const TRungPiece> &lines, QString &error)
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
    lines = reduction.Wire(rung);
    if (!lines.empty())
        return true;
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
        lines = reduction.LinesOf(*only);
        return true;
    }
    single = SingleElementText(*only->FSimpleBlock, error);
    lines = {};
    return error.isEmpty();
}

QString TRungTranslator::RungText(const TRung &rung, QString &error)
{
    QString single;
    std::span<const TRungPiece> lines;
    if (!Reduce(rung, single, lines, error))
        return QString();
    QString text;
    if (!rung.FLabelName.isEmpty()) {
        text += LabelLine(rung);
        text += QLatin1Char('@');
    }
    text += single;
    for (const TRungPiece &line : lines) {
        if (&line != &lines.front())
            text += QLatin1Char('@');
        line.AppendText(text);
    }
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
    std::span<const TRungPiece> lines;
    if (!Reduce(rung, single, lines, error))
        return false;
    // An element's text may hold the "@" that parts lines: each line's text
    // is split as the rung's whole text was.
    AppendLineHeading(out, number);
    if (!rung.FLabelName.isEmpty())
        out.AppendPieces(LabelLine(rung), QLatin1Char('@'));
    if (lines.empty())
        out.AppendPieces(single, QLatin1Char('@'));
    for (const TRungPiece &line : lines)
        line.Write(out, FLine);
    out.Append(u"END_LINE", TILLineNote::Operator(iloEndLine));
    out.Append(QStringView());
    return true;
}
