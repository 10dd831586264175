// Inserting function and function-block boxes: the block chooser, the
// instance names and indexes, and the pins made from the prototype.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/LadderHelp.h"
#include "ladder/editing/OperandEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/InterfaceParameters.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/IECFunctionBlockInstances.h"
#include "model/services/NewGuid.h"
#include "model/settings/Settings.h"
#include "platform/Translate.h"

namespace {

// Not owned and not deleted here: whoever installs the chooser must set nullptr before destroying
// it.
IBlockChooser *GBlockChooser = nullptr;

// The pins of a new box in definition order; a repeated group is made once,
// at its minimum size, where its first definition stands.
void CreateConnectors(TLadderComplexBlock &box, const TAvailableBlock &prototype, bool autoEnable)
{
    const TInterfaceParameters *params = prototype.Params.get();
    if (!params)
        return;
    bool groupDone = false;
    for (int i = 0; i < params->DefinitionCount(); ++i) {
        const TParameterDefinition &definition = *params->Definition(i);
        // Without enabling, the EN and ENO pins are left out. Name and direction must both match,
        // so an output that bears the name of the EN input is still made.
        if (!autoEnable && ((definition.FDirection == dirIn && definition.FName == prototype.FEnableIn) ||
                            (definition.FDirection == dirOut && definition.FName == prototype.FEnableOut)))
            continue;
        if (!definition.FMultiple) {
            TLadderConnector *connector = box.Connectors.Add(definition.FName, QString(), definition.FDirection);
            connector->FAcceptNull = definition.FAcceptNull;
            connector->FSystemObjectType = definition.FSystemObjectType;
            continue;
        }
        if (groupDone)
            continue;
        groupDone = true;
        // The outer loop counts groups and the inner one walks the repeated definitions, so the
        // pins come out group by group. With definitions A# and B#, an FMin of 2 and an
        // FInitialIndex of 1, the pins are A1, B1, A2, B2. The number of groups is taken from the
        // first repeated definition; the later ones are handled here too, which is why groupDone
        // makes the outer walk pass over them.
        for (int k = 0; k < definition.FMin; ++k)
            for (int j = i; j < params->DefinitionCount(); ++j) {
                const TParameterDefinition &repeated = *params->Definition(j);
                if (!repeated.FMultiple)
                    continue;
                QString name = repeated.FName;
                const int hash = name.indexOf(QLatin1Char('#'));
                if (hash >= 0)
                    name.replace(hash, 1, QString::number(k + repeated.FInitialIndex));
                TLadderConnector *connector = box.Connectors.Add(name, QString(), repeated.FDirection);
                connector->FSystemObjectType = repeated.FSystemObjectType;
                connector->FIsMultiple = true;
            }
    }
}

// Block refers to the prototype itself, while the names, scope and owner are also set on the box.
// ChangeEnabling looks at the box's own enable names before the prototype's.
void TakePrototype(TLadderComplexBlock &box, TAvailableBlock &prototype)
{
    box.Name = prototype.Name;
    box.Scope = prototype.Scope;
    box.LocationName = prototype.LocationName;
    box.Block = &prototype;
    box.EnableIn = prototype.FEnableIn;
    box.EnableOut = prototype.FEnableOut;
    box.Owner = prototype.Owner;
}

} // namespace

void SetBlockChooser(IBlockChooser *chooser)
{
    GBlockChooser = chooser;
}

// A single excluded block in use is enough to refuse. Without an application to ask, or without a
// list, nothing is excluded.
bool TLadderEditing::ValidateExclusiveList(const TAvailableBlock &prototype) const
{
    TApp *app = FPou.Controller() ? FPou.Controller()->App() : nullptr;
    if (!app || !prototype.FExclusiveList)
        return true;
    for (const QString &other : *prototype.FExclusiveList)
        if (app->ExistsUsedBlock(other)) {
            FPou.Log(_("Block %1 can't be used with block %2").arg(prototype.Name, other));
            return false;
        }
    return true;
}

// Checks the position before the chooser opens, so the user is not asked to pick a block that
// could not be placed. The checks that depend on the chosen prototype follow in NewFunction and
// NewFunctionBlock, and either may still return nullptr.
TLadderBlock *TLadderEditing::NewBlock()
{
    if (IsInSupervision())
        return nullptr;
    // Open operand, comment and label edits end before the current rung and the cursor are read,
    // even if the insertion is then refused or cancelled.
    FOperand->EndEditParam();
    FRungText->EndComment();
    FRungText->EndLabel();
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return nullptr;
    // The cursor's row is read just below, so the rung has to be laid out first.
    LayOutCurrentRung();
    if (FPou.Cursor.y != 0) {
        FPou.Log(_("Functions and Function Blocks are not allowed in branches"));
        return nullptr;
    }
    if (CursorSegmentHasParallel(*rung)) {
        FPou.Log(_("This item is not allowed at this position"));
        return nullptr;
    }
    bool help = false;
    TAvailableBlock *prototype = GBlockChooser ? GBlockChooser->ChooseBlock(FPou.Block(), help) : nullptr;
    // A request for help ends the command without inserting anything, even when a block was
    // chosen.
    if (help) {
        if (prototype)
            HelpBlock(*prototype);
        return nullptr;
    }
    if (!prototype)
        return nullptr;
    // Any kind other than bkFunction is treated as a function block.
    TLadderBlock *box = prototype->Kind == bkFunction ? NewFunction(*prototype) : NewFunctionBlock(*prototype);
    FPou.SetModified(true);
    if (box)
        FOperand->StartCurrentEditBlock();
    return box;
}

