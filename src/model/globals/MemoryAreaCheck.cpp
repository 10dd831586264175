// The build's checks of a memory area's variables.
#include "model/globals/MemoryArea.h"
#include "model/iec/ValueEncoding.h"
#include "model/log/LogManager.h"
#include "model/settings/Settings.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace {

// Without a log manager the message is dropped; CheckGlobalVars still returns false for an error,
// as it keeps the result itself.
void Log(const QString &controllerName, const QString &message, TCompileErrorSeverity severity)
{
    if (TLogManager *log = LogManager())
        log->Add(controllerName, message, 0, nullptr, severity);
}

void WarnModbus(const QString &controllerName, const QString &where)
{
    Log(controllerName, Format(_("Not all variables at %s have modbus address to communicate."), {where}), esWarning);
}

// The registers a fixed group needs do not all fit below its largest one.
bool FixedGroupOutOfModbusRange(const TIECGlobalVariables &group)
{
    // Without a length per variable there is nothing to divide by, and the group counts as in
    // range.
    if (group.VarLength <= 0)
        return false;
    int count = group.Length / group.VarLength;
    // Variables longer than 3 take two registers each: Length 400 with VarLength 4 is 100
    // variables and 200 registers. From address 100 that reaches 300, which is out of range if
    // MaxModbusAddress is 299.
    if (group.VarLength > 3)
        count *= 2;
    return qint64(group.ModbusAddress) + count > group.MaxModbusAddress;
}

} // namespace

bool TMemoryArea::CheckGlobalVars(const QString &controllerName)
{
    return CheckGlobalVars(controllerName, Settings().compilerWarnings.modbusRange);
}

// Errors turn the result false but do not end the loops, so one run names every variable
// concerned. Modbus warnings leave the result alone.
bool TMemoryArea::CheckGlobalVars(const QString &controllerName, bool modbusCheck)
{
    bool result = true;
    // The texts are only marked with N_ where they are written; the translation is looked up here,
    // when the message is logged.
    auto error = [&](const char *text, const TIECGlobalVariable &variable) {
        Log(controllerName, Format(_(text), {variable.IECName}), esError);
        result = false;
    };
    for (const auto &group : FGroups) {
        if (!group->IsFree && modbusCheck && FixedGroupOutOfModbusRange(*group))
            WarnModbus(controllerName, group->Prefix);
        // One warning per free group is enough, however many of its variables are out of range.
        bool warned = false;
        for (int i = 0; i < group->Count(); ++i) {
            const TIECGlobalVariable &variable = *group->GetItem(i);
            if (group->IsFree && modbusCheck && !warned && variable.ModbusAddress() > group->MaxModbusAddress) {
                WarnModbus(controllerName, QStringLiteral("DataBlock"));
                warned = true;
            }
            const TIECDataType *type = variable.DataType();
            if (!type) {
                error(N_("Variable %s does not have a defined data type"), variable);
                // The checks below all read the type.
                continue;
            }
            // In a free group, user-defined types and arrays are exempt from the remaining checks;
            // in a fixed group they go through them.
            if (group->IsFree && (type->Kind == dtkUserDefined || variable.VarType() == ivtArray))
                continue;
            if (!group->SupportsDataType(type))
                error(N_("Variable %s has a defined data type that is not supported inside its group."), variable);
            // Strings are exempt because an empty text is itself a string value. No check here
            // ends the round, so one variable can log several errors.
            if (variable.Attribute() == atbConstant && variable.InitialValue().isEmpty() && !variable.IsString())
                error(N_("Variable %s has a constant attribute but no initial value defined."), variable);
            // Every bad initial value is named now, not the first one only,
            // a build later, when the image's values are encoded.
            try {
                ValidateInitialValue(type, variable.InitialValue());
            } catch (const K7Exception &e) {
                // Logged directly because the exception's text is already complete and needs no
                // variable name filled in.
                Log(controllerName, variable.MessagePrefix() + e.Message(), esError);
                result = false;
            }
        }
    }
    return result;
}
