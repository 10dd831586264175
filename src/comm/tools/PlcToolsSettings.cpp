/*
 * Turns the tools' connection page into stored and usable communication settings and back. Load
 * reads the ini section first, then lets the controller's interface overwrite the fields of its
 * own kind; Save writes the fields back and CopyInto puts them into the controller. Apply is the
 * strict path: it checks the fields and builds a separate interface, where the others replace
 * unreadable numbers with defaults. List choices are stored as positions, so the order of the
 * entries is part of the stored format.
 */
#include "comm/tools/PlcToolsSettings.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/ports/TcpMaster.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

const QString Section = QStringLiteral("comminterface");

constexpr int DefaultNetId = 1;
constexpr int DefaultTcpPort = 9001;
constexpr int DefaultTimeout = 1000;
// The time-outs of the tools' own ports; those of the page are stored for
// the controller.
constexpr int SerialResponseTimeout = 1000;
constexpr int TcpResponseTimeout = 2000;
constexpr int TcpConnectionTimeout = 2000;

// A list position read back: the default when it is not one of the list.
int Position(int value, const QStringList &list, int defaultValue)
{
    return value >= 0 && value < list.size() ? value : defaultValue;
}

// Blanks around the number are ignored. Text that is empty, not a whole number or too large for an
// int gives the default: " 9600 " gives 9600, "abc" gives defaultValue. Callers that must refuse
// bad text pass -1.
int Number(const QString &text, int defaultValue)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

// Positions are cast to and from TBaudRate in LoadController, CopyInto and Apply, so they have to
// match the enum's values; position 3 is 9600. Reordering would also change the meaning of
// positions already in the ini file.
const QStringList &TPlcToolsSettings::BaudRates()
{
    static const QStringList list{"1200", "2400", "4800", "9600", "19200", "28800", "38400", "57600"};
    return list;
}

const QStringList &TPlcToolsSettings::Parities()
{
    static const QStringList list{"None", "Even", "Odd"};
    return list;
}

const QStringList &TPlcToolsSettings::DataBitsList()
{
    static const QStringList list{"7", "8"};
    return list;
}

const QStringList &TPlcToolsSettings::StopBitsList()
{
    static const QStringList list{"1", "2"};
    return list;
}

TPlcToolsSettings::TPlcToolsSettings(QStringList portNames)
    : Ip(QString::fromLatin1(DefaultControllerAddress)), FPortNames(std::move(portNames))
{
    SelectPort(0);
}

// An index outside the port list falls back to the first port, or to -1 when there are no ports,
// so a stored position cannot point past the end after the ports have changed.
void TPlcToolsSettings::SelectPort(int index)
{
    if (index >= 0 && index < FPortNames.size())
        CommPort = index;
    else
        CommPort = FPortNames.isEmpty() ? -1 : 0;
}

QString TPlcToolsSettings::PortName() const
{
    return CommPort >= 0 && CommPort < FPortNames.size() ? FPortNames[CommPort] : QString();
}

void TPlcToolsSettings::Load(const TIniFile &ini, const TCommInterface *controllerInterface)
{
    // Zero means serial, every other number TCP.
    Type = ini.ReadInteger(Section, QStringLiteral("type"), 0) == 0 ? tSerial : tTcp;
    NetId = QString::number(ini.ReadInteger(Section, QStringLiteral("netid"), DefaultNetId));
    SelectPort(ini.ReadInteger(Section, QStringLiteral("commport"), 0));
    Baud = Position(ini.ReadInteger(Section, QStringLiteral("baud"), 7), BaudRates(), 7);
    Parity = Position(ini.ReadInteger(Section, QStringLiteral("parity"), 0), Parities(), 0);
    DataBits = Position(ini.ReadInteger(Section, QStringLiteral("databits"), 1), DataBitsList(), 1);
    StopBits = Position(ini.ReadInteger(Section, QStringLiteral("stopbits"), 0), StopBitsList(), 0);
    SerialTimeout = QString::number(ini.ReadInteger(Section, QStringLiteral("serialTimeout"), DefaultTimeout));
    Ip = ini.ReadString(Section, QStringLiteral("ip"), QString::fromLatin1(DefaultControllerAddress));
    Port = QString::number(ini.ReadInteger(Section, QStringLiteral("port"), DefaultTcpPort));
    TcpTimeout = QString::number(ini.ReadInteger(Section, QStringLiteral("tcpTimeout"), DefaultTimeout));
    if (controllerInterface)
        LoadController(*controllerInterface);
}

