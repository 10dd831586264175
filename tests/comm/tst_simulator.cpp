#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageLayout.h"
#include "comm/frame/FrameCodec.h"
#include "comm/frame/FrameScanner.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/protocol/ProtocolCodes.h"
#include "model/checksum/Crc32.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace K7Test;

namespace {

// The serial tests name the pseudo-terminal as this port number.
constexpr int TestComPort = 97;

// The process scripts of the scripts test, one file each, run in name order.
const std::pair<const char *, const char *> ProcessScripts[] = {
    {"a_mirror.py", R"(import k7sim

# %Q0.0 comes back on %I0.1 three scans later.
history = []


@k7sim.every_scan
def mirror():
    history.append(k7sim.read("%Q0.0"))
    if len(history) > 3:
        k7sim.write("%I0.1", history.pop(0))
)"},
    {"b_broken.py", R"(import k7sim

scans = 0


@k7sim.every_scan
def count():
    global scans
    scans += 1
    if scans == 5:
        print("about to fail")
        1 / 0
)"},
    {"c_counter.py", R"(import k7sim

k7sim.write("%MW3", 0)


@k7sim.every_scan
def count():
    k7sim.write("%MW3", (k7sim.read("%MW3") + 1) % 30000)
)"},
    {"d_spinning.py", R"(import k7sim


def spin():
    while True:
        pass


k7sim.every(50, spin)
)"},
    {"e_values.py", R"(import k7sim

k7sim.write("%MX7", True)
k7sim.write("%MW9", -2)
k7sim.write("%MD5", 100000)
k7sim.write("%MR1", 2.5)
k7sim.write("%MW2", 65535)
k7sim.write("%MX8", k7sim.read("%MW2") == -1)

# Each refused call sets its bit of %MW4.
refusals = [
    lambda: k7sim.read("%MW99999"),  # past the end of its group
    lambda: k7sim.read("%MW0"),  # numbered from 1
    lambda: k7sim.read("%ID0.1"),  # no analog channels
    lambda: k7sim.read("%I0.20"),  # past a slot's 32 points
    lambda: k7sim.write("%MW1", 70000),  # more than a word holds
    lambda: k7sim.write("%MW1", 1.5),  # a word takes an integer
    lambda: k7sim.write("%MR1", "2.5"),  # nor a text
]
refused = 0
for bit, refusal in enumerate(refusals):
    try:
        refusal()
    except (ValueError, TypeError):
        refused |= 1 << bit
k7sim.write("%MW4", refused)
k7sim.every(100, lambda: k7sim.write("%MD6", k7sim.now()))
)"},
    {"f_sleepy.py", R"(import time

time.sleep(5)
)"},
};

QByteArray Little32(quint32 value)
{
    QByteArray bytes(4, 0);
    PutLittleEndian32(U(bytes), value);
    return bytes;
}

// A loopback connection of the test's own, without a protocol object: it
// sends what it is told and reads nothing.
class TRawClient {
public:
    TRawClient() = default;
    TRawClient(const TRawClient &) = delete;
    TRawClient &operator=(const TRawClient &) = delete;
    ~TRawClient() { Close(); }

    bool Connect(int port)
    {
        FDescriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return FDescriptor >= 0 && ::connect(FDescriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // Sends as much of the bytes as the kernel takes without waiting.
    qint64 SendSome(const QByteArray &bytes)
    {
        const ssize_t sent = ::send(FDescriptor, bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        return sent < 0 ? (errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1) : qint64(sent);
    }
    // What arrives within `ms`, or nothing.
    QByteArray ReceiveSome(int ms)
    {
        pollfd readable{FDescriptor, POLLIN, 0};
        char buffer[4096];
        if (::poll(&readable, 1, ms) != 1)
            return {};
        const ssize_t got = ::recv(FDescriptor, buffer, sizeof buffer, MSG_DONTWAIT);
        return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
    }
    // The peer closed or reset the connection: sending fails.
    bool Closed() { return SendSome(QByteArray(1, char(0))) < 0; }
    void Close()
    {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
        FDescriptor = -1;
    }

private:
    int FDescriptor = -1;
};

// A request without payload as it goes on the wire.
QByteArray BareRequest(quint8 command)
{
    quint8 frame[FrameCodec::BufferSize];
    quint8 wire[FrameCodec::BufferSize * 2];
    const int length = FrameCodec::Build(frame, sizeof frame, 1, command, nullptr, 0);
    const int escaped = FrameCodec::Escape(frame, length, wire, sizeof wire);
    return QByteArray(reinterpret_cast<const char *>(wire), escaped);
}

QByteArray ReadInfoRequest()
{
    return BareRequest(cmdReadInfo);
}

// The reply frames that arrive until `expected` have (or a few seconds
// without them passed).
int RepliesReceived(TRawClient &client, int expected)
{
    quint8 frame[FrameCodec::BufferSize * 2];
    TFrameScanner scanner(frame, sizeof frame);
    int replies = 0;
    for (int wait = 0; wait < 100 && replies < expected; ++wait)
        for (const char byte : client.ReceiveSome(50))
            replies += scanner.Push(quint8(byte)) ? 1 : 0;
    return replies;
}

// Whether a protocol object at that host and port reads the controller's
// information.
bool ReadsInfo(const QString &host, int port)
{
    TCommTcp settings;
    settings.CommPort().HostIP = host;
    settings.CommPort().SetHostPort(port);
    TCommLink link(settings);
    return link.Protocol().Load() && link.Protocol().ReadInfo();
}

// The lock file a serial port takes for the line (QSerialPort's own), or an
// empty text when none exists.
QString LineLockFile(const QString &line)
{
    QString name = line;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp",
                               "/var/lock/lockdev", "/run/lock"}) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// The same over the test's serial port number.
bool ReadsInfoOnTheLine()
{
    TCommSerial settings;
    settings.CommPort().Port = TestComPort;
    TCommLink link(settings);
    return link.Protocol().Load() && link.Protocol().ReadInfo();
}

// Connects a hundred peers that say nothing, more than a simulator held
// to 64 descriptors can take; true once it says it ran out.
bool FillWithSilentPeers(TSimulatorProcess &simulator, std::vector<std::unique_ptr<TRawClient>> &idle)
{
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<TRawClient>());
        if (!idle.back()->Connect(simulator.Port()))
            return false;
    }
    return WaitFor([&] { return simulator.ReadOutput().contains("Out of file descriptors"); });
}

} // namespace

