/*
 * Converts the access-path enumerations and Modbus function codes to property inspector texts and
 * back by searching small tables. Both directions of a pair use the same table, so they cannot
 * drift apart. Tables marked with N_ are shown through EnumToText, the plain ones through
 * EnumToEnglish. Each lookup passes its own fallback for a value or text that the table lacks.
 */
#include "hardware/accesspath/AccessPathTypes.h"

#include "model/services/EnumTexts.h"

namespace {

const TEnumText<TAccessPathProtocol> ProtocolTexts[] = {
    {appNone, N_("None")}, {appLnk05, N_("LNK05")}, {appModbus, N_("Modbus")}, {appProfibusDP, N_("Profibus DP")}};
const TEnumText<TActivityCommMode> ActivityTexts[] = {{acmSlave, N_("Slave")}, {acmMaster, N_("Master")}};
const TEnumText<TAccessPathDirection> DirectionTexts[] = {{apdSend, N_("Send to Remote")},
                                                          {apdReceive, N_("Receive from Remote")}};
// Shown untranslated.
const TEnumText<TProfibusDirection> ProfibusTexts[] = {{pdIn, "In"}, {pdOut, "Out"}, {pdInOut, "In/Out"}};
const TEnumText<TModbusDecodeAdd> DecodeTexts[] = {{mdaPosition, "Modbus Position"},
                                                   {mdaAddress, "Physical Address"}};
// Keyed by the function code itself, hence int. The codes have gaps: 7 to 14 are not listed and
// have no text.
const TEnumText<int> ModbusFunctions[] = {
    {0, N_("No Program")},
    {1, N_("Read Coil Status")},
    {2, N_("Read Input Status")},
    {3, N_("Read Holding Registers")},
    {4, N_("Read Input Registers")},
    {5, N_("Force Single Coil")},
    {6, N_("Preset Single Register")},
    {15, N_("Force Multiple Coils")},
    {16, N_("Preset Multiple Registers")},
};

} // namespace

QString ProtocolToString(TAccessPathProtocol protocol)
{
    return EnumToText(ProtocolTexts, protocol, {});
}

TAccessPathProtocol StringToProtocol(const QString &text)
{
    return TextToEnum(ProtocolTexts, text, appNone);
}

QString ActivityCommModeToString(TActivityCommMode mode)
{
    return EnumToText(ActivityTexts, mode, _("Slave"));
}

TActivityCommMode StringToActivityCommMode(const QString &text)
{
    return TextToEnum(ActivityTexts, text, acmSlave);
}

QString AccessPathDirectionToString(TAccessPathDirection direction)
{
    return EnumToText(DirectionTexts, direction, {});
}

TAccessPathDirection StringToAccessPathDirection(const QString &text)
{
    return TextToEnum(DirectionTexts, text, apdReceive);
}

QString ProfibusDirectionToString(TProfibusDirection direction)
{
    return EnumToEnglish(ProfibusTexts, direction, {});
}

TProfibusDirection StringToProfibusDirection(const QString &text)
{
    return TextToEnum(ProfibusTexts, text, pdIn);
}

QString DecodeModeToString(TModbusDecodeAdd mode)
{
    // The fallback text is that of mdaAddress, the same mode StringToDecodeMode falls back to.
    return EnumToEnglish(DecodeTexts, mode, QStringLiteral("Physical Address"));
}

TModbusDecodeAdd StringToDecodeMode(const QString &text)
{
    return TextToEnum(DecodeTexts, text, mdaAddress);
}

void ModbusFunctionToString(int function, QString &text)
{
    // Only the low seven bits count: 0x83 gives 3 and so "Read Holding Registers". The null
    // QString marks a code that is not in the table, such as 7, and the caller's text then stays.
    const QString name = EnumToText(ModbusFunctions, function & 0x7F, QString());
    if (!name.isNull())
        text = name;
}

int StringToModbusFunction(const QString &text)
{
    return TextToEnum(ModbusFunctions, text, 0);
}
