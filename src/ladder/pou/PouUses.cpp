/*
 * Answers questions about what the rungs use, by walking their elements without changing them. One
 * function lists the operands of a single element; the other counts the boxes across an
 * application that carry a POU's name. Names are compared without regard to case.
 */
#include "ladder/pou/PouUses.h"

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"

namespace {

bool SameName(const QString &operand, const QString &name)
{
    return operand.compare(name, Qt::CaseInsensitive) == 0;
}

int BoxCalls(const TPOULadder &pou, const QString &blockName)
{
    int count = 0;
    for (int r = 0; r < pou.Rungs.Count(); ++r)
        for (const TLadderBlock *element : pou.Rungs.Items(r)->LadderBlocks)
            if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(element))
                count += SameName(box->Name, blockName) ? 1 : 0;
    return count;
}

} // namespace

// Empty operands are included, so a box gives one entry per pin, in pin order; an element that is
// neither simple nor a box gives an empty list.
QStringList ElementOperands(const TLadderBlock &element)
{
    QStringList operands;
    if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(&element))
        operands << simple->Variable;
    else if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(&element))
        for (int c = 0; c < box->Connectors.Count(); ++c)
            operands << box->Connectors.Items(c)->FVarName;
    return operands;
}

int CountCallsOf(const TApp &app, const TPOU &pou)
{
    int count = 0;
    // POUs that aren't ladder fail the cast and are skipped; the POU itself is left out by
    // address, so its calls to itself don't count.
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (const auto *ladder = dynamic_cast<const TPOULadder *>(app.GetItem(i)); ladder && ladder != &pou)
            count += BoxCalls(*ladder, pou.Name());
    return count;
}
