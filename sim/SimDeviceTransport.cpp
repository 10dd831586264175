/*
 * Passes a transport's reads and writes to a QIODevice and forwards the device's signals.
 */
#include "SimDeviceTransport.h"

#include <QIODevice>

TSimDeviceTransport::TSimDeviceTransport(QIODevice *device, QObject *parent) : TSimTransport(parent), FDevice(device)
{
    connect(device, &QIODevice::readyRead, this, &TSimTransport::Readable);
    connect(device, &QIODevice::bytesWritten, this, &TSimTransport::Written);
}

qint64 TSimDeviceTransport::Read(char *data, qint64 size)
{
    // FDevice turns null once the device is destroyed; then, as when read() fails with -1, the
    // caller gets 0 bytes.
    return FDevice ? qMax<qint64>(FDevice->read(data, size), 0) : 0;
}

void TSimDeviceTransport::Write(const char *data, qint64 size)
{
    if (FDevice)
        FDevice->write(data, size);
}

qint64 TSimDeviceTransport::Unsent() const
{
    return FDevice ? FDevice->bytesToWrite() : 0;
}
