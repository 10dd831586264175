#pragma once

#include "SimResponder.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QIODevice;
class TSimController;

// One peer of the simulator (a TCP client or the serial line): answers the
// requests in its bytes and writes the replies back. Each peer is served
// fairly and in bounded memory: while more than MaxUnsent bytes of its
// replies wait to be sent, no more of its requests are read (the device's
// read buffer must be bounded too, so that its bytes wait in the kernel),
// and when that lasts StallLimit without a byte sent, Stalled is emitted.
class TSimSession : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MaxUnsent = 64 * 1024;
    static constexpr int StallLimit = 5000; // ms
    // The bound for the device's read buffer: a peer's unread bytes wait in
    // the kernel, not in our memory.
    static constexpr qint64 ReadBufferSize = 4096;

    TSimSession(QIODevice *device, TSimController &controller, QObject *parent);

Q_SIGNALS:
    // The shutdown command arrived (the memory file is written).
    void ShutDown();
    // The peer has left its replies unread for StallLimit.
    void Stalled();

private:
    void ReadBytes();
    // Answers the buffered requests until none is left or the replies
    // fill the bound; false when the shutdown command came.
    bool AnswerBuffered();
    // Hands the waiting replies to the kernel now: whether any went.
    bool SendNow();
    void OnBytesWritten();
    bool Full() const;

    QPointer<QIODevice> FDevice;
    // Within ReadBytes: the bytes a send reports are handled there.
    bool FReading = false;
    TSimResponder FResponder;
    QTimer FStall;
};