// The protocol against the simulator as a real process, over TCP or over a
// pseudo-terminal pair standing for a serial line.
class TestSimulator : public QObject {
    Q_OBJECT

public:
    explicit TestSimulator(bool serial) : FSerial(serial) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void informationOfTheBuiltImage();
    void fileTableOfTheBuiltImage();
    void handMadeImage();
    void ramRoundTrip_data();
    void ramRoundTrip();
    void userFlash_data();
    void userFlash();
    void theLongestTimeout();
    void dateAndTime();
    void controllerFirmware();
    void slaveConfiguration();
    void onlineChange();
    void shutdownKeepsDataMemory();
    void refusedMemoryFileIsKept_data();
    void refusedMemoryFileIsKept();
    void processScripts();
    void stuckScript_data();
    void stuckScript();
    void nativeWorkPastBudget_data();
    void nativeWorkPastBudget();
    void scriptsInTheirEncodings_data();
    void scriptsInTheirEncodings();
    void whatScriptsStartEndsWithTheSimulator();
    void aWatchedParentIsItsProcessNotItsThread();
    void dataMemoryEnd();
    void keyInProg();

private:
    bool StartSimulator(const QStringList &options);
    // Starts the simulator on the built image with one script, written
    // into `folder` as `name`.
    bool StartWithScript(const QTemporaryDir &folder, const QString &name, const QByteArray &script);
    bool Connect();
    TLnk05pp &P() { return FLink->Protocol(); }
    // The requests logged since `from` (a log size), decoded.
    QList<QByteArray> Requests(qint64 from) const;
    qint64 LogSize() const { return QFileInfo(FLogPath).size(); }

    bool FSerial;
    QTemporaryDir FDir;
    TTestImage FImage;
    QByteArray FImageBytes, FBuiltBytes;
    QString FImagePath, FBuiltPath, FSramPath, FLogPath;
    std::unique_ptr<TSimulatorProcess> FSimulator;
    std::unique_ptr<TPtyPair> FPty;
    std::unique_ptr<TCommInterface> FSettings;
    std::unique_ptr<TCommLink> FLink;
};

bool TestSimulator::StartWithScript(const QTemporaryDir &folder, const QString &name, const QByteArray &script)
{
    return WriteFile(folder.filePath(name), script) &&
           StartSimulator({QStringLiteral("-f"), FBuiltPath, QStringLiteral("-s"), folder.path()});
}

bool TestSimulator::StartSimulator(const QStringList &options)
{
    FLink.reset();
    FSimulator = std::make_unique<TSimulatorProcess>();
    QStringList all = options;
    if (FSerial) {
        FPty = std::make_unique<TPtyPair>();
        if (!FPty->Start())
            return false;
        all << QStringLiteral("--serial") << FPty->First();
        Settings().serialPorts[TestComPort] = FPty->Second();
    }
    return FSimulator->Start(all) && Connect();
}

bool TestSimulator::Connect()
{
    if (FSerial) {
        auto serial = std::make_unique<TCommSerial>();
        serial->CommPort().Port = TestComPort;
        FSettings = std::move(serial);
    } else {
        auto tcp = std::make_unique<TCommTcp>();
        tcp->CommPort().HostIP = QStringLiteral("127.0.0.1");
        tcp->CommPort().SetHostPort(FSimulator->Port());
        FSettings = std::move(tcp);
    }
    FLink = std::make_unique<TCommLink>(*FSettings);
    P().LogFileName = FLogPath;
    P().EnableLog = true;
    return P().Load();
}

QList<QByteArray> TestSimulator::Requests(qint64 from) const
{
    QList<QByteArray> requests;
    const QList<QByteArray> lines = ReadFile(FLogPath).mid(from).split('\n');
    for (int i = 0; i + 2 < lines.size(); i += 3) {
        const QByteArray wire = QByteArray::fromHex(lines[i]);
        QByteArray frame(wire.size(), 0);
        const int length = FrameCodec::Decode(U(wire), int(wire.size()), U(frame), int(frame.size()));
        requests << frame.left(qMax(length, 0));
    }
    return requests;
}

void TestSimulator::initTestCase()
{
    QVERIFY(FDir.isValid());
    FImagePath = FDir.filePath(QStringLiteral("Packer.bin"));
    FSramPath = FDir.filePath(QStringLiteral("Packer.K7M.simulator.sram"));
    FLogPath = FDir.filePath(QStringLiteral("logcomm.txt"));
    FImage.globals = {{0x0100, QByteArray::fromHex("112233")}, {0x0104, QByteArray::fromHex("4455")}};
    FImage.files = {{0, 0x80000, 1234}, {1, 0x81000, 99}};
    FImage.rack = {{0x11, 0x01, 1, 0}, {0x21, 0x02, 1, 1}};
    FImageBytes = FImage.Bytes();
    QVERIFY(WriteFile(FImagePath, FImageBytes));
    FBuiltPath = BuiltImage(FDir.path());
    QVERIFY(!FBuiltPath.isEmpty());
    FBuiltBytes = ReadFile(FBuiltPath);
    QVERIFY2(StartSimulator({QStringLiteral("-f"), FBuiltPath, QStringLiteral("-c"), FSramPath}),
             FSimulator->Output().constData());
}

void TestSimulator::cleanupTestCase()
{
    FLink.reset();
    FSimulator.reset();
    FPty.reset();
    Settings().serialPorts.remove(TestComPort);
}

void TestSimulator::informationOfTheBuiltImage()
{
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().ProjectName, QStringLiteral("plant"));
    QCOMPARE(P().ProjectChecksum, BufferCRC32(FBuiltBytes.constData(), FBuiltBytes.size()));
    QCOMPARE(P().RunningStatus(), prsRun);
    QCOMPARE(P().CpuFamily, QStringLiteral("01"));
    QCOMPARE(P().FirmwareVersion.size(), 19);
    QCOMPARE(P().ReleaseVersion, QStringLiteral("R1.10"));
    QCOMPARE(P().FirmwareDate, P().FirmwareVersion.right(8));
    QVERIFY(P().FirmwareDate >= QStringLiteral("20260101"));
    QCOMPARE(P().HardwareVersion, quint16(1));
}

void TestSimulator::ramRoundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("chunks");
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("192") << 192 << QList<int>{192};
    QTest::newRow("193") << 193 << QList<int>{192, 1};
    QTest::newRow("400") << 400 << QList<int>{192, 192, 16};
}

void TestSimulator::ramRoundTrip()
{
    QFETCH(int, size);
    QFETCH(QList<int>, chunks);
    const QByteArray data = Random(size, quint32(size));
    QVERIFY(P().WriteMem(mdRAM, U(data), 0x2000, size));
    const qint64 from = LogSize();
    QByteArray back(size, 0);
    QVERIFY(P().ReadMem(mdRAM, U(back), 0x2000, size));
    QCOMPARE(back, data);
    QList<int> read;
    for (const QByteArray &request : Requests(from)) {
        QCOMPARE(quint8(request[2]), quint8(21)); // a running controller's RAM
        read << BigEndian16(U(request) + 7);
    }
    QCOMPARE(read, chunks);
}

void TestSimulator::userFlash_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("erase");
    QTest::newRow("131,071 bytes: sectors") << 131071 << 6;
    QTest::newRow("131,072 bytes: blocks") << 131072 << 5;
}

