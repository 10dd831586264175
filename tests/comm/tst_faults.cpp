/*
 * Runs the controller link over local TCP connections and checks that a bad line or reply ends in
 * time and yields no wrong data. TPeer listens in its own thread and passes each request frame to
 * a handler. One shared peer is a proxy to a simulator process and spoils a single reply as FFault
 * tells it; the other plays back FScript and records requests in FSeen. initTestCase must start
 * both first, and ScriptedLink sets a fresh script for each link. The threads share state through
 * atomics, semaphores and FScriptLock.
 */
#include "comm/frame/FrameCodec.h"
#include "comm/frame/FrameScanner.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/ports/Serial.h"
#include "comm/ports/TcpMaster.h"
#include "platform/K7Exception.h"
#include "support/Simulator.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>

using namespace K7Test;

namespace {


// A reply frame as it goes on the wire.
QByteArray Wire(quint8 netId, quint8 command, const QByteArray &payload)
{
    quint8 frame[FrameCodec::BufferSize];
    // Escaping can turn each byte into two, so the wire buffer is twice the size of the frame
    // buffer.
    quint8 wire[2 * FrameCodec::BufferSize];
    const int length = FrameCodec::Build(frame, sizeof frame, netId, command, U(payload), int(payload.size()));
    const int escaped = FrameCodec::Escape(frame, length, wire, sizeof wire);
    return QByteArray(reinterpret_cast<const char *>(wire), escaped);
}

QByteArray Decoded(const QByteArray &wire)
{
    // Decoding takes escapes out and never adds bytes, so the length on the wire is room enough.
    QByteArray frame(wire.size(), 0);
    const int length = FrameCodec::Decode(U(wire), int(wire.size()), U(frame), int(frame.size()));
    // A negative length from Decode becomes an empty array.
    return frame.left(qMax(length, 0));
}

// A peer on the local machine, in a thread of its own, that answers each
// request frame through a handler. The handler runs in the peer's thread and
// writes to the client as it likes (late, in pieces, twice, not at all).
class TPeer : public QThread {
public:
    using THandler = std::function<void(QTcpSocket &client, const QByteArray &requestWire)>;

    explicit TPeer(THandler handler) : FHandler(std::move(handler)) {}
    // Waits here, not in the base class, because run() uses FHandler and the other members, which
    // are destroyed as soon as this body ends. The loop in run() looks at FStop between short
    // waits.
    ~TPeer() override
    {
        FStop = true;
        wait(10000);
    }

    // Starts listening; the port, 0 when it could not.
    int Start()
    {
        start();
        // run() releases the semaphore once it has tried to listen, so FPort is settled when it is
        // read. The wait is bounded in case the thread never gets that far.
        FReady.tryAcquire(1, 10000);
        return FPort;
    }
    int Port() const { return FPort; }

protected:
    void run() override
    {
        // Server and client sockets are created inside run() so that they belong to the peer's
        // thread, where they are used.
        QTcpServer server;
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide.
        if (server.listen(QHostAddress::LocalHost, 0))
            FPort = server.serverPort();
        // Released on failure too; otherwise Start would sit out its ten seconds before returning
        // 0.
        FReady.release();
        std::unique_ptr<QTcpSocket> client;
        quint8 buffer[2 * FrameCodec::BufferSize];
        TFrameScanner scanner(buffer, sizeof buffer);
        while (!FStop) {
            // With a client present this only polls, so its data is not held up; without one it
            // waits up to 20 ms, which keeps the loop from spinning. A new connection replaces the
            // current one.
            if (server.waitForNewConnection(client ? 0 : 20)) {
                client.reset(server.nextPendingConnection());
                // The server makes itself the parent of the socket; clearing that leaves the
                // unique_ptr as the only owner.
                client->setParent(nullptr);
                // Half a frame left over from the previous connection must not run into the first
                // frame of this one.
                scanner.Reset();
            }
            // A closed client is kept until its last bytes are read, so a request sent just before
            // closing is still answered.
            if (client && client->state() != QAbstractSocket::ConnectedState && client->bytesAvailable() == 0)
                client.reset();
            if (!client || (client->bytesAvailable() == 0 && !client->waitForReadyRead(20)))
                continue;
            char byte = 0;
            // Takes all bytes at hand, so several requests arriving together each reach the
            // handler, in order.
            while (client->getChar(&byte))
                if (scanner.Push(quint8(byte)))
                    FHandler(*client, QByteArray(reinterpret_cast<const char *>(buffer), scanner.Length()));
        }
    }

private:
    THandler FHandler;
    // Set by the thread that destroys the peer and read by run(), hence atomic.
    std::atomic<bool> FStop{false};
    std::atomic<int> FPort{0};
    QSemaphore FReady;
};

void Send(QTcpSocket &client, const QByteArray &bytes)
{
    client.write(bytes);
    // The peer's thread runs no event loop to flush the socket, so the write is pushed out here.
    // This also makes each Send in the one-byte case a write of its own.
    client.waitForBytesWritten(1000);
}

// Reads one reply frame from the simulator, bounded in time.
QByteArray UpstreamReply(QTcpSocket &upstream)
{
    quint8 buffer[2 * FrameCodec::BufferSize];
    TFrameScanner scanner(buffer, sizeof buffer);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000) {
        // Waits in steps of 50 ms so that the limit of two seconds is checked even when nothing
        // arrives.
        if (upstream.bytesAvailable() == 0 && !upstream.waitForReadyRead(50))
            continue;
        char byte = 0;
        while (upstream.getChar(&byte))
            if (scanner.Push(quint8(byte)))
                return QByteArray(reinterpret_cast<const char *>(buffer), scanner.Length());
    }
    // An empty array tells the caller that no complete frame came in time.
    return QByteArray();
}

