// Supervision throughput on the local machine. In one run: the raw
// request/reply rate of a loopback TCP connection (a minimal server answering
// every request with the same pre-encoded read reply) and k7sim's rate for
// the same request, the protocol's single reads against both, then the
// supervision thread with no extra pass delay reading F = 1, 10, 100, 1000
// frames per pass from k7sim: frames/s, the ratio to the raw rate and how a
// pass splits between its fixed sleep and the exchanges.
// Everything talks to 127.0.0.1 on ports chosen by the servers; every loop
// is bounded in count and time.

#include "app/CoreWiring.h"
#include "comm/frame/FrameCodec.h"
#include "comm/frame/FrameScanner.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/Supervisory.h"
#include "comm/online/SupervisoryThread.h"
#include "comm/protocol/MemoryDevice.h"
#include "comm/supervision/Tags.h"
#include "model/controller/Controller.h"
#include "model/settings/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

// The memory read a simulator connection uses (the controller runs): its
// reply repeats the address.
constexpr quint8 ReadCommand = 21;
constexpr quint32 ValueAddress = 0x300; // in data memory
constexpr int ValueSize = 2;
constexpr int Window = 2000;         // milliseconds a rate is measured for
constexpr int MaxExchanges = 200000; // and at most this many exchanges
constexpr int PassSleep = 5;         // the pass's fixed sleep, milliseconds

quint8 *U(QByteArray &bytes)
{
    return reinterpret_cast<quint8 *>(bytes.data());
}
const quint8 *U(const QByteArray &bytes)
{
    return reinterpret_cast<const quint8 *>(bytes.constData());
}

QByteArray Wire(quint8 command, const QByteArray &payload)
{
    quint8 frame[FrameCodec::BufferSize];
    quint8 wire[2 * FrameCodec::BufferSize];
    const int length = FrameCodec::Build(frame, sizeof frame, 1, command, U(payload), int(payload.size()));
    const int escaped = FrameCodec::Escape(frame, length, wire, sizeof wire);
    return QByteArray(reinterpret_cast<const char *>(wire), escaped);
}

QByteArray ReadRequest(quint32 address)
{
    const char payload[] = {char(address >> 24), char(address >> 16), char(address >> 8), char(address), 0,
                            char(ValueSize)};
    return Wire(ReadCommand, QByteArray(payload, sizeof payload));
}

QByteArray ReadReply(quint32 address)
{
    const char payload[] = {
        char(address >> 24), char(address >> 16), char(address >> 8), char(address), 0, char(ValueSize), 0x11, 0x22};
    return Wire(ReadCommand, QByteArray(payload, sizeof payload));
}

// Answers every request frame of its one client with the same reply.
class TMinimalServer : public QThread {
public:
    explicit TMinimalServer(QByteArray reply) : FReply(std::move(reply)) {}
    ~TMinimalServer() override
    {
        FStop = true;
        wait(5000);
    }
    int Start()
    {
        start();
        FReady.tryAcquire(1, 5000);
        return FPort;
    }

protected:
    void run() override
    {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            FPort = server.serverPort();
        FReady.release();
        std::unique_ptr<QTcpSocket> client;
        quint8 buffer[2 * FrameCodec::BufferSize];
        TFrameScanner scanner(buffer, sizeof buffer);
        char bytes[4096];
        while (!FStop && FPort) {
            if (server.waitForNewConnection(client ? 0 : 20)) {
                client.reset(server.nextPendingConnection());
                client->setParent(nullptr);
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                scanner.Reset();
            }
            if (!client || (client->bytesAvailable() == 0 && !client->waitForReadyRead(20)))
                continue;
            const qint64 count = client->read(bytes, sizeof bytes);
            for (qint64 i = 0; i < count; ++i)
                if (scanner.Push(quint8(bytes[i])))
                    client->write(FReply);
            client->flush();
        }
    }

private:
    const QByteArray FReply;
    std::atomic<bool> FStop{false};
    std::atomic<int> FPort{0};
    QSemaphore FReady;
};

// Exchanges per second of a bare socket sending the request and waiting for
// the reply's end byte.
double RawRate(int port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(3000))
        return 0;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    char bytes[4096];
    while (timer.elapsed() < Window && done < MaxExchanges) {
        socket.write(request);
        socket.flush();
        bool ended = false;
        while (!ended && socket.waitForReadyRead(1000)) {
            const qint64 count = socket.read(bytes, sizeof bytes);
            for (qint64 i = 0; i < count; ++i)
                ended = ended || quint8(bytes[i]) == FrameCodec::EndByte;
        }
        if (!ended)
            break;
        ++done;
    }
    return done * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

