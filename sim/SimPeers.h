#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class QSocketNotifier;
class TSimConnection;

// The simulator's TCP peers, watched for silence: a peer that has sent
// nothing for the idle limit is closed, and when descriptors run out the
// peer silent the longest makes room for a new one (one that has been
// silent for MinSilence at least, so that a peer just accepted, whose
// request is on its way, stays). Each closing is told in one line.
//
// A connection's thread that stops serving gives the end notice: it wakes
// the main thread, where every connection that stopped then says why. One
// descriptor serves all the connections.
class TSimPeers : public QObject {
    Q_OBJECT

public:
    using TOutput = std::function<void(const QString &)>;

    // The idle limit unless the command line gives one.
    static constexpr int DefaultIdleLimit = 600; // s
    static constexpr int MinSilence = 1000;      // ms

    TSimPeers(int idleLimitSeconds, TOutput output, QObject *parent = nullptr);
    // Ends the connections still open, waiting for their threads: they
    // work with the controller, which goes after the peers.
    ~TSimPeers() override;

    // What a connection's thread calls when it stops serving.
    std::function<void()> EndNotice() const;
    // Watches the connection until it is destroyed.
    void Add(TSimConnection *connection);
    enum TShortage { sDescriptors, sThreads };
    // Closes the peer silent the longest among those a thread serves, for
    // want of descriptors or threads; false when none has been silent for
    // MinSilence.
    bool MakeRoom(TShortage shortage = sDescriptors);

private:
    void CloseIdle();
    void TellEnds();
    void Close(TSimConnection *connection, const QString &why);

    TOutput FOutput;
    qint64 FIdleLimit; // ms
    std::vector<TSimConnection *> FConnections;
    QTimer FCheck;
    int FEndSignal = -1; // an eventfd
    QSocketNotifier *FEndNotifier = nullptr;
};