enum TFault { fNone, fDrop, fDuplicate, fCorrupt, fDelay, fSegments, fEcho, fNoise, fCloseMidFrame, fLateReply };

// Long enough that a peer answering at once is never taken for a silent
// one on a loaded machine (a sanitizer build beside other builds stalls
// for hundreds of milliseconds), short enough that the silent rows end soon.
constexpr int LinkTimeout = 2000;

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void faultyLine_data();
    void faultyLine();
    void malformedReplies_data();
    void malformedReplies();
    void informationTexts_data();
    void informationTexts();
    void flashGeometry();
    void requestsOnTheWire();
    void onlineChangeSize_data();
    void onlineChangeSize();
    void tcpReadKeepsWhatFollows();
    void tcpReadWaitsOnlyTheTimeLeft();
    void lateAnswerOfAnotherRead();
    void blockLength_data();
    void blockLength();
    void secondJobRefused();
    void frameLog();
    void serialTexts_data();
    void serialTexts();

private:
    // A link to a scripted peer that answers every request with `replies`
    // (wire bytes, sent in order) and records the decoded requests.
    std::unique_ptr<TCommLink> ScriptedLink(const QList<QByteArray> &replies);

    TSimulatorProcess FSimulator;
    QTemporaryDir FDir;
    std::unique_ptr<TPeer> FProxy;
    // Set by the test and taken by the proxy's thread. It applies to one reply only, after which
    // the line is good again.
    std::atomic<int> FFault{fNone};
    std::unique_ptr<TPeer> FScripted;
    // Guards FScript and FSeen, which the test and the scripted peer's thread both use.
    QMutex FScriptLock;
    QList<QByteArray> FScript;
    QList<QByteArray> FSeen;
    std::unique_ptr<TCommTcp> FSettings;
};

void TestFaults::initTestCase()
{
    const QString image = FDir.filePath(QStringLiteral("Faults.bin"));
    QVERIFY(WriteFile(image, TTestImage().Bytes()));
    QVERIFY2(FSimulator.Start({QStringLiteral("-f"), image}), FSimulator.Output().constData());
    const int simulatorPort = FSimulator.Port();
    // A std::function must be copyable, which a captured unique_ptr would prevent; the shared_ptr
    // around it lets all copies use one socket.
    auto upstream = std::make_shared<std::unique_ptr<QTcpSocket>>();
    FProxy = std::make_unique<TPeer>([this, upstream, simulatorPort](QTcpSocket &client, const QByteArray &request) {
        // Connects on the first request, inside the handler, so that the socket is created in the
        // proxy's thread.
        if (!*upstream) {
            *upstream = std::make_unique<QTcpSocket>();
            (*upstream)->connectToHost(QHostAddress::LocalHost, quint16(simulatorPort));
            (*upstream)->waitForConnected(2000);
        }
        // The simulator gets every request whatever the fault, so only the way back is disturbed.
        Send(**upstream, request);
        QByteArray reply = UpstreamReply(**upstream);
        // Reads the fault and clears it in one step, so exactly one reply is spoiled and the next
        // exchange passes unharmed.
        switch (FFault.exchange(fNone)) {
        case fNone:
            Send(client, reply);
            break;
        case fDrop:
            break;
        case fDuplicate:
            Send(client, reply + reply);
            break;
        case fCorrupt:
            // An exclusive-or with a nonzero value always changes the byte, so the reply is sure
            // to differ.
            reply[reply.size() / 2] = char(reply[reply.size() / 2] ^ 0x21);
            Send(client, reply);
            break;
        case fDelay:
            // Half the time-out, 1000 of 2000 ms: late, but still an answer the link has to
            // accept.
            QThread::msleep(LinkTimeout / 2);
            Send(client, reply);
            break;
        case fSegments:
            for (char byte : reply) {
                Send(client, QByteArray(1, byte));
                QThread::msleep(1);
            }
            break;
        case fEcho:
            // The client first gets its own request back and must pass over it to find the reply.
            Send(client, request);
            Send(client, reply);
            break;
        case fNoise:
            // The noise has end marks (5d) but no start mark (5c), so the real frame is the first
            // that can begin.
            Send(client, QByteArray::fromHex("5d0050ff5d00") + reply);
            break;
        case fCloseMidFrame:
            Send(client, reply.left(reply.size() / 2));
            client.abort();
            break;
        case fLateReply:
            // Answers 300 ms after the client has given up, so the reply is still under way when
            // the next read begins.
            QThread::msleep(LinkTimeout + 300);
            Send(client, reply);
            break;
        }
    });
    QVERIFY(FProxy->Start() > 0);

    // Each request gets the whole script, all frames in order; an empty script means silence. The
    // request is recorded before any reply goes out, so a test that has its answer also finds the
    // request in FSeen.
    FScripted = std::make_unique<TPeer>([this](QTcpSocket &client, const QByteArray &request) {
        QMutexLocker lock(&FScriptLock);
        FSeen << Decoded(request);
        for (const QByteArray &reply : FScript)
            Send(client, reply);
    });
    QVERIFY(FScripted->Start() > 0);
}

