/*
 * Looks up global variables by name and tells the user when a name does not meet a condition.
 * ValidateVariableOfType and ValidateBooleanUserFlag let an empty name pass before any lookup,
 * while ValidateVariableRef hands it to the lookup like any other.
 */
#include "inspector/grid/Validators.h"

#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

bool ValidateVariableOfType(TGlobalDataBlock &globals, const QString &name, const QString &typeName)
{
    if (name.isEmpty())
        return true;
    const TIECReference *variable = globals.FindVariable(name.toUpper());
    if (!variable) {
        Dialogs().ShowMessage(_("Variable not found"));
        return false;
    }
    // A variable without a data type fails the demand too, and its null test has to precede the
    // reading of Name. An empty `typeName` skips the whole check.
    if (!typeName.isEmpty() && (!variable->DataType() || variable->DataType()->Name != typeName)) {
        Dialogs().ShowMessage(_("Variable must be of type ") + typeName);
        return false;
    }
    return true;
}

bool ValidateBooleanUserFlag(TGlobalDataBlock &globals, const QString &name)
{
    if (name.isEmpty())
        return true;
    // The lookup reports area and group through these; starting as null, they fail the test below
    // if nothing is filled in.
    TMemoryArea *area = nullptr;
    TIECGlobalVariables *group = nullptr;
    int variableIndex = 0, groupIndex = 0;
    const TIECReference *variable = globals.FindVariable(name.toUpper(), area, group, variableIndex, groupIndex);
    const TIECDataType *first = group ? group->DefaultDataType() : nullptr;
    // The type tested is the group's default one, not the variable's own.
    if (!variable || !area || area->GlobalMemGroup != mgUser || !first || first->Name != QLatin1String("BOOL")) {
        Dialogs().ShowMessage(_("Flag must be in boolean user area"));
        return false;
    }
    return true;
}

TIECReference *ValidateVariableRef(TGlobalDataBlock &globals, const QString &name)
{
    TIECReference *variable = globals.FindVariable(name);
    if (!variable)
        Dialogs().ShowMessage(Format(_("Variable %s not found"), {name}));
    return variable;
}

bool ValidateVariable(TGlobalDataBlock &globals, const QString &name)
{
    // Shares lookup and message with ValidateVariableRef, for callers that need no variable back.
    return ValidateVariableRef(globals, name) != nullptr;
}
