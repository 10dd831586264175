/*
 * Drives the PLC tools, their settings and their windows, mostly against a simulated controller
 * process reached over loopback TCP. A test that needs a controller calls StartController first
 * and Tools() after it, because the tools take the controller's port when they are created. What
 * the tools tell or ask the user lands in the scripted host, which the tests compare word for
 * word; the window tests use scripted dialogs instead. Peek and Poke reach controller memory over
 * a link of their own, so a transfer is checked without the tools that made it. After each test
 * and each data row, cleanup drops the tools, the controller and the host's records.
 */
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/ports/TcpMaster.h"
#include "comm/tools/PlcTools.h"
#include "comm/tools/PlcToolsHost.h"
#include "comm/ui/FrmPlcTools.h"
#include "comm/ui/FrmSelectFirmware.h"
#include "comm/ui/FrmUpload.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "model/checksum/Crc32.h"
#include "model/services/CurrentController.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/SampleProject.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TcpProxy.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// The settings hold an index into this list while the serial interface holds the number in the
// name, so index 1 stands for COM2 and becomes port 2.
const QStringList TwoPorts{QStringLiteral("COM1"), QStringLiteral("COM2")};

// Answers at once, pauses for no time and keeps what it was shown.
class TScriptedHost : public IPlcToolsHost {
public:
    void ShowMessage(const QString &message) override { Messages << message; }
    bool Confirm(const QString &question) override
    {
        Questions << question;
        return Answer;
    }
    // The position is stored before the hook runs, so after a cancel made in the hook Position
    // still names the report that caused it.
    void ShowProgress(qint64 position, qint64 maximum, qint64 bytes) override
    {
        Position = position;
        Bytes = bytes;
        if (OnProgress)
            OnProgress(position, maximum);
    }
    void ShowStatus(const QString &text) override { Statuses << text; }
    // A plain flag: a test sets it from OnProgress to cancel in the middle of an operation.
    bool Cancelled() const override { return Cancel; }
    void Pause(int) override {}

    // Tests mostly compare these lists whole, so a message or question too many fails just as a
    // missing one does.
    QStringList Messages, Questions, Statuses;
    // Questions are answered Yes unless a test says otherwise.
    bool Answer = true;
    bool Cancel = false;
    qint64 Position = 0, Bytes = 0;
    // Runs inside the operation, between two steps of its transfer, which lets a test cancel or
    // kill the controller at a known position.
    std::function<void(qint64, qint64)> OnProgress;
};

// An image file as a build writes it: length and checksum, then the bytes.
QByteArray ImageFile(const QByteArray &image)
{
    // Eight bytes: the length at offset 0 and the checksum at 4, both little endian. 993 bytes of
    // image make a file of 1,001 bytes.
    QByteArray header(8, 0);
    PutLittleEndian32(U(header), quint32(image.size()));
    // Length and checksum cover the image alone, not these eight bytes.
    PutLittleEndian32(U(header) + 4, BufferCRC32(image.constData(), image.size()));
    return header + image;
}

// Sets only the type, address and port; the net id and timeouts stay at the defaults the
// constructor gives.
TPlcToolsSettings LocalTcp(int port)
{
    TPlcToolsSettings settings(TwoPorts);
    settings.Type = TPlcToolsSettings::tTcp;
    settings.Ip = QStringLiteral("127.0.0.1");
    settings.Port = QString::number(port);
    return settings;
}

// Port 0 lets the system choose a free port. The server closes on return, so a connection to the
// number handed back finds nobody listening.
int FreeLocalPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The [comminterface] keys of a file as Python's configparser reads them.
QString ConfigKeys(const QString &file)
{
    // A second parser reads the file, so a mistake shared by TIniFile's writing and reading cannot
    // hide. Setting optionxform to str keeps the case of keys such as serialTimeout, which
    // configparser would otherwise lower, and sorting gives the result a stable order to compare.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                             QStringLiteral("import configparser,sys\n"
                                                            "c = configparser.ConfigParser()\n"
                                                            "c.optionxform = str\n"
                                                            "c.read(sys.argv[1])\n"
                                                            "print(' '.join(k + '=' + v for k, v in "
                                                            "sorted(c['comminterface'].items())))\n"),
                                             file});
    // An empty result stands for Python missing or not done within 20 seconds. No expected text is
    // empty, so the calling test fails.
    if (!python.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace

// QtTest runs the slots in the order declared, once per row where a matching _data slot exists,
// and calls cleanup after each run. The helpers below the slots share one directory and one built
// image for the whole run, while controller, host and tools belong to a single run.
class TestPlcTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void onlyLoopbackIsReached_data();
    void onlyLoopbackIsReached();
    void aRefusedHostSaysWhy();
    void aPortNobodyListensOnSaysWhy_data();
    void aPortNobodyListensOnSaysWhy();
    void aShortenedAddressIsRefused_data();
    void aShortenedAddressIsRefused();
    void loadSettings_data();
    void loadSettings();
    void setAllDefaults();
    void statusLine_data();
    void statusLine();
    void saveAndCopyIntoController();
    void apply_data();
    void apply();
    void test();
    void aPortOutOfRangeIsRefused_data();
    void aPortOutOfRangeIsRefused();
    void informationAndClock();
    void informationCutShort_data();
    void informationCutShort();
    void dumpEqualsDataMemory();
    void dumpCancelled();
    void dumpControllerKilled();
    void sendToRam();
    void sendToRamTooBig();
    void sendImage_data();
    void sendImage();
    void builtImageBoots();
    void cpuFirmware_data();
    void cpuFirmware();
    void cpuFirmwareFileRefused_data();
    void cpuFirmwareFileRefused();
    void slaves();
    void window();
    void uploadConfiguresThroughTheTools();
    void windowWritesFirmware_data();
    void windowWritesFirmware();
    void theShippedFirmwareGoesIntoTheSimulator();

private:
    bool StartController(const QStringList &options, const QByteArray &image = QByteArray());
    // A link of the test's own into the controller.
    QByteArray Peek(TMemoryDevice device, quint32 address, int size);
    bool Poke(quint32 address, const QByteArray &bytes);
    // A config.ini whose [comminterface] names the started controller.
    bool WriteToolsConfig(const QString &path) const;
    TPlcTools &Tools();

    // Lives as long as the test object, so files written by one test are still there for the next.
    // Tests therefore use distinct names or accept a file that already exists.
    QTemporaryDir FDir;
    // Path of the image built once in initTestCase. builtImageBoots finds the downloadable form
    // beside it by changing the ending to .image.bin.
    QString FBuiltImage;
    // Null until StartController runs; Tools() then picks a port without a listener.
    std::unique_ptr<TSimulatorProcess> FController;
    // Declared before FTools, which is handed this object, so the tools are destroyed first.
    TScriptedHost FHost;
    // Created by the first call of Tools() and kept until cleanup.
    std::unique_ptr<TPlcTools> FTools;
};

// A failure here keeps QtTest from running any of the tests, since they rely on the directory and
// the built image.
void TestPlcTools::initTestCase()
{
    QVERIFY(FDir.isValid());
    FBuiltImage = BuiltImage(FDir.path());
    QVERIFY(!FBuiltImage.isEmpty());
    // Set once for the whole run; cleanup leaves it in place.
    SetGlobalHardware(&ShippedCatalog());
}

// Also called directly by test(), which needs a fresh start halfway through.
void TestPlcTools::cleanup()
{
    // The tools go first, while the controller they talk to and the host they report to still
    // exist.
    FTools.reset();
    FController.reset();
    // A new host drops the records and also restores the Yes answer, the cancel flag and the
    // progress hook, so no hook set by one test fires in the next.
    FHost = TScriptedHost();
    // The controllers set as current are locals of the window tests and are gone by now; a pointer
    // left here would dangle into the next test.
    SetCurrentController(nullptr);
}

// A non-empty image is written to tools.bin and added to the options as -f; callers that want the
// built image pass -f themselves and leave the argument empty. Returns false when the file cannot
// be written or the process does not start.
bool TestPlcTools::StartController(const QStringList &options, const QByteArray &image)
{
    QStringList all = options;
    if (!image.isEmpty()) {
        const QString path = FDir.filePath(QStringLiteral("tools.bin"));
        if (!WriteFile(path, image))
            return false;
        all << QStringLiteral("-f") << path;
    }
    // Stored before it is started, so that a caller can still print its Output() when Start fails.
    FController = std::make_unique<TSimulatorProcess>();
    return FController->Start(all);
}

