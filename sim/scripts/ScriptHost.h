#pragma once

#include "ScanHook.h"

#include <QString>
#include <functional>
#include <memory>

class TSimVariables;
struct TScriptRuntime;

// Runs the process scripts: every *.py of a folder, in name order, in one
// embedded CPython with the `k7sim` module (read and write variables by IEC
// address, run code each scan or every N ms of simulated time). A script
// that raises is stopped and its traceback printed; the others go on. A
// script's code runs under a budget of wall-clock time per scan: a trace
// function checks it at every line and call and raises k7sim.BudgetExceeded
// in the script past it.
class TScriptHost : public IScanHook {
public:
    using TOutput = std::function<void(const QString &)>;

    // The milliseconds one script may run in one scan, and in its first run.
    static constexpr int ScanBudget = 20;
    static constexpr int LoadBudget = 1000;

    TScriptHost(TSimVariables &variables, TOutput output);
    ~TScriptHost() override;
    TScriptHost(const TScriptHost &) = delete;
    TScriptHost &operator=(const TScriptHost &) = delete;

    // Starts Python and runs the folder's scripts once (each defines what it
    // runs later); the number of scripts found.
    int Load(const QString &folder);
    void AfterScan(qint64 now) override;

private:
    std::unique_ptr<TScriptRuntime> FRuntime;
};