// Reads per second of the protocol's ReadMem of one value.
double ProtocolRate(int port)
{
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(port);
    settings.Protocol().IsSimulating = true;
    TCommLink link(settings);
    if (!link.Protocol().Load())
        return 0;
    QByteArray value(ValueSize, 0);
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    while (timer.elapsed() < Window && done < MaxExchanges) {
        if (!link.Protocol().ReadMem(mdRAM, U(value), ValueAddress, ValueSize))
            return 0;
        ++done;
    }
    return done * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Times the passes: one delivery notification a pass.
class TPassClock : public ISupervisionNotifier {
public:
    void LogLine(TController *, const QString &text) override
    {
        std::fprintf(stderr, "  supervision: %s\n", qPrintable(text));
    }
    void StopSupervision(TController *) override {}
    void ForcesChanged(TController *) override {}
    void DataDelivered(TController *) override
    {
        const qint64 now = NowNs();
        if (Passes++ == 0)
            First = now;
        Last = now;
    }
    std::atomic<int> Passes{0};
    std::atomic<qint64> First{0}, Last{0};
};

struct TSupervisionFigures {
    double framesPerSecond = 0;
    double passMs = 0;
};

// The supervision of a controller at 127.0.0.1 (a simulator connection
// that ends without shutting k7sim down) reading `frames` frames a pass.
TSupervisionFigures SupervisionRate(int port, int frames, const QString &folder)
{
    TController controller;
    controller.SetCommInterface(citTcp);
    auto &tcp = static_cast<TCommTcp &>(*controller.CommInterface()).CommPort();
    tcp.HostIP = QStringLiteral("127.0.0.1");
    tcp.SetHostPort(port);
    TPassClock clock;
    TSupervisory supervisory(&clock, folder);
    if (!supervisory.AddController(&controller))
        return {};
    TOnlineSession *session = supervisory.Session(&controller);
    TSupervisoryThread *thread = supervisory.FindThread(&controller);
    supervisory.BeginUpdate(&controller);
    {
        QMutexLocker lock(&thread->CSTag);
        // 40 bytes apart: every tag makes a frame of its own.
        for (int i = 0; i < frames; ++i)
            session->Tags().Add(quint16(i * 40), ValueSize, mdRAM);
    }
    supervisory.EndUpdate(&controller);
    if (supervisory.GetFrameCount(&controller) != frames)
        std::fprintf(stderr, "  %d frames built for %d\n", supervisory.GetFrameCount(&controller), frames);
    clock.Passes = 0;
    const QDeadlineTimer deadline(Window + 10000);
    while (!deadline.hasExpired() && (clock.Passes < 3 || (clock.Last - clock.First) / 1000000 < Window))
        QThread::msleep(20);
    const int passes = clock.Passes;
    const double seconds = double(clock.Last - clock.First) / 1e9;
    supervisory.DeleteController(&controller);
    if (passes < 2 || seconds <= 0)
        return {};
    return {double(passes - 1) * frames / seconds, seconds * 1000.0 / (passes - 1)};
}

QString SimulatorPath()
{
    return QDir(QStringLiteral(K7_PROGRAM_DIR_BUILD)).filePath(QStringLiteral("simulator/K7M/simulator"));
}

// k7sim without an image (it answers in PROG); its port, 0 when it failed.
int StartSimulator(QProcess &process, const QString &folder)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(SimulatorPath(), {QStringLiteral("-d"), QStringLiteral("M"), QStringLiteral("-p"),
                                    QStringLiteral("0"), QStringLiteral("-c"), folder + QStringLiteral("/bench.sram")});
    if (!process.waitForStarted(5000))
        return 0;
    static const QRegularExpression listening(QStringLiteral("Listening on port (\\d+)"));
    QByteArray output;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        output += process.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(output));
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    WireCore();
    QTemporaryDir folder;
    Settings().supervision.sleepDelay = 0;
    Settings().debug.saveFrames = false;

    const QByteArray request = ReadRequest(MemoryMap::SRAM + ValueAddress);
    TMinimalServer minimal(ReadReply(MemoryMap::SRAM + ValueAddress));
    const int minimalPort = minimal.Start();
    QProcess simulator;
    const int simulatorPort = StartSimulator(simulator, folder.path());
    if (!minimalPort || !simulatorPort) {
        std::fprintf(stderr, "could not start the servers (k7sim: %s)\n", qPrintable(SimulatorPath()));
        return 1;
    }

    const double raw = RawRate(minimalPort, request);
    const double rawSimulator = RawRate(simulatorPort, request);
    const double protocolMinimal = ProtocolRate(minimalPort);
    const double protocolSimulator = ProtocolRate(simulatorPort);
    std::printf("Request/reply of a %d-byte read on 127.0.0.1 (TCP_NODELAY), %d ms each:\n", ValueSize, Window);
    std::printf("  raw socket  -> minimal server  %9.0f exchanges/s\n", raw);
    std::printf("  raw socket  -> k7sim           %9.0f exchanges/s (%.0f %% of raw)\n", rawSimulator,
                100.0 * rawSimulator / raw);
    std::printf("  ReadMem     -> minimal server  %9.0f exchanges/s (%.0f %% of raw)\n", protocolMinimal,
                100.0 * protocolMinimal / raw);
    std::printf("  ReadMem     -> k7sim           %9.0f exchanges/s (%.0f %% of raw)\n", protocolSimulator,
                100.0 * protocolSimulator / raw);

    std::printf("Supervision of k7sim, sleepDelay 0, one frame a tag:\n");
    std::printf("  %5s %12s %10s %10s %12s %12s\n", "F", "frames/s", "of raw", "pass ms", "fixed sleep", "exchanges");
    for (const int frames : {1, 10, 100, 1000}) {
        const TSupervisionFigures figures = SupervisionRate(simulatorPort, frames, folder.path());
        const double exchangesMs = qMax(0.0, figures.passMs - PassSleep);
        std::printf("  %5d %12.0f %9.1f%% %10.2f %11.1f%% %11.1f%%\n", frames, figures.framesPerSecond,
                    100.0 * figures.framesPerSecond / raw, figures.passMs,
                    figures.passMs > 0 ? 100.0 * qMin<double>(PassSleep, figures.passMs) / figures.passMs : 0.0,
                    figures.passMs > 0 ? 100.0 * exchangesMs / figures.passMs : 0.0);
    }

    simulator.terminate();
    if (!simulator.waitForFinished(5000)) {
        simulator.kill();
        simulator.waitForFinished(2000);
    }
    return 0;
}
