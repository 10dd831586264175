// Supervision throughput on the local machine. In one run: the request/reply
// rate of a plain peer over loopback TCP (blocking POSIX sockets on both
// ends, no Qt; the peer answers every request with the same pre-encoded
// read reply) in a process of its own, which is the reference every row is
// printed against; the plain client's rate against k7sim and against the
// same peer as a thread of the bench, in slices taking turns with the
// reference's; the protocol's single reads against the peer and k7sim,
// taking turns too; then the supervision thread with no extra pass delay
// reading F = 1, 10, 100, 1000 frames per pass from k7sim, each in slices
// taking turns with the plain peer's: frames/s, the share of the plain
// peer's rate in those turns and how a pass splits between its fixed sleep
// and the exchanges; then connection churn: one client connecting and
// closing in a loop while another exchanges, against k7sim and against a
// plain peer that serves every client from one poll loop: connections/s,
// the other client's exchanges/s and its longest wait.
// "[runs] [--one-core]" repeats all of it (the servers
// kept) and pins the bench, its servers and k7sim to one core, as
// `taskset -c N` would; the end prints each share's min / median / max
// over the runs with its goal, and the load average beside.
// Everything talks to 127.0.0.1 on ports chosen by the servers; every loop
// is bounded in count and time.

#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "comm/frame/FrameCodec.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/Supervisory.h"
#include "comm/online/SupervisoryThread.h"
#include "comm/protocol/MemoryDevice.h"
#include "comm/supervision/Tags.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
    // `many`: every client at once from one poll loop, as a plain server
    // of many clients (the churn's reference) is written.
    explicit TPlainPeer(QByteArray reply, bool many = false) : FReply(std::move(reply)), FMany(many) {}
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
            ::listen(FListener.Get(), FMany ? SOMAXCONN : 4) != 0 ||
            ::getsockname(FListener.Get(), reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return 0;
        FThread = std::thread([this] { FMany ? ServeMany() : Serve(); });
        return ntohs(address.sin_port);
    }

private:
    void ServeMany()
    {
        std::vector<pollfd> waiting{{FListener.Get(), POLLIN, 0}};
        char bytes[4096];
        while (!FStop) {
            if (::poll(waiting.data(), nfds_t(waiting.size()), 20) <= 0)
                continue;
            for (size_t i = waiting.size(); i-- > 1;) {
                if (!waiting[i].revents)
                    continue;
                const ssize_t count = ::recv(waiting[i].fd, bytes, sizeof bytes, MSG_DONTWAIT);
                bool keep = count > 0 || (count < 0 && (errno == EAGAIN || errno == EINTR));
                for (ssize_t at = 0; keep && at < count; ++at)
                    if (quint8(bytes[at]) == FrameCodec::EndByte)
                        keep = SendAll(waiting[i].fd, FReply.constData(), size_t(FReply.size()));
                if (!keep) {
                    ::close(waiting[i].fd);
                    waiting.erase(waiting.begin() + qsizetype(i));
                }
            }
            if (waiting[0].revents & POLLIN)
                for (int accepted = 0; accepted < 64; ++accepted) {
                    const int client = ::accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                    if (client < 0)
                        break;
                    SetPlainOptions(client);
                    waiting.push_back({client, POLLIN, 0});
                }
        }
        for (size_t i = 1; i < waiting.size(); ++i)
            ::close(waiting[i].fd);
    }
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
    // Until the client leaves. A client may rest between its turns: a wait
    // that passes without a byte (a second at most, so that a stop is seen)
    // keeps it.
    void Answer(int client)
    {
        char bytes[4096];
        while (!FStop) {
            const ssize_t count = ::recv(client, bytes, sizeof bytes, 0);
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (count <= 0)
                return;
            for (ssize_t i = 0; i < count; ++i)
                if (quint8(bytes[i]) == FrameCodec::EndByte &&
                    !SendAll(client, FReply.constData(), size_t(FReply.size())))
                    return;
        }
    }

    const QByteArray FReply;
    const bool FMany;
    TDescriptor FListener;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

