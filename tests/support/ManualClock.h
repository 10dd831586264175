#pragma once

#include "ladder/editing/LadderClock.h"

#include <QtGlobal>

namespace K7Test {

// The ladder editor's clock, moved by hand: the editing guards (a press
// held long enough, a second click soon enough) are tested without waiting.
struct TManualClock {
    qint64 Now = 50000;
    TManualClock()
    {
        SetLadderClock([this] { return Now; });
    }
    ~TManualClock() { SetLadderClock({}); }
    TManualClock(const TManualClock &) = delete;
    TManualClock &operator=(const TManualClock &) = delete;
    void Pass(qint64 ms) { Now += ms; }
};

} // namespace K7Test
