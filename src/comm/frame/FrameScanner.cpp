/*
 * Length and complete flag carry the state between calls; a finished frame stays in the buffer
 * until the next byte arrives.
 */
#include "comm/frame/FrameScanner.h"

#include "comm/frame/FrameCodec.h"

bool TFrameScanner::Push(quint8 byte)
{
    if (FComplete) {
        FComplete = false;
        FLength = 0;
    }
    if (byte == FrameCodec::StartByte && (FLength == 0 || FRestartOnStart)) {
        FBuffer[0] = byte;
        FLength = 1;
        return false;
    }
    if (FLength == 0)
        return false;
    // The end byte needs room too: capacity 4 holds two bytes between the delimiters.
    if (FLength >= FCapacity) {
        FLength = 0;
        return false;
    }
    FBuffer[FLength++] = byte;
    if (byte != FrameCodec::EndByte)
        return false;
    FComplete = true;
    return true;
}
