#pragma once

#include <QtGlobal>

// Work that runs beside the controller once per scan, after the programs
// have run: the process scripts. The scan calls it with the simulated time.
class IScanHook {
public:
    virtual ~IScanHook() = default;
    // `now`: milliseconds of simulated time since the simulator started.
    virtual void AfterScan(qint64 now) = 0;
};
