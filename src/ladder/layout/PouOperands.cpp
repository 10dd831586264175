/*
 * Decides which text an operand shows and in which colour, by trying its possible meanings in a
 * fixed order. A pin that wants a system object is settled first and goes no further; then come
 * variables, null and empty texts, and numeric literals. Whatever matches none of these keeps its
 * text and gets the error colour. The address or name style changes only the text of variables.
 */
#include "ladder/layout/PouOperands.h"

#include "ladder/elements/LadderConnector.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECReferences.h"
#include "model/iec/Literals.h"
#include "model/pou/POU.h"

namespace {

// The direct address of a global variable, of a member of a global
// structure, or of an element of a global array; empty for others.
QString DirectAddress(const TIECReference &reference)
{
    if (const auto *global = dynamic_cast<const TIECGlobalVariable *>(&reference))
        return global->IECName;
    // A reference without a parent ends here too, since a dynamic_cast of a null pointer gives
    // null.
    const auto *parent = dynamic_cast<const TIECGlobalVariable *>(reference.Parent());
    if (!parent)
        return {};
    if (reference.Parent()->IsStructure())
        return parent->IECName + '.' + reference.Name();
    const TIECReferences &members = parent->Members();
    // The element is found by identity and its position shifted by the array's first index: the
    // third member of an array starting at 1 gives [3].
    for (int i = 0; i < members.Count(); ++i)
        if (members.GetItem(i) == &reference)
            return parent->IECName + '[' + QString::number(i + parent->FirstIndex()) + ']';
    return {};
}

} // namespace

TOperandDisplay TPouOperands::Display(const QString &text, const TLadderConnector *connector) const
{
    if (connector && connector->FSystemObjectType != sobjNone) {
        // For a CAN network the search result itself is ignored; the object counts as missing
        // while the network number stays negative.
        int network = -1;
        const bool missing = connector->FSystemObjectType == sobjCanNetwork
                                 ? (FPou.FindSystemObject(text, sobjCanNetwork, &network), network < 0)
                                 : !FPou.FindSystemObject(text, connector->FSystemObjectType);
        return {text, missing ? TOperandColor::Error : TOperandColor::Standard};
    }
    if (const TIECReference *reference = FPou.FindVariableReference(text)) {
        // A constant is an error only on an output pin. Without a connector, as for a coil,
        // nothing counts as written here.
        const bool written = connector && connector->FParamDirection == dirOut;
        TOperandDisplay shown{text, written && reference->Attribute() == atbConstant ? TOperandColor::Error
                                                                                     : TOperandColor::Variable};
        if (FStyle == 1) {
            if (const QString address = DirectAddress(*reference); !address.isEmpty())
                shown.Text = address;
        } else if (FStyle == 2 && text.startsWith('%') && !reference->Name().isEmpty()) {
            shown.Text = reference->Name();
        }
        return shown;
    }
    // Variables were tried before, so one named null would win. An empty text passes only on a pin
    // that accepts null.
    if (text.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0 ||
        (text.isEmpty() && connector && connector->FAcceptNull))
        return {text, TOperandColor::Variable};
    // Both checks must hold: a text that looks numeric but is no valid literal falls through to
    // the error colour.
    if (IsNumericLiteral(text) && IsValidLiteral(text, QString(), [](const QString &) { return true; }))
        return {text, TOperandColor::Constant};
    return {text, TOperandColor::Error};
}
