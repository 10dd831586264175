#pragma once

#include "SimTransport.h"

#include <QByteArray>

class QSocketNotifier;

// A session's bytes over an accepted TCP connection, straight from its
// descriptor: a request costs one receive and its reply one send, with
// nothing of a socket class's buffering and bookkeeping around them. The
// replies the kernel has not taken yet wait here, and only then is the
// descriptor watched for room to write.
class TSimSocketTransport : public TSimTransport {
    Q_OBJECT

public:
    // TCP keepalive of the connection: seconds of silence before the first
    // probe, seconds between probes, probes unanswered before it fails.
    static constexpr int KeepAliveIdle = 60, KeepAliveInterval = 10, KeepAliveProbes = 3;

    // Takes the descriptor (non-blocking) and closes it when done.
    TSimSocketTransport(int descriptor, QObject *parent);
    ~TSimSocketTransport() override;

    qint64 Read(char *data, qint64 size) override;
    void Write(const char *data, qint64 size) override;
    bool Flush() override;
    qint64 Unsent() const override { return FUnsent.size(); }
    void SetReading(bool on) override;
    // Drops the connection and whatever waits to be sent.
    void Close();

private:
    // Sends what the kernel takes: the bytes sent, or -1 when the
    // connection failed (it is closed then).
    qint64 Send();
    void OnWritable();

    int FDescriptor = -1;
    QSocketNotifier *FReadNotifier = nullptr;
    QSocketNotifier *FWriteNotifier = nullptr;
    QByteArray FUnsent;
};