// Creates the tools on first use and points them at the controller running then. A controller
// started later is not noticed until cleanup or SetSettings, so the order of calls matters. The
// reference is valid until cleanup.
TPlcTools &TestPlcTools::Tools()
{
    if (!FTools) {
        FTools = std::make_unique<TPlcTools>(FHost, FDir.path());
        FTools->SetSettings(LocalTcp(FController ? FController->Port() : FreeLocalPort()));
    }
    return *FTools;
}

// Reads controller memory over a separate connection. Any failure gives an empty array, which no
// comparison with expected bytes accepts; callers that only compare before and after need both
// reads to succeed for the check to mean something.
QByteArray TestPlcTools::Peek(TMemoryDevice device, quint32 address, int size)
{
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(FController->Port());
    TCommLink link(settings);
    // Declared after the link, so it is destroyed before the link it works on.
    const TLoadedProtocol loaded(link.Protocol());
    QByteArray bytes(size, 0);
    if (!loaded.Loaded() || !link.Protocol().ReadMem(device, U(bytes), address, size))
        return QByteArray();
    return bytes;
}

// Names type 1, which is TCP/IP, with the address and port; the keys left out are filled by the
// settings' defaults. The controller must have been started, since its port is written.
bool TestPlcTools::WriteToolsConfig(const QString &path) const
{
    return WriteFile(
        path, QStringLiteral("[comminterface]\ntype=1\nip=127.0.0.1\nport=%1\n").arg(FController->Port()).toLatin1());
}

// Writes to RAM only, unlike Peek, which takes the memory to read. When the protocol does not
// load, the write is not attempted and the result is false.
bool TestPlcTools::Poke(quint32 address, const QByteArray &bytes)
{
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(FController->Port());
    TCommLink link(settings);
    const TLoadedProtocol loaded(link.Protocol());
    return loaded.Loaded() &&
           link.Protocol().WriteMem(mdRAM, reinterpret_cast<const quint8 *>(bytes.constData()), address, bytes.size());
}

// The settings below name the product's default controller address; a test
// process opens none but loopback hosts, so no row can ever reach it. The
// refused hosts are only asked about, never opened: a broken guard must fail
// this test, not send a packet.
void TestPlcTools::onlyLoopbackIsReached_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("the default controller") << "192.168.1.10" << false;
    QTest::newRow("another network") << "10.0.0.1" << false;
    QTest::newRow("a name") << "controller.example" << false;
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("loopback beyond 127.0.0.1") << "127.1.2.3" << true;
    QTest::newRow("loopback by name") << "localhost" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
}

void TestPlcTools::onlyLoopbackIsReached()
{
    QFETCH(QString, host);
    QFETCH(bool, allowed);
    QCOMPARE(TTcpMaster::MayConnectTo(host), allowed);
    // Refused hosts stop here, before a port object exists that could open them.
    if (!allowed)
        return;
    // A name listens on IPv4's loopback, an address on itself.
    const QHostAddress address(host);
    QTcpServer server;
    QVERIFY(server.listen(address.isNull() ? QHostAddress(QHostAddress::LocalHost) : address, 0));
    TTcpMaster port;
    port.HostIP = host;
    port.SetHostPort(server.serverPort());
    QVERIFY2(port.Open(), qPrintable(port.StringError));
    port.Close();
}

// A refused host fails to open with the reason, before any socket exists.
void TestPlcTools::aRefusedHostSaysWhy()
{
    TTcpMaster port;
    // This address lies in a block reserved for documentation, so no real host is expected behind
    // it.
    port.HostIP = QStringLiteral("192.0.2.1");
    QVERIFY(!TTcpMaster::MayConnectTo(port.HostIP));
    QVERIFY(!port.Open());
    // The word tells the guard's refusal from an ordinary network failure such as a timeout.
    QVERIFY(port.StringError.contains(QLatin1String("loopback")));
}

// Every address the host stands for is tried; the user reads why none
// answered in the words the workbench has always used.
void TestPlcTools::aPortNobodyListensOnSaysWhy_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("IPv4") << "127.0.0.1";
    QTest::newRow("by name") << "localhost";
    QTest::newRow("IPv6") << "::1";
}

void TestPlcTools::aPortNobodyListensOnSaysWhy()
{
    QFETCH(QString, host);
    // The inner block closes the server again, which leaves a port number known to have been free
    // and to have no listener.
    quint16 closed = 0;
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        closed = server.serverPort();
    }
    TTcpMaster port;
    port.HostIP = host;
    port.SetHostPort(closed);
    QVERIFY(!port.Open());
    // The same words are expected for each row, also for "localhost", which may stand for an IPv4
    // and an IPv6 address.
    QCOMPARE(port.StringError, QStringLiteral("Connection refused"));
    QVERIFY(!port.IsActive());
}

void TestPlcTools::aShortenedAddressIsRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("two numbers") << "127.1";
    QTest::newRow("three numbers") << "127.0.1";
    QTest::newRow("one number") << "2130706433";
    // 0177 in octal and 0x7f in hexadecimal are both 127, so a lenient reader would take this row
    // and the next for 127.0.0.1.
    QTest::newRow("octal") << "0177.0.0.1";
    QTest::newRow("hexadecimal") << "0x7f.0.0.1";
    QTest::newRow("a word after a space") << "127.0.0.1 x";
}

// The system's resolver reads a shortened or octal address as a whole one
// ("10.1" is 10.0.0.1, "0300.0250.1.1" is 192.168.1.1), so such a text
// reached an address the user never typed. It is refused, by the tools
// before they connect and by the port itself for settings read from a file.
// Each case stands for 127.0.0.1, where a controller listens; the tests'
// own loopback rule stays on (it reads the text, never resolves it), and
// the message tells the port's refusal from that rule's.
void TestPlcTools::aShortenedAddressIsRefused()
{
    QFETCH(QString, host);
    // With a controller listening, a text that was resolved after all would connect, so the
    // refusal cannot be mistaken for a port without a listener.
    QVERIFY2(StartController({}), FController->Output().constData());
    TTcpMaster port;
    port.HostIP = host;
    port.SetHostPort(FController->Port());
    QVERIFY(!port.Open());
    // The port and the tools word their refusals differently; the text here belongs to the port,
    // and the one compared below shows that the tools refused on their own account.
    QCOMPARE(port.StringError,
             host + QStringLiteral(" is not a whole address: four numbers from 0 to 255 separated by dots."));
    TPlcToolsSettings settings = LocalTcp(FController->Port());
    settings.Ip = host;
    Tools().SetSettings(settings);
    QVERIFY(!Tools().Test());
    QCOMPARE(FHost.Messages,
             QStringList{"Invalid IP address " + host +
                         ": type four numbers from 0 to 255 separated by dots, or a host name."});
}

