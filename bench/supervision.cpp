// Supervision throughput on the local machine. In one run: the request/reply
// rate of a plain peer over loopback TCP (blocking POSIX sockets on both
// ends, no Qt; the peer answers every request with the same pre-encoded
// read reply), which is the reference every row is printed against; the
// plain client's rate against k7sim; the protocol's single reads against
// both; then the supervision thread with no extra pass delay reading
// F = 1, 10, 100, 1000 frames per pass from k7sim: frames/s, the share of
// the plain peer's rate and how a pass splits between its fixed sleep and
// the exchanges.
// Everything talks to 127.0.0.1 on ports chosen by the servers; every loop
// is bounded in count and time.

#include "app/CoreWiring.h"
#include "comm/frame/FrameCodec.h"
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
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

// A POSIX socket with its descriptor closed on scope exit.
class TDescriptor {
public:
    explicit TDescriptor(int descriptor = -1) : FDescriptor(descriptor) {}
    ~TDescriptor() { Reset(); }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    int Get() const { return FDescriptor; }
    void Reset(int descriptor = -1)
    {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
        FDescriptor = descriptor;
    }

private:
    int FDescriptor;
};

// Blocking socket options of both plain ends: no Nagle delay, and a bound
// on every wait so that no loop hangs.
void SetPlainOptions(int descriptor)
{
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const timeval timeout{1, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

sockaddr_in Loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool SendAll(int descriptor, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(descriptor, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

// The reference: a plain request/reply peer on blocking POSIX sockets
// without Qt, answering each request frame (its end byte) of one client at
// a time with the same pre-encoded reply. It serves clients one after the
// other until it is destroyed.
class TPlainPeer {
public:
    explicit TPlainPeer(QByteArray reply) : FReply(std::move(reply)) {}
    ~TPlainPeer()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }
    // The port on 127.0.0.1, 0 when listening failed.
    int Start()
    {
        FListener.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof address;
        if (FListener.Get() < 0 || ::bind(FListener.Get(), reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(FListener.Get(), 4) != 0 ||
            ::getsockname(FListener.Get(), reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return 0;
        FThread = std::thread([this] { Serve(); });
        return ntohs(address.sin_port);
    }

private:
    void Serve()
    {
        while (!FStop) {
            pollfd waiting{FListener.Get(), POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            TDescriptor client(::accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (client.Get() >= 0) {
                SetPlainOptions(client.Get());
                Answer(client.Get());
            }
        }
    }
    // Until the client leaves (or a second passes without a byte).
    void Answer(int client)
    {
        char bytes[4096];
        while (!FStop) {
            const ssize_t count = ::recv(client, bytes, sizeof bytes, 0);
            if (count <= 0)
                return;
            for (ssize_t i = 0; i < count; ++i)
                if (quint8(bytes[i]) == FrameCodec::EndByte &&
                    !SendAll(client, FReply.constData(), size_t(FReply.size())))
                    return;
        }
    }

    const QByteArray FReply;
    TDescriptor FListener;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

// Exchanges per second of a plain blocking client sending the request and
// waiting for the reply's end byte.
double PlainRate(int port, const QByteArray &request)
{
    TDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(quint16(port));
    if (socket.Get() < 0 || ::connect(socket.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return 0;
    SetPlainOptions(socket.Get());
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    char bytes[4096];
    while (timer.elapsed() < Window && done < MaxExchanges) {
        if (!SendAll(socket.Get(), request.constData(), size_t(request.size())))
            break;
        bool ended = false;
        while (!ended) {
            const ssize_t count = ::recv(socket.Get(), bytes, sizeof bytes, 0);
            if (count <= 0)
                break;
            ended = std::memchr(bytes, FrameCodec::EndByte, size_t(count)) != nullptr;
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
    TPlainPeer plain(ReadReply(MemoryMap::SRAM + ValueAddress));
    const int plainPort = plain.Start();
    QProcess simulator;
    const int simulatorPort = StartSimulator(simulator, folder.path());
    if (!plainPort || !simulatorPort) {
        std::fprintf(stderr, "could not start the servers (k7sim: %s)\n", qPrintable(SimulatorPath()));
        return 1;
    }

    const double reference = PlainRate(plainPort, request);
    const double plainSimulator = PlainRate(simulatorPort, request);
    const double protocolPlain = ProtocolRate(plainPort);
    const double protocolSimulator = ProtocolRate(simulatorPort);
    auto share = [reference](double rate) { return reference > 0 ? 100.0 * rate / reference : 0.0; };
    std::printf("Request/reply of a %d-byte read request (%d-byte value) on 127.0.0.1, %d ms each;\n"
                "the reference is a plain peer (blocking POSIX sockets, TCP_NODELAY, no Qt):\n",
                int(request.size()), ValueSize, Window);
    std::printf("  plain client -> plain peer  %9.0f exchanges/s (the reference)\n", reference);
    std::printf("  plain client -> k7sim       %9.0f exchanges/s %6.1f %% of the plain peer (goal >= 80 %%)\n",
                plainSimulator, share(plainSimulator));
    std::printf("  ReadMem      -> plain peer  %9.0f exchanges/s %6.1f %% of the plain peer\n", protocolPlain,
                share(protocolPlain));
    std::printf("  ReadMem      -> k7sim       %9.0f exchanges/s %6.1f %% of the plain peer\n", protocolSimulator,
                share(protocolSimulator));

    std::printf("Supervision of k7sim, sleepDelay 0, one frame a tag, against the plain peer:\n");
    std::printf("  %5s %12s %14s %10s %12s %12s %8s\n", "F", "frames/s", "of plain peer", "pass ms", "fixed sleep",
                "exchanges", "goal");
    for (const int frames : {1, 10, 100, 1000}) {
        const TSupervisionFigures figures = SupervisionRate(simulatorPort, frames, folder.path());
        const double exchangesMs = qMax(0.0, figures.passMs - PassSleep);
        const char *goal = frames == 1000 ? ">= 70 %" : frames == 100 ? ">= 40 %" : "";
        std::printf("  %5d %12.0f %13.1f%% %10.2f %11.1f%% %11.1f%% %8s\n", frames, figures.framesPerSecond,
                    share(figures.framesPerSecond), figures.passMs,
                    figures.passMs > 0 ? 100.0 * qMin<double>(PassSleep, figures.passMs) / figures.passMs : 0.0,
                    figures.passMs > 0 ? 100.0 * exchangesMs / figures.passMs : 0.0, goal);
    }

    simulator.terminate();
    if (!simulator.waitForFinished(5000)) {
        simulator.kill();
        simulator.waitForFinished(2000);
    }
    return 0;
}