void TestFaults::cleanupTestCase()
{
    // The peers go first, as the proxy's handler talks to the simulator; resetting them waits for
    // their threads.
    FProxy.reset();
    FScripted.reset();
    FSimulator.Stop();
}

std::unique_ptr<TCommLink> TestFaults::ScriptedLink(const QList<QByteArray> &replies)
{
    {
        // The peer's thread may still be busy with the previous link, so script and record change
        // under the lock. Clearing FSeen lets a test count its own requests from zero.
        QMutexLocker lock(&FScriptLock);
        FScript = replies;
        FSeen.clear();
    }
    // The settings stay in the fixture, so they outlive this function and last until the next
    // ScriptedLink call replaces them. Only one scripted link should therefore be in use at a
    // time.
    FSettings = std::make_unique<TCommTcp>();
    FSettings->CommPort().HostIP = QStringLiteral("127.0.0.1");
    FSettings->CommPort().SetHostPort(FScripted->Port());
    FSettings->CommPort().Timeout = LinkTimeout;
    auto link = std::make_unique<TCommLink>(*FSettings);
    link->Protocol().IsSimulating = true; // no information read on Load
    return link;
}

void TestFaults::faultyLine_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("none") << int(fNone) << true;
    QTest::newRow("drop") << int(fDrop) << false;
    // The first copy answers the read; the second is left over and must not answer the next one.
    QTest::newRow("duplicate") << int(fDuplicate) << true;
    QTest::newRow("corrupt") << int(fCorrupt) << false;
    QTest::newRow("delay") << int(fDelay) << true;
    QTest::newRow("1-byte segments") << int(fSegments) << true;
    QTest::newRow("echo") << int(fEcho) << true;
    QTest::newRow("leading noise") << int(fNoise) << true;
    QTest::newRow("close mid-frame") << int(fCloseMidFrame) << false;
    QTest::newRow("late reply") << int(fLateReply) << false;
}

