/*
 * Turns the editor's cursor, or a given element, into the operands that the online commands work
 * on, and opens the called POU of a box for inspection. The operand functions only look things up
 * and report a missing variable through an empty name, a null pointer or an empty list. GoInside
 * also acts: it resolves the box to a POU, asks the workbench for the compiled instance, selects
 * it and then shows the editor.
 */
#include "ladder/pou/LadderOnline.h"

#include "comm/supervision/Tag.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderConnector.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/UsedVariables.h"
#include "model/pou/ControllerHost.h"
#include "platform/Format.h"
#include "platform/Translate.h"

namespace {

ILadderOnline *GLadderOnline = nullptr;

const TLadderSimpleBlock *SimpleUnderCursor(const TPOULadder &pou)
{
    // Without a current rung the cursor's element is not looked at. The cast gives null for a box,
    // which the callers treat as no operand.
    return pou.CurrentRung() ? dynamic_cast<const TLadderSimpleBlock *>(pou.Cursor.FLadderBlock) : nullptr;
}

} // namespace

void SetLadderOnline(ILadderOnline *online)
{
    GLadderOnline = online;
}

ILadderOnline *LadderOnline()
{
    return GLadderOnline;
}

TOnlineOperand ForceOperand(const TPOULadder &pou)
{
    TOnlineOperand operand;
    if (const TLadderSimpleBlock *simple = SimpleUnderCursor(pou))
        operand.Name = simple->Variable;
    TGlobalDataBlock *globals = pou.Controller() ? pou.Controller()->GlobalDB() : nullptr;
    // The global data is asked first here, while SetValueOperand asks the POU first. A name found
    // in both places therefore gets the global scope for forcing and the POU's scope for setting a
    // value.
    const bool global = globals && !operand.Name.isEmpty() && globals->FindVariable(operand.Name);
    operand.Scope = global ? nullptr : const_cast<TPOULadder *>(&pou);
    return operand;
}

TOnlineOperand SetValueOperand(const TPOULadder &pou, const TLadderConnector *current)
{
    TOnlineOperand operand;
    if (const TLadderSimpleBlock *simple = SimpleUnderCursor(pou))
        operand.Name = simple->Variable;
    else if (current && pou.CurrentRung() && dynamic_cast<const TLadderComplexBlock *>(pou.Cursor.FLadderBlock))
        operand.Name = current->FVarName;
    // With an empty name the scope stays global, unlike in ForceOperand, where it falls back to
    // the POU.
    const bool own = !operand.Name.isEmpty() && pou.FindVariable(operand.Name);
    operand.Scope = own ? const_cast<TPOULadder *>(&pou) : nullptr;
    return operand;
}

TForcedOperand ForcedOperand(const TPOULadder &pou)
{
    TForcedOperand operand;
    const TLadderSimpleBlock *simple = SimpleUnderCursor(pou);
    if (!simple)
        return operand;
    operand.Name = simple->Variable;
    operand.Reference = pou.FindVariableReference(operand.Name);
    // The name is kept even when it resolves to nothing, so the caller can tell an unknown operand
    // from an element that has none.
    if (!operand.Reference)
        return operand;
    if (dynamic_cast<const TIECGlobalVariable *>(operand.Reference)) {
        operand.Location = QStringLiteral("GlobalDataBlock");
        return operand;
    }
    operand.Pou = const_cast<TPOULadder *>(&pou);
    if (pou.Kind() == kinFunctionBlock)
        operand.Location = _("FB") + QLatin1Char(' ') + pou.Name();
    else if (pou.Kind() == kinProgram)
        operand.Location = _("Program") + QLatin1Char(' ') + pou.Name();
    else
        operand.Location = _("Non-preemptive");
    return operand;
}

std::vector<TWatchOperand> WatchOperands(const TPOULadder &pou, const TLadderBlock *block)
{
    QStringList names;
    if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block))
        names << simple->Variable;
    else if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block))
        for (int i = 0; i < box->Connectors.Count(); ++i)
            names << box->Connectors.Items(i)->FVarName;
    std::vector<TWatchOperand> operands;
    // Empty pins are dropped before the look-up. A name used on two pins gives two entries, as
    // duplicates are not merged.
    for (const QString &name : names)
        if (const TIECReference *reference = name.isEmpty() ? nullptr : pou.FindVariableReference(name);
            IsGlobalReference(reference))
            operands.push_back({name, reference});
    return operands;
}

TTag *ViewStyleTag(const TPOULadder &pou, const TLadderConnector *current)
{
    if (!current || !current->FTag || current->FVarName.isEmpty())
        return nullptr;
    const TIECReference *reference = pou.FindVariableReference(current->FVarName);
    const TIECDataType *type = reference ? reference->DataType() : nullptr;
    // The elementary type is read only once the kind is known to be elementary; unresolved names
    // and other kinds of type have no style to choose.
    if (!type || type->Kind != dtkElementary)
        return nullptr;
    switch (type->ElementaryDataType()) {
    case edtInt:
    case edtUint:
    case edtUDInt:
    case edtWord:
    case edtDWord:
        return current->FTag;
    default:
        return nullptr;
    }
}

QString GoInside(TPOULadder &pou, ILadderOnline &online)
{
    const auto *box = pou.CurrentRung() ? dynamic_cast<const TLadderComplexBlock *>(pou.Cursor.FLadderBlock) : nullptr;
    if (!box)
        return _("Selected block is not a user defined Function or Function Block.");
    if (box->Owner != loUser)
        return _("System blocks can't be inspected.");
    TPOU *called = pou.Controller() ? pou.Controller()->App()->Find(box->Name) : nullptr;
    if (!called)
        return _("Prototype for selected block was not found");
    const auto *instance = dynamic_cast<const TLadderFunctionBlock *>(box);
    // Each function-block box has an instance of its own, so its own GUID is the key. A function
    // has no such instance and is found by the GUID of its POU.
    const QString key = instance ? instance->Guid : called->Guid();
    int fatIndex = 0;
    uint32_t dataBlock = 0;
    if (!online.FindInstance(pou, key, fatIndex, dataBlock))
        return Format(_("Could not find compiled information for instance #%s.\r\nIf some modification was made "
                        "after last compilation, it's necessary to compile the project again."),
                      {key});
    // The instance is selected before the editor is shown, so the editor comes up with the data
    // block already chosen.
    online.Inspect(*called, dataBlock);
    called->Show();
    return {};
}
