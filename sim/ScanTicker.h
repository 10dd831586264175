#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

class IScanHook;

// Calls the scan hook every Interval ms of real time while the controller
// runs, the elapsed time standing for the simulated clock: the stand-in for
// a scan of the programs, which call the hook themselves once they run.
class TScanTicker {
public:
    static constexpr int Interval = 10;

    TScanTicker(IScanHook &hook, std::function<bool()> running);

private:
    QTimer FTimer;
    QElapsedTimer FClock;
};
