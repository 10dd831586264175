/*
 * Ties the operands in the visible rungs to supervision tags and reads their values back for
 * drawing. A refresh first clears the old tags, then walks down from the reference rung to the
 * bottom of the window, storing a tag in each contact, coil or pin and listing it in the POU. The
 * drawing later asks TOperandTagValues, which reads just those stored tags.
 */
#include "ladder/pou/VisibleVariables.h"

#include "comm/supervision/Tag.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderConnector.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/VisibleTags.h"

namespace {

// Gives null for an empty operand, an unknown variable or a refused tag; only a real tag is added
// to the POU's list.
TTag *Register(TPOULadder &pou, const QString &operand, IVisibleTags &tags)
{
    if (operand.isEmpty())
        return nullptr;
    TIECReference *reference = pou.FindVariableReference(operand);
    TTag *tag = reference ? tags.AddTag(reference) : nullptr;
    if (tag)
        pou.AddVisibleVariable(tag);
    return tag;
}

template <typename Visit> void ForEachOperand(TRung &rung, Visit visit)
{
    for (TLadderBlock *block : rung.LadderBlocks) {
        if (auto *simple = dynamic_cast<TLadderSimpleBlock *>(block))
            visit(simple->Variable, simple->FTag);
        else if (auto *box = dynamic_cast<TLadderComplexBlock *>(block))
            for (int i = 0; i < box->Connectors.Count(); ++i)
                visit(box->Connectors.Items(i)->FVarName, box->Connectors.Items(i)->FTag);
    }
}

// Every element and pin of the POU forgets its tag (they went with the
// supervision, or the rungs left the view).
void ClearOperandTags(TPOULadder &pou)
{
    for (int i = 0; i < pou.Rungs.Count(); ++i)
        ForEachOperand(*pou.Rungs.Items(i), [](const QString &, TTag *&tag) { tag = nullptr; });
}

} // namespace

void RefreshRungVisibleVariables(TPOULadder &pou, TRung &rung, IVisibleTags &tags)
{
    // The result is assigned even when null, so an operand that no longer resolves loses its
    // earlier tag.
    ForEachOperand(rung, [&](const QString &operand, TTag *&tag) { tag = Register(pou, operand, tags); });
}

void TPOULadder::ClearVisibleVariables()
{
    TPOU::ClearVisibleVariables();
    ClearOperandTags(*this);
}

void TPOULadder::RefreshVisibleVariables(IVisibleTags &tags)
{
    // Clearing comes before the early return, so no element keeps an old tag when there is nothing
    // to register.
    ClearVisibleVariables();
    if (Rungs.Count() == 0 || !FReferenceRung || !Controller() || !tags.Built(*this))
        return;
    // Starts at the reference rung's row, which is negative when that rung begins above the
    // window.
    int row = RlPosition;
    for (int i = Rungs.IndexOf(FReferenceRung); i >= 0 && i < Rungs.Count(); ++i) {
        TRung *rung = Rungs.Items(i);
        RefreshRungVisibleVariables(*this, *rung, tags);
        row += rung->Height + 2;
        // Tested after the rung was registered, so a rung cut off by the window's lower edge still
        // gets its tags; the loop stops once the next one would start below it.
        if (WindowHeight < row * Stepy + Initialy)
            break;
    }
}

bool TOperandTagValues::ValueText(const TLadderSimpleBlock &block, QString &text) const
{
    if (!block.FTag)
        return false;
    text = block.FTag->ToString();
    return true;
}

bool TOperandTagValues::ValueText(const TLadderConnector &connector, QString &text) const
{
    if (!connector.FTag)
        return false;
    text = connector.FTag->ToString();
    return true;
}
