#include "hardware/accesspath/AccessPathTypes.h"

#include "platform/Translate.h"

#include <array>
#include <utility>

namespace {

// A text that names the English phrase, translated or not.
bool Names(const QString &text, const char *english)
{
    return text == QLatin1String(english) || text == _(english);
}

} // namespace

QString ProtocolToString(TAccessPathProtocol protocol)
{
    switch (protocol) {
    case appNone:
        return _("None");
    case appLnk05:
        return _("LNK05");
    case appModbus:
        return _("Modbus");
    case appProfibusDP:
        return _("Profibus DP");
    }
    return {};
}

TAccessPathProtocol StringToProtocol(const QString &text)
{
    if (Names(text, "LNK05"))
        return appLnk05;
    if (Names(text, "Modbus"))
        return appModbus;
    if (Names(text, "Profibus DP"))
        return appProfibusDP;
    return appNone;
}

QString ActivityCommModeToString(TActivityCommMode mode)
{
    return mode == acmMaster ? _("Master") : _("Slave");
}

TActivityCommMode StringToActivityCommMode(const QString &text)
{
    return Names(text, "Master") ? acmMaster : acmSlave;
}

QString AccessPathDirectionToString(TAccessPathDirection direction)
{
    switch (direction) {
    case apdSend:
        return _("Send to Remote");
    case apdReceive:
        return _("Receive from Remote");
    }
    return {};
}

TAccessPathDirection StringToAccessPathDirection(const QString &text)
{
    return Names(text, "Send to Remote") ? apdSend : apdReceive;
}

QString ProfibusDirectionToString(TProfibusDirection direction)
{
    switch (direction) {
    case pdIn:
        return QStringLiteral("In");
    case pdOut:
        return QStringLiteral("Out");
    case pdInOut:
        return QStringLiteral("In/Out");
    }
    return {};
}

TProfibusDirection StringToProfibusDirection(const QString &text)
{
    if (text == QLatin1String("Out"))
        return pdOut;
    if (text == QLatin1String("In/Out"))
        return pdInOut;
    return pdIn;
}

QString DecodeModeToString(TModbusDecodeAdd mode)
{
    return mode == mdaPosition ? QStringLiteral("Modbus Position") : QStringLiteral("Physical Address");
}

TModbusDecodeAdd StringToDecodeMode(const QString &text)
{
    return Names(text, "Modbus Position") ? mdaPosition : mdaAddress;
}

namespace {

const std::array<std::pair<int, const char *>, 9> ModbusFunctions{{
    {0, N_("No Program")},
    {1, N_("Read Coil Status")},
    {2, N_("Read Input Status")},
    {3, N_("Read Holding Registers")},
    {4, N_("Read Input Registers")},
    {5, N_("Force Single Coil")},
    {6, N_("Preset Single Register")},
    {15, N_("Force Multiple Coils")},
    {16, N_("Preset Multiple Registers")},
}};

} // namespace

void ModbusFunctionToString(int function, QString &text)
{
    for (const auto &[code, name] : ModbusFunctions)
        if (code == (function & 0x7F)) {
            text = _(name);
            return;
        }
}

int StringToModbusFunction(const QString &text)
{
    for (const auto &[code, name] : ModbusFunctions)
        if (Names(text, name))
            return code;
    return 0;
}
