#include "SimSession.h"

#include "SimController.h"
#include "comm/frame/PayloadWriter.h"

#include <QIODevice>

TSimSession::TSimSession(QIODevice *device, TSimController &controller, QObject *parent)
    : QObject(parent), FDevice(device), FController(controller)
{
    connect(device, &QIODevice::readyRead, this, &TSimSession::ReadBytes);
}

// One request at a time: each completed frame is answered before the next
// byte is looked at.
void TSimSession::ReadBytes()
{
    char byte = 0;
    while (FDevice && FDevice->getChar(&byte))
        if (FScanner.Push(quint8(byte)))
            Answer(FScanner.Length());
}

void TSimSession::Answer(int rawLength)
{
    const int length = FrameCodec::Decode(FRaw, rawLength, FRequest, sizeof FRequest);
    if (length < 0 || !FrameCodec::IsValid(FRequest, length))
        return; // a garbled request gets no reply, as on a real line
    TPayloadWriter reply(FReply + 3, int(sizeof FReply) - FrameCodec::Overhead);
    const TSimController::TOutcome outcome = FController.Handle(FRequest, length, reply);
    if (outcome == TSimController::oShutDown) {
        Q_EMIT ShutDown();
        return;
    }
    if (outcome == TSimController::oNoReply || !reply.Ok())
        return;
    const int frame = FrameCodec::Seal(FReply, sizeof FReply, FRequest[1], FRequest[2], reply.Length());
    const int wire = FrameCodec::Escape(FReply, frame, FWire, sizeof FWire);
    if (wire > 0 && FDevice)
        FDevice->write(reinterpret_cast<const char *>(FWire), wire);
}