// Every exchange through a faulty line ends in time, never with wrong data,
// and the next one succeeds. Reads use the command without an address in
// the reply, so a late reply would be taken if the link let it through.
void TestFaults::faultyLine()
{
    QFETCH(int, fault);
    QFETCH(bool, succeeds);
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(FProxy->Port());
    settings.CommPort().Timeout = LinkTimeout;
    TCommLink link(settings);
    TLnk05pp &protocol = link.Protocol();
    protocol.IsSimulating = true;
    QVERIFY(protocol.Load());
    // This status makes ReadMem use the plain read command. In prsRun it uses the one whose reply
    // repeats the address.
    protocol.SetRunningStatus(prsProg);
    const QByteArray first = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
    const QByteArray second = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabacadaeafb0");
    // Two different patterns at two addresses: a stale reply to the first read would show up as 01
    // 02 ... where a1 a2 ... is expected.
    QVERIFY(protocol.WriteMem(mdRAM, U(first), 0x5000, 16));
    QVERIFY(protocol.WriteMem(mdRAM, U(second), 0x5100, 16));

    // Set only after both writes, so that the fault falls on the read that follows and not on the
    // preparation.
    FFault = fault;
    QByteArray read(16, 0);
    QElapsedTimer timer;
    timer.start();
    const bool ok = protocol.ReadMem(mdRAM, U(read), 0x5000, 16);
    // Ends after one wait at most, never a second.
    QVERIFY2(timer.elapsed() < 2 * LinkTimeout, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(ok, succeeds);
    if (ok)
        QCOMPARE(read, first);

    FFault = fNone;
    // Shows that the link has recovered: the same connection settings, a good line, and nothing
    // left from the disturbed exchange taken as the answer.
    QVERIFY(protocol.ReadMem(mdRAM, U(read), 0x5100, 16));
    QCOMPARE(read, second);
}

void TestFaults::malformedReplies_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("error");

    // Eight bytes of numbers, three texts each closed by a zero byte, then three bytes of
    // versions. The short row keeps 16 bytes and so ends two characters into the second text.
    const QByteArray record = QByteArray::fromHex("0040 0000 00000000") + "SPI01" + '\0' +
                              "K7SIMR1.10 20260101" + '\0' + "Packer" + '\0' + QByteArray::fromHex("010100");
    QTest::newRow("whole record") << "info" << QList<QByteArray>{Wire(1, 4, record)} << true << "";
    QTest::newRow("short record") << "info" << QList<QByteArray>{Wire(1, 4, record.left(16))} << false << "";
    QTest::newRow("record without versions") << "info" << QList<QByteArray>{Wire(1, 4, record.chopped(3))} << false
                                             << "";
    QTest::newRow("hardware length 3") << "hardware" << QList<QByteArray>{Wire(1, 23, QByteArray::fromHex("0003"))}
                                       << false << "";
    // The length field says 00c8, or 200 bytes, but the frame carries 100. The read fills its 32
    // words from the first 64 bytes and succeeds.
    QTest::newRow("hardware length 200, 64 carried")
        << "hardware" << QList<QByteArray>{Wire(1, 23, QByteArray::fromHex("00c8") + QByteArray(100, 1))} << true
        << "";
    // Ten carried bytes make five words; the rest of the caller's array must stay untouched.
    QTest::newRow("hardware length 200, 10 carried")
        << "hardware short" << QList<QByteArray>{Wire(1, 23, QByteArray::fromHex("00c8") + QByteArray(10, 1))}
        << true << "";
    // The month counts from zero: 1f 01 07e8 is 31 February 2024, which is refused. In the good
    // row 0b stands for December.
    QTest::newRow("bad date") << "date" << QList<QByteArray>{Wire(1, 15, QByteArray::fromHex("1f0107e80c0000"))}
                              << false << "";
    QTest::newRow("good date") << "date" << QList<QByteArray>{Wire(1, 15, QByteArray::fromHex("1f0b07e8173b3a"))}
                               << true << "";
    QTest::newRow("wrong address") << "read ex"
                                   << QList<QByteArray>{Wire(1, 21, QByteArray::fromHex("201000040004deadbeef"))}
                                   << false << "";
    // The reply announces five bytes where the read asked for four, so it fails although the frame
    // itself is well formed.
    QTest::newRow("more data than asked") << "read" << QList<QByteArray>{Wire(1, 0, QByteArray::fromHex("0005") + "12345")}
                                          << false << "";
    QTest::newRow("status 6") << "write" << QList<QByteArray>{Wire(1, 1, QByteArray::fromHex("06"))} << false
                              << "Slave not found";
    QTest::newRow("status 5") << "write" << QList<QByteArray>{Wire(1, 1, QByteArray::fromHex("05"))} << false
                              << "Communication failed";
    QTest::newRow("status without byte") << "write" << QList<QByteArray>{Wire(1, 1, QByteArray())} << false
                                         << "Communication failed";
    // The frame from net id 2 carries status 06, which would fail the write if it were taken;
    // success shows that it was skipped.
    QTest::newRow("other net id, then the reply")
        << "write" << QList<QByteArray>{Wire(2, 1, QByteArray::fromHex("06")), Wire(1, 1, QByteArray::fromHex("00"))}
        << true << "";
    QTest::newRow("other command, then the reply")
        << "write" << QList<QByteArray>{Wire(1, 0, QByteArray::fromHex("06")), Wire(1, 1, QByteArray::fromHex("00"))}
        << true << "";
    QTest::newRow("broken escape") << "write" << QList<QByteArray>{QByteArray::fromHex("5c0101500100005d")} << false
                                   << "Communication failed";
    // Start and end marks are there, but the frame has only four bytes.
    QTest::newRow("frame under 6 bytes") << "write" << QList<QByteArray>{QByteArray::fromHex("5c01015d")} << false
                                         << "Communication failed";
}

