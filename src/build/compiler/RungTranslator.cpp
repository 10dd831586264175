#include "build/compiler/RungTranslator.h"

#include "build/result/BuildResult.h"
#include "ladder/elements/LadderBlocks.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderCompoundBlock.h"
#include "ladder/rungs/Rung.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>
#include <unordered_map>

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

QString ElementText(const TCompound *block)
{
    return block->FSimpleBlock->ToString();
}

bool StartsLoad(const TLadderBlock *block)
{
    const TLadderBlock *left = block->FLeftFromBlock;
    return !left || (block->FLeftToBlock && block->FLeftToBlock->FLeftFromBlock == block) ||
           left->FLeftToBlock == block;
}

QString SeriesLeft(const TCompound *l)
{
    switch (ElementStyle(l)) {
    case lbsCompound:
        return l->FDefinition;
    case lbsContact:
        return (StartsLoad(l) ? QStringLiteral("ld ") : QStringLiteral("and ")) + ElementText(l);
    case lbsCoil:
        return (StartsLoad(l) ? QStringLiteral("out_ld ") : QStringLiteral("out_and ")) + ElementText(l);
    case lbsFunction:
        return QStringLiteral("function ") + ElementText(l);
    case lbsFunctionBlock:
        return QStringLiteral("function_block ") + ElementText(l);
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        return ElementText(l);
    default:
        return QString();
    }
}

QString SeriesRight(const TCompound *r)
{
    const bool more = r->FRightToBlock != nullptr;
    switch (ElementStyle(r)) {
    case lbsCompound:
        return r->FDefinition + QLatin1Char('@') +
               (r->FDefinition.startsWith(QLatin1String("ld")) ? QStringLiteral("andld") : QString());
    case lbsContact:
        return QStringLiteral("and ") + ElementText(r);
    case lbsCoil:
        return (more ? QStringLiteral("out_and ") : QStringLiteral("out_end ")) + ElementText(r);
    case lbsFunction:
        return (more ? QStringLiteral("function ") : QStringLiteral("function_end ")) + ElementText(r);
    case lbsFunctionBlock:
        return (more ? QStringLiteral("function_block ") : QStringLiteral("function_block_end ")) + ElementText(r);
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        return ElementText(r);
    default:
        return QString();
    }
}

QString ParallelTop(const TCompound *t)
{
    switch (ElementStyle(t)) {
    case lbsCompound:
        return t->FDefinition;
    case lbsContact:
        return QStringLiteral("ld ") + ElementText(t);
    case lbsCoil:
        return (t->IsShortCircuitedToEnd() ? QStringLiteral("out_or_end ") : QStringLiteral("out_or ")) +
               ElementText(t);
    case lbsFunction:
        return QStringLiteral("function ") + ElementText(t);
    case lbsFunctionBlock:
        return QStringLiteral("function_block ") + ElementText(t);
    default:
        return QString();
    }
}

QString BottomCoilWord(const TCompound *b)
{
    if (b->IsShortCircuitedToEnd())
        return b->FRightFromBlock ? QStringLiteral("out_or_end ") : QStringLiteral("out_end ");
    if (b->FRightFromBlock)
        return QStringLiteral("out_or ");
    if (b->IsShortCircuitedToBegin())
        return QStringLiteral("out_ld ");
    return QStringLiteral("out_and ");
}

