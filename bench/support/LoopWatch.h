#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// The longest gap between two turns of the event loop while it runs: what
// a user feels as a frozen window.
class TLoopWatch {
public:
    TLoopWatch();
    void Start();
    // The longest gap since Start, in ms.
    double Stop();

private:
    QTimer FTick;
    QElapsedTimer FSince;
    double FLongest = 0;
};

// Runs the event loop until the condition holds (or a minute passed).
void RunUntil(const std::function<bool()> &done);