// Only the fields of the interface's own kind are replaced; the others, and the net id, keep what
// Load read from the ini file. The casts rely on GetType matching the object's class.
void TPlcToolsSettings::LoadController(const TCommInterface &controllerInterface)
{
    if (controllerInterface.GetType() == citTcp) {
        const TTcpSettings &tcp = static_cast<const TCommTcp &>(controllerInterface).CommPort();
        Type = tTcp;
        Ip = tcp.HostIP;
        Port = QString::number(tcp.HostPort());
        TcpTimeout = QString::number(tcp.Timeout);
        return;
    }
    const TSerialSettings &line = static_cast<const TCommSerial &>(controllerInterface).CommPort();
    Type = tSerial;
    const int port = FPortNames.indexOf(QStringLiteral("COM") + QString::number(line.Port));
    // A controller port that is not among the port names leaves the selection from the ini file in
    // place.
    if (port >= 0)
        CommPort = port;
    Baud = Position(int(line.BaudRate), BaudRates(), 7);
    Parity = Position(int(line.Parity), Parities(), 0);
    DataBits = line.DataBits == dbSeven ? 0 : 1;
    StopBits = line.StopBits == sbTwo ? 1 : 0;
    SerialTimeout = QString::number(line.Timeout);
}

// Texts that are not numbers are stored as their defaults: a net id of "abc" is written as 1.
void TPlcToolsSettings::Save(TIniFile &ini) const
{
    ini.WriteInteger(Section, QStringLiteral("type"), int(Type));
    ini.WriteInteger(Section, QStringLiteral("netid"), Number(NetId, DefaultNetId));
    ini.WriteInteger(Section, QStringLiteral("commport"), CommPort);
    ini.WriteInteger(Section, QStringLiteral("baud"), Baud);
    ini.WriteInteger(Section, QStringLiteral("parity"), Parity);
    ini.WriteInteger(Section, QStringLiteral("databits"), DataBits);
    ini.WriteInteger(Section, QStringLiteral("stopbits"), StopBits);
    ini.WriteInteger(Section, QStringLiteral("serialTimeout"), Number(SerialTimeout, DefaultTimeout));
    ini.WriteString(Section, QStringLiteral("ip"), Ip.trimmed());
    ini.WriteInteger(Section, QStringLiteral("port"), Number(Port, DefaultTcpPort));
    ini.WriteInteger(Section, QStringLiteral("tcpTimeout"), Number(TcpTimeout, DefaultTimeout));
}

void TPlcToolsSettings::SetFraming(TSerialSettings &line) const
{
    line.Parity = Parity == 1 ? paEven : Parity == 2 ? paOdd : paNone;
    line.DataBits = DataBits == 0 ? dbSeven : dbEight;
    line.StopBits = StopBits == 1 ? sbTwo : sbOne;
}

void TPlcToolsSettings::CopyInto(TController &controller) const
{
    const TCommInterfaceType kind = Type == tTcp ? citTcp : citSerial;
    // The interface is replaced only when it is missing or of the other kind, so an existing one
    // keeps settings that this page does not hold.
    if (!controller.CommInterface() || controller.CommInterface()->GetType() != kind)
        controller.SetCommInterface(kind);
    if (kind == citTcp) {
        TTcpSettings &tcp = static_cast<TCommTcp *>(controller.CommInterface())->CommPort();
        tcp.HostIP = Ip;
        tcp.SetHostPort(Number(Port, DefaultTcpPort));
        tcp.Timeout = Number(TcpTimeout, DefaultTimeout);
    } else {
        TSerialSettings &line = static_cast<TCommSerial *>(controller.CommInterface())->CommPort();
        // Positions 0 to 6 are cast directly; 7 and anything outside the list become br57600.
        line.BaudRate = Baud >= 0 && Baud <= 6 ? TBaudRate(Baud) : br57600;
        SetFraming(line);
        const QString port = PortName();
        // "COM12" yields 12. With no port selected the name is empty and the controller's port
        // number stays as it was.
        if (port.size() > 3)
            line.Port = Number(port.mid(3), 1);
        line.Timeout = Number(SerialTimeout, DefaultTimeout);
    }
    controller.SetModified(true);
}