void TestSimulator::userFlash()
{
    QFETCH(int, size);
    QFETCH(int, erase);
    QByteArray data = Random(size, 7);
    data.replace(192, 192, QByteArray(192, char(0xFF))); // the second chunk travels not
    const qint64 from = LogSize();
    QVERIFY2(P().WriteMem(mdUserFlash, U(data), 0x100000, size), qPrintable(P().LastError()));
    QMap<int, int> commands;
    for (const QByteArray &request : Requests(from))
        ++commands[quint8(request[2])];
    const int chunks = (size + 191) / 192;
    QCOMPARE(commands.value(erase), 1);
    QCOMPARE(commands.value(11 - erase), 0);
    QCOMPARE(commands.value(1), chunks - 1);
    QCOMPARE(commands.value(7), 1);
    QByteArray back(size, 0);
    QVERIFY(P().ReadMem(mdUserFlash, U(back), 0x100000, size));
    QVERIFY(back == data);
}

// The longest time-out the controller's page takes (any positive number)
// leaves room for the time a flash command is given on top of it: the sum
// overflowed into a negative time-out, under which every flash write
// failed at once.
void TestSimulator::theLongestTimeout()
{
    const int saved = FLink->Port().Timeout();
    const auto restore = qScopeGuard([this, saved] { FLink->Port().SetTimeout(saved); });
    FLink->Port().SetTimeout(std::numeric_limits<int>::max());
    const QByteArray data = Random(600, 9);
    QVERIFY2(P().WriteMem(mdUserFlash, U(data), 0x180000, data.size()), qPrintable(P().LastError()));
    QByteArray back(data.size(), 0);
    QVERIFY(P().ReadMem(mdUserFlash, U(back), 0x180000, back.size()));
    QCOMPARE(back, data);
}

// The file table the build wrote, read back from system memory.
void TestSimulator::fileTableOfTheBuiltImage()
{
    QVERIFY(P().ForceReset());
    const quint8 *image = U(FBuiltBytes);
    const quint32 table = LittleEndian32(image + ImageLayout::FileSystemTableAddress);
    const int count = LittleEndian16(image + table + ImageLayout::FileSystemCountField);
    const std::vector<TRemoteFileDescriptor> files = P().ReadFileSystem();
    QCOMPARE(int(files.size()), count);
    for (int i = 0; i < count; ++i) {
        const quint8 *entry = image + table + ImageLayout::FileSystemTableHeadSize + 20 * i;
        QCOMPARE(files[size_t(i)].status, quint32(LittleEndian16(entry)));
        QCOMPARE(files[size_t(i)].dataAddress, LittleEndian32(entry + 4));
        QCOMPARE(files[size_t(i)].dataSize, LittleEndian32(entry + 8));
    }
}

// A hand-made image shows what the built one does not hold yet: initial
// values, two files, the rack's slot words.
void TestSimulator::handMadeImage()
{
    QVERIFY2(StartSimulator({QStringLiteral("-f"), FImagePath, QStringLiteral("-c"), FSramPath}),
             FSimulator->Output().constData());
    QByteArray values(6, 0);
    QVERIFY(P().ReadMem(mdRAM, U(values), 0x100, 6));
    QCOMPARE(values, QByteArray::fromHex("112233FF4455"));
    const std::vector<TRemoteFileDescriptor> files = P().ReadFileSystem();
    QCOMPARE(int(files.size()), 2);
    QCOMPARE(files[0].status, 0u);
    QCOMPARE(files[0].dataAddress, 0x80000u);
    QCOMPARE(files[0].dataSize, 1234u);
    QCOMPARE(files[1].status, 1u);
    QCOMPARE(files[1].dataAddress, 0x81000u);
    std::array<quint16, 32> slotWords;
    slotWords.fill(0);
    QVERIFY(P().GetHardware(slotWords));
    QCOMPARE(slotWords[0], quint16(0x0111));
    QCOMPARE(slotWords[1], quint16(0x0221));
    QCOMPARE(slotWords[2], quint16(0xFFFF));
}

void TestSimulator::dateAndTime()
{
    const QDateTime set(QDate(2024, 12, 31), QTime(23, 59, 58));
    QVERIFY(P().SetDateTime(set));
    QDateTime read;
    QVERIFY(P().GetDateTime(read));
    QVERIFY2(read >= set && read <= set.addSecs(10), qPrintable(read.toString(Qt::ISODate)));
}

void TestSimulator::controllerFirmware()
{
    const QByteArray firmware = Random(1000, 3);
    QBuffer stream;
    stream.setData(firmware);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    QVERIFY(P().WriteFirmware(QStringLiteral("R1.10"), QStringLiteral("20260101"), stream, 1000, 0x12345678));
    QByteArray back(1000, 0);
    QVERIFY(P().ReadMem(mdFlash, U(back), 0, 1000));
    QCOMPARE(back, firmware);
    QByteArray words(8, 0);
    QVERIFY(P().ReadMem(mdFlash, U(words), 0xFFFF8, 8));
    QCOMPARE(words, Little32(1000) + Little32(0x12345678));
    QByteArray text(20, 0);
    QVERIFY(P().ReadMem(mdRAM, U(text), 0x1718, 20));
    QCOMPARE(text.left(19), QByteArray::fromHex("14001400") + "R1.10 20260101 ");

    // An image reaching the size and checksum words is refused unsent.
    QBuffer tooBig;
    tooBig.setData(QByteArray(0xFFFF9, 0));
    QVERIFY(tooBig.open(QIODevice::ReadOnly));
    const qint64 from = LogSize();
    QVERIFY(!P().WriteFirmware(QStringLiteral("R1.10"), QStringLiteral("20260101"), tooBig, 0xFFFF9, 0));
    QCOMPARE(LogSize(), from);
}

void TestSimulator::slaveConfiguration()
{
    const QByteArray configuration = Random(100, 5);
    QVERIFY(P().WriteSlave(U(configuration), 100, 1, 0));
    QByteArray staged(128, 0);
    QVERIFY(P().ReadMem(mdSDRAMComm, U(staged), 0, 128));
    QCOMPARE(staged, configuration + QByteArray(28, char(0xFF)));
    QVERIFY(!P().WriteSlave(U(configuration), 100, 5, 0));
    QCOMPARE(P().LastError(), QStringLiteral("Slave not found"));
}

void TestSimulator::onlineChange()
{
    TTestImage changed = FImage;
    changed.projectName = QStringLiteral("Line 4 packer v2");
    const QByteArray image = changed.Bytes();
    QByteArray downloaded =
        Little32(quint32(image.size())) + Little32(BufferCRC32(image.constData(), image.size())) + image;
    QVERIFY(P().WriteMem(mdOnlineProg, U(downloaded), 0, downloaded.size()));
    const QByteArray differences = QByteArray::fromHex("00000100 0003 0200 aabb");
    QVERIFY(P().RunPgmOnline(quint32(downloaded.size()), differences));
    QByteArray value(2, 0);
    QVERIFY(P().ReadMem(mdRAM, U(value), 0x300, 2));
    QCOMPARE(value, QByteArray::fromHex("aabb"));
    // The change runs at once: the controller tells its name and checksum.
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().ProjectName, QStringLiteral("Line 4 packer v2"));
    QCOMPARE(P().ProjectChecksum, BufferCRC32(image.constData(), image.size()));
    QVERIFY(P().SavePgmOnline());
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().ProjectName, QStringLiteral("Line 4 packer v2"));
    QByteArray flash(int(downloaded.size()), 0);
    QVERIFY(P().ReadMem(mdUserFlash, U(flash), 0, flash.size()));
    QCOMPARE(flash, downloaded);
}

