// Replacing variables and contact styles in the rungs.
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/IECGlobalVariable.h"

namespace {

// The names a replacement compares the operands with, lower-cased: the
// global variable's name and direct address, or the origin alone.
struct TReplacedNames {
    // Both names are stored lower-cased, so Equal needs an operand lower-cased by its caller,
    // while ReplacePart lower-cases a copy itself.
    QString N1;
    QString N2;

    TReplacedNames(const QString &origin, const TIECReference *global)
    {
        // Without a global variable N2 stays empty and can't match, so just the origin is
        // compared.
        if (!global) {
            N1 = origin.toLower();
            return;
        }
        N1 = global->Name().toLower();
        // A reference of another type has no address to offer, which leaves its name as the one
        // thing that can match.
        if (const auto *variable = dynamic_cast<const TIECGlobalVariable *>(global))
            N2 = variable->IECName.toLower();
    }

    // Whole operand; an empty name never matches.
    bool Equal(const QString &lower) const { return (!N1.isEmpty() && lower == N1) || (!N2.isEmpty() && lower == N2); }

    // Replaces the first occurrence of the name, or else of the address,
    // in the operand as written; false when neither occurs.
    bool ReplacePart(QString &operand, const QString &target) const
    {
        // The search runs on a lower-cased copy, but the position found is applied to the operand
        // as written, so the rest of the operand keeps its case. With N1 "motor" and target
        // "Pump", "Motor.Speed" becomes "Pump.Speed".
        const QString lower = operand.toLower();
        for (const QString *name : {&N1, &N2}) {
            const qsizetype at = name->isEmpty() ? -1 : lower.indexOf(*name);
            if (at >= 0) {
                operand.replace(at, name->size(), target);
                return true;
            }
        }
        return false;
    }
};

} // namespace

// Hands every non-empty operand to the visitor by reference, with its zero-based rung index, so
// the visitor can rewrite it in place. The visitor must return true exactly when it changed the
// operand, because that result decides whether the rung's widths are refreshed and what the caller
// gets back.
template <class Visit> bool TPOULadder::ForEachOperand(Visit visit)
{
    bool changed = false;
    for (int r = 0; r < Rungs.Count(); ++r) {
        TRung *rung = Rungs.Items(r);
        bool rungChanged = false;
        for (TLadderBlock *element : rung->LadderBlocks) {
            // The |= doesn't short-circuit, so the visitor still runs for the later operands of a
            // rung once one has changed; the && keeps empty operands away from it.
            if (auto *simple = dynamic_cast<TLadderSimpleBlock *>(element))
                rungChanged |= !simple->Variable.isEmpty() && visit(simple->Variable, r);
            else if (auto *box = dynamic_cast<TLadderComplexBlock *>(element))
                for (int c = 0; c < box->Connectors.Count(); ++c) {
                    QString &operand = box->Connectors.Items(c)->FVarName;
                    rungChanged |= !operand.isEmpty() && visit(operand, r);
                }
        }
        // The new operands have other widths.
        rung->FMustRefreshBlocksWidth |= rungChanged;
        changed |= rungChanged;
    }
    return changed;
}

// With wholeWord the target takes the place of the entire operand; otherwise it replaces just the
// part that matched. The check for a hiding local applies to whole words alone, since a partial
// text needn't be a variable's name.
void TPOULadder::ReplaceVariable(const QString &origin, const QString &target, bool wholeWord,
                                 TIECReference *globalVariable, TReplaceVariableStyle style, const TReplaceLog &log)
{
    // A local of that name hides the global variable in this POU.
    if (wholeWord && style != rvsLocal && FindLocalVariable(origin))
        return;
    const TReplacedNames names(origin, globalVariable);
    const bool changed = ForEachOperand([&](QString &operand, int rung) {
        // ReplacePart has already rewritten the operand when it returns true, whereas Equal only
        // compares, which is why the assignment below is limited to whole words.
        const bool replaced = wholeWord ? names.Equal(operand.toLower()) : names.ReplacePart(operand, target);
        if (!replaced)
            return false;
        if (wholeWord)
            operand = target;
        SetModified(true);
        // The log counts rungs from 1 and is called once per replaced operand, so a rung with two
        // matches is logged twice.
        if (log)
            log(Name(), rung + 1);
        return true;
    });
    if (changed)
        Repaint();
}

// Contacts are matched on their whole operand, by name or by address; their variable stays as it
// is and only the style can change.
void TPOULadder::ReplaceContactStyle(const QString &variable, const TContactStyleSwaps &swaps,
                                     TIECReference *globalVariable, TReplaceVariableStyle style, const TReplaceLog &log)
{
    if (style != rvsLocal && FindLocalVariable(variable))
        return;
    const TReplacedNames names(variable, globalVariable);
    bool matched = false;
    for (int r = 0; r < Rungs.Count(); ++r)
        for (TLadderBlock *element : Rungs.Items(r)->LadderBlocks) {
            // The style is tested before the static_cast, so coils, boxes and other elements give
            // a null pointer and are skipped.
            auto *contact = element->Style() == lbsContact ? static_cast<TLadderContact *>(element) : nullptr;
            if (!contact || contact->Variable.isEmpty() || !names.Equal(contact->Variable.toLower()))
                continue;
            SetModified(true);
            matched = true;
            TIECContactStyle &s = contact->ContactStyle;
            // The else-if chain makes at most one swap per contact: with both OpenToClosed and
            // ClosedToOpen set, an open contact becomes closed and isn't turned back by the next
            // branch.
            if (s == csOpenContact && swaps.OpenToClosed)
                s = csClosedContact;
            else if (s == csClosedContact && swaps.ClosedToOpen)
                s = csOpenContact;
            else if (s == csPositiveTransitionContact && swaps.PositiveToNegative)
                s = csNegativeTransitionContact;
            else if (s == csNegativeTransitionContact && swaps.NegativeToPositive)
                s = csPositiveTransitionContact;
            if (log)
                log(Name(), r + 1);
        }
    if (matched)
        Repaint();
}

void TPOULadder::RenameVariable(const QString &oldName, const QString &newName)
{
    // The base class does its own part of the renaming first; the rungs follow here.
    TPOU::RenameVariable(oldName, newName);
    const bool renamed = ForEachOperand([&](QString &operand, int) {
        // Operands are compared whole and with their case, unlike in the replacements above, so
        // "Old.Member" isn't touched when "Old" is renamed.
        if (operand != oldName)
            return false;
        operand = newName;
        return true;
    });
    if (!renamed)
        return;
    SetModified(true);
    Repaint();
}