// One request and its reply; false when the exchange failed.
using TExchange = std::function<bool()>;

// A plain blocking client: sends the request and waits for the reply's end
// byte.
class TPlainClient {
public:
    TPlainClient(int port, QByteArray request) : FRequest(std::move(request))
    {
        FSocket.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = Loopback(quint16(port));
        if (FSocket.Get() >= 0 &&
            ::connect(FSocket.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            FSocket.Reset();
        if (FSocket.Get() >= 0)
            SetPlainOptions(FSocket.Get());
    }
    bool Exchange()
    {
        if (FSocket.Get() < 0 || !SendAll(FSocket.Get(), FRequest.constData(), size_t(FRequest.size())))
            return false;
        char bytes[4096];
        for (;;) {
            const ssize_t count = ::recv(FSocket.Get(), bytes, sizeof bytes, 0);
            if (count <= 0)
                return false;
            if (std::memchr(bytes, FrameCodec::EndByte, size_t(count)))
                return true;
        }
    }

private:
    const QByteArray FRequest;
    TDescriptor FSocket;
};

// The protocol's ReadMem of one value over a link of its own.
class TProtocolClient {
public:
    explicit TProtocolClient(int port)
    {
        FSettings.CommPort().HostIP = QStringLiteral("127.0.0.1");
        FSettings.CommPort().SetHostPort(port);
        FSettings.Protocol().IsSimulating = true;
        FLink = std::make_unique<TCommLink>(FSettings);
        FLoaded = FLink->Protocol().Load();
    }
    bool Exchange()
    {
        QByteArray value(ValueSize, 0);
        return FLoaded && FLink->Protocol().ReadMem(mdRAM, U(value), ValueAddress, ValueSize);
    }

private:
    TCommTcp FSettings;
    std::unique_ptr<TCommLink> FLink;
    bool FLoaded = false;
};

// What a server did in its slices: exchanges (or frames) and the time they
// took. A server whose exchange failed rates 0.
struct TTally {
    qint64 Done = 0, Nanoseconds = 0;
    bool Failed = false;
    double Rate() const { return Failed || Nanoseconds <= 0 ? 0.0 : Done * 1e9 / double(Nanoseconds); }
};

// Runs one slice of about Window / Slices milliseconds, adding to the tally.
using TSlice = std::function<void(TTally &)>;

// Each server measured for Window in Slices slices that take turns (the one
// that goes first rotates too): a change of the machine's load during the
// run then weighs on every server alike instead of on whichever ran at the
// time, so that their shares in one another are the servers' and not the
// load's.
constexpr int Slices = 10;

std::vector<TTally> InTurns(const std::vector<TSlice> &servers)
{
    const int count = int(servers.size());
    std::vector<TTally> tallies(static_cast<size_t>(count));
    for (int slice = 0; slice < Slices; ++slice) {
        for (int turn = 0; turn < count; ++turn) {
            const size_t server = size_t((slice + turn) % count);
            servers[server](tallies[server]);
        }
    }
    return tallies;
}

// A slice of back-to-back exchanges.
TSlice Exchanging(const TExchange &exchange)
{
    return [exchange](TTally &tally) {
        QElapsedTimer timer;
        timer.start();
        for (int done = 0; !tally.Failed && timer.elapsed() < Window / Slices && done < MaxExchanges / Slices; ++done) {
            tally.Failed = !exchange();
            tally.Done += tally.Failed ? 0 : 1;
        }
        tally.Nanoseconds += timer.nsecsElapsed();
    };
}

// The exchanges per second of each server, in turns.
std::vector<double> RatesInTurns(const std::vector<TExchange> &exchanges)
{
    std::vector<TSlice> servers;
    for (const TExchange &exchange : exchanges)
        servers.push_back(Exchanging(exchange));
    std::vector<double> rates;
    for (const TTally &tally : InTurns(servers))
        rates.push_back(tally.Rate());
    return rates;
}

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Times the passes: one delivery notification a pass. The bench's thread
// sleeps until the passes it waits for are there, instead of waking to look
// (on one core each look would take a turn from the supervision), and takes
// the count and the span together, so that a pass ending between the two
// reads is not counted without its time.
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
        std::lock_guard lock(FLock);
        if (FPasses++ == 0)
            FFirst = now;
        FLast = now;
        if (Enough())
            FEnough.notify_all();
    }
    // Counts again from the next pass.
    void Restart()
    {
        std::lock_guard lock(FLock);
        FPasses = 0;
        FFirst = FLast = 0;
    }
    struct TPasses {
        int Count = 0;
        qint64 Nanoseconds = 0;
    };
    // At least three passes spanning `spanMs` between the first and the
    // last, or what came before `limitMs` ran out.
    TPasses Await(int spanMs, int limitMs)
    {
        std::unique_lock lock(FLock);
        FSpanNs = qint64(spanMs) * 1000000;
        FEnough.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return Enough(); });
        return {FPasses, FLast - FFirst};
    }

