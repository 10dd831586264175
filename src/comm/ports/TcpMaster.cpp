#include "comm/ports/TcpMaster.h"

#include "comm/frame/FrameScanner.h"
#include "comm/interface/TcpSettings.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::atomic_bool LoopbackOnly{false};

// A wait is cut into slices of at most a second, so that no single system
// call outlives a short time-out by much.
constexpr qint64 LongestWait = 1000;

bool IsLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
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
    if (!MayConnectTo(HostIP)) {
        StringError =
            QStringLiteral("%1 is not a loopback address: this process connects to loopback only.").arg(HostIP);
        return false;
    }
    // The socket class resolves the host and connects within the time
    // limit; the connection then lives on in a descriptor of its own.
    QTcpSocket socket;
    socket.connectToHost(HostIP, quint16(FHostPort));
    if (!socket.waitForConnected(ConnectionTimeout)) {
        StringError = socket.errorString();
        return false;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FDescriptor = ::fcntl(int(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    const bool blocking =
        FDescriptor >= 0 && ::fcntl(FDescriptor, F_SETFL, ::fcntl(FDescriptor, F_GETFL) & ~O_NONBLOCK) == 0;
    const int error = errno;
    socket.abort();
    FWaitSet = 0;
    if (!blocking)
        Fail(error);
    return blocking;
}

void TTcpMaster::Drop()
{
    FScanned = FReceivedEnd = 0;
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
    ClearCommBuffers();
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
    if (ResponseStyle != rsDelimiters || FDescriptor < 0)
        return false;
    TFrameScanner scanner(buffRx, capacity);
    const QDeadlineTimer deadline(FTimeout);
    while (!deadline.hasExpired()) {
        // What follows the end of the frame stays queued for the next read.
        while (FScanned < FReceivedEnd) {
            if (scanner.Push(quint8(FReceived[size_t(FScanned++)]))) {
                length = scanner.Length();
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
