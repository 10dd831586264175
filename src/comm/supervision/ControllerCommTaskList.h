#pragma once

#include "comm/supervision/ControllerCommTask.h"

#include <QRecursiveMutex>
#include <memory>
#include <vector>

// One-shot commands queued for the supervision thread, run in list order,
// one per pass. A finished task stays in the list (done) until Clear.
class TControllerCommTaskList {
public:
    QRecursiveMutex &CS() { return FCS; }

    // Appends a task (not done, not failed); the caller may keep it to look
    // at Done and Failed until the list is cleared.
    TControllerCommTask *AddSimpleTask(TCommTaskId id);
    // The first task not done, with the list's lock held until FreeTask; or
    // nullptr, with the lock already released.
    TControllerCommTask *GetNextTask();
    void FreeTask();
    void Clear();

    int Count();

private:
    QRecursiveMutex FCS;
    std::vector<std::unique_ptr<TControllerCommTask>> FTasks;
};
