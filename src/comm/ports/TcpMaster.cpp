#include "comm/ports/TcpMaster.h"

#include "comm/frame/FrameScanner.h"
#include "comm/interface/TcpSettings.h"

#include <QDeadlineTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic_bool LoopbackOnly{false};

// A wait is cut into slices of at most a second, so that no single system
// call outlives a short time-out by much.
constexpr qint64 LongestWait = 1000;

// "localhost", an IPv4 address in 127.0.0.0/8, "::1" or an IPv4 loopback
// address mapped into IPv6.
bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.trimmed().toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

int WaitSlice(const QDeadlineTimer &deadline)
{
    return int(qBound(qint64(1), deadline.remainingTime(), LongestWait));
}

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

QString ErrorText(int error)
{
    // The peer's leaving reads the same whichever call noticed it first.
    if (error == 0 || error == EPIPE || error == ECONNRESET)
        return QStringLiteral("The remote host closed the connection");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a connection could not be made, in the words users have always read
// for it.
QString ConnectErrorText(int error)
{
    switch (error) {
    case ECONNREFUSED:
    case EINVAL:
        return QStringLiteral("Connection refused");
    case ETIMEDOUT:
        return QStringLiteral("Connection timed out");
    case EHOSTUNREACH:
        return QStringLiteral("Host unreachable");
    case ENETUNREACH:
        return QStringLiteral("Network unreachable");
    case EADDRINUSE:
        return QStringLiteral("The bound address is already in use");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied");
    default:
        return ErrorText(error);
    }
}

// The addresses `host` stands for, in the resolver's order; empty when it
// stands for none.
std::vector<sockaddr_storage> AddressesOf(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    std::vector<sockaddr_storage> addresses;
    if (::getaddrinfo(host.trimmed().toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return addresses;
    for (const addrinfo *one = found; one; one = one->ai_next) {
        sockaddr_storage address{};
        std::memcpy(&address, one->ai_addr, qMin<size_t>(one->ai_addrlen, sizeof address));
        addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

// The reason told when a connection was not made within its time.
constexpr int TimedOut = -1;

// Waits until a connection in progress is made or refused: 0 once made,
// the reason otherwise.
int AwaitConnection(int descriptor, const QDeadlineTimer &deadline)
{
    pollfd writable{descriptor, POLLOUT, 0};
    int ready = 0;
    do
        ready = ::poll(&writable, 1, WaitSlice(deadline));
    while ((ready == 0 && !deadline.hasExpired()) || (ready < 0 && errno == EINTR));
    if (ready <= 0)
        return ready == 0 ? TimedOut : errno;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

// One connection attempt to `address` until `deadline`: a blocking,
// close-on-exec descriptor that sends without delay, or -1 with the reason
// in `error`.
int ConnectTo(const sockaddr_storage &address, const QDeadlineTimer &deadline, int &error)
{
    const socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    const int descriptor = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    error = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), length) == 0 ? 0 : errno;
    if (error == EINPROGRESS)
        error = AwaitConnection(descriptor, deadline);
    const int on = 1;
    if (error == 0 && (::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 ||
                       ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0))
        error = errno;
    if (error == 0)
        return descriptor;
    ::close(descriptor);
    return -1;
}

} // namespace

TTcpMaster::TTcpMaster() : HostIP(QString::fromLatin1(DefaultControllerAddress))
{
    FTimeout = 1500;
}

TTcpMaster::~TTcpMaster()
{
    Close();
}

void TTcpMaster::SetHostPort(int port)
{
    if (port >= 1 && port <= 65535)
        FHostPort = port;
}

void TTcpMaster::RestrictToLoopback(bool restricted)
{
    LoopbackOnly = restricted;
}

bool TTcpMaster::MayConnectTo(const QString &host)
{
    return !LoopbackOnly || IsLoopbackHost(host);
}

bool TTcpMaster::IsMalformedAddress(const QString &host)
{
    const QByteArray text = host.trimmed().toLatin1();
    in_addr v4{};
    return ::inet_aton(text.constData(), &v4) != 0 && ::inet_pton(AF_INET, text.constData(), &v4) != 1;
}

bool TTcpMaster::IsActive() const
{
    return FDescriptor >= 0;
}

bool TTcpMaster::Open()
{
    Close();
    FOpened = Connect();
    return FOpened;
}

bool TTcpMaster::Connect()
{
    Drop();
    FStale = false;
    if (IsMalformedAddress(HostIP)) {
        StringError = QStringLiteral("%1 is not a whole address: four numbers from 0 to 255 separated by dots.")
                          .arg(HostIP.trimmed());
        return false;
    }
    if (!MayConnectTo(HostIP)) {
        StringError =
            QStringLiteral("%1 is not a loopback address: this process connects to loopback only.").arg(HostIP);
        return false;
    }
    // Each address the host stands for is tried in turn within the time
    // limit; the last one's reason is the one told.
    const QDeadlineTimer deadline(ConnectionTimeout);
    const std::vector<sockaddr_storage> addresses = AddressesOf(HostIP, FHostPort);
    if (addresses.empty()) {
        StringError = QStringLiteral("Host not found");
        return false;
    }
    int error = TimedOut;
    for (const sockaddr_storage &address : addresses) {
        FDescriptor = ConnectTo(address, deadline, error);
        if (FDescriptor >= 0 || deadline.hasExpired())
            break;
    }
    FWaitSet = 0;
    if (FDescriptor < 0)
        StringError = error == TimedOut ? QStringLiteral("Socket operation timed out") : ConnectErrorText(error);
    return FDescriptor >= 0;
}

void TTcpMaster::Drop()
{
    FScanned = FReceivedEnd = 0;
    FClean = false;
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
}

void TTcpMaster::Fail(int error)
{
    StringError = ErrorText(error);
    Drop();
}

bool TTcpMaster::Close()
{
    FOpened = false;
    Drop();
    return true;
}

bool TTcpMaster::Write(const quint8 *buffTx, int length)
{
    if (!FOpened)
        return false;
    if ((FStale || !IsActive()) && !Connect())
        return false;
    // A discard is a system call of its own, half as many again as the
    // send and the receive of an exchange: it is made only where something
    // may be waiting.
    if (!FClean)
        ClearCommBuffers();
    FClean = false;
    FFramesRead = 0;
    const QDeadlineTimer deadline(FTimeout);
    int sent = 0;
    while (sent < length && FDescriptor >= 0) {
        const ssize_t now = ::send(FDescriptor, buffTx + sent, size_t(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        const int error = now < 0 ? errno : EPIPE;
        if (now > 0) {
            sent += int(now);
        } else if (error == EINTR) {
            continue;
        } else if (WouldBlock(error) && !deadline.hasExpired()) {
            pollfd writable{FDescriptor, POLLOUT, 0};
            ::poll(&writable, 1, WaitSlice(deadline));
        } else {
            Fail(error);
        }
    }
    // A peer found gone, by the discard or the send, has set the reason.
    return sent == length;
}

bool TTcpMaster::Take(int flags)
{
    const ssize_t got = ::recv(FDescriptor, FReceived.data(), FReceived.size(), flags);
    FScanned = 0;
    FReceivedEnd = int(qMax<ssize_t>(got, 0));
    // An interrupted or timed-out wait leaves the connection as it is.
    if (got == 0 || (got < 0 && errno != EINTR && !WouldBlock(errno)))
        Fail(got == 0 ? 0 : errno);
    return got > 0;
}

// Takes what has arrived, without waiting for more.
void TTcpMaster::ClearCommBuffers()
{
    int takes = 0;
    while (takes++ < 64 && FDescriptor >= 0 && Take(MSG_DONTWAIT))
        continue;
    FScanned = FReceivedEnd = 0;
    FClean = false;
}

void TTcpMaster::ReplyAccepted()
{
    FClean = FDescriptor >= 0 && FFramesRead == 1 && FScanned == FReceivedEnd;
}

// The descriptor blocks on receives, so the wait and the receive are one
// call. The time-out it has is kept while it is no longer than the time
// left and at least half of it: an exchange then sets none, and a wait cut
// short only waits again for the rest.
bool TTcpMaster::Receive(int milliseconds)
{
    if (FWaitSet <= 0 || FWaitSet > milliseconds || FWaitSet < milliseconds / 2) {
        const timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
        if (::setsockopt(FDescriptor, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
            Fail(errno);
            return false;
        }
        FWaitSet = milliseconds;
    }
    return Take(0);
}

bool TTcpMaster::Read(quint8 *buffRx, int capacity, int &length)
{
    length = 0;
    FClean = false;
    if (ResponseStyle != rsDelimiters || FDescriptor < 0)
        return false;
    TFrameScanner scanner(buffRx, capacity);
    const QDeadlineTimer deadline(FTimeout);
    while (!deadline.hasExpired()) {
        // What follows the end of the frame stays queued for the next read.
        while (FScanned < FReceivedEnd) {
            if (scanner.Push(quint8(FReceived[size_t(FScanned++)]))) {
                length = scanner.Length();
                ++FFramesRead;
                return true;
            }
        }
        if (FDescriptor < 0)
            break;
        Receive(WaitSlice(deadline));
    }
    length = scanner.Length();
    FStale = true;
    return false;
}

bool TTcpMaster::ReadPoll(quint8 *, int, int &length)
{
    length = 0;
    return false;
}
