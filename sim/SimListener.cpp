/*
 * Keeps a listening socket on each loopback address at a shared port and passes accepted
 * descriptors on by signal. Listen opens the IPv4 socket first, then the IPv6 one at the port the
 * first got; from then on the socket notifiers call AcceptFrom from the event loop. When no
 * descriptor is left besides the reserve, Pause frees the reserve, silences both notifiers and
 * starts the retry timer. Resume, called by that timer or from outside, reverses this once enough
 * descriptors are free.
 */
#include "SimListener.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const AddressNames[2] = {"127.0.0.1", "::1"};

// While paused, accepting is tried again this often: a descriptor freed
// elsewhere than by a connection of ours is found without a busy loop.
constexpr int RetryInterval = 250; // ms

// With port 0, attempts at a port that both addresses take.
constexpr int PortAttempts = 32;

// Connections accepted at one notification, so that a burst of them does
// not keep the clients already served waiting.
constexpr int AcceptsAtOnce = 64;

bool Bind(int descriptor, bool ipv6, quint16 port)
{
    if (!ipv6) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    return ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

quint16 BoundPort(int descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
}

} // namespace

TSimListener::TSimListener(TOutput output, QObject *parent) : QObject(parent), FOutput(std::move(output))
{
    FRetry.setSingleShot(true);
    FRetry.setInterval(RetryInterval);
    connect(&FRetry, &QTimer::timeout, this, &TSimListener::Resume);
}

TSimListener::~TSimListener()
{
    Close();
    GiveUpReserve();
}

bool TSimListener::Listen(quint16 port)
{
    // The port the system chose for 127.0.0.1 may be taken on ::1: another
    // is chosen.
    for (int attempt = 1;; ++attempt) {
        const int error = ListenOnce(port);
        if (error == 0) {
            TakeReserve();
            return true;
        }
        // A given port is tried once; with port 0 only a taken port is worth another round, and
        // the 32nd failure ends the loop.
        if (port != 0 || error != EADDRINUSE || attempt >= PortAttempts)
            return false;
    }
}

int TSimListener::ListenOnce(quint16 port)
{
    Close();
    FError.clear();
    int error = Open(FSockets[0], false, port);
    if (error == 0) {
        FPort = BoundPort(FSockets[0].Descriptor);
        error = Open(FSockets[1], true, FPort);
    }
    if (error != 0)
        Close();
    return error;
}

int TSimListener::Open(TSocket &socket, bool ipv6, quint16 port)
{
    socket.Descriptor = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // The chain stops at the first step that fails, so errno is that step's. A descriptor already
    // made stays in the socket, for ListenOnce to close.
    const bool ok = socket.Descriptor >= 0 &&
                    ::setsockopt(socket.Descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                    (!ipv6 || ::setsockopt(socket.Descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) == 0) &&
                    Bind(socket.Descriptor, ipv6, port) && ::listen(socket.Descriptor, SOMAXCONN) == 0;
    if (!ok) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        FError = QStringLiteral("Cannot listen on %1 port %2: %3")
                     .arg(QLatin1String(AddressNames[ipv6]))
                     .arg(port)
                     .arg(QString::fromLocal8Bit(std::strerror(error)));
        return error;
    }
    socket.Notifier = new QSocketNotifier(socket.Descriptor, QSocketNotifier::Read, this);
    // The captured reference stays valid: it is to an element of FSockets, and Close deletes the
    // notifier.
    connect(socket.Notifier, &QSocketNotifier::activated, this, [this, &socket] { AcceptFrom(socket); });
    return 0;
}

void TSimListener::Close()
{
    // With FPaused cleared, a later Resume returns early instead of using notifiers that are gone.
    FRetry.stop();
    FPaused = false;
    for (TSocket &socket : FSockets) {
        // Goes before its descriptor is closed, so that it never watches a number the system may
        // hand out again.
        delete socket.Notifier;
        socket.Notifier = nullptr;
        if (socket.Descriptor >= 0)
            ::close(socket.Descriptor);
        socket.Descriptor = -1;
    }
}

void TSimListener::AcceptFrom(TSocket &socket)
{
    for (int attempt = 0; attempt < AcceptsAtOnce; ++attempt) {
        const int descriptor = ::accept4(socket.Descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            // The last one there was: the reserve is given up before the
            // connection is set up.
            const bool last = !Spare();
            // With a limit of 100 and 97 others open besides the 2 in reserve, this connection
            // takes the last: the probe fails and Pause frees 2.
            if (last)
                Pause();
            Q_EMIT Accepted(descriptor);
            if (last)
                return;
            continue;
        }
        // Interrupted, or this client left before being accepted: another may still be waiting.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            Pause(); // out of descriptors or memory: the connection waits in the backlog
        return;
    }
}

void TSimListener::Pause()
{
    GiveUpReserve();
    if (!FPauseTold)
        FOutput(QStringLiteral("Out of file descriptors: new connections wait until one closes"));
    FPauseTold = true;
    FPaused = true;
    // Connections still in the backlog keep the sockets readable, so enabled notifiers would fire
    // without end.
    for (TSocket &socket : FSockets)
        socket.Notifier->setEnabled(false);
    FRetry.start();
    // Comes last, with FPaused already set: a receiver that closes a connection may call Resume
    // from here.
    Q_EMIT Exhausted();
}

void TSimListener::Resume()
{
    if (!FPaused)
        return;
    FRetry.stop();
    // Three free descriptors are needed, two for the reserve and one to accept with. With only
    // two, the reserve fills, the probe fails and both are given back.
    if (!TakeReserve() || !Spare()) {
        GiveUpReserve();
        FRetry.start();
        Q_EMIT Exhausted();
        return;
    }
    FPaused = false;
    for (TSocket &socket : FSockets)
        socket.Notifier->setEnabled(true);
}

bool TSimListener::TakeReserve()
{
    // Slots still filled are kept, so a second call leaks nothing.
    for (int &descriptor : FReserve)
        if (descriptor < 0)
            descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return FReserve[0] >= 0 && FReserve[1] >= 0;
}

bool TSimListener::Spare()
{
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return false;
    ::close(probe);
    return true;
}

void TSimListener::GiveUpReserve()
{
    for (int &descriptor : FReserve) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}
