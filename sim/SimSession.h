#pragma once

#include "SimResponder.h"

#include <QObject>
#include <QTimer>

class TSimController;
class TSimTransport;

// A peer of the simulator served from the event loop (the serial line):
// answers the requests in its bytes, under the controller's lock, and
// writes the replies back. It is served fairly and in bounded memory: at
// most ReadBufferSize of its bytes are taken at a time, while more than
// MaxUnsent bytes of its replies wait to be sent no more of its requests
// are read (they wait in the kernel), and when that lasts StallLimit
// without a byte sent, Stalled is emitted. TCP peers are TSimConnections,
// with the same bounds.
class TSimSession : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MaxUnsent = 64 * 1024;
    static constexpr int StallLimit = 5000; // ms
    // The bytes taken from a peer at a time, and the bound for a device's
    // own read buffer: a peer's unread bytes wait in the kernel, not in our
    // memory.
    static constexpr qint64 ReadBufferSize = 4096;

    // Takes the transport as its child.
    TSimSession(TSimTransport *transport, TSimController &controller, QObject *parent);

Q_SIGNALS:
    // The shutdown command arrived (the memory file is written).
    void ShutDown();
    // The peer has left its replies unread for StallLimit.
    void Stalled();

private:
    void Serve();
    // Takes the peer's next bytes once those taken are answered.
    void Take();
    // Answers the requests taken and sends the replies, again while
    // sending makes room; false when the shutdown command came. `sent`
    // tells whether any bytes went.
    bool Answer(bool &sent);
    // Answers the requests taken until none is left or the replies fill
    // the bound; false when the shutdown command came.
    bool AnswerTaken();
    void OnWritten();
    bool Full() const;

    TSimTransport *FTransport;
    TSimController &FController;
    // Within Serve: the bytes a send reports are handled there.
    bool FServing = false;
    TSimResponder FResponder;
    QTimer FStall;
    char FTaken[ReadBufferSize];
    qint64 FTakenLength = 0;
    qint64 FTakenAt = 0;
};