// The expected values for baud, parity, data bits and stop bits are indices into the choices, not
// the line's values: baud 7 is 57600, parity 0 is None, data bits 1 is 8 and stop bits 0 is 1, as
// statusLine shows.
void TestPlcTools::loadSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<int>("controllerKind"); // -1 none
    QTest::addColumn<QStringList>("expected");
    // type netid commport baud parity databits stopbits serialTimeout ip port tcpTimeout
    const QStringList defaults{"0", "1", "0", "7", "0", "1", "0", "1000", "192.168.1.10", "9001", "1000"};
    QTest::newRow("no section, no controller") << "" << TwoPorts << -1 << defaults;
    QStringList noPort = defaults;
    // With no port to choose from, the index is -1, no selection, rather than 0.
    noPort[2] = "-1";
    QTest::newRow("no serial port: no selection") << "" << QStringList() << -1 << noPort;
    QTest::newRow("every key") << "type=1\nnetid=7\ncommport=1\nbaud=3\nparity=2\ndatabits=0\nstopbits=1\n"
                                  "serialTimeout=300\nip=127.0.0.1\nport=9100\ntcpTimeout=250"
                               << TwoPorts << -1
                               << QStringList{"1", "7", "1", "3", "2", "0", "1", "300", "127.0.0.1", "9100", "250"};
    // The list has indices 0 and 1, so 5 falls back to 0 and the result equals the defaults.
    QStringList beyond = defaults;
    QTest::newRow("a port index beyond the list: the first") << "commport=5" << TwoPorts << -1 << beyond;
    QStringList tcp = defaults;
    tcp[0] = "1";
    tcp[8] = "192.168.1.10";
    tcp[9] = "9002";
    tcp[10] = "1500";
    QTest::newRow("a TCP controller overrides, the net id stays")
        << "netid=4\nip=10.0.0.1" << TwoPorts << int(citTcp)
        << QStringList{"1", "4", "0", "7", "0", "1", "0", "1000", "192.168.1.10", "9002", "1500"};
    // The file asks for TCP/IP, yet the serial controller decides. Its values come back as
    // indices: port 2 is 1, 28800 baud is 5, even parity is 1, seven data bits are 0 and two stop
    // bits are 1. The TCP/IP fields keep their defaults.
    QTest::newRow("a serial controller on COM2")
        << "type=1" << TwoPorts << int(citSerial)
        << QStringList{"0", "1", "1", "5", "1", "0", "1", "700", "192.168.1.10", "9001", "1000"};
}

void TestPlcTools::loadSettings()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, ports);
    QFETCH(int, controllerKind);
    QFETCH(QStringList, expected);
    TIniFile file;
    file.LoadFromText(QStringLiteral("[comminterface]\n") + ini);
    // Stays null for kind -1, and Load then works from the file alone.
    std::unique_ptr<TCommInterface> controller;
    if (controllerKind == citTcp) {
        controller = std::make_unique<TCommTcp>();
    } else if (controllerKind == citSerial) {
        auto serial = std::make_unique<TCommSerial>();
        serial->CommPort().Port = 2;
        serial->CommPort().BaudRate = br28800;
        serial->CommPort().Parity = paEven;
        serial->CommPort().DataBits = dbSeven;
        serial->CommPort().StopBits = sbTwo;
        serial->CommPort().Timeout = 700;
        controller = std::move(serial);
    }
    TPlcToolsSettings settings(ports);
    settings.Load(file, controller.get());
    // Flattened to text in the order of the column comment, so one comparison covers all the
    // fields.
    const QStringList actual{QString::number(int(settings.Type)),
                             settings.NetId,
                             QString::number(settings.CommPort),
                             QString::number(settings.Baud),
                             QString::number(settings.Parity),
                             QString::number(settings.DataBits),
                             QString::number(settings.StopBits),
                             settings.SerialTimeout,
                             settings.Ip,
                             settings.Port,
                             settings.TcpTimeout};
    QCOMPARE(actual, expected);
}

// SetAllDefaults resets the choices but leaves both timeouts as they were loaded, which is why 333
// and 444 must still be there at the end.
void TestPlcTools::setAllDefaults()
{
    TIniFile file;
    file.LoadFromText(QStringLiteral("[comminterface]\ntype=1\nnetid=9\ncommport=1\nbaud=2\nparity=1\ndatabits=0\n"
                                     "stopbits=1\nserialTimeout=333\nip=127.0.0.1\nport=7\ntcpTimeout=444\n"));
    TPlcToolsSettings settings(TwoPorts);
    settings.Load(file, nullptr);
    settings.SetAllDefaults();
    TPlcToolsSettings expected(TwoPorts);
    // Put into the expected settings because the timeouts are the two fields that keep the loaded
    // values.
    expected.SerialTimeout = QStringLiteral("333");
    expected.TcpTimeout = QStringLiteral("444");
    // Both are serial after the reset, so the line covers type, port, line parameters and net id.
    // It shows neither address nor timeouts, which are compared one by one below.
    QCOMPARE(settings.StatusText(), expected.StatusText());
    QCOMPARE(settings.CommPort, 0);
    QCOMPARE(settings.Ip, QStringLiteral("192.168.1.10"));
    QCOMPARE(settings.Port, QStringLiteral("9001"));
    QCOMPARE(settings.SerialTimeout, QStringLiteral("333"));
    QCOMPARE(settings.TcpTimeout, QStringLiteral("444"));
}

void TestPlcTools::statusLine_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("text");
    QTest::newRow("defaults") << ""
                              << "Serial  COM1, 57600, 8, None, 1   NetId:1";
    // Read as indices: baud 0 is 1200, parity 1 is Even, data bits 0 is 7 and stop bits 1 is 2.
    QTest::newRow("serial as set") << "commport=1\nbaud=0\nparity=1\ndatabits=0\nstopbits=1\nnetid=5"
                                   << "Serial  COM2, 1200, 7, Even, 2   NetId:5";
    QTest::newRow("TCP/IP") << "type=1\nip=127.0.0.1\nport=9100\nnetid=3"
                            << "TCP/IP  127.0.0.1:9100   NetId:3";
}

void TestPlcTools::statusLine()
{
    QFETCH(QString, ini);
    QFETCH(QString, text);
    TIniFile file;
    file.LoadFromText(QStringLiteral("[comminterface]\n") + ini);
    TPlcToolsSettings settings(TwoPorts);
    settings.Load(file, nullptr);
    QCOMPARE(settings.StatusText(), text);
}

// Covers two ways out of the settings: Save into a config file, which must leave other sections
// alone, and CopyInto a controller, which replaces the interface only when its type changes.
void TestPlcTools::saveAndCopyIntoController()
{
    const QString config = FDir.filePath(QStringLiteral("config-save.ini"));
    // The port is there to be overwritten and the zoom in another section is there to survive.
    QVERIFY(WriteFile(config, "[ide]\nzoom=3\n[comminterface]\nport=1\n"));
    TPlcToolsSettings settings(TwoPorts);
    settings.Type = TPlcToolsSettings::tSerial;
    // Not a number, so the file gets the default net id 1 instead; the port "none" below likewise
    // ends up as 9001.
    settings.NetId = QStringLiteral("x");
    settings.CommPort = 1;
    settings.Baud = 7;
    settings.Parity = 2;
    settings.DataBits = 0;
    settings.StopBits = 1;
    settings.SerialTimeout = QStringLiteral("250");
    settings.Port = QStringLiteral("none");
    TIniFile ini(config);
    settings.Save(ini);
    QVERIFY(ini.Save());
    // The address was not set above and shows the default. Net id and port appear as their
    // defaults, not as the unusable texts held in the settings.
    QCOMPARE(ConfigKeys(config), QStringLiteral("baud=7 commport=1 databits=0 ip=192.168.1.10 netid=1 parity=2 "
                                                "port=9001 serialTimeout=250 stopbits=1 tcpTimeout=1000 type=0"));
    QCOMPARE(TIniFile(config).ReadInteger(QStringLiteral("ide"), QStringLiteral("zoom"), 0), 3);

    // A TCP controller given serial settings becomes serial on COM2.
    TController controller;
    controller.SetCommInterface(citTcp);
    // Clears whatever the setup marked, so that the check at the end of this part answers for
    // CopyInto alone.
    controller.SetModified(false);
    settings.CopyInto(controller);
    QCOMPARE(controller.CommInterface()->GetType(), citSerial);
    // The cast relies on the type check just above: a mismatch there ends the test before this
    // line.
    const TSerialSettings &line = static_cast<TCommSerial *>(controller.CommInterface())->CommPort();
    // Index 1 of the list becomes number 2; the indices 7, 2, 0 and 1 below turn into 57600 baud,
    // odd parity, seven data bits and two stop bits.
    QCOMPARE(line.Port, 2);
    QCOMPARE(line.BaudRate, br57600);
    QCOMPARE(line.Parity, paOdd);
    QCOMPARE(line.DataBits, dbSeven);
    QCOMPARE(line.StopBits, sbTwo);
    QCOMPARE(line.Timeout, 250);
    QVERIFY(controller.Modified());

    // TCP/IP stays TCP/IP and marks the controller modified even unchanged.
    controller.SetCommInterface(citTcp);
    // Kept to show that the same interface object stays when the type does not change, not merely
    // one of the same type.
    TCommInterface *before = controller.CommInterface();
    controller.SetModified(false);
    TPlcToolsSettings tcp(TwoPorts);
    // With an empty file the values come from the interface itself, so copying them back changes
    // nothing, and the port remains 9002 rather than the settings' default 9001.
    tcp.Load(TIniFile(), before);
    tcp.CopyInto(controller);
    QCOMPARE(controller.CommInterface(), before);
    QVERIFY(controller.Modified());
    QCOMPARE(static_cast<TCommTcp *>(before)->CommPort().HostPort(), 9002);
}

