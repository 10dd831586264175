#include "SimConnection.h"

#include "SimController.h"
#include "SimSession.h"
#include "SimWorkers.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetConnectionOptions(int descriptor)
{
    // A reply goes at once, not held back to be joined with the next one:
    // the peer waits for it.
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A peer that vanished without closing (its machine or its link gone)
    // is found by the kernel's probes: after KeepAliveIdle s without
    // traffic, KeepAliveProbes probes KeepAliveInterval s apart.
    const int idle = TSimConnection::KeepAliveIdle, interval = TSimConnection::KeepAliveInterval,
              probes = TSimConnection::KeepAliveProbes;
    ::setsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    // The thread waits in its receives and sends; a send that takes no
    // byte for the stall limit gives up.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    const timeval stall{TSimSession::StallLimit / 1000, (TSimSession::StallLimit % 1000) * 1000};
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
}

} // namespace

TSimConnection::TSimConnection(int descriptor, TSimController &controller, TSimWorkers &workers, TEndNotice ended,
                               QObject *parent)
    : QObject(parent), FDescriptor(descriptor), FController(controller), FResponder(controller), FWorkers(workers),
      FEnded(std::move(ended)), FHeardAt(SteadyMs())
{
    SetConnectionOptions(FDescriptor);
}

TSimConnection::~TSimConnection()
{
    // The thread's receive or send returns at once; it tells nothing more.
    FStopping = true;
    ::shutdown(FDescriptor, SHUT_RDWR);
    if (FStarted)
        FWorkers.Finish(this);
    ::close(FDescriptor);
}

bool TSimConnection::Start()
{
    if (FStarted)
        return true;
    auto serve = [](void *connection) { static_cast<TSimConnection *>(connection)->Serve(); };
    const TSimWorkers::TStart start = FWorkers.Run(serve, this);
    FStarted = start != TSimWorkers::wsRefused;
    if (!FStarted)
        End(eClosed);
    return start != TSimWorkers::wsWaiting;
}

qint64 TSimConnection::SilentFor() const
{
    return SteadyMs() - FHeardAt;
}

void TSimConnection::Serve()
{
    FServed = true;
    // Its wait for a thread was no silence of the peer's.
    FHeardAt = SteadyMs();
    char taken[TSimSession::ReadBufferSize];
    for (;;) {
        const ssize_t got = ::recv(FDescriptor, taken, sizeof taken, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The end of the peer's stream, or an error: either way it is
            // gone.
            End(eClosed);
            return;
        }
        FHeardAt = SteadyMs();
        if (!Answer(taken, got))
            return;
    }
}

// One request at a time, each completed frame answered before the next
// byte is looked at; the replies go before the next bytes are read.
bool TSimConnection::Answer(const char *bytes, qint64 size)
{
    for (qint64 at = 0; at < size;) {
        bool shutDown = false;
        {
            const std::lock_guard lock(FController.Lock());
            for (; at < size && !shutDown && qint64(FReplies.size()) < TSimSession::MaxUnsent; ++at) {
                switch (FResponder.Push(quint8(bytes[at]))) {
                case TSimResponder::rNone:
                    break;
                case TSimResponder::rReply:
                    FReplies.insert(FReplies.end(), FResponder.Reply(), FResponder.Reply() + FResponder.ReplyLength());
                    break;
                case TSimResponder::rShutDown:
                    shutDown = true;
                    break;
                }
            }
        }
        if (!SendReplies())
            return false;
        if (shutDown) {
            End(eShutDown);
            return false;
        }
    }
    return true;
}

bool TSimConnection::SendReplies()
{
    size_t sent = 0;
    while (sent < FReplies.size()) {
        const ssize_t now = ::send(FDescriptor, FReplies.data() + sent, FReplies.size() - sent, MSG_NOSIGNAL);
        if (now > 0) {
            sent += size_t(now);
            continue;
        }
        if (now < 0 && errno == EINTR)
            continue;
        // No byte went for the stall limit, or the connection failed.
        End(now < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? eStalled : eClosed);
        return false;
    }
    FReplies.clear();
    return true;
}

void TSimConnection::End(TEnd why)
{
    if (FStopping)
        return;
    FEnd = why;
    FEnded();
}

void TSimConnection::TellEnd()
{
    TEnd why = FEnd;
    if (why == eServing || why == eTold || !FEnd.compare_exchange_strong(why, eTold))
        return;
    switch (why) {
    case eClosed:
        Q_EMIT Closed();
        break;
    case eStalled:
        Q_EMIT Stalled();
        break;
    case eShutDown:
        Q_EMIT ShutDown();
        break;
    default:
        break;
    }
}
