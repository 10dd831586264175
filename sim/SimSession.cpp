#include "SimSession.h"

#include <QAbstractSocket>
#include <QIODevice>

TSimSession::TSimSession(QIODevice *device, TSimController &controller, QObject *parent)
    : QObject(parent), FDevice(device), FResponder(controller)
{
    FStall.setSingleShot(true);
    FStall.setInterval(StallLimit);
    connect(&FStall, &QTimer::timeout, this, &TSimSession::Stalled);
    connect(device, &QIODevice::readyRead, this, &TSimSession::ReadBytes);
    connect(device, &QIODevice::bytesWritten, this, &TSimSession::OnBytesWritten);
}

bool TSimSession::Full() const
{
    return FDevice->bytesToWrite() >= MaxUnsent;
}

// One request at a time: each completed frame is answered before the next
// byte is looked at, and reading stops while the replies wait. A socket's
// replies are sent before returning to the event loop, so that a peer
// waiting for its reply gets it without another turn of the loop.
void TSimSession::ReadBytes()
{
    if (FReading)
        return;
    FReading = true;
    bool more = true, sent = false;
    while (more) {
        if (!AnswerBuffered()) {
            FReading = false;
            Q_EMIT ShutDown();
            return;
        }
        // Sending made room: requests still buffered are answered.
        more = SendNow();
        sent = sent || more;
        more = more && FDevice && !Full() && FDevice->bytesAvailable() > 0;
    }
    FReading = false;
    if (!FDevice)
        return;
    // As after bytes written: below the bound the time limit ends, above it
    // it starts over when bytes went.
    if (!Full())
        FStall.stop();
    else if (sent || !FStall.isActive())
        FStall.start();
}

bool TSimSession::AnswerBuffered()
{
    char byte = 0;
    while (FDevice && !Full() && FDevice->getChar(&byte)) {
        switch (FResponder.Push(quint8(byte))) {
        case TSimResponder::rNone:
            break;
        case TSimResponder::rReply:
            FDevice->write(FResponder.Reply(), FResponder.ReplyLength());
            break;
        case TSimResponder::rShutDown:
            return false;
        }
    }
    return true;
}

bool TSimSession::SendNow()
{
    // A line has nothing to push: its bytes go as the port takes them.
    auto *socket = qobject_cast<QAbstractSocket *>(FDevice.data());
    return socket && socket->bytesToWrite() > 0 && socket->flush();
}

// Bytes went out: the peer reads. Below the bound its requests are read
// again; above it, the time limit starts over.
void TSimSession::OnBytesWritten()
{
    if (!FDevice || FReading)
        return;
    if (Full()) {
        FStall.start();
        return;
    }
    FStall.stop();
    ReadBytes();
}
