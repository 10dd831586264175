// Changing a box in place: its number of repeated parameters, its EN/ENO
// pins and its pins rebuilt from a changed prototype; and the style of the
// contact or coil under the cursor.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/MultipleParametersDialog.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/library/AvailableBlock.h"
#include "platform/Translate.h"

#include <QStringList>
#include <algorithm>

namespace {

// Keeps the order of the definitions; the number found is the size of one repeated group. The
// pointers lead into the prototype's parameters and are valid only as long as those are.
std::vector<const TParameterDefinition *> RepeatedDefinitions(const TAvailableBlock &prototype)
{
    std::vector<const TParameterDefinition *> repeated;
    for (int i = 0; prototype.Params && i < prototype.Params->DefinitionCount(); ++i)
        if (prototype.Params->Definition(i)->FMultiple)
            repeated.push_back(prototype.Params->Definition(i));
    return repeated;
}

// Counts pins, not groups: the caller divides by the group size.
int RepeatedConnectorCount(const TLadderConnectors &connectors)
{
    int count = 0;
    for (int i = 0; i < connectors.Count(); ++i)
        count += connectors.Items(i)->FIsMultiple ? 1 : 0;
    return count;
}

// The connector of that name and direction, or -1.
int PinIndex(const TLadderConnectors &connectors, const QString &name, TIECDirection direction)
{
    // Both parts must match, so an input and an output of the same name are told apart.
    for (int i = 0; i < connectors.Count(); ++i)
        if (connectors.Items(i)->FParamName == name && connectors.Items(i)->FParamDirection == direction)
            return i;
    return -1;
}

// The name of an enable pin: the box's own, else the prototype's, else the
// definition standing at `position`.
QString EnableName(const QString &own, const QString &prototypes, const TAvailableBlock &prototype, int position)
{
    if (!own.isEmpty())
        return own;
    if (!prototypes.isEmpty())
        return prototypes;
    const TInterfaceParameters *params = prototype.Params.get();
    // A position outside the definitions gives an empty name instead of reading past them.
    return params && position >= 0 && position < params->DefinitionCount() ? params->Definition(position)->FName
                                                                           : QString();
}

} // namespace

// Gives nullptr without a current rung, whatever the cursor still holds, and also when the element
// there is a contact, a coil or anything else that is not a box.
TLadderComplexBlock *TLadderEditing::BoxAtCursor() const
{
    return FPou.CurrentRung() ? dynamic_cast<TLadderComplexBlock *>(FPou.Cursor.FLadderBlock) : nullptr;
}

void TLadderEditing::ConnectorsChanged(TLadderComplexBlock &box)
{
    // The pins the window or an open edit pointed at may be gone.
    FCurrentConnector = nullptr;
    // An index into the old pins could now mean another pin, so it is dropped, and the comment
    // index of this box goes back to the first. FinishBox then measures the box with its new pins.
    FPou.IndexEditParam = -1;
    if (FPou.FLastBlockComment == &box)
        FPou.FLastBlockCommentIndex = 0;
    FinishBox(box);
}

// Works in whole groups, one pin for each repeated definition, so that the pins of a group are
// added and removed together. Without a repeated definition or an installed dialog the pins stay
// as they are.
void TLadderEditing::ManageMultipleParameters()
{
    TLadderComplexBlock *box = BoxAtCursor();
    if (!box || !box->Block)
        return;
    const TAvailableBlock &prototype = *box->Block;
    const std::vector<const TParameterDefinition *> repeated = RepeatedDefinitions(prototype);
    IMultipleParametersDialog *dialog = MultipleParametersDialog();
    if (!repeated.empty() && dialog) {
        const int groupSize = int(repeated.size());
        TMultipleParametersRequest request;
        request.Block = &prototype;
        request.FunctionType = prototype.Name;
        QStringList descriptions;
        for (const TParameterDefinition *definition : repeated)
            descriptions << definition->FDescription;
        request.ParameterDescription = descriptions.join(QStringLiteral(" \\ "));
        // The bounds come from the last repeated definition and are counted in groups, like the
        // quantity asked for.
        request.Min = repeated.back()->FMin;
        request.Max = repeated.back()->FMax;
        // Six repeated pins with two repeated definitions make a quantity of 3.
        request.ActualQuantity = RepeatedConnectorCount(box->Connectors) / groupSize;
        const TMultipleParametersAnswer answer = dialog->AskQuantity(request);
        const int desired = answer.DesiredQuantity;
        // The dialog checks the bounds; an answer outside them changes nothing.
        if (answer.Accepted && desired != request.ActualQuantity && desired >= request.Min && desired <= request.Max) {
            // Only the difference is applied, so the groups that remain keep their pins. From 3
            // groups, an answer of 5 adds one group twice, and an answer of 2 deletes one group in
            // a single call.
            for (int i = request.ActualQuantity; i < desired; ++i)
                box->Connectors.AddMultiple(prototype, QString(), groupSize);
            if (desired < request.ActualQuantity)
                box->Connectors.DeleteMultiple(request.ActualQuantity - desired, groupSize);
            ConnectorsChanged(*box);
        }
    }
    FPou.SetModified(true);
}