// An empty error means that Apply must return an interface; any other text means that it must
// return none and give this reason.
void TestPlcTools::apply_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("netId");
    QTest::addColumn<QString>("error");
    QTest::newRow("serial on COM2") << TwoPorts << 0 << "9001"
                                    << "1"
                                    << "";
    QTest::newRow("serial without a port") << QStringList() << 0 << "9001"
                                           << "1"
                                           << "Invalid Comm Port";
    // The interface needs a port number, and this name has none to offer.
    QTest::newRow("a port name without a number") << QStringList{"ttyX"} << 0 << "9001"
                                                  << "1"
                                                  << "Invalid Comm Port";
    // The missing serial port, index -1, does not matter once the type is TCP/IP.
    QTest::newRow("TCP needs no serial port") << QStringList() << 1 << "9001"
                                              << "1"
                                              << "";
    QTest::newRow("TCP port not a number") << TwoPorts << 1 << "abc"
                                           << "1"
                                           << "Host port must be between 1 and 65535";
    // The first number past the 16 bits a TCP port has.
    QTest::newRow("TCP port too high") << TwoPorts << 1 << "65536"
                                       << "1"
                                       << "Host port must be between 1 and 65535";
    QTest::newRow("TCP port 0 names no port") << TwoPorts << 1 << "0"
                                              << "1"
                                              << "Host port must be between 1 and 65535";
    QTest::newRow("net id not a number") << TwoPorts << 1 << "9001"
                                         << "one"
                                         << "Invalid Net Id";
    // Zero counts as a net id and is passed on as 0; it is not replaced by 1.
    QTest::newRow("net id 0 is one") << TwoPorts << 1 << "9001"
                                     << "0"
                                     << "";
}

void TestPlcTools::apply()
{
    QFETCH(QStringList, ports);
    QFETCH(int, type);
    QFETCH(QString, port);
    QFETCH(QString, netId);
    QFETCH(QString, error);
    TPlcToolsSettings settings(ports);
    settings.Type = TPlcToolsSettings::TType(type);
    // Selects the last port: index 1 with two ports, 0 with one and -1 with none.
    settings.CommPort = ports.size() - 1;
    settings.Port = port;
    settings.NetId = netId;
    settings.Ip = QStringLiteral("127.0.0.1");
    QString failure;
    const std::unique_ptr<TCommInterface> applied = settings.Apply(failure);
    QCOMPARE(failure, error);
    // An interface and an error text exclude each other, so a caller may test either.
    QCOMPARE(applied == nullptr, !error.isEmpty());
    if (!applied)
        return;
    QCOMPARE(applied->Protocol().NetId, netId.toInt());
    if (type == 1) {
        const TTcpSettings &tcp = static_cast<TCommTcp *>(applied.get())->CommPort();
        QCOMPARE(tcp.HostIP, QStringLiteral("127.0.0.1"));
        QCOMPARE(tcp.HostPort(), port.toInt());
        // The timeout text is left at its default of 1000, and Apply still gives the TCP/IP
        // interface 2000. The serial timeout, below, passes through as 1000.
        QCOMPARE(tcp.Timeout, 2000);
    } else {
        QCOMPARE(static_cast<TCommSerial *>(applied.get())->CommPort().Port, 2);
        QCOMPARE(static_cast<TCommSerial *>(applied.get())->CommPort().Timeout, 1000);
    }
}

void TestPlcTools::test()
{
    // No controller runs yet, so Tools() points at a port without a listener.
    QVERIFY(!Tools().Test());
    QCOMPARE(FHost.Messages, QStringList{"Failed connecting to especified comm. port"});
    // Drops the tools, which would otherwise keep the dead port, and the first message, which
    // would otherwise stand before the second.
    cleanup();
    QVERIFY2(StartController({}), FController->Output().constData());
    QVERIFY(Tools().Test());
    QCOMPARE(FHost.Messages, QStringList{"PLC is connected OK!"});
}

void TestPlcTools::aPortOutOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("0") << "0";
    QTest::newRow("negative") << "-9001";
    // 65536 + 9001 = 74537: cut to 16 bits it would become 9001, the default port, and look valid.
    QTest::newRow("past 65535") << "74537";
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "9001a";
}

// A port the user typed that names no port is refused, with its reason,
// before any connection: port 0 passed, and the tools went to the default
// port, to whatever listened there. The right port typed next reaches the
// controller.
void TestPlcTools::aPortOutOfRangeIsRefused()
{
    QFETCH(QString, port);
    QVERIFY2(StartController({}), FController->Output().constData());
    TPlcToolsSettings settings = LocalTcp(FController->Port());
    settings.Port = port;
    Tools().SetSettings(settings);
    QVERIFY(!Tools().Test());
    QCOMPARE(FHost.Messages, QStringList{"Host port must be between 1 and 65535"});
    // The host belongs to the same tools for both attempts, so the refusal is removed before the
    // next message is compared.
    FHost.Messages.clear();
    // The same tools object goes on: a refused port must leave nothing behind that spoils a later
    // attempt.
    Tools().SetSettings(LocalTcp(FController->Port()));
    QVERIFY(Tools().Test());
    QCOMPARE(FHost.Messages, QStringList{"PLC is connected OK!"});
}

void TestPlcTools::informationAndClock()
{
    QVERIFY2(StartController({QStringLiteral("-f"), FBuiltImage}), FController->Output().constData());
    TPlcInformation information;
    QVERIFY(Tools().ReadInformation(information));
    QCOMPARE(information.StatusText(), QStringLiteral("RUN"));
    QCOMPARE(information.ProjectName, QStringLiteral("plant"));
    QVERIFY(information.SpiVersion.startsWith(QLatin1String("SPI01")));
    QCOMPARE(information.SiliconText(), QStringLiteral("0.1"));
    QVERIFY(!information.Files.empty());
    // The status field of a file entry carries its kind; FileKindText turns it into words, with
    // "Unknown" for a number it has no name for.
    QCOMPARE(TPlcInformation::FileKindText(information.Files[0].status), QStringLiteral("Project Source"));
    QCOMPARE(TPlcInformation::FileKindText(1), QStringLiteral("OPC Descriptor"));
    QCOMPARE(TPlcInformation::FileKindText(7), QStringLiteral("Unknown"));

    // Synchronize sets the clock the next Read gives back.
    const QDateTime now = QDateTime::currentDateTime().addDays(-400);
    // The time is 400 days back, so a controller that ignored the call and reported today's time
    // would fail.
    QVERIFY(Tools().Synchronize(now));
    QDateTime read;
    QVERIFY(Tools().ReadDateTime(read));
    // One second below leaves room for a lost fraction of a second, ten above for the time that
    // passes between the two calls.
    QVERIFY2(read >= now.addSecs(-1) && read <= now.addSecs(10), qPrintable(read.toString(Qt::ISODate)));
    QCOMPARE(FHost.Messages, QStringList{"Date/Time set OK."});
}

void TestPlcTools::informationCutShort_data()
{
    QTest::addColumn<int>("replies");
    // The connection and the information read take one reply each.
    QTest::newRow("before the file table") << 2;
    // Two replies are used up before the table, so 4 lets two replies of the table through and 6
    // lets four through.
    QTest::newRow("inside the file table") << 4;
    QTest::newRow("inside its first entry") << 6;
}

