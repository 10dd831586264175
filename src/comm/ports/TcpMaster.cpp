#include "comm/ports/TcpMaster.h"

#include "comm/frame/FrameScanner.h"
#include "comm/interface/TcpSettings.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <atomic>

namespace {

std::atomic_bool LoopbackOnly{false};

bool IsLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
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
    return FSocket && FSocket->state() == QAbstractSocket::ConnectedState;
}

bool TTcpMaster::Open()
{
    Close();
    FOpened = Connect();
    return FOpened;
}

bool TTcpMaster::Connect()
{
    if (FSocket)
        FSocket->abort();
    FSocket.reset();
    FStale = false;
    if (!MayConnectTo(HostIP)) {
        StringError =
            QStringLiteral("%1 is not a loopback address: this process connects to loopback only.").arg(HostIP);
        return false;
    }
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(HostIP, quint16(FHostPort));
    if (!socket->waitForConnected(ConnectionTimeout)) {
        StringError = socket->errorString();
        return false;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FSocket = std::move(socket);
    return true;
}

bool TTcpMaster::Close()
{
    FOpened = false;
    if (FSocket) {
        FSocket->abort();
        FSocket.reset();
    }
    return true;
}

bool TTcpMaster::Write(const quint8 *buffTx, int length)
{
    if (!FOpened)
        return false;
    if ((FStale || !IsActive()) && !Connect())
        return false;
    ClearCommBuffers();
    if (FSocket->write(reinterpret_cast<const char *>(buffTx), length) != length) {
        StringError = FSocket->errorString();
        return false;
    }
    // A short request goes to the kernel at once; waiting is for the rest.
    FSocket->flush();
    const QDeadlineTimer deadline(FTimeout);
    while (FSocket->bytesToWrite() > 0 && !deadline.hasExpired())
        if (!FSocket->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    // A failed send empties the buffer as it drops the connection.
    if (FSocket->bytesToWrite() > 0 || FSocket->state() != QAbstractSocket::ConnectedState) {
        StringError = FSocket->errorString();
        return false;
    }
    return true;
}

// Takes what has arrived, without waiting for more.
void TTcpMaster::ClearCommBuffers()
{
    if (!FSocket)
        return;
    FSocket->readAll();
    for (int polls = 0; polls < 64 && FSocket->waitForReadyRead(0); ++polls)
        FSocket->readAll();
}

bool TTcpMaster::Read(quint8 *buffRx, int capacity, int &length)
{
    length = 0;
    if (ResponseStyle != rsDelimiters || !FSocket)
        return false;
    TFrameScanner scanner(buffRx, capacity);
    const QDeadlineTimer deadline(FTimeout);
    while (!deadline.hasExpired()) {
        if (FSocket->bytesAvailable() == 0) {
            if (FSocket->state() != QAbstractSocket::ConnectedState)
                break;
            FSocket->waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
            continue;
        }
        // One byte at a time: what follows the end of the frame stays queued.
        char byte = 0;
        while (FSocket->getChar(&byte)) {
            if (scanner.Push(quint8(byte))) {
                length = scanner.Length();
                return true;
            }
        }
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