private:
    bool Enough() const { return FPasses >= 3 && FLast - FFirst >= FSpanNs; }

    std::mutex FLock;
    std::condition_variable FEnough;
    int FPasses = 0;
    qint64 FFirst = 0, FLast = 0;
    qint64 FSpanNs = std::numeric_limits<qint64>::max();
};

// The supervision of a controller at 127.0.0.1 (a simulator connection
// that ends without shutting k7sim down) reading `frames` frames a pass for
// one slice: the frames of the passes after the first and their time.
void SuperviseSlice(int port, int frames, const QString &folder, TTally &tally)
{
    if (tally.Failed)
        return;
    TController controller;
    controller.SetCommInterface(citTcp);
    auto &tcp = static_cast<TCommTcp &>(*controller.CommInterface()).CommPort();
    tcp.HostIP = QStringLiteral("127.0.0.1");
    tcp.SetHostPort(port);
    TPassClock clock;
    TSupervisory supervisory(&clock, folder);
    if (!supervisory.AddController(&controller)) {
        tally.Failed = true;
        return;
    }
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
    clock.Restart();
    // A slice holds at least two passes, however long they take.
    const TPassClock::TPasses timed = clock.Await(Window / Slices, Window + 10000);
    const int passes = timed.Count;
    const qint64 nanoseconds = timed.Nanoseconds;
    supervisory.DeleteController(&controller);
    if (passes < 2 || nanoseconds <= 0) {
        tally.Failed = true;
        return;
    }
    tally.Done += qint64(passes - 1) * frames;
    tally.Nanoseconds += nanoseconds;
}

// The plain peer as a program of its own, as k7sim is: this bench started
// with PlainPeerOption serves on a port it prints until its standard input
// closes (or PeerLifetime passes).
const char *const PlainPeerOption = "--plain-peer";
const char *const ManyPeerOption = "--plain-peer-many";
constexpr int PeerLifetime = 600; // seconds