void TestFaults::malformedReplies()
{
    QFETCH(QString, operation);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, succeeds);
    QFETCH(QString, error);
    const std::unique_ptr<TCommLink> link = ScriptedLink(replies);
    TLnk05pp &protocol = link->Protocol();
    QVERIFY(protocol.Load());
    bool ok = false;
    if (operation == QLatin1String("info")) {
        // Starting from prsRun makes a failed read visible: it drops the status to prsProg, while
        // the good record leaves prsRun.
        protocol.SetRunningStatus(prsRun);
        ok = protocol.ReadInfo();
        QCOMPARE(protocol.RunningStatus(), ok ? prsRun : prsProg);
        if (ok)
            QCOMPARE(protocol.ProjectName, QStringLiteral("Packer"));
    } else if (operation.startsWith(QLatin1String("hardware"))) {
        std::array<quint16, 32> slotWords;
        // A value that does not occur in the reply marks the words that GetHardware did not write.
        slotWords.fill(0x7777);
        ok = protocol.GetHardware(slotWords);
        if (ok) {
            // 32 words when enough bytes came, or 10 / 2 = 5 in the short row; each word is made
            // of two 01 bytes.
            const int carried = operation == QLatin1String("hardware") ? 32 : 5;
            for (int i = 0; i < 32; ++i)
                QCOMPARE(slotWords[size_t(i)], quint16(i < carried ? 0x0101 : 0x7777));
        }
    } else if (operation == QLatin1String("date")) {
        QDateTime time;
        ok = protocol.GetDateTime(time);
        if (ok)
            QCOMPARE(time, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    } else if (operation == QLatin1String("read ex")) {
        // Run status selects the read whose reply carries an address, which this row gets wrong.
        protocol.SetRunningStatus(prsRun);
        QByteArray data(4, 0);
        ok = protocol.ReadMem(mdRAM, U(data), 0, 4);
    } else if (operation == QLatin1String("read")) {
        protocol.SetRunningStatus(prsProg);
        QByteArray data(4, 0);
        ok = protocol.ReadMem(mdRAM, U(data), 0, 4);
    } else {
        const quint8 byte = 0xFE;
        ok = protocol.WriteBlock(&byte, 0x20100000, 1);
    }
    QCOMPARE(ok, succeeds);
    // Rows with an empty error text leave the message unchecked.
    if (!error.isEmpty())
        QCOMPARE(protocol.LastError(), error);
}

void TestFaults::informationTexts_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("date");
    QTest::newRow("19 characters") << QByteArray("K7SIMR1.10 20260101") << "R1.10" << "20260101";
    // The date is the last eight characters whatever they hold, here "ER1.0XYZ", so it can overlap
    // the release text. With fewer than eight characters both come out empty.
    QTest::newRow("12 characters") << QByteArray("ABCDER1.0XYZ") << "R1.0" << "ER1.0XYZ";
    QTest::newRow("9 characters") << QByteArray("ABCDEFGHI") << "" << "BCDEFGHI";
    QTest::newRow("7 characters") << QByteArray("ABCDEFG") << "" << "";
}

void TestFaults::informationTexts()
{
    QFETCH(QByteArray, firmware);
    QFETCH(QString, release);
    QFETCH(QString, date);
    // The values test the trimming and the number format: "SPI07x" gives family 07, the blanks
    // after the name go, 01020304 is read high byte first, and the word 0001 means prsProg.
    const QByteArray record = QByteArray::fromHex("0040 0001 01020304") + "SPI07x" + '\0' + firmware + '\0' +
                              "Name   " + '\0' + QByteArray::fromHex("090000");
    const std::unique_ptr<TCommLink> link = ScriptedLink({Wire(1, 4, record)});
    TLnk05pp &protocol = link->Protocol();
    QVERIFY(protocol.Load());
    QVERIFY(protocol.ReadInfo());
    QCOMPARE(protocol.ReleaseVersion, release);
    QCOMPARE(protocol.FirmwareDate, date);
    QCOMPARE(protocol.CpuFamily, QStringLiteral("07"));
    QCOMPARE(protocol.ProjectName, QStringLiteral("Name"));
    QCOMPARE(protocol.ProjectChecksum, 0x01020304u);
    QCOMPARE(protocol.RunningStatus(), prsProg);
    QCOMPARE(protocol.SiliconVersion, quint8(9));
    QCOMPARE(protocol.HardwareVersion, quint16(0));
}