QString ParallelBottom(const TCompound *b)
{
    switch (ElementStyle(b)) {
    case lbsCompound:
        return b->FDefinition + QStringLiteral("@orld");
    case lbsContact:
        return QStringLiteral("or ") + ElementText(b);
    case lbsCoil:
        return BottomCoilWord(b) + ElementText(b);
    case lbsFunction:
        return QStringLiteral("function ") + ElementText(b);
    case lbsFunctionBlock:
        return QStringLiteral("function_block ") + ElementText(b);
    default:
        return QString();
    }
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

// The compound copy of a rung and its reductions.
class TReduction {
public:
    explicit TReduction(const TRung &rung)
    {
        std::unordered_map<const TLadderBlock *, TLadderBlock *> wrap;
        for (TLadderBlock *element : rung.LadderBlocks) {
            auto *compound = AsCompound(FBlocks.Add(lbsCompound));
            compound->FSimpleBlock = element;
            wrap[element] = compound;
        }
        auto map = [&](TLadderBlock *element) -> TLadderBlock * {
            auto it = wrap.find(element);
            return it == wrap.end() ? nullptr : it->second;
        };
        for (TLadderBlock *element : rung.LadderBlocks) {
            TLadderBlock *c = wrap[element];
            c->FLeftFromBlock = map(element->FLeftFromBlock);
            c->FLeftToBlock = map(element->FLeftToBlock);
            c->FRightFromBlock = map(element->FRightFromBlock);
            c->FRightToBlock = map(element->FRightToBlock);
        }
    }

    int Count() const { return FBlocks.Count(); }
    TCompound *Only() const { return AsCompound(FBlocks.Items(0)); }

    bool SolveSimpleSeries()
    {
        bool any = false;
        while (ScanOnce(&TReduction::SeriesFrom))
            any = true;
        return any;
    }

    bool SolveSimpleParallels()
    {
        bool any = false;
        while (ScanOnce(&TReduction::ParallelFrom))
            any = true;
        return any;
    }

private:
    // One scan; true when a starting block merged (the caller scans again).
    bool ScanOnce(bool (TReduction::*from)(TLadderBlock *))
    {
        for (TLadderBlock *block : FBlocks)
            AsCompound(block)->FComputed = false;
        for (int i = 0; i < FBlocks.Count(); ++i)
            if ((this->*from)(FBlocks.Items(i)))
                return true;
        return false;
    }

    TCompound *NewCompound(TLadderBlock *leftFrom, TLadderBlock *leftTo, TLadderBlock *rightFrom, TLadderBlock *rightTo,
                           const QString &definition)
    {
        auto *n = AsCompound(FBlocks.Add(lbsCompound));
        n->FLeftFromBlock = leftFrom;
        n->FLeftToBlock = leftTo;
        n->FRightFromBlock = rightFrom;
        n->FRightToBlock = rightTo;
        n->FDefinition = definition;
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
            const QString text = SeriesLeft(AsCompound(c)) + QLatin1Char('@') + SeriesRight(rc);
            TCompound *n = NewCompound(c->FLeftFromBlock, c->FLeftToBlock, r->FRightFromBlock, r->FRightToBlock, text);
            Relink(c->FLeftFromBlock, c, n, &TLadderBlock::FRightToBlock, &TLadderBlock::FLeftToBlock);
            if (c->FLeftToBlock)
                c->FLeftToBlock->FLeftFromBlock = n;
            if (r->FRightFromBlock)
                r->FRightFromBlock->FRightToBlock = n;
            Relink(r->FRightToBlock, r, n, &TLadderBlock::FLeftFromBlock, &TLadderBlock::FRightFromBlock);
            FBlocks.DeleteBlock(c);
            FBlocks.DeleteBlock(r);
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
            const QString text = ParallelTop(AsCompound(t)) + QLatin1Char('@') + ParallelBottom(AsCompound(b));
            TCompound *n = NewCompound(t->FLeftFromBlock, b->FLeftToBlock, b->FRightFromBlock, t->FRightToBlock, text);
            Relink(t->FLeftFromBlock, t, n, &TLadderBlock::FRightToBlock, &TLadderBlock::FLeftToBlock);
            if (b->FLeftToBlock)
                b->FLeftToBlock->FLeftFromBlock = n;
            if (b->FRightFromBlock)
                b->FRightFromBlock->FRightToBlock = n;
            Relink(t->FRightToBlock, t, n, &TLadderBlock::FLeftFromBlock, &TLadderBlock::FRightFromBlock);
            FBlocks.DeleteBlock(t);
            FBlocks.DeleteBlock(b);
            t = n;
            merged = true;
        }
        return merged;
    }

    TLadderBlocks FBlocks;
};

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

} // namespace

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

    TReduction reduction(rung);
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
    QString text = only->FSimpleBlock ? SingleElementText(*only->FSimpleBlock, error) : only->FDefinition;
    if (!error.isEmpty())
        return QString();
    if (!rung.FLabelName.isEmpty())
        text = QStringLiteral("LABEL ") + rung.FLabelName + QLatin1Char('@') + text;
    return text + QStringLiteral("@END_LINE@");
}

void TRungTranslator::RaiseFBCounters(const TRung &rung)
{
    for (TLadderBlock *element : rung.LadderBlocks) {
        const auto *box = dynamic_cast<const TLadderFunctionBlock *>(element);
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
    out << Format(QStringLiteral("(* line %4.4d *)"), {number});
    const QStringList pieces = text.split(QLatin1Char('@'));
    // The piece after the last "@" is dropped (the text always ends in "@").
    for (int i = 0; i + 1 < pieces.size(); ++i)
        out << pieces.at(i);
    out << QString();
    return true;
}