int RunPlainPeer(bool many)
{
    TPlainPeer peer(ReadReply(MemoryMap::SRAM + ValueAddress), many);
    const int port = peer.Start();
    std::printf("Plain peer on port %d\n", port);
    std::fflush(stdout);
    if (port == 0)
        return 1;
    char byte = 0;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (::poll(&input, 1, PeerLifetime * 1000) > 0 && ::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}

// Starts `arguments` and returns the port the first line matching `pattern`
// names; 0 when it failed.
int StartServer(QProcess &process, const QString &program, const QStringList &arguments, const QString &pattern)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return 0;
    const QRegularExpression listening(pattern);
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

void StopServer(QProcess &process)
{
    process.closeWriteChannel();
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

QString SimulatorPath()
{
    return QDir(QStringLiteral(K7_PROGRAM_DIR_BUILD)).filePath(QStringLiteral("simulator/K7M/simulator"));
}

// k7sim without an image (it answers in PROG); its port, 0 when it failed.
int StartSimulator(QProcess &process, const QString &folder)
{
    return StartServer(process, SimulatorPath(),
                       {QStringLiteral("-d"), QStringLiteral("M"), QStringLiteral("-p"), QStringLiteral("0"),
                        QStringLiteral("-c"), folder + QStringLiteral("/bench.sram")},
                       QStringLiteral("Listening on port (\\d+)"));
}

// The first three fields of /proc/loadavg.
QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

// The shares of the plain peer's rate that one run measured, row by row,
// for the spread over the runs.
struct TShareRow {
    QString Label, Goal;
    std::vector<double> Shares;
};

class TShares {
public:
    void Add(const QString &label, const QString &goal, double share)
    {
        auto row = std::find_if(FRows.begin(), FRows.end(), [&](const TShareRow &r) { return r.Label == label; });
        if (row == FRows.end())
            row = FRows.insert(FRows.end(), TShareRow{label, goal, {}});
        row->Shares.push_back(share);
    }
    void Print(int runs) const
    {
        std::printf("Over %d run(s), share of the plain peer's rate (min / median / max), goal beside:\n", runs);
        for (const TShareRow &row : FRows) {
            const TSpread spread = SpreadOf(row.Shares);
            std::printf("  %-40s %6.1f / %6.1f / %6.1f %%  %s\n", qPrintable(row.Label), spread.Min, spread.Median,
                        spread.Max, qPrintable(row.Goal));
        }
    }

private:
    std::vector<TShareRow> FRows;
};

struct TServers {
    int Plain = 0, PlainThread = 0, Simulator = 0, PlainMany = 0;
};

void MeasureExchanges(const TServers &ports, const QByteArray &request, TShares &shares)
{
    std::vector<double> rates;
    {
        TPlainClient toPlain(ports.Plain, request), toThread(ports.PlainThread, request),
            toSimulator(ports.Simulator, request);
        rates = RatesInTurns({[&toPlain] { return toPlain.Exchange(); }, [&toThread] { return toThread.Exchange(); },
                              [&toSimulator] { return toSimulator.Exchange(); }});
    }
    const double reference = rates[0], plainThreadRate = rates[1], plainSimulator = rates[2];
    {
        // The plain peer serves one client at a time: the plain client has left.
        TProtocolClient toPlain(ports.Plain), toSimulator(ports.Simulator);
        rates = RatesInTurns(
            {[&toPlain] { return toPlain.Exchange(); }, [&toSimulator] { return toSimulator.Exchange(); }});
    }
    const double protocolPlain = rates[0], protocolSimulator = rates[1];
    auto share = [reference](double rate) { return reference > 0 ? 100.0 * rate / reference : 0.0; };
    std::printf("Request/reply of a %d-byte read request (%d-byte value) on 127.0.0.1, %d ms each in %d slices\n"
                "taking turns with the rows measured with it; the reference is a plain peer (blocking POSIX\n"
                "sockets, TCP_NODELAY, no Qt) in a process of its own, as k7sim is:\n",
                int(request.size()), ValueSize, Window, Slices);
    std::printf("  plain client -> plain peer  %9.0f exchanges/s (the reference)\n", reference);
    std::printf("  plain client -> k7sim       %9.0f exchanges/s %6.1f %% of the plain peer (goal >= 80 %%)\n",
                plainSimulator, share(plainSimulator));
    // Within one process a switch between client and peer keeps the
    // address space: what no server program of its own can have.
    std::printf(
        "  plain client -> peer thread %9.0f exchanges/s %6.1f %% of the plain peer (the peer in this process)\n",
        plainThreadRate, share(plainThreadRate));
    std::printf("  ReadMem      -> plain peer  %9.0f exchanges/s %6.1f %% of the plain peer\n", protocolPlain,
                share(protocolPlain));
    std::printf("  ReadMem      -> k7sim       %9.0f exchanges/s %6.1f %% of the plain peer\n", protocolSimulator,
                share(protocolSimulator));
    shares.Add(QStringLiteral("plain client -> k7sim"), QStringLiteral("goal >= 80 %"), share(plainSimulator));
    shares.Add(QStringLiteral("ReadMem -> plain peer"), QString(), share(protocolPlain));
    shares.Add(QStringLiteral("ReadMem -> k7sim"), QString(), share(protocolSimulator));
}

void MeasureSupervision(const TServers &ports, const QByteArray &request, const QString &folder, TShares &shares)
{
    std::printf("Supervision of k7sim, sleepDelay 0, one frame a tag, each row in slices taking turns with\n"
                "the plain peer's (its rate in those turns is the row's reference):\n");
    // With the fixed sleep a pass can at best reach the plain peer's rate
    // for the rest of it: F exchanges of the peer's time each, over the sleep
    // and those exchanges together.
    std::printf("  %5s %12s %12s %14s %10s %10s %12s %12s %8s\n", "F", "frames/s", "plain peer/s", "of plain peer",
                "at best", "pass ms", "fixed sleep", "exchanges", "goal");
    for (const int frames : {1, 10, 100, 1000}) {
        TPlainClient toPlain(ports.Plain, request);
        const std::vector<TTally> tallies =
            InTurns({Exchanging([&toPlain] { return toPlain.Exchange(); }),
                     [&](TTally &tally) { SuperviseSlice(ports.Simulator, frames, folder, tally); }});
        const double rowReference = tallies[0].Rate(), framesPerSecond = tallies[1].Rate();
        const double passMs = framesPerSecond > 0 ? 1000.0 * frames / framesPerSecond : 0.0;
        const double exchangesMs = qMax(0.0, passMs - PassSleep);
        const double peerMs = rowReference > 0 ? 1000.0 * frames / rowReference : 0.0;
        const char *goal = frames == 1000 ? ">= 70 %" : frames == 100 ? ">= 40 %" : "";
        const double share = rowReference > 0 ? 100.0 * framesPerSecond / rowReference : 0.0;
        const double atBest = peerMs > 0 ? 100.0 * peerMs / (PassSleep + peerMs) : 0.0;
        std::printf("  %5d %12.0f %12.0f %13.1f%% %9.1f%% %10.2f %11.1f%% %11.1f%% %8s\n", frames, framesPerSecond,
                    rowReference, share, atBest, passMs,
                    passMs > 0 ? 100.0 * qMin<double>(PassSleep, passMs) / passMs : 0.0,
                    passMs > 0 ? 100.0 * exchangesMs / passMs : 0.0, goal);
        shares.Add(QStringLiteral("supervision, %1 frames a pass").arg(frames),
                   *goal ? QStringLiteral("goal %1").arg(QLatin1String(goal)) : QString(), share);
        shares.Add(QStringLiteral("  at best beside the 5 ms sleep (%1)").arg(frames), QString(), atBest);
    }
}

constexpr int MaxChurn = 500000; // connections a churn row makes at most

// What a churn row saw: the churning client's connections a second, the
// other client's exchanges a second and its longest wait.
struct TChurn {
    double Connections = 0, Exchanges = 0, LongestMs = 0;
    bool Failed = false;
};

// For Window: one thread connects and closes (with a reset, so that no
// port lingers) as fast as the server lets it, while this one exchanges
// with the server over a connection of its own.
TChurn ChurnRow(int port, const QByteArray &request)
{
    TChurn churn;
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::thread churning([&] {
        const sockaddr_in address = Loopback(quint16(port));
        const linger reset{1, 0};
        while (!stop && connections < MaxChurn) {
            TDescriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (client.Get() < 0 ||
                ::connect(client.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                break;
            ::setsockopt(client.Get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ++connections;
        }
    });
    TPlainClient other(port, request);
    QElapsedTimer timer;
    timer.start();
    qint64 exchanges = 0;
    while (timer.elapsed() < Window && exchanges < MaxExchanges) {
        const qint64 before = timer.nsecsElapsed();
        if (!other.Exchange()) {
            churn.Failed = true;
            break;
        }
        churn.LongestMs = qMax(churn.LongestMs, double(timer.nsecsElapsed() - before) / 1e6);
        ++exchanges;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int made = connections;
    stop = true;
    churning.join();
    churn.Connections = made / seconds;
    churn.Exchanges = exchanges / seconds;
    return churn;
}

void MeasureChurn(const TServers &ports, const QByteArray &request)
{
    std::printf("Connection churn, %d ms each: one client connects and closes in a loop while another\n"
                "exchanges; the reference is a plain peer serving every client from one poll loop:\n",
                Window);
    std::printf("  %-12s %14s %14s %16s\n", "server", "connections/s", "exchanges/s", "longest wait ms");
    for (const auto &[name, port] : {std::pair{"plain peer", ports.PlainMany}, std::pair{"k7sim", ports.Simulator}}) {
        const TChurn churn = ChurnRow(port, request);
        std::printf("  %-12s %14.0f %14.0f %16.1f%s\n", name, churn.Connections, churn.Exchanges, churn.LongestMs,
                    churn.Failed ? "  (the other client's exchange failed)" : "");
    }
}

// "[runs] [--one-core]": how many runs (1 to 20, 1 by default), and
// whether the bench, its servers and k7sim share one core.
struct TBenchOptions {
    int Runs = 1;
    bool OneCore = false;
};

TBenchOptions OptionsFrom(const QStringList &arguments)
{
    TBenchOptions options;
    for (const QString &argument : arguments.mid(1)) {
        bool number = false;
        const int runs = argument.toInt(&number);
        if (number)
            options.Runs = qBound(1, runs, 20);
        else if (argument == QLatin1String("--one-core"))
            options.OneCore = true;
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], PlainPeerOption) == 0)
        return RunPlainPeer(false);
    if (argc == 2 && std::strcmp(argv[1], ManyPeerOption) == 0)
        return RunPlainPeer(true);
    QCoreApplication app(argc, argv);
    const TBenchOptions options = OptionsFrom(app.arguments());
    // Before any server starts: they inherit the core.
    std::optional<TOneCore> pinned;
    if (options.OneCore)
        pinned.emplace();
    std::printf("%s, %d run(s); load average at start: %s\n",
                options.OneCore ? "Pinned to one core with its servers and k7sim" : "On the cores it may use",
                options.Runs, qPrintable(LoadAverage()));
    WireCore();
    QTemporaryDir folder;
    Settings().supervision.sleepDelay = 0;
    Settings().debug.saveFrames = false;

    const QByteArray request = ReadRequest(MemoryMap::SRAM + ValueAddress);
    QProcess plain;
    TServers ports;
    ports.Plain = StartServer(plain, QCoreApplication::applicationFilePath(), {QLatin1String(PlainPeerOption)},
                              QStringLiteral("Plain peer on port (\\d+)"));
    QProcess plainMany;
    ports.PlainMany = StartServer(plainMany, QCoreApplication::applicationFilePath(), {QLatin1String(ManyPeerOption)},
                                  QStringLiteral("Plain peer on port (\\d+)"));
    TPlainPeer plainThread(ReadReply(MemoryMap::SRAM + ValueAddress));
    ports.PlainThread = plainThread.Start();
    QProcess simulator;
    ports.Simulator = StartSimulator(simulator, folder.path());
    if (!ports.Plain || !ports.PlainThread || !ports.Simulator || !ports.PlainMany) {
        std::fprintf(stderr, "could not start the servers (k7sim: %s)\n", qPrintable(SimulatorPath()));
        return 1;
    }

    TShares shares;
    for (int run = 1; run <= options.Runs; ++run) {
        if (options.Runs > 1)
            std::printf("Run %d of %d (load average %s)\n", run, options.Runs, qPrintable(LoadAverage()));
        MeasureExchanges(ports, request, shares);
        MeasureSupervision(ports, request, folder.path(), shares);
        MeasureChurn(ports, request);
    }
    shares.Print(options.Runs);
    std::printf("Load average at the end: %s\n", qPrintable(LoadAverage()));

    StopServer(simulator);
    StopServer(plain);
    StopServer(plainMany);
    return 0;
}