void TestFaults::flashGeometry()
{
    // The first two values fit powers of two: 0x15 is 21, and 2^21 bytes are 2 MiB; 0x10 is 16,
    // giving sectors of 64 KiB and so 32 of them. Four sectors make a block of 256 KiB, which
    // gives 8 blocks.
    const std::unique_ptr<TCommLink> link = ScriptedLink({Wire(1, 11, QByteArray::fromHex("001500100004"))});
    TLnk05pp &protocol = link->Protocol();
    QVERIFY(protocol.Load());
    QVERIFY(protocol.GetFlashConfig());
    QCOMPARE(protocol.FlashSize(), qint64(2 * 1024 * 1024));
    QCOMPARE(protocol.FlashSectorCount(), qint64(32));
    QCOMPARE(protocol.FlashSectorSize(), qint64(64 * 1024));
    QCOMPARE(protocol.FlashBlockCount(), qint64(8));
    QCOMPARE(protocol.FlashBlockSize(), qint64(256 * 1024));
}

// What goes out: command numbers by memory, date fields, force codes.
void TestFaults::requestsOnTheWire()
{
    const std::unique_ptr<TCommLink> link = ScriptedLink({});
    TLnk05pp &protocol = link->Protocol();
    // Each call below waits out its time-out in vain; at 100 ms instead of 2000 the five take
    // about half a second and not ten.
    link->Port().SetTimeout(100); // no replies come
    QVERIFY(protocol.Load());
    protocol.ReadBlock(mdRAM, 0x20100010, 4);
    protocol.ReadBlock(mdUserFlash, 0x20100010, 4);
    protocol.SetDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    protocol.EnableForce(true);
    protocol.EnableForce(false);
    QByteArray none;
    // Reading this memory is refused before anything is sent, so the count of requests below stays
    // at five.
    QVERIFY(!protocol.ReadMem(mdOnlineProg, U(none), 0, 4));
    QMutexLocker lock(&FScriptLock);
    QCOMPARE(FSeen.size(), 5);
    // Past the start mark come net id 01, command 00, address 20100010 and length 0004, high bytes
    // first.
    QCOMPARE(FSeen[0].mid(1, 8), QByteArray::fromHex("0100201000100004"));
    QCOMPARE(FSeen[1].mid(2, 1), QByteArray::fromHex("09"));
    // The date goes out in the layout in which it is read, again with 0b for December.
    QCOMPARE(FSeen[2].mid(2, 8), QByteArray::fromHex("0a1f0b07e8173b3a"));
    QCOMPARE(FSeen[3].mid(2, 5), QByteArray::fromHex("14be00aa01"));
    QCOMPARE(FSeen[4].mid(2, 5), QByteArray::fromHex("14bf550010"));
}

void TestFaults::onlineChangeSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sent");
    QTest::newRow("950 bytes") << 950 << true;
    QTest::newRow("951 bytes") << 951 << false;
}

void TestFaults::onlineChangeSize()
{
    QFETCH(int, size);
    QFETCH(bool, sent);
    const std::unique_ptr<TCommLink> link = ScriptedLink({Wire(1, 17, QByteArray::fromHex("00"))});
    TLnk05pp &protocol = link->Protocol();
    QVERIFY(protocol.Load());
    QByteArray change(size, char(0x5D)); // every byte doubles on the wire
    QString raised;
    bool ok = false;
    // A change that is too big raises an exception instead of returning false, so the test catches
    // it and compares the message.
    try {
        ok = protocol.RunPgmOnline(1000, change);
    } catch (const K7Exception &e) {
        raised = e.Message();
    }
    QCOMPARE(ok, sent);
    QCOMPARE(raised, sent ? QString() : QStringLiteral("Too big frame for online programming"));
    QMutexLocker lock(&FScriptLock);
    // The oversized change must be turned down before any of it reaches the line.
    QCOMPARE(FSeen.size(), sent ? 1 : 0);
    // Twelve header bytes follow the command, the last four being the 1000 passed in (000003e8).
    // The data comes back unescaped, since FSeen holds decoded frames.
    if (sent)
        QCOMPARE(FSeen[0].mid(3, 12 + size), QByteArray::fromHex("000003c0 00200000 000003e8") + change);
}

// A read takes one frame; what follows stays queued until the next write.
void TestFaults::tcpReadKeepsWhatFollows()
{
    // Three frames arrive in one go. The leading ff is skipped, and the 5c after 5c01 starts the
    // frame over, so the first read returns 5c02035d.
    const std::unique_ptr<TCommLink> link =
        ScriptedLink({QByteArray::fromHex("ff5c015c02035d 5c0102030405065d 5c09095d")});
    TCommPort &port = link->Port();
    QVERIFY(port.Open());
    // The smallest request that the peer's scanner takes for a frame; it only serves to set off
    // the script.
    const quint8 request[] = {0x5C, 0x01, 0x5D};
    QVERIFY(port.Write(request, 3));
    quint8 buffer[8];
    int length = 0;
    QVERIFY(port.Read(buffer, sizeof buffer, length));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), length), QByteArray::fromHex("5c02035d"));
    // A frame that outgrows the buffer is dropped; the search goes on.
    QVERIFY(port.Read(buffer, 4, length));
    // The middle frame has eight bytes and the buffer only four, so the read goes on to the last
    // frame, which just fits.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), length), QByteArray::fromHex("5c09095d"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!port.Read(buffer, sizeof buffer, length));
    // With the queue empty the read must use its whole time-out; 50 ms are allowed for timer
    // inaccuracy.
    QVERIFY(timer.elapsed() >= LinkTimeout - 50);
}

