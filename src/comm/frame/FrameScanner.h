#pragma once

#include <QtGlobal>

// Picks one delimited frame out of a byte stream, a byte at a time, into a
// buffer of fixed capacity. Bytes before 0x5C are dropped; a 0x5C inside a
// frame starts it again; 0x5D completes it. A frame that outgrows the buffer
// is dropped and the search resumes at the next 0x5C, so a long run of
// garbage can never overrun the buffer or pass for a frame.
class TFrameScanner {
public:
    // With `restartOnStart` false a 0x5C inside a frame is an ordinary byte.
    TFrameScanner(quint8 *buffer, int capacity, bool restartOnStart = true)
        : FBuffer(buffer), FCapacity(capacity), FRestartOnStart(restartOnStart)
    {
    }

    // Forgets any partial frame.
    void Reset() { FLength = 0; }
    // Takes one byte; true when it completed a frame (then Length() is its
    // size and the next Push starts a new search).
    bool Push(quint8 byte);
    int Length() const { return FLength; }
    bool InFrame() const { return FLength > 0 && !FComplete; }

private:
    quint8 *FBuffer;
    int FCapacity;
    bool FRestartOnStart;
    int FLength = 0;
    bool FComplete = false;
};