// A link dropped while the controller's file table is read fails the
// information with its message: the part read was shown as the whole table.
void TestPlcTools::informationCutShort()
{
    QFETCH(int, replies);
    QVERIFY2(StartController({QStringLiteral("-f"), FBuiltImage}), FController->Output().constData());
    TPlcInformation information;
    // A complete read first, straight from the controller. It shows that there is a table to lose
    // and fills the structure, so the emptiness checked at the end proves that a failed read
    // clears older content.
    QVERIFY(Tools().ReadInformation(information));
    QVERIFY(!information.Files.empty());
    TTcpProxy proxy(QStringLiteral("127.0.0.1"), FController->Port());
    proxy.RepliesBeforeDrop = replies;
    QVERIFY(proxy.Start() > 0);
    // From here the tools reach the controller through the proxy, which cuts the link after the
    // given number of replies.
    Tools().SetSettings(LocalTcp(proxy.Port()));
    QVERIFY(!Tools().ReadInformation(information));
    // A count down to zero proves that the link was cut at the place the row names, not that the
    // read failed earlier.
    QCOMPARE(proxy.RepliesBeforeDrop.load(), 0);
    QCOMPARE(FHost.Messages, QStringList{"Failed to read PLC information"});
    QVERIFY(information.Files.empty());
    QVERIFY(information.ProjectName.isEmpty());
}

void TestPlcTools::dumpEqualsDataMemory()
{
    QVERIFY2(StartController({}), FController->Output().constData());
    // Fills the whole data memory, so each byte of the dump has a known value.
    const QByteArray pattern = Random(TPlcTools::DataMemorySize, 11);
    QVERIFY(Poke(0, pattern));
    QString fileName;
    // Given an empty name, Dump chooses one in the dump folder and hands it back through the
    // argument.
    QVERIFY(Tools().Dump(fileName));
    QVERIFY2(fileName.startsWith(FDir.path() + QStringLiteral("/dump/")) && fileName.endsWith(QLatin1String(".dmp")),
             qPrintable(fileName));
    QCOMPARE(ReadFile(fileName), pattern);
    QCOMPARE(FHost.Bytes, TPlcTools::DataMemorySize);
    QVERIFY(FHost.Messages.isEmpty());

    // Dumping over that file again asks first; No keeps it.
    FHost.Answer = false;
    // The name now refers to the file just written, which brings up the question. The list
    // compared next holds that one question, so the first dump asked none.
    QVERIFY(!Tools().Dump(fileName));
    QCOMPARE(FHost.Questions,
             QStringList{QStringLiteral("File %1 already exists. Confirm to overwrite?").arg(fileName)});
    QCOMPARE(ReadFile(fileName), pattern);
}

void TestPlcTools::dumpCancelled()
{
    QVERIFY2(StartController({}), FController->Output().constData());
    const QString fileName = FDir.filePath(QStringLiteral("dump/cancelled.dmp"));
    QVERIFY(WriteFile(fileName, "older"));
    // The cancel is set from the fifth report on, while the overwriting itself was confirmed by
    // the host's default answer.
    FHost.OnProgress = [this](qint64 position, qint64) { FHost.Cancel = position >= 5; };
    QString name = fileName;
    QVERIFY(!Tools().Dump(name));
    // No further report came after the one that cancelled, so the dump stops at once.
    QCOMPARE(FHost.Position, qint64(5));
    // The older file stays as it was; nothing was written.
    QCOMPARE(ReadFile(fileName), QByteArray("older"));
    // The second round starts without an older file: a cancelled dump must not leave a partial one
    // either.
    QFile::remove(fileName);
    FHost.Cancel = false;
    FHost.OnProgress = [this](qint64 position, qint64) { FHost.Cancel = position >= 3; };
    QVERIFY(!Tools().Dump(name));
    QVERIFY(!QFile::exists(fileName));
}

void TestPlcTools::dumpControllerKilled()
{
    QVERIFY2(StartController({}), FController->Output().constData());
    const QByteArray pattern = Random(4096, 5);
    QVERIFY(Poke(0, pattern));
    // The hook kills the process in the middle of the dump, after ten blocks have been reported.
    FHost.OnProgress = [this](qint64 position, qint64) {
        if (position == 10)
            FController->Kill();
    };
    QString fileName = FDir.filePath(QStringLiteral("killed.dmp"));
    QVERIFY(!Tools().Dump(fileName));
    QCOMPARE(FHost.Messages, QStringList{"Communication failed!"});
    // The position counts blocks of 256 bytes here, so ten reports are 2,560 bytes. Unlike a
    // cancelled dump, one cut off by a lost link keeps the blocks already read.
    QCOMPARE(ReadFile(fileName), pattern.left(2560));
}

void TestPlcTools::sendToRam()
{
    QVERIFY2(StartController({QStringLiteral("-f"), FBuiltImage}), FController->Output().constData());
    const QByteArray bytes = Random(1000, 7);
    const QString fileName = FDir.filePath(QStringLiteral("ram.dmp"));
    QVERIFY(WriteFile(fileName, bytes));
    QVERIFY(Tools().SendToRam(fileName));
    // The built image has the controller in RUN, which is why the tools ask; the host answers Yes.
    QCOMPARE(FHost.Questions,
             QStringList{"PLC is in RUN mode. Confirm change to PRG mode? All outputs will be turned off."});
    QCOMPARE(FHost.Bytes, qint64(1000));
    // Read back over the test's own link, so neither the progress reported nor the tools' word is
    // relied on.
    QCOMPARE(Peek(mdRAM, 0, 1000), bytes);
    // Switched to PROG for the transfer, the controller runs again.
    TPlcInformation information;
    QVERIFY(Tools().ReadInformation(information));
    QCOMPARE(information.Status, prsRun);

    // Replaced in place, so the tools go on reporting to the same object while its earlier
    // question and progress are forgotten.
    FHost = TScriptedHost();
    QVERIFY(!Tools().SendToRam(QString()));
    QVERIFY(!Tools().SendToRam(FDir.filePath(QStringLiteral("missing.dmp"))));
    // The extra parentheses keep the comma inside the list from splitting the macro's arguments.
    QCOMPARE(FHost.Messages,
             (QStringList{"Select the file to be sent to PLC.",
                          "File " + FDir.filePath(QStringLiteral("missing.dmp")) + " does not exist."}));
}

void TestPlcTools::sendToRamTooBig()
{
    QVERIFY2(StartController({QStringLiteral("-f"), FBuiltImage}), FController->Output().constData());
    const QString fileName = FDir.filePath(QStringLiteral("big.dmp"));
    // One byte more than data memory holds, the smallest size that must be refused.
    QVERIFY(WriteFile(fileName, QByteArray(TPlcTools::DataMemorySize + 1, 'x')));
    QVERIFY(!Tools().SendToRam(fileName));
    QCOMPARE(FHost.Messages.size(), 1);
    // Refused before the change to PRG mode is even asked about, so the controller stays in RUN,
    // as the status below confirms.
    QVERIFY(FHost.Questions.isEmpty());
    TPlcInformation information;
    QVERIFY(Tools().ReadInformation(information));
    QCOMPARE(information.Status, prsRun);
}

void TestPlcTools::sendImage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sent");
    // 993 bytes and the header of eight make 1,001, an odd length on purpose: it brings out the
    // padding to an even one.
    const QByteArray sound = ImageFile(Random(993, 9));
    QTest::newRow("1,001 bytes go as 1,002") << sound << true;
    QByteArray badLength = sound;
    // Changes the lowest byte of the stored length; the bytes that follow are untouched.
    badLength[0] = char(badLength[0] + 1);
    QTest::newRow("the length disagrees") << badLength << false;
    QByteArray badCrc = sound;
    // Offset 500 lies behind the header, so one bit of the image changes while length and stored
    // checksum stay.
    badCrc[500] = char(badCrc[500] ^ 0x40);
    QTest::newRow("the checksum disagrees") << badCrc << false;
    QTest::newRow("shorter than a header") << QByteArray("abc") << false;
    // Length and checksum are right, which leaves the size as the only ground for refusal.
    QTest::newRow("over user flash") << ImageFile(QByteArray(3 * 1024 * 1024, 0x11)) << false;
}

