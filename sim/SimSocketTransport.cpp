#include "SimSocketTransport.h"

#include <QSocketNotifier>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

TSimSocketTransport::TSimSocketTransport(int descriptor, QObject *parent)
    : TSimTransport(parent), FDescriptor(descriptor)
{
    // A reply goes at once, not held back to be joined with the next one:
    // the peer waits for it.
    const int on = 1;
    ::setsockopt(FDescriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A peer that vanished without closing (its machine or its link gone)
    // is found by the kernel's probes: after KeepAliveIdle s without
    // traffic, KeepAliveProbes probes KeepAliveInterval s apart.
    const int idle = KeepAliveIdle, interval = KeepAliveInterval, probes = KeepAliveProbes;
    ::setsockopt(FDescriptor, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(FDescriptor, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(FDescriptor, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(FDescriptor, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    FReadNotifier = new QSocketNotifier(FDescriptor, QSocketNotifier::Read, this);
    FWriteNotifier = new QSocketNotifier(FDescriptor, QSocketNotifier::Write, this);
    FWriteNotifier->setEnabled(false);
    connect(FReadNotifier, &QSocketNotifier::activated, this, &TSimTransport::Readable);
    connect(FWriteNotifier, &QSocketNotifier::activated, this, &TSimSocketTransport::OnWritable);
}

TSimSocketTransport::~TSimSocketTransport()
{
    Close();
}

void TSimSocketTransport::Close()
{
    FUnsent.clear();
    if (FDescriptor < 0)
        return;
    // Off before their descriptor goes, which may be taken by the next
    // connection; they stay until the transport goes, as this may run
    // within their own notification.
    FReadNotifier->setEnabled(false);
    FWriteNotifier->setEnabled(false);
    ::close(FDescriptor);
    FDescriptor = -1;
}

qint64 TSimSocketTransport::Read(char *data, qint64 size)
{
    if (FDescriptor < 0)
        return 0;
    ssize_t got = 0;
    do
        got = ::recv(FDescriptor, data, size_t(size), 0);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return got;
    // The end of the peer's stream, or an error: either way it is gone.
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        Close();
        Q_EMIT Closed();
    }
    return 0;
}

void TSimSocketTransport::Write(const char *data, qint64 size)
{
    if (FDescriptor >= 0)
        FUnsent.append(data, size);
}

bool TSimSocketTransport::Flush()
{
    return !FUnsent.isEmpty() && Send() > 0;
}

qint64 TSimSocketTransport::Send()
{
    ssize_t sent = 0;
    do
        sent = ::send(FDescriptor, FUnsent.constData(), size_t(FUnsent.size()), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        Close();
        Q_EMIT Closed();
        return -1;
    }
    if (sent > 0)
        FUnsent.remove(0, qsizetype(sent));
    // Watched for room only while replies wait.
    FWriteNotifier->setEnabled(!FUnsent.isEmpty());
    return qMax<qint64>(sent, 0);
}

void TSimSocketTransport::OnWritable()
{
    if (Send() > 0)
        Q_EMIT Written();
}

void TSimSocketTransport::SetReading(bool on)
{
    if (FDescriptor >= 0)
        FReadNotifier->setEnabled(on);
}
