#pragma once

#include <QSemaphore>
#include <QString>
#include <QThread>
#include <atomic>

namespace K7Test {

// A TCP proxy on a loopback address of the test's choice, forwarding one
// client at a time to a port of 127.0.0.1 (a k7sim), in a thread of its own.
// Silent, it swallows what either side sends, as a line gone dead would.
class TTcpProxy : public QThread {
public:
    TTcpProxy(QString listenAddress, int targetPort);
    TTcpProxy(const TTcpProxy &) = delete;
    TTcpProxy &operator=(const TTcpProxy &) = delete;
    ~TTcpProxy() override;

    // Starts listening; the port, 0 when it could not.
    int Start();
    int Port() const { return FPort; }
    // Bytes forwarded from the clients so far.
    qint64 Forwarded() const { return FForwarded; }

    std::atomic<bool> Silent{false};
    // When not negative: the replies the controller gets through (each
    // counted at its closing 0x5D) before the proxy drops the link and
    // takes no client again, as a cable pulled after them would.
    std::atomic<int> RepliesBeforeDrop{-1};

protected:
    void run() override;

private:
    const QString FListenAddress;
    const int FTargetPort;
    std::atomic<bool> FStop{false};
    std::atomic<int> FPort{0};
    std::atomic<qint64> FForwarded{0};
    QSemaphore FReady;
};

} // namespace K7Test
