#pragma once

#include "SimSystemVariables.h"
#include "interp/CodeImage.h"
#include "interp/DataMemory.h"
#include "interp/Interpreter.h"

#include <QSet>
#include <QString>
#include <array>
#include <memory>

class IScanHook;
class TSimController;

// The controller's scan while it is in RUN: inputs from the I/O simulation
// area, the programs in their tasks, the outputs back to the area, the
// system variables, then the scan hook (the process scripts). Bad code
// stops the controller in PROG with a line naming what and where.
class TSimScan {
public:
    explicit TSimScan(TSimController &controller);
    ~TSimScan();

    void SetHook(IScanHook *hook) { FHook = hook; }
    // Looks up once where the system variables the scan keeps lie.
    void SetSystemVariables(const TSimSystemVariables &variables);
    // One scan at simulated time `now` (ms since start); nothing in PROG.
    void Step(qint64 now);
    qint64 Scans() const { return FScans; }

    // Instructions a program run may do before the watchdog stops it (a
    // block weighed by the bytes it moves, TInterpreter::SetBudget).
    static constexpr quint64 WatchdogInstructions = 50'000'000;

private:
    bool Load();
    // Runs the image of an online change from the next scan on: memory as
    // it is, the block states carried over.
    void Change();
    void ReadInputs();
    void WriteOutputs();
    void KeepSystemVariables(qint64 now, qint64 scanTime);
    bool RunTasks(qint64 now);
    // The system variables each scan writes, in this order.
    enum TKept {
        FirstScan,
        AlwaysOn,
        AlwaysOff,
        Clock100ms,
        Clock1s,
        ScanTime,
        MaxScanTime,
        Uptime,
        ScanCount,
        KeptCount
    };
    void SetBit(TKept kept, bool value);
    void SetNumber(TKept kept, int bytes, quint64 value);

    TSimController &FController;
    IScanHook *FHook = nullptr;
    std::array<int, KeptCount> FKept{-1, -1, -1, -1, -1,
                                     -1, -1, -1, -1}; // their addresses, -1 when the family has none
    std::unique_ptr<TDataMemory> FMemory;
    std::unique_ptr<TCodeImage> FCode = std::make_unique<TCodeImage>();
    std::unique_ptr<TInterpreter> FInterpreter;
    quint32 FBoots = 0;
    quint32 FOnlineChanges = 0;
    bool FLoaded = false;
    bool FWasRunning = false;
    bool FFirstScan = true;
    qint64 FScans = 0;
    qint64 FLastScan = -1;
    qint64 FMaxScanTime = 0;
    std::vector<qint64> FNextRun; // time-preemptive programs: when they run next
    std::vector<bool> FEventLast; // event programs: their trigger's last value
};