void TestPlcTools::sendImage()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, sent);
    QVERIFY2(StartController({QStringLiteral("-f"), FBuiltImage}), FController->Output().constData());
    const QString fileName = FDir.filePath(QStringLiteral("sent.image.bin"));
    QVERIFY(WriteFile(fileName, file));
    QCOMPARE(Tools().SendImage(fileName), sent);
    // Exactly one message either way: the success or a single reason for refusing.
    QCOMPARE(FHost.Messages.size(), 1);
    if (!sent) {
        // Refused before anything changed: the controller still runs.
        TPlcInformation information;
        QVERIFY(Tools().ReadInformation(information));
        QCOMPARE(information.Status, prsRun);
        return;
    }
    QCOMPARE(FHost.Messages[0], QStringLiteral("Download sucessfull"));
    // This operation counts bytes, where Dump counts blocks: 1,001 rounded up to an even 1,002.
    QCOMPARE(FHost.Position, qint64(1002));
    // The file goes in whole, header included, from the start of user flash, and the added byte is
    // 0xFF.
    QCOMPARE(Peek(mdUserFlash, 0, 1002), file + QByteArray(1, char(0xFF)));
}

// Starts a controller without an image and downloads the built one, which must then run under its
// own project name.
void TestPlcTools::builtImageBoots()
{
    QVERIFY2(StartController({}), FController->Output().constData());
    QString imageFile = FBuiltImage;
    // The build leaves this form, the one with length and checksum, beside the plain image the
    // other tests load with -f.
    imageFile.replace(QLatin1String(".bin"), QLatin1String(".image.bin"));
    QVERIFY(Tools().SendImage(imageFile));
    TPlcInformation information;
    // Polled, because the controller may not answer or not be running yet right after the
    // download. Failed attempts may leave messages in the host, which is replaced before the next
    // comparison.
    QVERIFY(WaitFor([&] { return Tools().ReadInformation(information) && information.Status == prsRun; }));
    QCOMPARE(information.ProjectName, QStringLiteral("plant"));

    FHost = TScriptedHost();
    QVERIFY(!Tools().SendImage(QString()));
    QCOMPARE(FHost.Messages, QStringList{"Inform the pre-compiled image bin file name"});
}

void TestPlcTools::cpuFirmware_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    // The firmware file and its image as the fixtures hold them, the image
    // starting at `start` (see tst_firmware for how they were made).
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("start");
    const QStringList prog{QStringLiteral("--key"), QStringLiteral("prog")};
    QTest::newRow("key in PROG: security mode, then written")
        << prog << "BF013R1.0029991231.ldr" << true << "Firmware recorded OK"
        << "records" << 0;
    // The image does not start at address 0: its first 0xFFA0 bytes, 65,440 of them, are expected
    // as 0xFF fill.
    QTest::newRow("segment addresses: the image python3-intelhex makes")
        << prog << "BF013R1.0029991231.ldr" << true << "Firmware recorded OK"
        << "segment" << 0xFFA0;
    QTest::newRow("an older file, confirmed") << prog << "BF013R1.0020000101.ldr" << true << "Firmware recorded OK"
                                              << "records" << 0;
    // No message at all: the user said No, and the flash must stay as it was.
    QTest::newRow("an older file, declined") << prog << "BF013R1.0020000101.ldr" << false << ""
                                             << "records" << 0;
    // Without the key option the controller runs the built image, and the tools ask for the key
    // instead of switching the mode themselves.
    QTest::newRow("running") << QStringList() << "BF013R1.0029991231.ldr" << true
                             << "Manually set RUN/PROG key to PROG position"
                             << "records" << 0;
    // The names accepted above begin with BF01; BF02 stands for a different CPU.
    QTest::newRow("another CPU") << prog << "BF023R1.0029991231.ldr" << true
                                 << "Informed file is a firmware for a different CPU than that connected. It's "
                                    "not possible to continue."
                                 << "records" << 0;
    QTest::newRow("a name without BF reads as CPU 00")
        << prog << "firmware-01-20991231.ldr" << true
        << "Informed file is a firmware for a different CPU than that connected. It's not possible to continue."
        << "records" << 0;
}

void TestPlcTools::cpuFirmware()
{
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(QString, fixture);
    QFETCH(int, start);
    QVERIFY2(StartController(options + QStringList{QStringLiteral("-f"), FBuiltImage}),
             FController->Output().constData());
    // One folder per fixture, because rows with different fixtures share the same firmware file
    // name.
    const QString fileName = FDir.filePath(fixture + QLatin1Char('/') + name);
    QVERIFY(QDir().mkpath(QFileInfo(fileName).path()));
    // QFile::copy does not overwrite, so a later row with the same fixture and name finds the
    // earlier copy and uses it.
    QVERIFY(QFile::copy(QStringLiteral(K7_FIXTURES "/firmware/") + fixture + QStringLiteral(".hex"), fileName) ||
            QFile::exists(fileName));
    const QByteArray expected =
        QByteArray(start, char(0xFF)) + ReadFile(QStringLiteral(K7_FIXTURES "/firmware/") + fixture + ".bin");
    // An unreadable .bin would leave only the fill; this stops the test before it compares against
    // that.
    QVERIFY(expected.size() > start);
    // Taken before the write, so that a refused or declined firmware can be shown to have changed
    // nothing.
    const QByteArray before = Peek(mdFlash, 0, int(expected.size()));
    FHost.Answer = answer;
    TFirmwareImage image;
    const bool written = Tools().WriteCpuFirmware(fileName, name.left(10), name.mid(9, 8), image);
    QCOMPARE(written, message == QLatin1String("Firmware recorded OK"));
    QCOMPARE(FHost.Messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (!written) {
        QCOMPARE(Peek(mdFlash, 0, int(expected.size())), before);
        return;
    }
    QVERIFY(FHost.Statuses.contains(QStringLiteral("Reseting PLC to enter Security Mode...")));
    QCOMPARE(FHost.Statuses.last(), QStringLiteral("Firmware recorded."));
    // The size counts from address 0, so the leading 0xFF fill is included, and so it is in the
    // checksum below.
    QCOMPARE(image.Size, qint64(expected.size()));
    QCOMPARE(Peek(mdFlash, 0, int(expected.size())), expected);
    QByteArray words(8, 0);
    PutLittleEndian32(U(words), quint32(expected.size()));
    PutLittleEndian32(U(words) + 4, BufferCRC32(expected.constData(), expected.size()));
    // The last eight bytes below 0x100000 hold the image's length and checksum, written after the
    // image itself.
    QCOMPARE(Peek(mdFlash, 0xFFFF8, 8), words);
    QCOMPARE(image.Crc, BufferCRC32(expected.constData(), expected.size()));
}

void TestPlcTools::cpuFirmwareFileRefused_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("failure");
    // The data record is well formed, with a checksum that adds up, so only the missing end record
    // is at fault.
    QTest::newRow("no end record") << QByteArray(":040000001122334452\n")
                                   << "Invalid File. No END_OF_FILE_RECORD found.";
    // The first record sets the upper half of the address to 0x000F, so the four bytes go to
    // 0xFFFFA to 0xFFFFD. That is inside the length and checksum words, which begin at 0xFFFF8.
    QTest::newRow("into the size and checksum words")
        << QByteArray(":02000004000FEB\n:04FFFA001122334459\n:00000001FF\n")
        << "The firmware does not fit the PLC program flash.";
    // Four bytes from offset 0xFFFE would need offsets up to 0x10001, beyond the 0xFFFF at which a
    // segment ends.
    QTest::newRow("data that wrap within their segment")
        << QByteArray(":020000021000EC\n:04FFFE001122334455\n:00000001FF\n")
        << "Invalid File. The record's data run past the end of segment 0x1000. (line 2)";
    // The checksum of the second record is right, so the refusal rests on its type alone.
    QTest::newRow("an unknown record type")
        << QByteArray(":040000001122334452\n:04000006112233444C\n:00000001FF\n")
        << "Invalid File. The record type 06 is not an Intel HEX record type. (line 2)";
}

