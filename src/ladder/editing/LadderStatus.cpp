/*
 * Builds the status bar texts for the element under the cursor. RefreshStatusBar picks an operand
 * by the kind of element, for a box through ShownPin, and VariableText and PinDescription turn
 * operand and pin into text. The browsing state lives in the POU and outlasts the call: ShownPin
 * compares the box with the element recorded last time, so the new one is recorded only at the
 * end.
 */
#include "ladder/editing/LadderStatus.h"

#include "ladder/editing/LadderEditing.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/library/AvailableBlock.h"
#include "model/library/InterfaceParameters.h"
#include "platform/Translate.h"

namespace {

const QString Separator = QStringLiteral(" : ");

// The pin a box shows: the edited one while the operand editor is open,
// else the browsing position (the next one with `advance`).
int ShownPin(TPOULadder &pou, const TLadderComplexBlock &box, bool advance)
{
    const int count = box.Connectors.Count();
    if (pou.FIsEditingParam)
        return pou.IndexEditParam >= 0 && pou.IndexEditParam < count ? pou.IndexEditParam : 0;
    // A reference, so browsing changes the position kept in the POU. With three pins, advancing
    // goes 0, 1, 2 and back to 0; a different box starts at 0. A box without pins also gives 0,
    // which is why the caller checks the range.
    int &index = pou.FLastBlockCommentIndex;
    if (&box != pou.FLastBlockComment)
        index = 0;
    else if (advance)
        index = index + 1 >= count ? 0 : index + 1;
    else if (index >= count)
        index = 0;
    // A function block's instance name has no pin to show.
    return box.Style() == lbsFunctionBlock && index < 0 ? -1 : index;
}

QString PinDescription(const TLadderComplexBlock &box, int index)
{
    // A function is asked for the definition of the pin, while a function block uses the pin
    // number as index into its parameters. Without a definition the text is empty.
    if (box.Style() == lbsFunction) {
        const TParameterDefinition *definition = box.GetDefinition(index);
        return definition ? definition->FDescription : QString();
    }
    const TInterfaceParameters *params = box.Block ? box.Block->Params.get() : nullptr;
    if (!params || index < 0 || index >= params->DefinitionCount())
        return {};
    return params->Definition(index)->FDescription;
}

QString VariableText(const TPOULadder &pou, const QString &operand)
{
    const TIECReference *reference = pou.FindVariableReference(operand);
    if (!reference) {
        if (!operand.isEmpty() && operand != QLatin1String("????") && !operand.contains(QLatin1Char('#')))
            return operand + Separator + _("Not identified");
        return {};
    }
    const QString type = reference->DataType() ? reference->DataType()->ToString() : _("No DataType");
    const auto *global = dynamic_cast<const TIECGlobalVariable *>(reference);
    if (!global)
        return operand + Separator + type + Separator + reference->Description;
    // The low 16 bits as four hexadecimal digits: 0x1A becomes 001A.
    const QString address = QStringLiteral("%1").arg(global->IOAddress() & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
    QStringList parts{global->IECName, address};
    if (!global->Name().isEmpty() && global->Name().compare(global->IECName, Qt::CaseInsensitive) != 0)
        parts << global->Name();
    parts << type << global->Description;
    return parts.join(Separator);
}

} // namespace

TLadderStatusTexts RefreshStatusBar(TPOULadder &pou, bool advance)
{
    TLadderStatusTexts texts;
    texts.Mode = EditModeText();
    TLadderBlock *block = pou.CurrentRung() ? pou.Cursor.FLadderBlock : nullptr;
    // Only the mode is filled in, and the recorded element and pin stay for the next call.
    if (!block)
        return texts;
    QString operand;
    switch (block->Style()) {
    case lbsContact:
    case lbsCoil:
        operand = static_cast<const TLadderSimpleBlock *>(block)->Variable;
        pou.FLastBlockCommentIndex = 0;
        break;
    case lbsFunction:
    case lbsFunctionBlock: {
        const auto &box = static_cast<const TLadderComplexBlock &>(*block);
        const int pin = ShownPin(pou, box, advance);
        if (pin >= 0 && pin < box.Connectors.Count()) {
            operand = box.Connectors.Items(pin)->FVarName;
            texts.Description = PinDescription(box, pin);
        }
        break;
    }
    case lbsNode:
        pou.FLastBlockCommentIndex = 0;
        break;
    default:
        break;
    }
    texts.Variable = VariableText(pou, operand);
    pou.FLastBlockComment = block;
    return texts;
}

QString EditModeText()
{
    return LadderEditMode() == lemOveright ? _("Overwrite") : _("Insert");
}
