#pragma once

#include "SimTransport.h"

#include <QPointer>

class QIODevice;

// A session's bytes over a device that buffers them itself (the serial
// line): its read buffer must be bounded, so that a peer's unread bytes
// wait in the kernel.
class TSimDeviceTransport : public TSimTransport {
    Q_OBJECT

public:
    TSimDeviceTransport(QIODevice *device, QObject *parent);

    qint64 Read(char *data, qint64 size) override;
    void Write(const char *data, qint64 size) override;
    // A line has nothing to push: its bytes go as the port takes them.
    bool Flush() override { return false; }
    qint64 Unsent() const override;
    // The device tells of new bytes only; those it holds are read when the
    // session asks again.
    void SetReading(bool) override {}

private:
    QPointer<QIODevice> FDevice;
};