// A file that does not convert, or whose image would overwrite the words
// after it, is refused before program flash changes.
void TestPlcTools::cpuFirmwareFileRefused()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, failure);
    QVERIFY2(StartController({QStringLiteral("--key"), QStringLiteral("prog")}), FController->Output().constData());
    const QString name = QStringLiteral("BF013R1.0029991231.ldr");
    const QString fileName = FDir.filePath(QStringLiteral("refused/") + name);
    QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("refused"))));
    QVERIFY(WriteFile(fileName, hex));
    // The 16 bytes up to 0x100000: the two words and the eight bytes before them.
    const QByteArray before = Peek(mdFlash, 0xFFFF0, 16);
    TFirmwareImage image;
    // A refusal arrives in one of two ways, as an exception from the conversion or as a message to
    // the host, and the row's text may come by either.
    QString raised;
    try {
        QVERIFY(!Tools().WriteCpuFirmware(fileName, name.left(10), name.mid(9, 8), image));
    } catch (const K7Exception &error) {
        raised = error.Message();
    }
    // value(0) gives an empty text when there is no message, so a silent refusal fails the
    // comparison instead of reading past the list.
    QCOMPARE(raised.isEmpty() ? FHost.Messages.value(0) : raised, failure);
    QCOMPARE(Peek(mdFlash, 0xFFFF0, 16), before);
}

// Finds the slaves in a rack, sends firmware to the one it fits and refuses the others, then loses
// the controller.
void TestPlcTools::slaves()
{
    TTestImage image;
    image.rack = {{96, 1, 1, 0}, {0x11, 0x01, 1, 1}, {96, 3, 2, 0}};
    QVERIFY2(StartController({}, image.Bytes()), FController->Output().constData());
    std::vector<TSlaveEntry> slaves;
    // Starts as true, so that the false checked below must have been set by FindSlaves.
    bool closeWindow = true;
    QVERIFY(Tools().FindSlaves(&ShippedCatalog().DevicesProfiles, slaves, closeWindow));
    QVERIFY(!closeWindow);
    QCOMPARE(slaves.size(), size_t(2));
    QVERIFY2(slaves[0].Text.startsWith(QLatin1String("Slot A1 / 8250.15/")), qPrintable(slaves[0].Text));
    // 1 * 65536 + 96 * 256 + 1 = 90113: several numbers are packed into one value, and Slot()
    // takes the slot out again.
    QCOMPARE(slaves[0].Data, quint32(1 * 65536 + 96 * 256 + 1));
    QVERIFY2(slaves[1].Text.startsWith(QLatin1String("Slot B1 / 8250.15C/")), qPrintable(slaves[1].Text));
    QCOMPARE(slaves[1].Slot(), 17);

    // The content is arbitrary bytes, so it is the file's name that marks it as firmware for the
    // 8250.15C. The first slave is an 8250.15 and must be refused, the second takes it.
    const QString canFirmware = FDir.filePath(QStringLiteral("825015CR_100.bin"));
    QVERIFY(WriteFile(canFirmware, Random(3000, 4)));
    QVERIFY(!Tools().WriteSlaveFirmware(&slaves[0], canFirmware, &ShippedCatalog().DevicesProfiles));
    QCOMPARE(FHost.Messages.last(), QStringLiteral("Firmware selected is for 8250.15C module (CAN), and it can't be "
                                                   "written to the selected slave."));
    QVERIFY(Tools().WriteSlaveFirmware(&slaves[1], canFirmware, &ShippedCatalog().DevicesProfiles));
    QCOMPARE(FHost.Messages.last(), QStringLiteral("Firmware recorded OK"));
    // A null entry is how a missing selection is passed.
    QVERIFY(!Tools().WriteSlaveFirmware(nullptr, canFirmware, &ShippedCatalog().DevicesProfiles));
    QCOMPARE(FHost.Messages.last(), QStringLiteral("Select one slave to send firmware."));

    // A controller that does not answer: nothing found, the window closes.
    FController->Kill();
    // The list still holds the two slaves found earlier and must come back empty.
    QVERIFY(!Tools().FindSlaves(&ShippedCatalog().DevicesProfiles, slaves, closeWindow));
    QVERIFY(slaves.empty());
    QCOMPARE(FHost.Messages.last(), QStringLiteral("Connection to controller is not available"));
}

void TestPlcTools::window()
{
    QVERIFY2(StartController({QStringLiteral("-f"), FBuiltImage}), FController->Output().constData());
    // Takes the place of the real dialogs while the scope lives. Both are declared before the
    // window, so they are still there when it is destroyed.
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    const QString config = FDir.filePath(QStringLiteral("config-window.ini"));
    QVERIFY(WriteFile(config, QStringLiteral("[comminterface]\ntype=1\nip=127.0.0.1\nport=%1\nnetid=1\n")
                                  .arg(FController->Port())
                                  .toLatin1()));
    TController controller;
    controller.SetCommInterface(citSerial);
    controller.SetModified(false);
    // Set before the window is created, which takes its first settings from the current
    // controller.
    SetCurrentController(&controller);
    TFrmPlcTools window(config, FDir.path(), FDir.path());
    // The controller's serial interface overrides the file's type.
    QVERIFY(window.StatusLine().startsWith(QLatin1String("Serial  ")));
    // The address and port shown next come from the file: they were loaded even though the serial
    // controller overruled the type.
    window.Control<QComboBox>(QStringLiteral("Type"))->setCurrentIndex(1);
    QCOMPARE(window.StatusLine(), QStringLiteral("TCP/IP  127.0.0.1:%1   NetId:1").arg(FController->Port()));
    QCOMPARE(window.Heading(), QStringLiteral("Comm. Interface"));
    window.ShowPage(3);
    QCOMPARE(window.Heading(), QStringLiteral("Info"));

    // The click only starts the read and returns while it runs, which is the state the next checks
    // look at.
    window.Control<QPushButton>(QStringLiteral("ReadInfo"))->click();
    // While the operation runs the window keeps open and its commands wait.
    QVERIFY(!window.MayClose());
    QVERIFY(!window.Control<QPushButton>(QStringLiteral("Dump"))->isEnabled());
    const QByteArray before = ReadFile(config);
    // Rejecting the window during the operation must have no effect on the config file, compared
    // once the operation is over.
    window.reject();
    // MayClose turning true marks the end of the operation; the labels are read only after that.
    QVERIFY(WaitFor([&] { return window.MayClose(); }, 20000));
    QCOMPARE(ReadFile(config), before);
    QCOMPARE(window.Control<QLabel>(QStringLiteral("InfoProject"))->text(), QStringLiteral("plant"));
    QCOMPARE(window.Control<QLabel>(QStringLiteral("InfoStatus"))->text(), QStringLiteral("RUN"));
    QTreeWidget *files = window.Control<QTreeWidget>(QStringLiteral("Files"));
    QVERIFY(files->topLevelItemCount() >= 1);
    QCOMPARE(files->topLevelItem(0)->text(0), QStringLiteral("Project Source"));
    QVERIFY(window.Control<QPushButton>(QStringLiteral("Dump"))->isEnabled());

    // Closing writes the section and the controller's interface.
    window.Control<QLineEdit>(QStringLiteral("NetId"))->setText(QStringLiteral("6"));
    window.accept();
    // ConfigKeys sorts its result, so baud, commport, databits and ip come first and netid is
    // field 4, counted from 0.
    QCOMPARE(ConfigKeys(config).section(QLatin1Char(' '), 4, 4), QStringLiteral("netid=6"));
    QCOMPARE(TIniFile(config).ReadInteger(QStringLiteral("comminterface"), QStringLiteral("type"), 0), 1);
    // The accepted settings changed the controller's interface from serial to TCP/IP, which is
    // also what the message below announces.
    QCOMPARE(controller.CommInterface()->GetType(), citTcp);
    QCOMPARE(static_cast<TCommTcp *>(controller.CommInterface())->CommPort().HostPort(), FController->Port());
    QVERIFY(controller.Modified());
    // The move from the serial port to TCP/IP is said, and nothing else.
    QCOMPARE(dialogs.Texts(),
             QStringList{QStringLiteral("The communication interface of controller %1 is now TCP/IP "
                                        "127.0.0.1:%2: its downloads and its online sessions go there.")
                             .arg(controller.Name())
                             .arg(FController->Port())});
}