void TestSimulator::shutdownKeepsDataMemory()
{
    const QByteArray pattern = Random(16, 11);
    QVERIFY(P().WriteMem(mdRAM, U(pattern), 0x4000, 16));
    QVERIFY(P().ForceShutDown());
    QVERIFY(FSimulator->WaitForExit());
    QCOMPARE(FSimulator->ExitCode(), 0);
    QVERIFY(QFile::exists(FSramPath));
    QCOMPARE(FSimulator->Output().count("Memory saved"), 1);
    QVERIFY(P().ForceShutDown()); // the peer is gone: still true

    // What a save killed midway left beside the file goes at the next
    // start; other files stay.
    const QStringList left{FSramPath + QStringLiteral(".saving")};
    const QStringList kept{FSramPath + QStringLiteral(".backup"), FSramPath + QStringLiteral(".aB3dE9")};
    for (const QString &file : left + kept)
        QVERIFY(WriteFile(file, QByteArray("partial")));
    QVERIFY2(StartSimulator({QStringLiteral("-f"), FImagePath, QStringLiteral("-c"), FSramPath}),
             FSimulator->Output().constData());
    QByteArray back(16, 0);
    QVERIFY(P().ReadMem(mdRAM, U(back), 0x4000, 16));
    QCOMPARE(back, pattern);
    for (const QString &file : left)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
    for (const QString &file : kept)
        QVERIFY(QFile::remove(file));

    // SIGTERM writes the memory file too; a foreign one is not taken.
    QVERIFY(QFile::remove(FSramPath));
    FLink.reset();
    FSimulator->Stop();
    QVERIFY(FSimulator->Output().contains("Memory saved"));
    QVERIFY(QFile::exists(FSramPath));
    QVERIFY(WriteFile(FSramPath, QByteArray("not a memory file")));
    QVERIFY(StartSimulator({QStringLiteral("-f"), FImagePath, QStringLiteral("-c"), FSramPath}));
    QVERIFY(P().ReadMem(mdRAM, U(back), 0x4000, 16));
    QCOMPARE(back, QByteArray(16, 0)); // no BOOL of the image lies there
    QVERIFY(FSimulator->Output().contains("not restored (not a memory file): cold start"));
}

void TestSimulator::refusedMemoryFileIsKept_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("foreign") << QByteArray("foreign") << QByteArray("not a memory file");
    QTest::newRow("truncated") << QByteArray("truncated") << QByteArray("truncated");
    QTest::newRow("a byte changed") << QByteArray("changed") << QByteArray("its checksum does not match");
    QTest::newRow("newer format") << QByteArray("version") << QByteArray("format 2, this simulator reads 1");
    QTest::newRow("another memory size") << QByteArray("size")
                                         << QByteArray("holds 262148 bytes, this controller 262144");
}

// A memory file the simulator cannot take is named with the reason and
// kept beside, where before it said only "Cold start" and wrote its own
// memory over the file at the end.
void TestSimulator::refusedMemoryFileIsKept()
{
    QFETCH(QByteArray, damage);
    QFETCH(QByteArray, reason);
    FLink.reset();
    FSimulator->Stop();
    QByteArray file = ReadFile(FSramPath);
    QVERIFY(file.size() > 100);
    if (damage == "foreign")
        file = "not a memory file";
    else if (damage == "truncated")
        file.chop(100);
    else if (damage == "changed")
        file[file.size() - 1] = char(file.at(file.size() - 1) ^ 0x55);
    else if (damage == "version")
        file[8] = 2;
    else if (damage == "size") {
        PutLittleEndian32(reinterpret_cast<quint8 *>(file.data()) + 12, 262148);
        file.append(4, '\0');
    }
    QVERIFY(WriteFile(FSramPath, file));
    const QString kept = FSramPath + QStringLiteral(".damaged");
    QFile::remove(kept);
    QVERIFY2(StartSimulator({QStringLiteral("-f"), FImagePath, QStringLiteral("-c"), FSramPath}),
             FSimulator->Output().constData());
    const QByteArray said = "Memory file " + QFile::encodeName(FSramPath) + " not restored (" + reason +
                            "): cold start; the file is kept as " + QFile::encodeName(kept) + "\n";
    QVERIFY2(FSimulator->ReadOutput().contains(said), FSimulator->Output().constData());
    FLink.reset();
    FSimulator->Stop();
    QCOMPARE(ReadFile(kept), file);
    QVERIFY(ReadFile(FSramPath) != file);
    QVERIFY(QFile::remove(kept));
    QVERIFY(StartSimulator({QStringLiteral("-f"), FImagePath, QStringLiteral("-c"), FSramPath}));
}

// Data memory holds 256 KiB: a memory dump's 1024 blocks of 256 bytes.
void TestSimulator::dataMemoryEnd()
{
    const QByteArray data = Random(256, 12);
    QVERIFY(P().WriteMem(mdRAM, U(data), 0x3FF00, 256));
    QByteArray back(256, 0);
    QVERIFY(P().ReadMem(mdRAM, U(back), 0x3FF00, 256));
    QCOMPARE(back, data);
    QVERIFY(!P().ReadMem(mdRAM, U(back), 0x3FF01, 256));
    QVERIFY(!P().WriteMem(mdRAM, U(data), 0x40000, 1));
}

// With the key in PROG the image waits in PROG, a reset enters security
// mode and nothing makes it run.
void TestSimulator::keyInProg()
{
    if (FSerial)
        QSKIP("The key does not depend on the line");
    QVERIFY2(StartSimulator({QStringLiteral("-f"), FBuiltPath, QStringLiteral("--key"), QStringLiteral("prog")}),
             FSimulator->Output().constData());
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().RunningStatus(), prsProg);
    QCOMPARE(P().ProjectName, QStringLiteral("plant"));
    QVERIFY(P().ForceRun());
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().RunningStatus(), prsProg);
    QVERIFY(P().ForceReset());
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().RunningStatus(), prsSecurityMode);
    QVERIFY(P().ForcePrg());
    QVERIFY(P().ReadInfo());
    QCOMPARE(P().RunningStatus(), prsSecurityMode);
    QVERIFY(WaitFor([this] { return FSimulator->ReadOutput().contains("security mode"); }));
}