void TLadderEditing::HelpBlock(const TAvailableBlock &prototype) const
{
    if (prototype.Owner == loUser)
        FPou.Log(_("User block has no help defined."));
    else if (ILadderHelp *help = LadderHelp())
        help->ShowBlockHelp(prototype);
    else
        FPou.Log(_("The help of block %1 cannot be shown: this workbench has no help pages yet.").arg(prototype.Name));
}

void TLadderEditing::Help() const
{
    // The cursor's block counts only while there is a current rung. A box without a prototype, or
    // an element that is neither box, contact nor coil, shows no help and logs nothing.
    const TLadderBlock *block = FPou.CurrentRung() ? FPou.Cursor.FLadderBlock : nullptr;
    if (!block)
        return;
    if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block)) {
        if (box->Block)
            HelpBlock(*box->Block);
    } else if (block->Style() == lbsContact || block->Style() == lbsCoil) {
        if (ILadderHelp *help = LadderHelp())
            help->ShowContactHelp();
        else
            FPou.Log(_("The help of contacts and coils cannot be shown: this workbench has no help pages yet."));
    }
}

// The exclusion check comes before NewLadderBlock, so a refusal leaves the rung as it was. The
// cast relies on lbsFunction making a TLadderComplexBlock. Unlike function blocks, a function gets
// its enable pins without regard to FAutoEnable or the settings.
TLadderBlock *TLadderEditing::NewFunction(TAvailableBlock &prototype)
{
    if (!ValidateExclusiveList(prototype))
        return nullptr;
    auto *box = static_cast<TLadderComplexBlock *>(NewLadderBlock(lbsFunction));
    if (!box)
        return nullptr;
    FPou.SetModified(true);
    TakePrototype(*box, prototype);
    box->AutoEnable = true;
    CreateConnectors(*box, prototype, true);
    FinishBox(*box);
    return box;
}

// Settles the name, the index and the enabling before NewLadderBlock, so that a refusal leaves
// neither a box in the rung nor an entry among the instances.
TLadderBlock *TLadderEditing::NewFunctionBlock(TAvailableBlock &prototype)
{
    if (IsProgrammingOnline())
        return nullptr;
    if (FPou.Kind() == kinFunction) {
        FPou.Log(_("It's not allowed to use Function Blocks inside a Funcion."));
        return nullptr;
    }
    if (FPou.Kind() == kinFunctionBlock) {
        FPou.Log(_("It's not allowed to use FBs instances inside a FB prototype."));
        return nullptr;
    }
    if (!ValidateExclusiveList(prototype))
        return nullptr;
    QString instanceName;
    int instanceIndex = -1;
    // An instance of a user block is known by its name alone and keeps the index -1. One of a
    // library block also takes a number from the application, and is possible only in a program.
    if (prototype.Owner == loUser)
        instanceName = FPou.GetNextFreeInstanceName(prototype.Name);
    else if (FPou.Kind() == kinProgram) {
        TApp *app = FPou.Controller() ? FPou.Controller()->App() : nullptr;
        instanceIndex = app ? app->NextFreeFunctionBlockInstance(&prototype) : -1;
        if (instanceIndex < 0) {
            QString names;
            if (TAvailableBlocks *blocks = AvailableBlocks())
                blocks->GetBlocksNameOfMaximumId(prototype.FMaximumId, names);
            FPou.Log(_("Allowed up to %1 %2").arg(prototype.FMaximum).arg(names));
            return nullptr;
        }
        // An instance of a prototype TON with index 3 is called TON_3. If the POU already has that
        // name, a free one is taken instead, but the index stays 3.
        instanceName = prototype.Name + QLatin1Char('_') + QString::number(instanceIndex);
        if (FPou.HasInstanceNamed(instanceName))
            instanceName = FPou.GetNextFreeInstanceName(prototype.Name);
    } else
        return nullptr;
    // laeAuto forces the enable pins on; laeUserChoice follows the ladder setting, where 0 means
    // on; any other value leaves them out.
    const bool autoEnable = prototype.FAutoEnable == laeAuto ||
                            (prototype.FAutoEnable == laeUserChoice && Settings().ladderEditor.ladderEnabling == 0);
    auto *box = static_cast<TLadderFunctionBlock *>(NewLadderBlock(lbsFunctionBlock));
    if (!box)
        return nullptr;
    FPou.SetModified(true);
    TakePrototype(*box, prototype);
    box->AutoEnable = autoEnable;
    box->MaximumId = prototype.FMaximumId;
    box->InstanceIndex = instanceIndex;
    box->InstanceName = instanceName;
    box->Guid = NewGuidText();
    CreateConnectors(*box, prototype, autoEnable);
    // The instance is entered with the same name, Guid and index as the box, so the two must be
    // kept in step. This comes before ShowFBVariables, which would otherwise run without the new
    // entry.
    if (TIECFunctionBlockInstances *instances = FPou.FBInstances())
        instances->Add(instanceName, prototype.Name, box->Guid, QString(), instanceIndex);
    FPou.ShowFBVariables();
    FinishBox(*box);
    return box;
}

// Run this after the pins are complete, both for a new box and for one whose pins changed. Width
// and height are refreshed first, then the positions in the rung are invalidated because they rest
// on the old size. The scroll correction follows, and Changed comes last so that the repaint finds
// all of it done.
void TLadderEditing::FinishBox(TLadderComplexBlock &box)
{
    const TLadderLayout &layout = FEditor.Layout();
    layout.RefreshBlockWidth(box);
    layout.RefreshFunctionHeight(box);
    if (TRung *rung = FPou.CurrentRung())
        rung->InvalidateBlocksPositions();
    CorrectHorizontalScrollRight();
    Changed(true);
}
