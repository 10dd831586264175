/*
 * Checks the defaults, cloning and XML form of the serial and TCP connection settings. Written
 * turns an interface into the bytes of its element, and Element turns such bytes into the record
 * that ReadCommInterface applies to a target. The target is an owning pointer because reading may
 * replace the object with one of the other kind. The tests therefore start from a known kind and
 * known defaults, so that replaced, kept and defaulted values can be told apart.
 */
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"

#include <QtTest>

namespace {

// The controller's `comm_interface` element as the project document holds it.
QByteArray Written(const TCommInterface &commInterface)
{
    TXmlWriter writer;
    // The interface adds only its own contents, so the enclosing element has to be opened before
    // it writes.
    writer.Start(u"comm_interface");
    commInterface.GetAsXmlStream(writer);
    return writer.Finish();
}

TXmlRecord Element(const QByteArray &text)
{
    TXmlStreamParser parser(text);
    TXmlRecord record;
    // Without a root element the record is returned as constructed, with nothing read into it.
    if (parser.ReadRoot())
        record.Read(parser, CommInterfaceFields());
    return record;
}

} // namespace

class TestCommInterface : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newInterfacesHaveTheirDefaults();
    void serialCloneCopiesEverySetting();
    void tcpCloneCopiesAddressButNotTimeouts();
    void typeFromText_data();
    void typeFromText();
    void documentRoundTrip_data();
    void documentRoundTrip();
    void readingReplacesTheKindAndKeepsProtocol();
    void garbledValuesKeepTheCurrentOnes();
};

void TestCommInterface::newInterfacesHaveTheirDefaults()
{
    const TCommSerial serial;
    QCOMPARE(serial.GetType(), citSerial);
    QCOMPARE(serial.ToString(), QStringLiteral("Serial"));
    QCOMPARE(serial.CommPort().Port, 1);
    QCOMPARE(serial.CommPort().BaudRate, br57600);
    QCOMPARE(serial.CommPort().Parity, paNone);
    QCOMPARE(serial.CommPort().DataBits, dbEight);
    QCOMPARE(serial.CommPort().StopBits, sbOne);
    QCOMPARE(serial.CommPort().Timeout, 1000);
    QCOMPARE(serial.Protocol().NetId, 1);
    QCOMPARE(serial.Protocol().MaxBlockLength, 192);

    TCommTcp tcp;
    QCOMPARE(tcp.GetType(), citTcp);
    QCOMPARE(tcp.ToString(), QStringLiteral("TCP/IP"));
    QCOMPARE(tcp.CommPort().HostIP, QString::fromLatin1(DefaultControllerAddress));
    QCOMPARE(tcp.CommPort().HostPort(), 9002);
    QCOMPARE(tcp.CommPort().ConnectionTimeout, 5000);
    QCOMPARE(tcp.CommPort().Timeout, 1500);
    // Ports 0 and 65536 lie just outside the range and are ignored, leaving 9002 in place; 65535
    // is the highest port accepted.
    tcp.CommPort().SetHostPort(0);
    tcp.CommPort().SetHostPort(65536);
    QCOMPARE(tcp.CommPort().HostPort(), 9002);
    tcp.CommPort().SetHostPort(65535);
    QCOMPARE(tcp.CommPort().HostPort(), 65535);
}

void TestCommInterface::serialCloneCopiesEverySetting()
{
    TCommSerial serial;
    // In this aggregate the stop bits come before the data bits. Every value differs from its
    // default, so a setting the clone missed would show.
    serial.CommPort() = {4, br9600, paEven, sbTwo, dbSeven, 3000};
    serial.Protocol().NetId = 5;
    serial.Protocol().MaxBlockLength = 128;
    const std::unique_ptr<TCommInterface> clone = serial.Clone();
    QCOMPARE(clone->GetType(), citSerial);
    // QCOMPARE leaves the test on a mismatch, so the cast is reached only when the clone really is
    // serial.
    const auto &port = static_cast<const TCommSerial &>(*clone).CommPort();
    QCOMPARE(port.Port, 4);
    QCOMPARE(port.BaudRate, br9600);
    QCOMPARE(port.Parity, paEven);
    QCOMPARE(port.DataBits, dbSeven);
    QCOMPARE(port.StopBits, sbTwo);
    QCOMPARE(port.Timeout, 3000);
    QCOMPARE(clone->Protocol().NetId, 5);
    QCOMPARE(clone->Protocol().MaxBlockLength, 128);
    QCOMPARE(Written(*clone), Written(serial));
}