// The scripts run on the built image and reach its variables at the
// addresses the workbench gives them.
void TestSimulator::processScripts()
{
    if (FSerial)
        QSKIP("The scripts do not depend on the line");
    TRecordedMessages messages;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    QTemporaryDir folder;
    const std::unique_ptr<TProject> project = MakeGoodProject(folder.filePath(QStringLiteral("plant.qrj")));
    TGlobalDataBlock *globals = project->Controllers()[0]->GlobalDB();
    auto address = [globals](const char *iec) {
        const TIECReference *reference = globals->FindVariable(QString::fromLatin1(iec));
        return reference ? quint32(reference->IOAddress()) : 0xFFFFFFFFu;
    };
    const QString scripts = folder.filePath(QStringLiteral("scripts"));
    QVERIFY(QDir().mkpath(scripts));
    for (const auto &[name, text] : ProcessScripts)
        QVERIFY(WriteFile(scripts + QLatin1Char('/') + QLatin1String(name), QByteArray(text)));
    // The template of a new script runs as it stands.
    const QString programFolder = QFileInfo(SimulatorPath()).absolutePath() + QStringLiteral("/../..");
    QVERIFY(QFile::copy(programFolder + QStringLiteral("/simulator/template/template.py"),
                        scripts + QStringLiteral("/t_template.py")));
    QVERIFY2(StartSimulator({QStringLiteral("-f"), FBuiltPath, QStringLiteral("-s"), scripts}),
             FSimulator->Output().constData());
    auto bytes = [this](TMemoryDevice device, quint32 at, int size) {
        QByteArray read(size, 0);
        return P().ReadMem(device, U(read), at, size) ? read.toHex() : QByteArray("no reply");
    };

    // What e_values.py wrote when it was loaded.
    QVERIFY2(bytes(mdRAM, address("%MX7"), 1) == "fe", FSimulator->ReadOutput().constData());
    QCOMPARE(bytes(mdRAM, address("%MX8"), 1), QByteArray("fe"));
    QCOMPARE(bytes(mdRAM, address("%MW4"), 2), QByteArray("7f00"));
    QCOMPARE(bytes(mdRAM, address("%MW9"), 2), QByteArray("feff"));
    QCOMPARE(bytes(mdRAM, address("%MD5"), 4), QByteArray("a0860100"));
    QCOMPARE(bytes(mdRAM, address("%MR1"), 4), QByteArray("00002040"));

    // The mirror follows the output both ways.
    const quint8 on = 0xFE, off = 0xFF;
    QCOMPARE(bytes(mdSimulationIO, address("%I0.1"), 1), QByteArray("ff"));
    QVERIFY(P().WriteMem(mdSimulationIO, &on, address("%Q0.0"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(bytes(mdSimulationIO, address("%I0.1"), 1), QByteArray("fe"), 5000);

    // The failing scripts are stopped with their tracebacks...
    QTRY_VERIFY_WITH_TIMEOUT(FSimulator->ReadOutput().contains("ZeroDivisionError: division by zero"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(FSimulator->ReadOutput().contains("Script d_spinning.py stopped:"), 5000);
    const QString output = QString::fromLocal8Bit(FSimulator->ReadOutput());
    QVERIFY2(output.contains(QStringLiteral("about to fail\nScript b_broken.py stopped:\n"
                                            "Traceback (most recent call last):\n")),
             qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("b_broken.py\", line 12, in count\n")));
    QVERIFY(output.contains(QRegularExpression(QStringLiteral("d_spinning.py\", line [56], in spin\n"))));
    QVERIFY(output.contains(QStringLiteral("k7sim.BudgetExceeded: the script ran past its budget of 20 ms")));
    QVERIFY(output.contains(
        QStringLiteral("k7sim.BudgetExceeded: time.sleep(5) would run past the script's budget of 1000 ms")));

    QVERIFY2(!output.contains(QStringLiteral("t_template.py stopped")), qPrintable(output));

    // ... and the others go on.
    QVERIFY(P().WriteMem(mdSimulationIO, &off, address("%Q0.0"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(bytes(mdSimulationIO, address("%I0.1"), 1), QByteArray("ff"), 5000);
    const QByteArray counted = bytes(mdRAM, address("%MW3"), 2);
    QTRY_VERIFY_WITH_TIMEOUT(bytes(mdRAM, address("%MW3"), 2) != counted, 5000);
    auto clock = [&]() { return LittleEndian32(U(QByteArray::fromHex(bytes(mdRAM, address("%MD6"), 4)))); };
    QTRY_VERIFY_WITH_TIMEOUT(clock() >= 100 && clock() < 0x80000000u, 5000);
}

void TestSimulator::stuckScript_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("budget"); // the one the line names
    QTest::newRow("select() in a scan function") << QByteArray("import k7sim, select\n\n\n@k7sim.every_scan\n"
                                                               "def wait():\n    select.select([], [], [], 3600)\n")
                                                 << 20;
    QTest::newRow("huge integer power") << QByteArray("import k7sim\n\n\n@k7sim.every_scan\ndef grow():\n"
                                                      "    base = 10\n    base ** base ** 8\n")
                                        << 20;
    QTest::newRow("select() at the top level")
        << QByteArray("import select\nselect.select([], [], [], 3600)\n") << 1000;
}

// A script stuck where the budget's trace function cannot reach holds
// neither the listener nor the scan: one line names it, the simulator
// answers another client at once, and the script stays given up.
void TestSimulator::stuckScript()
{
    if (FSerial)
        QSKIP("The scripts do not depend on the line");
    QFETCH(QByteArray, script);
    QFETCH(int, budget);
    QTemporaryDir folder;
    QVERIFY2(StartWithScript(folder, QStringLiteral("stuck.py"), script), FSimulator->Output().constData());
    const QByteArray line =
        QStringLiteral("Script stuck.py stopped: it did not return within its budget of %1 ms\n").arg(budget).toUtf8();
    QVERIFY2(WaitFor([&] { return FSimulator->ReadOutput().contains(line); }, 20000), FSimulator->Output().constData());

    TRawClient other;
    QVERIFY(other.Connect(FSimulator->Port()));
    QCOMPARE(other.SendSome(ReadInfoRequest()), ReadInfoRequest().size());
    quint8 frame[FrameCodec::BufferSize * 2];
    TFrameScanner scanner(frame, sizeof frame);
    QDeadlineTimer second(1000);
    bool answered = false;
    while (!answered && !second.hasExpired())
        for (const char byte : other.ReceiveSome(int(qMax<qint64>(second.remainingTime(), 1))))
            answered = answered || scanner.Push(quint8(byte));
    QVERIFY2(answered, FSimulator->ReadOutput().constData());
    QVERIFY(P().ReadInfo());
    QCOMPARE(FSimulator->ReadOutput().count(line), 1);
    // It ends on request, its script still stuck; the next test gets a
    // simulator of its own.
    FSimulator->Stop();
    QVERIFY(!FSimulator->Running());
    QVERIFY(StartSimulator({QStringLiteral("-f"), FBuiltPath}));
}

void TestSimulator::scriptsInTheirEncodings_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("line"); // what it prints
    // The workbench stages its scripts in Windows-1252, as the project
    // file stores them; a script saved elsewhere comes in UTF-8.
    QTest::newRow("Windows-1252") << QByteArray("print('text', ord('\xe9'), ord('\x80'))\n")
                                  << QByteArray("text 233 8364\n");
    QTest::newRow("UTF-8") << QByteArray("print('text', ord('\xc3\xa9'), ord('\xe2\x82\xac'))\n")
                           << QByteArray("text 233 8364\n");
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xef\xbb\xbfprint('text', ord('\xc3\xa9'))\n") << QByteArray("text 233\n");
    QTest::newRow("declared Latin-1") << QByteArray("# -*- coding: latin-1 -*-\nprint('text', ord('\xe9'))\n")
                                      << QByteArray("text 233\n");
    // A script saved in UTF-8 that says so, as the workbench stages it.
    QTest::newRow("declared UTF-8, kept in Windows-1252")
        << QByteArray("# -*- coding: utf-8 -*-\nprint('text', ord('\xe9'), ord('\x80'))\n")
        << QByteArray("text 233 8364\n");
    QTest::newRow("declared utf_8 on the second line, kept in Windows-1252")
        << QByteArray("#!/usr/bin/env python3\n# vim: set fileencoding=utf_8 :\nprint('text', ord('\xe9'))\n")
        << QByteArray("text 233\n");
    QTest::newRow("declared UTF-8 and so")
        << QByteArray("# coding=utf-8\nprint('text', ord('\xc3\xa9'))\n") << QByteArray("text 233\n");
}

// A script's text reads as the workbench wrote it or as its own
// declaration says: an accented letter in a string of a script staged by
// the workbench stopped it with a syntax error.
void TestSimulator::scriptsInTheirEncodings()
{
    if (FSerial)
        QSKIP("The scripts do not depend on the line");
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, line);
    QTemporaryDir folder;
    QVERIFY2(StartWithScript(folder, QStringLiteral("accents.py"), script), FSimulator->Output().constData());
    const QByteArray stopped("Script accents.py stopped");
    QVERIFY(WaitFor([&] { return FSimulator->ReadOutput().contains(line) || FSimulator->Output().contains(stopped); },
                    20000));
    QVERIFY2(FSimulator->Output().contains(line), FSimulator->Output().constData());
}

void TestSimulator::nativeWorkPastBudget_data()
{
    // A tenth of a second in native code a scan: past the budget, within
    // the grace of a script given up on. A wait (select's time-out, which
    // the simulator does not check as it checks time.sleep) rather than a
    // sum, so that a loaded machine, which stretches computing but hardly a
    // wait, keeps it within the grace.
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("C callable") << QByteArray("import functools, k7sim, select\n\n"
                                              "k7sim.every_scan(functools.partial(select.select, [], [], [], 0.1))\n");
    QTest::newRow("trace turned off") << QByteArray("import k7sim, select, sys\n\n\n@k7sim.every_scan\ndef work():\n"
                                                    "    sys.settrace(None)\n    select.select([], [], [], 0.1)\n");
}

// Native code that the trace function cannot check is stopped once it
// returns past the budget, named in one line; the scans and the exchanges
// then go on without it.
void TestSimulator::nativeWorkPastBudget()
{
    if (FSerial)
        QSKIP("The scripts do not depend on the line");
    QFETCH(QByteArray, script);
    QTemporaryDir folder;
    QVERIFY2(StartWithScript(folder, QStringLiteral("native.py"), script), FSimulator->Output().constData());
    const QByteArray line("Script native.py stopped: it ran past its budget of 20 ms\n");
    QVERIFY2(WaitFor([&] { return FSimulator->ReadOutput().contains(line); }, 20000), FSimulator->Output().constData());
    QVERIFY(P().ReadInfo());
    QCOMPARE(FSimulator->ReadOutput().count("Script native.py stopped"), 1);
    FLink.reset();
    FSimulator->Stop();
    QVERIFY(StartSimulator({QStringLiteral("-f"), FBuiltPath}));
}

// A script that forks a copy of the simulator and starts a thread that
// never ends: on SIGTERM the simulator ends by itself, and its port is free
// at once (the copy ended with it).
void TestSimulator::whatScriptsStartEndsWithTheSimulator()
{
    if (FSerial)
        QSKIP("The scripts do not depend on the line");
    QTemporaryDir folder;
    QVERIFY2(StartWithScript(folder, QStringLiteral("leaves.py"),
                             QByteArray("import os, select, threading\n\n"
                                        "threading.Thread(target=lambda: select.select([], [], [], 3600)).start()\n"
                                        "if os.fork() == 0:\n    select.select([], [], [], 3600)\n")),
             FSimulator->Output().constData());
    const int port = FSimulator->Port();
    QVERIFY(P().ReadInfo());
    FLink.reset();
    QVERIFY(::kill(pid_t(FSimulator->ProcessId()), SIGTERM) == 0);
    QVERIFY2(FSimulator->WaitForExit(20000), FSimulator->Output().constData());
    QCOMPARE(FSimulator->ExitCode(), 0);
    QTcpServer again;
    QVERIFY2(WaitFor([&] { return again.listen(QHostAddress::LocalHost, quint16(port)); }),
             qPrintable(again.errorString()));
    again.close();
    QVERIFY(StartSimulator({QStringLiteral("-f"), FBuiltPath}));
}

// The workbench hands the simulator its process id to watch: the simulator
// ends when that process ends, not when the thread that started it does
// (a thread's end is what the kernel's parent-death signal follows).
void TestSimulator::aWatchedParentIsItsProcessNotItsThread()
{
    if (FSerial)
        QSKIP("The parent does not depend on the line");
    int output[2];
    QVERIFY(::pipe2(output, O_CLOEXEC) == 0);
    const auto closeRead = qScopeGuard([&] { ::close(output[0]); });
    const QByteArray program = SimulatorPath().toLocal8Bit();
    QByteArray arguments[] = {
        program, "-p", "0", "-f", FBuiltPath.toLocal8Bit(), "--parent", QByteArray::number(qint64(::getpid()))};
    char *argv[std::size(arguments) + 1] = {};
    for (size_t i = 0; i < std::size(arguments); ++i)
        argv[i] = arguments[i].data();
    pid_t simulator = -1;
    int spawned = -1;
    std::thread([&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        spawned = ::posix_spawn(&simulator, program.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
    }).join();
    ::close(output[1]);
    QCOMPARE(spawned, 0);
    const auto end = qScopeGuard([simulator] {
        ::kill(simulator, SIGTERM);
        int status = 0;
        if (!QTest::qWaitFor([&] { return ::waitpid(simulator, &status, WNOHANG) != 0; }, 20000)) {
            ::kill(simulator, SIGKILL);
            ::waitpid(simulator, &status, 0);
        }
    });
    // The thread that started it is gone; the simulator still comes up and
    // serves.
    static const QRegularExpression listening(QStringLiteral("Listening on port (\\d+)"));
    QByteArray said;
    QRegularExpressionMatch match;
    const QDeadlineTimer deadline(20000);
    while (!match.hasMatch() && !deadline.hasExpired()) {
        pollfd ready{output[0], POLLIN, 0};
        if (::poll(&ready, 1, 200) <= 0)
            continue;
        char buffer[512];
        const ssize_t read = ::read(output[0], buffer, sizeof buffer);
        if (read <= 0)
            break;
        said.append(buffer, read);
        match = listening.match(QString::fromLocal8Bit(said));
    }
    QVERIFY2(match.hasMatch(), said.constData());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(match.captured(1).toInt()));
    QVERIFY2(client.waitForConnected(5000), qPrintable(client.errorString() + QLatin1Char(' ') + said));
    int status = 0;
    QCOMPARE(::waitpid(simulator, &status, WNOHANG), 0);
}

// The simulator against peers that misbehave: a client that never reads,
// a serial line that hangs up, more connections than descriptors, a port
// taken on one of the loopback addresses.
class TestSimulatorPeers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void requestsAcrossSegments();
    void requestsAsTheyArrive_data();
    void requestsAsTheyArrive();
    void clientThatNeverReads();
    void serialHangUp_data();
    void serialHangUp();
    void outOfDescriptors();
    void silentPeerIsClosed();
    void longestSilentPeerMakesRoom();
    void connectionChurn();
    void outOfThreads();
    void portTakenOnOneAddress();
    void freePortServesBothAddresses();

private:
    QTemporaryDir FDir;
    QString FImagePath;
};

void TestSimulatorPeers::initTestCase()
{
    QVERIFY(FDir.isValid());
    FImagePath = FDir.filePath(QStringLiteral("Packer.bin"));
    QVERIFY(WriteFile(FImagePath, TTestImage().Bytes()));
}

void TestSimulatorPeers::cleanupTestCase()
{
    Settings().serialPorts.remove(TestComPort);
}

// Requests arrive as the peer's writes cut them: several in one segment
// and one a byte at a time; each gets its reply, in order.
void TestSimulatorPeers::requestsAcrossSegments()
{
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    TRawClient client;
    QVERIFY(client.Connect(simulator.Port()));
    const QByteArray request = ReadInfoRequest();
    QCOMPARE(client.SendSome(request + request + request), 3 * request.size());
    for (const char byte : request) {
        QCOMPARE(client.SendSome(QByteArray(1, byte)), 1);
        QThread::msleep(2);
    }
    quint8 frame[FrameCodec::BufferSize * 2];
    TFrameScanner scanner(frame, sizeof frame);
    int replies = 0;
    for (int wait = 0; wait < 100 && replies < 4; ++wait)
        for (const char byte : client.ReceiveSome(50))
            replies += scanner.Push(quint8(byte)) ? 1 : 0;
    QCOMPARE(replies, 4);
    QVERIFY(client.ReceiveSome(100).isEmpty());
}

void TestSimulatorPeers::requestsAsTheyArrive_data()
{
    const QByteArray request = ReadInfoRequest();
    const qsizetype half = request.size() / 2;
    QTest::addColumn<QList<QByteArray>>("pieces"); // each sent on its own
    QTest::addColumn<int>("replies");
    QTest::addColumn<QString>("then"); // "", "close" or "ends"
    QTest::newRow("two requests in one segment") << QList<QByteArray>{request + request} << 2 << QString();
    QTest::newRow("half a request, then the rest")
        << QList<QByteArray>{request.left(half), request.mid(half)} << 1 << QString();
    QTest::newRow("a request and half the next, then the rest")
        << QList<QByteArray>{request + request.left(half), request.mid(half)} << 2 << QString();
    // The half frame dies with its connection: the next peer's first
    // request gets its reply alone.
    QTest::newRow("a request and half the next, then the peer closes")
        << QList<QByteArray>{request + request.left(half)} << 1 << QStringLiteral("close");
    // The replies of the requests before the shutdown command go out
    // before the simulator ends.
    QTest::newRow("two requests and the shutdown command in one segment")
        << QList<QByteArray>{request + request + BareRequest(cmdShutDown)} << 2 << QStringLiteral("ends");
}

// Each request is answered once, in order, however the peer's writes cut
// the frames.
void TestSimulatorPeers::requestsAsTheyArrive()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, replies);
    QFETCH(QString, then);
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    TRawClient client;
    QVERIFY(client.Connect(simulator.Port()));
    for (const QByteArray &piece : pieces) {
        QCOMPARE(client.SendSome(piece), piece.size());
        // Most often the simulator has the piece before the next one goes;
        // the replies are the same when it has not.
        QThread::msleep(5);
    }
    QCOMPARE(RepliesReceived(client, replies), replies);
    if (then == QLatin1String("ends")) {
        QVERIFY(simulator.WaitForExit());
        QCOMPARE(simulator.ExitCode(), 0);
        return;
    }
    if (then == QLatin1String("close")) {
        client.Close();
        QVERIFY(client.Connect(simulator.Port()));
        QCOMPARE(client.SendSome(ReadInfoRequest()), ReadInfoRequest().size());
        QCOMPARE(RepliesReceived(client, 1), 1);
    }
    QVERIFY(client.ReceiveSome(100).isEmpty());
    QVERIFY(simulator.Running());
}

// Its requests stop being read while its replies wait; the others are
// answered meanwhile, and it is closed when it goes on not reading.
void TestSimulatorPeers::clientThatNeverReads()
{
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    TRawClient flood;
    QVERIFY(flood.Connect(simulator.Port()));
    const QByteArray request = ReadInfoRequest();
    QByteArray burst;
    for (int i = 0; i < 1000; ++i)
        burst += request;
    // Requests go out as fast as the kernel takes them until the simulator
    // closes the client. A pause in the simulator's reading is no
    // sign yet that its replies wait: on a loaded machine it is only slow,
    // and stopping the flood then left it to answer everything in time.
    // Another client is asked once the flood has stood still a while. The
    // simulator's limit is 5 s; the bound only catches a hang.
    const QDeadlineTimer bound(30000);
    bool othersAsked = false;
    int idle = 0;
    while (!bound.hasExpired()) {
        const qint64 now = flood.SendSome(burst);
        if (now < 0)
            break;
        idle = now == 0 ? idle + 1 : 0;
        if (idle == 20 && !othersAsked) {
            QVERIFY(ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()));
            othersAsked = true;
        }
        if (now == 0)
            QThread::msleep(25);
    }
    QVERIFY(othersAsked);
    QVERIFY(WaitFor([&] { return simulator.ReadOutput().contains("Client closed: its replies went unread"); }, 20000));
    QVERIFY(WaitFor([&] { return flood.Closed(); }));
    QVERIFY(ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()));
}

