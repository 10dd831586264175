#pragma once

#include "comm/ports/CommPort.h"

#include <array>

// A TCP connection to a controller. Reads take one frame and leave what
// follows it queued; the next Write discards it, with whatever else the
// kernel holds by then. After a read that found no reply, or when the peer
// closed the connection, the next Write connects again: a reply that comes
// late then dies with the old connection instead of passing for the answer
// to the next request. Once connected, bytes go straight through the
// socket's descriptor, with no buffering or event wake-ups between: an
// exchange is a send and one receive that waits for at most the time left.
// After a clean exchange (one request, its answer the one frame that came)
// nothing is owed and nothing is looked for: the next Write sends at once.
class TTcpMaster : public TCommPort {
public:
    TTcpMaster();
    ~TTcpMaster() override;

    QString HostIP;
    int ConnectionTimeout = 5000;
    int HostPort() const { return FHostPort; }
    // Only 1 to 65535 are port numbers; any other value is ignored.
    void SetHostPort(int port);
    // A process that must never reach a real controller (the tests) admits
    // loopback hosts only: any other host fails to open without a packet sent.
    static void RestrictToLoopback(bool restricted);
    // Whether this process may open a connection to `host` at all.
    static bool MayConnectTo(const QString &host);
    // A text the system's resolver reads as an IPv4 address although it is
    // not four decimal numbers: "10.1", "0300.0250.1.1", "3232235777",
    // "0x7f.1", or an address followed by a word. It stands for an address
    // the user did not type, and no connection is made to it.
    static bool IsMalformedAddress(const QString &host);

    bool Open() override;
    bool Close() override;
    bool IsActive() const override;
    bool Write(const quint8 *buffTx, int length) override;
    bool Read(quint8 *buffRx, int capacity, int &length) override;
    bool ReadPoll(quint8 *, int, int &length) override;
    bool ReadSelect() override { return false; }
    void ClearCommBuffers() override;
    void ReplyAccepted() override;

private:
    bool Connect();
    // Closes the connection and forgets the bytes received on it.
    void Drop();
    // Drops the connection with the reason of the failed call.
    void Fail(int error);
    // Receives what the kernel holds, waiting up to `milliseconds` (1 or
    // more) for the first byte; false when nothing came.
    bool Receive(int milliseconds);
    // One receive, waiting as `flags` say; false when nothing came (the
    // connection is dropped when the peer left or failed).
    bool Take(int flags);

    int FDescriptor = -1;
    // The receive time-out the descriptor has, 0 before the first.
    int FWaitSet = 0;
    // Received and not yet scanned: FReceived[FScanned, FReceivedEnd).
    std::array<char, 4096> FReceived{};
    int FScanned = 0;
    int FReceivedEnd = 0;
    bool FOpened = false;
    bool FStale = false;
    // Frames Read returned since the last Write.
    int FFramesRead = 0;
    // The last exchange was clean: the next Write skips the discard.
    bool FClean = false;
    int FHostPort = 9002;
};
