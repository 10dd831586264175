#include "SimSession.h"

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
// byte is looked at, and reading stops while the replies wait.
void TSimSession::ReadBytes()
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
            Q_EMIT ShutDown();
            return;
        }
    }
    if (FDevice && Full() && !FStall.isActive())
        FStall.start();
}

// Bytes went out: the peer reads. Below the bound its requests are read
// again; above it, the time limit starts over.
void TSimSession::OnBytesWritten()
{
    if (!FDevice)
        return;
    if (Full()) {
        FStall.start();
        return;
    }
    FStall.stop();
    ReadBytes();
}