void TestSimulatorPeers::serialHangUp_data()
{
    QTest::addColumn<QString>("policy");
    QTest::newRow("wait (default)") << QString();
    QTest::newRow("wait") << QStringLiteral("wait");
    QTest::newRow("end") << QStringLiteral("end");
}

// The line and its lock are released; then the simulator either takes the
// line again when it is back, serving TCP meanwhile, or ends.
void TestSimulatorPeers::serialHangUp()
{
    QFETCH(QString, policy);
    TPtyPair pty;
    QVERIFY(pty.Start());
    Settings().serialPorts[TestComPort] = pty.Second();
    QStringList options{QStringLiteral("-f"), FImagePath, QStringLiteral("--serial"), pty.First()};
    if (!policy.isEmpty())
        options << QStringLiteral("--serial-hangup") << policy;
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start(options), simulator.Output().constData());
    QVERIFY(ReadsInfoOnTheLine());
    QVERIFY(!LineLockFile(pty.First()).isEmpty());

    pty.Kill();
    QVERIFY(WaitFor([&] { return simulator.ReadOutput().contains("hung up"); }));
    QVERIFY(WaitFor([&] { return LineLockFile(pty.First()).isEmpty(); }));
    if (policy == QLatin1String("end")) {
        QVERIFY(simulator.WaitForExit());
        QCOMPARE(simulator.ExitCode(), 0);
        // A new simulator takes a new line of the same name.
        QVERIFY(pty.Start());
        TSimulatorProcess next;
        QVERIFY2(next.Start(options), next.Output().constData());
        QVERIFY(ReadsInfoOnTheLine());
        return;
    }
    QVERIFY(ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()));
    QVERIFY(pty.Start());
    QVERIFY(WaitFor([&] { return simulator.ReadOutput().contains("is back"); }));
    QVERIFY(ReadsInfoOnTheLine());
    QCOMPARE(simulator.ReadOutput().count("hung up"), 1);
}

