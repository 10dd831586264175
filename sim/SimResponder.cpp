/*
 * Turns a peer's byte stream into replies: the scanner gathers a raw frame in FRaw, which is
 * decoded and checked in FRequest, handled by the controller, then sealed in FReply and escaped
 * into FWire.
 */
#include "SimResponder.h"

#include "SimController.h"
#include "comm/frame/PayloadWriter.h"

TSimResponder::TResult TSimResponder::Push(quint8 byte)
{
    FWireLength = 0;
    return FScanner.Push(byte) ? Answer(FScanner.Length()) : rNone;
}

TSimResponder::TResult TSimResponder::Answer(int rawLength)
{
    const int length = FrameCodec::Decode(FRaw, rawLength, FRequest, sizeof FRequest);
    if (length < 0 || !FrameCodec::IsValid(FRequest, length))
        return rNone; // a garbled request gets no reply, as on a real line
    // The payload is written in place behind three bytes kept free, so that Seal can complete the
    // frame around it.
    TPayloadWriter reply(FReply + 3, int(sizeof FReply) - FrameCodec::Overhead);
    const TSimController::TOutcome outcome = FController.Handle(FRequest, length, reply);
    if (outcome == TSimController::oShutDown)
        return rShutDown;
    if (outcome == TSimController::oNoReply || !reply.Ok())
        return rNone;
    const int frame = FrameCodec::Seal(FReply, sizeof FReply, FRequest[1], FRequest[2], reply.Length());
    FWireLength = qMax(FrameCodec::Escape(FReply, frame, FWire, sizeof FWire), 0);
    return FWireLength > 0 ? rReply : rNone;
}