// A read answered with another address (the late answer to an earlier
// read) fails, and what that earlier read's peer sends after it does not
// pass for the answer to the next read, although the failed exchange had
// taken one frame only.
void TestFaults::lateAnswerOfAnotherRead()
{
    auto answer = [](const QByteArray &request, char value) {
        // Bytes 3 to 8 of the request are the address and length, which the reply repeats before
        // its two data bytes.
        return Wire(1, 21, request.mid(3, 6) + QByteArray(2, value));
    };
    // Declared ahead of the peer and so destroyed after it; the handler in the peer's thread uses
    // them to the end.
    QSemaphore go, sent;
    std::atomic<int> requests{0};
    TPeer peer([&](QTcpSocket &client, const QByteArray &wire) {
        const QByteArray request = Decoded(wire);
        if (requests++ > 0) {
            Send(client, answer(request, 0x22));
            return;
        }
        QByteArray other = request;
        // Byte 6 is the low byte of the address, so the first reply names an address 0x40 away
        // from the one asked for.
        other[6] = char(other[6] ^ 0x40);
        Send(client, answer(other, 0x11));
        // The matching but outdated answer is held back until the first read has failed, so it
        // arrives when no read is waiting.
        go.tryAcquire(1, 5000);
        Send(client, answer(request, 0x11));
        sent.release();
    });
    QVERIFY(peer.Start() > 0);
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(peer.Port());
    settings.CommPort().Timeout = LinkTimeout;
    TCommLink link(settings);
    TLnk05pp &protocol = link.Protocol();
    protocol.IsSimulating = true;
    QVERIFY(protocol.Load());
    // The new link is in run status, so its reads carry the address check that this test is about.
    QCOMPARE(protocol.RunningStatus(), prsRun);
    QByteArray read(2, 0);
    QVERIFY(!protocol.ReadMem(mdRAM, U(read), 0x100, 2));
    go.release();
    // Makes sure the outdated answer has been sent before the next request; otherwise the test
    // could pass without meeting it.
    QVERIFY(sent.tryAcquire(1, 5000));
    QVERIFY(protocol.ReadMem(mdRAM, U(read), 0x200, 2));
    // 0x22 comes only from the second request; 0x11 would mean that the outdated answer was taken.
    QCOMPARE(read, QByteArray(2, 0x22));
}

// A shorter time-out set after longer waits holds on the same connection:
// the wait of a read never outlasts the time-out it was given.
void TestFaults::tcpReadWaitsOnlyTheTimeLeft()
{
    const std::unique_ptr<TCommLink> link = ScriptedLink({QByteArray::fromHex("5c02035d")});
    TCommPort &port = link->Port();
    QVERIFY(port.Open());
    const quint8 request[] = {0x5C, 0x01, 0x5D};
    quint8 buffer[8];
    int length = 0;
    QVERIFY(port.Write(request, 3));
    // This read succeeds under the long time-out and leaves the connection open for the second
    // half of the test.
    QVERIFY(port.Read(buffer, sizeof buffer, length));
    {
        QMutexLocker lock(&FScriptLock);
        // From here on the peer stays silent, so the next read can end only by its time-out.
        FScript.clear();
    }
    port.SetTimeout(100);
    QVERIFY(port.Write(request, 3));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!port.Read(buffer, sizeof buffer, length));
    // The bound of 1000 ms is generous towards the 100 ms set, yet well under the earlier 2000 ms,
    // so a wait with the old value would fail.
    QVERIFY2(timer.elapsed() < LinkTimeout / 2, qPrintable(QString::number(timer.elapsed())));
}

void TestFaults::blockLength_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("used");
    // Lengths from 8 to 192 are used as stored; on either side of that range, and for 0, the link
    // takes 192.
    QTest::newRow("7") << 7 << 192;
    QTest::newRow("8") << 8 << 8;
    QTest::newRow("128") << 128 << 128;
    QTest::newRow("192") << 192 << 192;
    QTest::newRow("193") << 193 << 192;
    QTest::newRow("0") << 0 << 192;
}

