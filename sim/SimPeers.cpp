#include "SimPeers.h"

#include "SimConnection.h"

#include <QSocketNotifier>
#include <algorithm>
#include <sys/eventfd.h>
#include <unistd.h>

TSimPeers::TSimPeers(int idleLimitSeconds, TOutput output, QObject *parent)
    : QObject(parent), FOutput(std::move(output)), FIdleLimit(qint64(idleLimitSeconds) * 1000)
{
    // Looked at twice within the limit, so that a silent peer goes within
    // one and a half of it at most.
    FCheck.setInterval(int(std::clamp<qint64>(FIdleLimit / 2, 100, 10000)));
    connect(&FCheck, &QTimer::timeout, this, &TSimPeers::CloseIdle);
    FEndSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FEndSignal >= 0) {
        FEndNotifier = new QSocketNotifier(FEndSignal, QSocketNotifier::Read, this);
        connect(FEndNotifier, &QSocketNotifier::activated, this, &TSimPeers::TellEnds);
    }
}

TSimPeers::~TSimPeers()
{
    // A copy: each one leaves the list as it goes.
    const std::vector<TSimConnection *> connections = FConnections;
    for (TSimConnection *connection : connections)
        delete connection;
    delete FEndNotifier;
    if (FEndSignal >= 0)
        ::close(FEndSignal);
}

std::function<void()> TSimPeers::EndNotice() const
{
    return [signal = FEndSignal] {
        if (signal >= 0)
            ::eventfd_write(signal, 1);
    };
}

void TSimPeers::TellEnds()
{
    eventfd_t count = 0;
    ::eventfd_read(FEndSignal, &count);
    // A copy: telling may close.
    const std::vector<TSimConnection *> connections = FConnections;
    for (TSimConnection *connection : connections)
        connection->TellEnd();
}

void TSimPeers::Add(TSimConnection *connection)
{
    FConnections.push_back(connection);
    connect(connection, &QObject::destroyed, this, [this, connection] { std::erase(FConnections, connection); });
    if (!FCheck.isActive())
        FCheck.start();
}

void TSimPeers::Close(TSimConnection *connection, const QString &why)
{
    std::erase(FConnections, connection);
    if (FConnections.empty())
        FCheck.stop();
    FOutput(QStringLiteral("Client closed: %1").arg(why));
    connection->deleteLater();
}

void TSimPeers::CloseIdle()
{
    // A copy: closing changes the list.
    const std::vector<TSimConnection *> connections = FConnections;
    for (TSimConnection *connection : connections)
        if (connection->SilentFor() >= FIdleLimit)
            Close(connection, QStringLiteral("it sent nothing for %1 s").arg(FIdleLimit / 1000));
}

bool TSimPeers::MakeRoom(TShortage shortage)
{
    // A peer waiting for a thread has not been heard: it is not silent.
    TSimConnection *longest = nullptr;
    for (TSimConnection *connection : FConnections)
        if (connection->Served() && (!longest || connection->SilentFor() > longest->SilentFor()))
            longest = connection;
    if (!longest || longest->SilentFor() < MinSilence)
        return false;
    Close(longest, shortage == sThreads
                       ? QStringLiteral("out of threads, the peer silent the longest makes room")
                       : QStringLiteral("out of file descriptors, the peer silent the longest makes room"));
    return true;
}