void TestCommInterface::tcpCloneCopiesAddressButNotTimeouts()
{
    TCommTcp tcp;
    tcp.CommPort().HostIP = QStringLiteral("127.0.0.7");
    tcp.CommPort().SetHostPort(502);
    // Both time-outs are moved off their defaults on purpose: the clone must come back with 1500
    // and 5000, not with 400 and 900. Address, port and protocol settings do carry over.
    tcp.CommPort().Timeout = 400;
    tcp.CommPort().ConnectionTimeout = 900;
    tcp.Protocol().NetId = 9;
    tcp.Protocol().MaxBlockLength = 64;
    const std::unique_ptr<TCommInterface> clone = tcp.Clone();
    QCOMPARE(clone->GetType(), citTcp);
    const auto &port = static_cast<const TCommTcp &>(*clone).CommPort();
    QCOMPARE(port.HostIP, QStringLiteral("127.0.0.7"));
    QCOMPARE(port.HostPort(), 502);
    QCOMPARE(port.Timeout, 1500);
    QCOMPARE(port.ConnectionTimeout, 5000);
    QCOMPARE(clone->Protocol().NetId, 9);
    QCOMPARE(clone->Protocol().MaxBlockLength, 64);
}

void TestCommInterface::typeFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("TCP/IP") << "TCP/IP" << int(citTcp);
    // The comparison is case-sensitive, and any text but the exact "TCP/IP" in these rows gives
    // serial, the empty one included.
    QTest::newRow("lower case") << "tcp/ip" << int(citSerial);
    QTest::newRow("Serial") << "Serial" << int(citSerial);
    QTest::newRow("empty") << "" << int(citSerial);
}

void TestCommInterface::typeFromText()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QCOMPARE(int(CommInterfaceTypeFromText(text)), type);
}

void TestCommInterface::documentRoundTrip_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("serial") << false;
    QTest::newRow("tcp") << true;
}

void TestCommInterface::documentRoundTrip()
{
    QFETCH(bool, tcp);
    std::unique_ptr<TCommInterface> original;
    if (tcp) {
        auto made = std::make_unique<TCommTcp>();
        made->CommPort().HostIP = QStringLiteral("127.16.3.4");
        made->CommPort().SetHostPort(9100);
        made->CommPort().Timeout = 2500;
        original = std::move(made);
    } else {
        auto made = std::make_unique<TCommSerial>();
        made->CommPort() = {3, br19200, paOdd, sbTwo, dbSeven, 750};
        original = std::move(made);
    }
    original->Protocol().NetId = 12;
    original->Protocol().MaxBlockLength = 100;
    const QByteArray first = Written(*original);

    // The target starts as serial in both rows, so the TCP row passes only if reading swaps the
    // object for a TCP one.
    std::unique_ptr<TCommInterface> read = std::make_unique<TCommSerial>();
    ReadCommInterface(Element(first), read);
    // Comparing the written bytes covers every setting that reaches the document, without naming
    // each.
    QCOMPARE(Written(*read), first);
}

void TestCommInterface::readingReplacesTheKindAndKeepsProtocol()
{
    std::unique_ptr<TCommInterface> target = std::make_unique<TCommSerial>();
    // The net id and block size stand before the type in the element, yet they must survive the
    // change from serial to TCP. The element has no time-out, so the new object shows its default
    // of 1500.
    ReadCommInterface(Element("<comm_interface><netId>7</netId><blockSize>96</blockSize><type>1</type>"
                              "<ip>127.1.1.1</ip><port>9003</port></comm_interface>"),
                      target);
    QCOMPARE(target->GetType(), citTcp);
    QCOMPARE(target->Protocol().NetId, 7);
    QCOMPARE(target->Protocol().MaxBlockLength, 96);
    QCOMPARE(static_cast<TCommTcp &>(*target).CommPort().HostPort(), 9003);
    QCOMPARE(static_cast<TCommTcp &>(*target).CommPort().Timeout, 1500);

    // Another or no type keeps the kind as it is.
    ReadCommInterface(Element("<comm_interface><type>5</type><netId>8</netId></comm_interface>"), target);
    QCOMPARE(target->GetType(), citTcp);
    QCOMPARE(target->Protocol().NetId, 8);
    // Type 0 is a known kind, so unlike 5 it does replace the TCP object with a serial one.
    ReadCommInterface(Element("<comm_interface><type>0</type></comm_interface>"), target);
    QCOMPARE(target->GetType(), citSerial);
}

void TestCommInterface::garbledValuesKeepTheCurrentOnes()
{
    std::unique_ptr<TCommInterface> target = std::make_unique<TCommSerial>();
    // The stop bits are the one usable value among the bad ones. The stored 1 reads back as sbTwo,
    // so the document holds the enumeration's value and not the number of bits. Text, an unknown
    // number, a negative one and an empty element each leave the default as it was.
    ReadCommInterface(Element("<comm_interface><netId>x</netId><type>0</type><baud>8</baud><parity>-1</parity>"
                              "<stopbits>1</stopbits><databits>abc</databits><timeout></timeout></comm_interface>"),
                      target);
    const auto &port = static_cast<TCommSerial &>(*target).CommPort();
    QCOMPARE(target->Protocol().NetId, 1);
    QCOMPARE(port.BaudRate, br57600);
    QCOMPARE(port.Parity, paNone);
    QCOMPARE(port.StopBits, sbTwo);
    QCOMPARE(port.DataBits, dbEight);
    QCOMPARE(port.Timeout, 1000);
}

QTEST_GUILESS_MAIN(TestCommInterface)
#include "tst_comminterface.moc"
