/*
 * Builds a communication interface from the `comminterface` section of an ini file and describes
 * such an interface as one line of text. The type key chooses between the serial and the TCP
 * reader, each of which fills a new object, and the net id common to both is set afterwards.
 * Absent keys get the defaults given here, which partly differ from those of the settings classes.
 */
#include "comm/interface/CommInterfaceSection.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/ports/Serial.h"
#include "platform/IniFile.h"

namespace {

const QString Section = QStringLiteral("comminterface");

// The port number of the index-th name ("COM3" gives 3); 1 when the index
// or the name does not give one.
int PortNumber(const QStringList &names, int index)
{
    // Four characters are the least that can hold a three-letter prefix and a digit, since the
    // number is read from the fourth on.
    if (index < 0 || index >= names.size() || names[index].size() < 4)
        return 1;
    bool ok = false;
    const int number = names[index].mid(3).toInt(&ok);
    return ok ? number : 1;
}

std::unique_ptr<TCommInterface> ReadTcp(const TIniFile &ini)
{
    auto tcp = std::make_unique<TCommTcp>();
    TTcpSettings &port = tcp->CommPort();
    port.Timeout = ini.ReadInteger(Section, QStringLiteral("tcpTimeout"), 1000);
    port.ConnectionTimeout = 2000;
    port.HostIP = ini.ReadString(Section, QStringLiteral("ip"), QString::fromLatin1(DefaultControllerAddress));
    // SetHostPort ignores values outside 1 to 65535, so a stored 70000 leaves the 9002 of a new
    // TTcpSettings, while an absent key gives 9001.
    port.SetHostPort(ini.ReadInteger(Section, QStringLiteral("port"), 9001));
    return tcp;
}

std::unique_ptr<TCommInterface> ReadSerial(const TIniFile &ini, const QStringList &serialPortNames)
{
    auto serial = std::make_unique<TCommSerial>();
    TSerialSettings &line = serial->CommPort();
    line.Timeout = ini.ReadInteger(Section, QStringLiteral("serialTimeout"), 1000);
    // The key holds an index, not a port number: with the names COM3 and COM7, index 1 gives port
    // 7, and index 2 is outside the list and gives port 1.
    line.Port = PortNumber(serialPortNames, ini.ReadInteger(Section, QStringLiteral("commport"), 1));
    const int baud = ini.ReadInteger(Section, QStringLiteral("baud"), br57600);
    // The range is checked before the cast, so the enum holds one of its named rates; a stored 12
    // becomes br57600.
    line.BaudRate = baud >= br1200 && baud <= br57600 ? TBaudRate(baud) : br57600;
    const int parity = ini.ReadInteger(Section, QStringLiteral("parity"), 0);
    line.Parity = parity == 1 ? paEven : parity == 2 ? paOdd : paNone;
    const int dataBits = ini.ReadInteger(Section, QStringLiteral("databits"), 1);
    // Any other number keeps the default of a new TSerialSettings, dbEight; the stop bits below
    // likewise stay sbOne.
    if (dataBits == 0 || dataBits == 1)
        line.DataBits = dataBits == 0 ? dbSeven : dbEight;
    const int stopBits = ini.ReadInteger(Section, QStringLiteral("stopbits"), 0);
    if (stopBits == 0 || stopBits == 1)
        line.StopBits = stopBits == 0 ? sbOne : sbTwo;
    return serial;
}

} // namespace

std::unique_ptr<TCommInterface> ReadCommInterfaceSection(const TIniFile &ini, const QStringList &serialPortNames)
{
    std::unique_ptr<TCommInterface> settings =
        ini.ReadInteger(Section, QStringLiteral("type"), 0) == 0 ? ReadSerial(ini, serialPortNames) : ReadTcp(ini);
    // The block length is not read from this section and stays at the default of 192.
    settings->Protocol().NetId = ini.ReadInteger(Section, QStringLiteral("netid"), 1);
    return settings;
}

QString CommInterfaceSectionText(const TCommInterface &settings)
{
    if (settings.GetType() == citTcp) {
        // The cast relies on citTcp being reported by TCommTcp; a further kind would need its own
        // branch before the serial cast below.
        const TTcpSettings &tcp = static_cast<const TCommTcp &>(settings).CommPort();
        return QStringLiteral("TCP/IP  ") + tcp.HostIP + QLatin1Char(':') + QString::number(tcp.HostPort());
    }
    const TSerialSettings &line = static_cast<const TCommSerial &>(settings).CommPort();
    // This port serves only to turn the settings into text; it is not opened here.
    TSerial port;
    port.BaudRate = line.BaudRate;
    port.Parity = line.Parity;
    port.StopBits = line.StopBits;
    port.DataBits = line.DataBits;
    return QStringLiteral("Serial  COM") + QString::number(line.Port) + QLatin1Char(',') + port.BaudRateToStr() +
           QLatin1Char(',') + port.DataBitsToStr() + QLatin1Char(',') + port.ParityToStr() + QLatin1Char(',') +
           port.StopBitsToStr();
}
