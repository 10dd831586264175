#pragma once

#include "SimResponder.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <vector>

class TSimWorkers;

// One TCP peer of the simulator, served on a thread of the workers' that
// waits in a blocking receive: a request costs one receive and its reply
// one send, with no readiness poll between exchanges. What the thread does
// with the controller it does under the controller's lock, as the scan
// does, so that requests and scans still come one after the other.
//
// The peer is served in bounded memory: at most ReadBufferSize of its
// bytes are taken at a time, and their replies (sent whenever MaxUnsent of
// them wait) are all sent before its next bytes are read, so that a peer
// that does not read stops being read (its requests wait in the kernel).
// When a send takes no byte for StallLimit, Stalled is emitted.
//
// The thread touches no Qt object: when it ends it records why and calls
// the end notice (which wakes the main thread), and the main thread's
// TellEnd emits the signal that says why.
class TSimConnection : public QObject {
    Q_OBJECT

public:
    // TCP keepalive of the connection: seconds of silence before the first
    // probe, seconds between probes, probes unanswered before it fails.
    static constexpr int KeepAliveIdle = 60, KeepAliveInterval = 10, KeepAliveProbes = 3;

    using TEndNotice = std::function<void()>;

    // Takes the descriptor (an accepted TCP connection) and closes it when
    // destroyed. Nothing is read before Start. `ended` is called on the
    // connection's thread when it stops serving.
    TSimConnection(int descriptor, TSimController &controller, TSimWorkers &workers, TEndNotice ended, QObject *parent);
    // Ends the connection and waits until its thread has let it go.
    ~TSimConnection() override;

    // Starts serving, once the signals are connected: false when the
    // connection waits for a thread. When no thread can be had at all the
    // connection ends at once (Closed).
    bool Start();
    // Whether a thread serves it (it may have ended since).
    bool Served() const { return FServed; }
    // Milliseconds since the peer last sent a byte (or connected).
    qint64 SilentFor() const;
    // In the main thread, after an end notice: emits the signal that says
    // why the connection stopped serving, once; nothing while it serves.
    void TellEnd();

Q_SIGNALS:
    // The shutdown command arrived (the memory file is written).
    void ShutDown();
    // The peer has left its replies unread for StallLimit.
    void Stalled();
    // The peer left (the connection closed or failed).
    void Closed();

private:
    enum TEnd { eServing, eClosed, eStalled, eShutDown, eTold };

    void Serve();
    // Records why the thread stops and gives the end notice.
    void End(TEnd why);
    // Answers `size` bytes of the peer's; false when the connection ends
    // (the shutdown command came, or a send failed or stalled).
    bool Answer(const char *bytes, qint64 size);
    // Sends the replies that wait; false when the connection ended.
    bool SendReplies();

    int FDescriptor;
    TSimController &FController;
    TSimResponder FResponder;
    TSimWorkers &FWorkers;
    bool FStarted = false;
    std::atomic<bool> FServed{false};
    TEndNotice FEnded;
    std::atomic<bool> FStopping{false};
    std::atomic<TEnd> FEnd{eServing};
    std::atomic<qint64> FHeardAt; // steady clock, ms
    // Kept between batches, so that an exchange allocates nothing.
    std::vector<char> FReplies;
};
