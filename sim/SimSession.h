#pragma once

#include "comm/frame/FrameCodec.h"
#include "comm/frame/FrameScanner.h"

#include <QObject>
#include <QPointer>

class QIODevice;
class TSimController;

// One peer of the simulator (a TCP client or the serial line): picks request
// frames out of its bytes and writes the controller's replies back.
class TSimSession : public QObject {
    Q_OBJECT

public:
    TSimSession(QIODevice *device, TSimController &controller, QObject *parent);

Q_SIGNALS:
    // The shutdown command arrived (the memory file is written).
    void ShutDown();

private:
    void ReadBytes();
    void Answer(int length);

    QPointer<QIODevice> FDevice;
    TSimController &FController;
    quint8 FRaw[FrameCodec::BufferSize * 2];
    quint8 FRequest[FrameCodec::BufferSize * 2];
    quint8 FReply[FrameCodec::BufferSize];
    quint8 FWire[FrameCodec::BufferSize * 2];
    TFrameScanner FScanner{FRaw, sizeof FRaw};
};