void TestFaults::blockLength()
{
    QFETCH(int, stored);
    QFETCH(int, used);
    TCommTcp settings;
    settings.Protocol().MaxBlockLength = stored;
    TCommLink link(settings);
    QCOMPARE(link.Protocol().MaxBlockLength, used);
    // The link corrects its own value only; the settings keep the number that was stored.
    QCOMPARE(settings.Protocol().MaxBlockLength, stored);
}

void TestFaults::secondJobRefused()
{
    TCommTcp settings;
    QString raised;
    {
        // The first job holds the connection until this scope ends, so the second constructor
        // throws while it is still alive.
        TCommJob first(settings);
        try {
            TCommJob second(settings);
        } catch (const K7Exception &e) {
            raised = e.Message();
        }
    }
    QCOMPARE(raised, QStringLiteral("Connection to controller is not available"));
    // An exception here would fail the test, so simply constructing the job proves that the
    // connection was given back.
    TCommJob again(settings); // free once the first ended
}

void TestFaults::frameLog()
{
    const QString path = FDir.filePath(QStringLiteral("logcomm.txt"));
    const QByteArray reply = Wire(1, 2, QByteArray::fromHex("00"));
    const std::unique_ptr<TCommLink> link = ScriptedLink({reply});
    TLnk05pp &protocol = link->Protocol();
    protocol.LogFileName = path;
    QVERIFY(protocol.Load());
    QVERIFY(protocol.ForcePrg());
    QVERIFY(protocol.Unload());
    // Setting a file name alone writes nothing; a whole session with logging off leaves no file.
    QVERIFY(!QFile::exists(path));

    protocol.EnableLog = true;
    QVERIFY(protocol.Load());
    QVERIFY(protocol.ForcePrg());
    const QList<QByteArray> lines = ReadFile(path).split('\n');
    // One exchange gives the request, the reply and a blank line; the fourth piece is the empty
    // rest after the last line break.
    QCOMPARE(lines.size(), 4);
    // fromHex skips blanks and the carriage return, so the logged text can be compared as bytes.
    QCOMPARE(QByteArray::fromHex(lines[0]).left(3), QByteArray::fromHex("5c0102"));
    QVERIFY(lines[0].startsWith("5C 01 02 "));
    QCOMPARE(QByteArray::fromHex(lines[1]), reply);
    QCOMPARE(lines[2], QByteArray("\r"));
    QVERIFY(protocol.Unload());
    QVERIFY(protocol.Load());
    // Loading again starts the log afresh, so the lines of the previous session are gone.
    QCOMPARE(ReadFile(path), QByteArray());
    QVERIFY(protocol.Unload());
}

void TestFaults::serialTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::newRow("57600") << "57600" << int(br57600) << int(sbOne) << int(dbEight) << int(paNone);
    QTest::newRow("not a number") << "fast" << int(br57600) << int(sbOne) << int(dbEight) << int(paNone);
    // A rate that is not supported falls back to 57600, just as text that is no number does.
    QTest::newRow("115200") << "115200" << int(br57600) << int(sbOne) << int(dbEight) << int(paNone);
    QTest::newRow("9600") << "9600" << int(br9600) << int(sbOne) << int(dbEight) << int(paNone);
    // Every text goes through all four conversions, so "2" changes the stop bits and leaves the
    // other three at their defaults.
    QTest::newRow("2") << "2" << int(br57600) << int(sbTwo) << int(dbEight) << int(paNone);
    QTest::newRow("7") << "7" << int(br57600) << int(sbOne) << int(dbSeven) << int(paNone);
    QTest::newRow("empty") << "" << int(br57600) << int(sbOne) << int(dbEight) << int(paNone);
    // Parity names are matched without regard to case, as the upper-case and lower-case rows show.
    QTest::newRow("even") << "EVEN" << int(br57600) << int(sbOne) << int(dbEight) << int(paEven);
    QTest::newRow("odd") << "odd" << int(br57600) << int(sbOne) << int(dbEight) << int(paOdd);
}

void TestFaults::serialTexts()
{
    QFETCH(QString, text);
    QFETCH(int, baud);
    QFETCH(int, stopBits);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QCOMPARE(int(TSerial::StrToBaudRate(text)), baud);
    QCOMPARE(int(TSerial::StrToStopBits(text)), stopBits);
    QCOMPARE(int(TSerial::StrToDataBits(text)), dataBits);
    QCOMPARE(int(TSerial::StrToParity(text)), parity);
    TSerial serial;
    serial.BaudRate = TBaudRate(baud);
    serial.Parity = TParity(parity);
    // Converting to text and back must return the same value; the earlier checks cover only the
    // direction from text.
    QCOMPARE(TSerial::StrToBaudRate(serial.BaudRateToStr()), TBaudRate(baud));
    QCOMPARE(TSerial::StrToParity(serial.ParityToStr()), TParity(parity));
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