void TPlcToolsSettings::SetAllDefaults()
{
    Type = tSerial;
    NetId = QStringLiteral("1");
    SelectPort(0);
    Baud = 7;
    Parity = 0;
    DataBits = 1;
    StopBits = 0;
    Ip = QString::fromLatin1(DefaultControllerAddress);
    Port = QString::number(DefaultTcpPort);
}

// value() gives an empty string for a position outside the list, so such a position only leaves a
// gap. The defaults with COM1 read "Serial  COM1, 57600, 8, None, 1", followed by the net id.
QString TPlcToolsSettings::StatusText() const
{
    QString text;
    if (Type == tTcp)
        text = QStringLiteral("TCP/IP  ") + Ip + QLatin1Char(':') + Port;
    else
        text = QStringLiteral("Serial  ") + PortName() + QStringLiteral(", ") + BaudRates().value(Baud) +
               QStringLiteral(", ") + DataBitsList().value(DataBits) + QStringLiteral(", ") + Parities().value(Parity) +
               QStringLiteral(", ") + StopBitsList().value(StopBits);
    return text + QStringLiteral("   ") + _("NetId:") + NetId;
}

// The first failed check returns, and the unique_ptr frees whatever was built by then, so the
// caller owns either a complete interface or nothing.
std::unique_ptr<TCommInterface> TPlcToolsSettings::Apply(QString &error) const
{
    std::unique_ptr<TCommInterface> result;
    if (Type == tSerial) {
        const QString port = PortName();
        // "COM3" gives 3; a name shorter than four characters, or without a number after the
        // third, gives -1 and is refused.
        const int number = port.size() >= 4 ? Number(port.mid(3), -1) : -1;
        if (number < 0) {
            error = _("Invalid Comm Port");
            return nullptr;
        }
        auto serial = std::make_unique<TCommSerial>();
        TSerialSettings &line = serial->CommPort();
        line.Port = number;
        line.BaudRate = TBaudRate(Position(Baud, BaudRates(), 7));
        SetFraming(line);
        line.Timeout = SerialResponseTimeout;
        result = std::move(serial);
    }
    // Port 0 names no port: taken, it left the interface at its default
    // port, and the tools reached whatever listened there.
    const int hostPort = Number(Port, -1);
    // This check runs for a serial link too, so the port text must be valid whichever type is
    // chosen.
    if (hostPort < 1 || hostPort > 65535) {
        error = _("Host port must be between 1 and 65535");
        return nullptr;
    }
    if (Type == tTcp && TTcpMaster::IsMalformedAddress(Ip)) {
        error = Format(_("Invalid IP address %s: type four numbers from 0 to 255 separated by dots, or a host name."),
                       {Ip.trimmed()});
        return nullptr;
    }
    if (Type == tTcp) {
        auto tcp = std::make_unique<TCommTcp>();
        tcp->CommPort().HostIP = Ip.trimmed();
        tcp->CommPort().SetHostPort(hostPort);
        tcp->CommPort().Timeout = TcpResponseTimeout;
        tcp->CommPort().ConnectionTimeout = TcpConnectionTimeout;
        result = std::move(tcp);
    }
    // Zero is accepted; a negative number or other text is refused. One of the two type branches
    // has filled result by now, so it can be dereferenced below.
    const int netId = Number(NetId, -1);
    if (netId < 0) {
        error = _("Invalid Net Id");
        return nullptr;
    }
    result->Protocol().NetId = netId;
    return result;
}
