#pragma once

#include <QObject>

// How a session's bytes come and go: a device such as the serial line. Replies are queued by
// Write and handed to the peer by Flush (a device may send them on its
// own); reading can be paused, so that a peer's unread requests wait in the
// kernel while its replies wait to be read.
class TSimTransport : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Up to `size` bytes the peer sent; 0 when none waits now.
    virtual qint64 Read(char *data, qint64 size) = 0;
    virtual void Write(const char *data, qint64 size) = 0;
    // Hands the queued bytes to the peer now: whether any went.
    virtual bool Flush() = 0;
    // Bytes queued and not yet taken by the peer.
    virtual qint64 Unsent() const = 0;
    // Whether Readable is to be told; off while the replies fill the bound.
    virtual void SetReading(bool on) = 0;

Q_SIGNALS:
    // The peer's bytes wait to be read.
    void Readable();
    // Queued bytes went out on their own, not from within Flush.
    void Written();
};