// More idle connections than descriptors: accepting pauses, said once, and
// resumes when connections close.
void TestSimulatorPeers::outOfDescriptors()
{
    TSimulatorProcess simulator;
    simulator.SetFileLimit(64);
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    std::vector<std::unique_ptr<TRawClient>> idle;
    QVERIFY(FillWithSilentPeers(simulator, idle));
    idle.erase(idle.begin(), idle.begin() + 50);
    QVERIFY2(WaitFor([&] { return ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()); }, 10000),
             simulator.ReadOutput().right(600).constData());
    QCOMPARE(simulator.ReadOutput().count("Out of file descriptors"), 1);
}

// A peer that connects and sends nothing is closed after the idle limit
// (one second here); one that talks is served on.
void TestSimulatorPeers::silentPeerIsClosed()
{
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath, QStringLiteral("--idle-limit"), QStringLiteral("1")}),
             simulator.Output().constData());
    TRawClient silent;
    QVERIFY(silent.Connect(simulator.Port()));
    // Within one and a half limits; the bound only catches a hang.
    QVERIFY2(WaitFor([&] { return simulator.ReadOutput().contains("Client closed: it sent nothing for 1 s"); }, 20000),
             simulator.Output().constData());
    QVERIFY(WaitFor([&] { return silent.Closed(); }));
    QVERIFY(ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()));
}

