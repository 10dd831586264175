#pragma once

#include "ScanHook.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>

class TSimVariables;
struct TScriptRuntime;

// Runs the process scripts: every *.py of a folder, in name order, in one
// embedded CPython with the `k7sim` module (read and write variables by IEC
// address, run code each scan or every N ms of simulated time). A script
// that raises is stopped and its traceback printed; the others go on. A
// script's code runs under a budget of wall-clock time per scan: a trace
// function checks it at every line and call and raises k7sim.BudgetExceeded
// in the script past it.
//
// Python runs on a thread of its own. A script stuck where the trace
// function cannot reach (a blocking call, a huge computation, a vast
// allocation) holds neither the protocol nor the scan: the simulator waits
// for a script only for its budget and a grace, then writes one line
// naming it and goes on without the scripts until it returns; it is then
// stopped. Meanwhile the scripts touch no memory of the controller.
class TScriptHost : public IScanHook {
public:
    using TOutput = std::function<void(const QString &)>;

    // The milliseconds one script may run in one scan, and in its first run.
    static constexpr int ScanBudget = 20;
    static constexpr int LoadBudget = 1000;
    // What the simulator waits past a budget before it gives the script up.
    static constexpr int Grace = 500;

    TScriptHost(TSimVariables &variables, TOutput output);
    ~TScriptHost() override;
    TScriptHost(const TScriptHost &) = delete;
    TScriptHost &operator=(const TScriptHost &) = delete;

    // Starts Python and runs the folder's scripts once (each defines what it
    // runs later); the number of scripts found.
    int Load(const QString &folder);
    void AfterScan(qint64 now) override;
    // A script given up on has not returned yet: its thread cannot be
    // stopped, so the process ends without waiting for it.
    bool Stuck() const;

private:
    // Runs the job on the scripts' thread; false when it did not end
    // within the budget of the script it was running.
    bool Run(std::function<void()> job);
    void Work();

    std::unique_ptr<TScriptRuntime> FRuntime;
    std::thread FThread;
};