// Toggles between the two states: AutoEnable tells which one the box is in, and is flipped only
// after the pins were changed to match.
void TLadderEditing::ChangeEnabling()
{
    TLadderComplexBlock *box = BoxAtCursor();
    // Only a block that leaves EN/ENO to the user may lose or gain them.
    if (!box || box->Style() != lbsFunctionBlock || !box->Block || box->Block->FAutoEnable != laeUserChoice)
        return;
    const TAvailableBlock &prototype = *box->Block;
    const int inputs = prototype.Params ? prototype.Params->GetParamDefCount(dirIn) : 0;
    // The position is the last resort for a missing name: EN is looked for at the first
    // definition, and ENO at the one after the inputs. With 3 input definitions that is index 3.
    const QString enableIn = EnableName(box->EnableIn, prototype.FEnableIn, prototype, 0);
    const QString enableOut = EnableName(box->EnableOut, prototype.FEnableOut, prototype, inputs);
    TLadderConnectors &connectors = box->Connectors;
    if (box->AutoEnable) {
        // Found by name: a box that no longer matches its prototype may
        // hold its pins elsewhere, or not at all.
        if (const int en = PinIndex(connectors, enableIn, dirIn); en >= 0)
            connectors.DeleteConnector(connectors.Items(en));
        if (const int eno = PinIndex(connectors, enableOut, dirOut); eno >= 0)
            connectors.DeleteConnector(connectors.Items(eno));
    } else {
        // A pin that is already there is kept and not added twice. Add appends at the end, so a
        // new EN has to be moved to the front.
        if (PinIndex(connectors, enableIn, dirIn) < 0) {
            connectors.Add(enableIn, QString(), dirIn);
            connectors.Move(connectors.Count() - 1, 0);
        }
        if (PinIndex(connectors, enableOut, dirOut) < 0) {
            connectors.Add(enableOut, QString(), dirOut);
            // ENO goes right after the inputs. With 3 input definitions, EN among them, and 2
            // other outputs, it is appended at index 5 and moved to 3. The minimum keeps the
            // target within the list when the box has fewer pins than its prototype defines.
            connectors.Move(connectors.Count() - 1, std::min(inputs, connectors.Count() - 1));
        }
    }
    box->AutoEnable = !box->AutoEnable;
    ConnectorsChanged(*box);
}

void TLadderEditing::AdjustInstanceToPrototype()
{
    TLadderComplexBlock *box = BoxAtCursor();
    if (!box)
        return;
    // The old pins may be gone after this call, so nothing may use FCurrentConnector or
    // IndexEditParam until ConnectorsChanged has reset them.
    box->AdjustInstanceToPrototype();
    ConnectorsChanged(*box);
}

void TLadderEditing::SetContactStyle(TIECContactStyle style)
{
    TRung *rung = FPou.CurrentRung();
    auto *contact = rung ? dynamic_cast<TLadderContact *>(FPou.Cursor.FLadderBlock) : nullptr;
    if (!contact)
        return;
    const bool transition = style == csPositiveTransitionContact || style == csNegativeTransitionContact;
    // The position is checked only for the two transition styles; open and closed contacts may be
    // set in any row. The segments are parsed first, and the row is looked at only if they show no
    // parallel.
    if (transition && (CursorSegmentHasParallel(*rung) || FPou.Cursor.y != 0)) {
        FPou.Log(_("Just Open and Closed contacts are allowed in parallel branches."));
        return;
    }
    // The style is changed on the existing contact, so its place in the rung and the links to its
    // neighbours stay untouched.
    contact->ContactStyle = style;
    Changed(true);
}

// No position check is needed here: the coil already stands in the rung and only its style
// changes. Without a coil under the cursor nothing happens, and the POU is not marked as modified.
void TLadderEditing::SetCoilStyle(TIECCoilStyle style)
{
    auto *coil = FPou.CurrentRung() ? dynamic_cast<TLadderCoil *>(FPou.Cursor.FLadderBlock) : nullptr;
    if (!coil)
        return;
    coil->CoilStyle = style;
    Changed(true);
}