// Out of descriptors, the peer silent the longest is closed to let the
// next one in: a client reaches the simulator while the silent ones keep
// their connections open, and the first of them was closed.
void TestSimulatorPeers::longestSilentPeerMakesRoom()
{
    TSimulatorProcess simulator;
    simulator.SetFileLimit(64);
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    std::vector<std::unique_ptr<TRawClient>> idle;
    QVERIFY(FillWithSilentPeers(simulator, idle));
    QVERIFY2(WaitFor([&] { return ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()); }, 20000),
             simulator.ReadOutput().right(600).constData());
    // The line is on its way through the pipe.
    QVERIFY2(WaitFor([&] { return simulator.ReadOutput().contains("Client closed: out of file descriptors"); }),
             simulator.ReadOutput().right(400).constData());
    QVERIFY(WaitFor([&] { return idle.front()->Closed(); }));
}

// One local process connects and closes in a loop while another client
// talks: that client is answered throughout, and the churn adds a few
// lines to the output, not one a connection.
void TestSimulatorPeers::connectionChurn()
{
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    const int port = simulator.Port();
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::thread churn([&] {
        QElapsedTimer timer;
        timer.start();
        while (!stop && connections < 10000 && timer.elapsed() < 30000) {
            TRawClient client;
            if (!client.Connect(port))
                break;
            ++connections;
        }
    });
    QVERIFY(WaitFor([&] { return connections >= 200; }, 20000));
    // Each within a bounded wait: a few protocol timeouts on a loaded machine.
    int answered = 0;
    for (; answered < 10; ++answered)
        if (!WaitFor([&] { return ReadsInfo(QStringLiteral("127.0.0.1"), port); }, 20000))
            break;
    const int churned = connections;
    stop = true;
    churn.join();
    QCOMPARE(answered, 10);
    QVERIFY(churned >= 200);
    // Told once the churn has stopped for a while.
    QVERIFY2(WaitFor([&] { return simulator.ReadOutput().contains("more times)"); }),
             simulator.ReadOutput().right(400).constData());
    QVERIFY2(simulator.ReadOutput().count("Client connected") <= 2 * 10 + 2,
             simulator.ReadOutput().right(400).constData());
    QVERIFY(ReadsInfo(QStringLiteral("127.0.0.1"), port));
}

// With the process limit low, the threads stop below it: a new client
// waits, the peer silent the longest makes room for it, and the shortage
// is said once.
void TestSimulatorPeers::outOfThreads()
{
    TSimulatorProcess simulator;
    simulator.SetProcessLimit(40);
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    std::vector<std::unique_ptr<TRawClient>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<TRawClient>());
        QVERIFY(idle.back()->Connect(simulator.Port()));
    }
    QVERIFY2(WaitFor([&] { return simulator.ReadOutput().contains("Out of threads"); }),
             simulator.ReadOutput().right(600).constData());
    QVERIFY2(WaitFor([&] { return ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()); }, 20000),
             simulator.ReadOutput().right(600).constData());
    QVERIFY2(WaitFor([&] { return simulator.ReadOutput().contains("Client closed: out of threads"); }),
             simulator.ReadOutput().right(400).constData());
    QVERIFY(WaitFor([&] { return idle.front()->Closed(); }));
    QCOMPARE(simulator.ReadOutput().count("Out of threads"), 1);
}

void TestSimulatorPeers::portTakenOnOneAddress()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHostIPv6));
    const QString port = QString::number(holder.serverPort());
    TSimulatorProcess simulator;
    QVERIFY(!simulator.Start({QStringLiteral("-f"), FImagePath, QStringLiteral("-p"), port}));
    QVERIFY(simulator.WaitForExit());
    QCOMPARE(simulator.ExitCode(), 1);
    const QString output = QString::fromLocal8Bit(simulator.Output());
    QVERIFY2(output.contains(QStringLiteral("Cannot listen on ::1 port ") + port), qPrintable(output));
    QVERIFY(!output.contains(QStringLiteral("Listening")));
}

void TestSimulatorPeers::freePortServesBothAddresses()
{
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), FImagePath}), simulator.Output().constData());
    QVERIFY(ReadsInfo(QStringLiteral("127.0.0.1"), simulator.Port()));
    QVERIFY(ReadsInfo(QStringLiteral("::1"), simulator.Port()));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestSimulator tcp(false);
    TestSimulator serial(true);
    TestSimulatorPeers peers;
    const int tcpResult = QTest::qExec(&tcp, argc, argv);
    const int serialResult = QTest::qExec(&serial, argc, argv);
    return tcpResult | serialResult | QTest::qExec(&peers, argc, argv);
}

#include "tst_simulator.moc"