void TestPlcTools::uploadConfiguresThroughTheTools()
{
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    const QString config = FDir.filePath(QStringLiteral("config-upload.ini"));
    QVERIFY(WriteFile(config, "[comminterface]\ntype=0\n"));
    // The open project's controller neither lends the upload its settings
    // nor takes the upload's.
    TController controller;
    controller.SetCommInterface(citTcp);
    // An address found in neither the file nor the dialog's input, so a mix-up in either direction
    // would show.
    static_cast<TCommTcp *>(controller.CommInterface())->CommPort().HostIP = QStringLiteral("192.168.0.9");
    controller.SetModified(false);
    SetCurrentController(&controller);
    // Runs when the test returns early on a failed check too, and before the controller declared
    // above is destroyed.
    const auto noController = qScopeGuard([] { SetCurrentController(nullptr); });
    // Stays at -1 unless the dialog really opened; the config file's type 0 is the value expected
    // later.
    int shownType = -1;
    // Called in place of showing the modal dialog, and its result is the dialog's answer. For a
    // dialog of another class it returns 0, which is QDialog::Rejected.
    dialogs.FillModal([&shownType](QObject &dialog) {
        auto *tools = qobject_cast<TFrmPlcTools *>(&dialog);
        if (!tools)
            return 0;
        // Read before the type is changed below, since this is what proves that the controller's
        // TCP/IP did not reach the dialog.
        shownType = tools->Control<QComboBox>(QStringLiteral("Type"))->currentIndex();
        tools->Control<QComboBox>(QStringLiteral("Type"))->setCurrentIndex(1);
        tools->Control<QLineEdit>(QStringLiteral("Ip"))->setText(QStringLiteral("127.0.0.1"));
        tools->Control<QLineEdit>(QStringLiteral("Port"))->setText(QStringLiteral("9100"));
        tools->accept();
        return int(QDialog::Accepted);
    });
    TFrmUpload window(config, FDir.filePath(QStringLiteral("Projects")));
    window.findChild<QPushButton *>(QStringLiteral("ConfigureCommInterface"))->click();
    // Nothing left over means that the click did open a modal dialog and the function above
    // answered it.
    QCOMPARE(dialogs.PendingAnswers(), 0);
    QCOMPARE(window.SettingsText(), QStringLiteral("TCP/IP  127.0.0.1:9100"));
    QCOMPARE(shownType, 0);
    QCOMPARE(static_cast<TCommTcp *>(controller.CommInterface())->CommPort().HostIP, QStringLiteral("192.168.0.9"));
    QVERIFY(!controller.Modified());
}

void TestPlcTools::windowWritesFirmware_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("message");
    QTest::newRow("written") << ReadFile(QStringLiteral(K7_FIXTURES "/firmware/records.hex")) << "Firmware recorded OK";
    QTest::newRow("a file that does not convert")
        << QByteArray(":040000001122334452\n") << "Invalid File. No END_OF_FILE_RECORD found.";
}

// The chooser lists the folder's files for the controller's CPU; the
// write runs on the worker and its failure, raised there, is shown.
void TestPlcTools::windowWritesFirmware()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, message);
    QVERIFY2(StartController({QStringLiteral("--key"), QStringLiteral("prog"), QStringLiteral("-f"), FBuiltImage}),
             FController->Output().constData());
    // A folder of its own for each row, so the chooser finds one file and a row cannot pick up the
    // content of the one before.
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("firmware"))));
    QVERIFY(WriteFile(program.filePath(QStringLiteral("firmware/BF013R1.0029991231.ldr")), hex));
    const QString config = program.filePath(QStringLiteral("config.ini"));
    QVERIFY(WriteToolsConfig(config));
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    // Cancels unless the list has exactly one entry. Otherwise it selects the entry and clicks OK,
    // so the result is what the dialog itself made of the click.
    dialogs.FillModal([](QObject &dialog) {
        auto *chooser = qobject_cast<TFrmSelectFirmware *>(&dialog);
        if (!chooser)
            return 0;
        chooser->show();
        if (chooser->List()->topLevelItemCount() != 1)
            return 0;
        chooser->List()->setCurrentItem(chooser->List()->topLevelItem(0));
        chooser->OkButton()->click();
        return chooser->result();
    });
    TFrmPlcTools window(config, program.path(), program.path());
    window.ShowPage(4);
    window.Control<QPushButton>(QStringLiteral("ChooseFirmware"))->click();
    // Both conditions are needed: the window can be idle before the chooser has appeared, and the
    // chooser can be answered while the window is still busy.
    QVERIFY(WaitFor([&] { return window.MayClose() && dialogs.PendingAnswers() == 0; }, 20000));
    // The file name is split by position: "BF013R1.00" are its first ten characters and "29991231"
    // the eight after them.
    QCOMPARE(window.Control<QLabel>(QStringLiteral("FirmwareVersion"))->text(), QStringLiteral("BF013R1.00"));
    QCOMPARE(window.Control<QLabel>(QStringLiteral("FirmwareDate"))->text(), QStringLiteral("29991231"));
    QPushButton *write = window.Control<QPushButton>(QStringLiteral("WriteFirmware"));
    QVERIFY(write->isEnabled());
    write->click();
    // The write runs on after the click has returned, so the window must refuse to close at this
    // point.
    QVERIFY(!window.MayClose());
    QVERIFY(WaitFor([&] { return window.MayClose(); }, 30000));
    // The chooser is recorded under its class name, followed by the single message about the
    // write.
    QCOMPARE(dialogs.Texts(), (QStringList{QStringLiteral("TFrmSelectFirmware"), message}));
    const bool written = message == QLatin1String("Firmware recorded OK");
    // The converted image has 288 bytes; when the conversion fails, the size stays blank.
    QCOMPARE(window.Control<QLabel>(QStringLiteral("FirmwareSize"))->text(),
             written ? QStringLiteral("288") : QString());
}

// A fresh install has a firmware of its own for the simulator's CPU: the
// chooser offers it, the simulator takes it and reports it after the reset.
void TestPlcTools::theShippedFirmwareGoesIntoTheSimulator()
{
    QVERIFY2(StartController({QStringLiteral("--key"), QStringLiteral("prog"), QStringLiteral("-f"), FBuiltImage}),
             FController->Output().constData());
    const QString config = FDir.filePath(QStringLiteral("shipped.ini"));
    QVERIFY(WriteToolsConfig(config));
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    // Filled while the chooser is open and checked after it has closed.
    QStringList offered;
    dialogs.FillModal([&offered](QObject &dialog) {
        auto *chooser = qobject_cast<TFrmSelectFirmware *>(&dialog);
        if (!chooser)
            return 0;
        chooser->show();
        // Column 3 holds the file name. All rows are collected, so a second file offered would
        // fail the comparison below.
        for (int row = 0; row < chooser->List()->topLevelItemCount(); ++row)
            offered << chooser->List()->topLevelItem(row)->text(3);
        if (offered.isEmpty())
            return 0;
        chooser->List()->setCurrentItem(chooser->List()->topLevelItem(0));
        chooser->OkButton()->click();
        return chooser->result();
    });
    // The last argument is the program folder whose firmware is offered; here it is the built
    // program's own instead of a temporary one.
    TFrmPlcTools window(config, FDir.path(), QStringLiteral(K7_PROGRAM_DIR_BUILD));
    window.ShowPage(4);
    window.Control<QPushButton>(QStringLiteral("ChooseFirmware"))->click();
    QVERIFY(WaitFor([&] { return window.MayClose() && dialogs.PendingAnswers() == 0; }, 20000));
    QCOMPARE(offered, QStringList{QStringLiteral("BF011R1.1020260101.ldr")});
    window.Control<QPushButton>(QStringLiteral("WriteFirmware"))->click();
    QVERIFY(WaitFor([&] { return window.MayClose(); }, 30000));
    QCOMPARE(dialogs.Texts(),
             (QStringList{QStringLiteral("TFrmSelectFirmware"), QStringLiteral("Firmware recorded OK")}));
    // Polled, since the simulator's line may appear only after the window has finished. Version
    // R1.10 and date 20260101 are the parts of the name BF011R1.1020260101.
    QVERIFY(WaitFor([&] { return FController->ReadOutput().contains("Firmware R1.10 of 20260101 recorded"); }));
}

// The class with Q_OBJECT is defined in a .cpp, so its generated code has to be included below for
// the slots to be found.
QTEST_MAIN(TestPlcTools)
#include "tst_plctools.moc"
