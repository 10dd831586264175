#pragma once

#include "comm/frame/FrameCodec.h"
#include "comm/frame/FrameScanner.h"

class TSimController;

// The controller's side of the wire: picks request frames out of a peer's
// bytes, has the controller answer each one, and gives back the reply as
// it goes on the wire. Free of any device, so that a session and a fuzz
// target drive it alike.
class TSimResponder {
public:
    enum TResult {
        rNone,     // no request completed, or one that gets no reply
        rReply,    // a reply is ready in Reply()
        rShutDown, // the shutdown command arrived (the memory file is written)
    };

    explicit TSimResponder(TSimController &controller) : FController(controller) {}
    TSimResponder(const TSimResponder &) = delete;
    TSimResponder &operator=(const TSimResponder &) = delete;

    // Takes one byte of the peer's stream.
    TResult Push(quint8 byte);
    // The reply's wire bytes, valid until the next Push.
    const char *Reply() const { return reinterpret_cast<const char *>(FWire); }
    int ReplyLength() const { return FWireLength; }

private:
    TResult Answer(int rawLength);

    TSimController &FController;
    quint8 FRaw[FrameCodec::BufferSize * 2];
    quint8 FRequest[FrameCodec::BufferSize * 2];
    quint8 FReply[FrameCodec::BufferSize];
    quint8 FWire[FrameCodec::BufferSize * 2];
    int FWireLength = 0;
    TFrameScanner FScanner{FRaw, sizeof FRaw};
};
