#pragma once

// Python.h before the standard headers below: it sets feature macros they
// read. Its structures have a member named like Qt's `slots` keyword.
#define PY_SSIZE_T_CLEAN
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TSimVariables;

// Code a script asked to run: each scan (Period 0) or every Period
// milliseconds of simulated time, next at Due.
struct TScriptCallback {
    PyObject *Function = nullptr; // a reference of our own
    qint64 Period = 0;
    qint64 Due = 0;
};

struct TScript {
    QString Name;
    std::vector<TScriptCallback> Callbacks;
    bool Stopped = false;
};

// What the k7sim module works on: the variables, the simulated time, and the
// script whose code runs now with the deadline of its budget. Python runs on
// the scripts' own thread; the simulator's thread hands it one job at a
// time and waits only while the script running is within its budget and a
// grace (`Lock` guards the members from `Job` on).
struct TScriptRuntime {
    TScriptRuntime(TSimVariables &variables, std::function<void(const QString &)> output)
        : Variables(variables), Output(std::move(output))
    {
    }

    TSimVariables &Variables;
    std::function<void(const QString &)> Output;
    std::vector<std::unique_ptr<TScript>> Scripts;
    TScript *Current = nullptr;
    qint64 Now = 0;
    int Budget = 0;
    QDeadlineTimer Deadline;
    QString PendingLine; // printed text not yet ended by a newline
    bool Started = false;

    std::mutex Lock;
    std::condition_variable Changed;
    std::function<void()> Job; // for the scripts' thread to run
    bool Working = false;      // a job runs there
    bool Quit = false;
    // The simulator gave up waiting for the job: the memories are the
    // simulator's again, and the script running is stopped once it returns.
    bool Abandoned = false;
    QString RunningName; // the script the simulator waits for; empty between scripts
    int RunningBudget = 0;
    std::chrono::steady_clock::time_point WaitUntil;
};

// The `k7sim` module of the scripts. One Python runs in the process, so one
// runtime serves every call.
namespace K7simModule {
// Makes `k7sim` importable; called before Python starts.
void Register(TScriptRuntime *runtime);
// Python code run once after the start: script output becomes simulator
// lines and time.sleep counts against the budget.
extern const char *const Bootstrap;
// The trace function that raises k7sim.BudgetExceeded in the script once
// the runtime's deadline has passed.
int CheckBudget(PyObject *, PyFrameObject *, int what, PyObject *);
} // namespace K7simModule
