#include "SimSession.h"

#include "SimController.h"
#include "SimTransport.h"

TSimSession::TSimSession(TSimTransport *transport, TSimController &controller, QObject *parent)
    : QObject(parent), FTransport(transport), FController(controller), FResponder(controller)
{
    transport->setParent(this);
    FStall.setSingleShot(true);
    FStall.setInterval(StallLimit);
    connect(&FStall, &QTimer::timeout, this, &TSimSession::Stalled);
    connect(transport, &TSimTransport::Readable, this, &TSimSession::Serve);
    connect(transport, &TSimTransport::Written, this, &TSimSession::OnWritten);
}

bool TSimSession::Full() const
{
    return FTransport->Unsent() >= MaxUnsent;
}

// One request at a time: each completed frame is answered before the next
// byte is looked at, and reading stops while the replies wait. Bytes taken
// before the replies filled the bound are answered first; then, if there is
// room, the peer's next ReadBufferSize at most, so that one busy peer does
// not keep the others waiting (the rest waits for the next turn of the
// event loop).
void TSimSession::Serve()
{
    if (FServing)
        return;
    FServing = true;
    bool sent = false;
    bool on = Answer(sent);
    if (on && !Full()) {
        Take();
        on = Answer(sent);
    }
    FServing = false;
    if (!on) {
        Q_EMIT ShutDown();
        return;
    }
    FTransport->SetReading(!Full());
    // As after bytes written: below the bound the time limit ends, above it
    // it starts over when bytes went.
    if (!Full())
        FStall.stop();
    else if (sent || !FStall.isActive())
        FStall.start();
}

void TSimSession::Take()
{
    if (FTakenAt < FTakenLength)
        return;
    FTakenAt = 0;
    FTakenLength = FTransport->Read(FTaken, sizeof FTaken);
}

// The replies are sent before returning to the event loop, so that a peer
// waiting for its reply gets it without another turn of the loop.
bool TSimSession::Answer(bool &sent)
{
    for (;;) {
        if (!AnswerTaken())
            return false;
        // Sending made room: requests still taken are answered.
        const bool went = FTransport->Flush();
        sent = sent || went;
        if (!went || Full() || FTakenAt >= FTakenLength)
            return true;
    }
}

bool TSimSession::AnswerTaken()
{
    const std::lock_guard lock(FController.Lock());
    while (FTakenAt < FTakenLength && !Full()) {
        switch (FResponder.Push(quint8(FTaken[FTakenAt++]))) {
        case TSimResponder::rNone:
            break;
        case TSimResponder::rReply:
            FTransport->Write(FResponder.Reply(), FResponder.ReplyLength());
            break;
        case TSimResponder::rShutDown:
            return false;
        }
    }
    return true;
}

// Bytes went out: the peer reads. Below the bound its requests are read
// again; above it, the time limit starts over.
void TSimSession::OnWritten()
{
    if (FServing)
        return;
    if (Full()) {
        FStall.start();
        return;
    }
    FStall.stop();
    Serve();
}
