/*
 * Relays bytes between one client and the target port, with faults a test can switch on while it
 * runs. The server and both sockets are created and used inside run(), on the proxy's own thread;
 * the test's thread reaches it only through atomics and the semaphore that announces the port.
 * Each pass of the loop accepts, checks both ends, then moves requests and replies in turn.
 */
#include "support/TcpProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace K7Test {

TTcpProxy::TTcpProxy(QString listenAddress, int targetPort)
    : FListenAddress(std::move(listenAddress)), FTargetPort(targetPort)
{
}

TTcpProxy::~TTcpProxy()
{
    FStop = true;
    wait(10000);
}

int TTcpProxy::Start()
{
    start();
    // Released once the port is stored, also when listening failed, so a failure returns 0 without
    // waiting out the ten seconds.
    FReady.tryAcquire(1, 10000);
    return FPort;
}

namespace {

// Moves what `from` holds to `to` (or drops it); false once `from` is gone.
qint64 Shuttle(QTcpSocket &from, QTcpSocket &to, bool silent)
{
    // Read even when silent, so the bytes are discarded and not delivered later; the returned size
    // counts them too.
    const QByteArray bytes = from.readAll();
    if (!bytes.isEmpty() && !silent) {
        to.write(bytes);
        to.flush();
    }
    return bytes.size();
}

// Moves what `from` holds to `to` up to the end of the `replies`-th frame
// when `replies` is not negative, counting it down; true when that end was
// reached.
bool ShuttleReplies(QTcpSocket &from, QTcpSocket &to, std::atomic<int> &replies)
{
    if (replies < 0) {
        Shuttle(from, to, false);
        return false;
    }
    QByteArray bytes = from.readAll();
    // Stops just past the closing byte that brings the count to zero. With 2 replies left and
    // three 0x5D in the chunk, it ends after the second and the rest is cut off.
    qsizetype end = 0;
    for (; end < bytes.size() && replies > 0; ++end)
        if (quint8(bytes[end]) == 0x5D)
            --replies;
    if (replies == 0)
        bytes.truncate(end);
    to.write(bytes);
    to.flush();
    return replies == 0;
}

} // namespace

void TTcpProxy::run()
{
    QTcpServer server;
    if (server.listen(QHostAddress(FListenAddress), 0))
        FPort = server.serverPort();
    FReady.release();
    std::unique_ptr<QTcpSocket> client, upstream;
    bool dropped = false;
    while (!FStop && FPort) {
        // With a client present the check does not block, so forwarding is not delayed; idle, it
        // waits 20 ms. A new connection takes the place of the current client.
        if (server.waitForNewConnection(client ? 0 : 20)) {
            client.reset(server.nextPendingConnection());
            // The server parents its sockets; detaching leaves the unique_ptr as the sole owner.
            client->setParent(nullptr);
            // The server still listens after a drop, so a client can connect but is closed at
            // once.
            if (dropped) {
                client.reset();
                continue;
            }
            upstream = std::make_unique<QTcpSocket>();
            upstream->connectToHost(QHostAddress::LocalHost, quint16(FTargetPort));
            if (!upstream->waitForConnected(3000))
                client.reset();
        }
        if (!client)
            continue;
        if (client->state() != QAbstractSocket::ConnectedState ||
            upstream->state() != QAbstractSocket::ConnectedState) {
            client.reset();
            upstream.reset();
            continue;
        }
        client->waitForReadyRead(2);
        FForwarded += Shuttle(*client, *upstream, Silent);
        upstream->waitForReadyRead(2);
        if (Silent) {
            Shuttle(*upstream, *client, true);
        } else if (ShuttleReplies(*upstream, *client, RepliesBeforeDrop)) {
            // Lets the last permitted reply leave before the socket is destroyed.
            client->waitForBytesWritten(1000);
            client.reset();
            upstream.reset();
            dropped = true;
        }
    }
}

} // namespace K7Test
