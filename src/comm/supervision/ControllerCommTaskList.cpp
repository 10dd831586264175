/*
 * Queues one-shot commands for the supervision thread under one recursive lock. A task handed out
 * by GetNextTask keeps other threads from adding or clearing tasks until FreeTask.
 */
#include "comm/supervision/ControllerCommTaskList.h"

#include <QMutexLocker>

TControllerCommTask *TControllerCommTaskList::AddSimpleTask(TCommTaskId id)
{
    QMutexLocker lock(&FCS);
    FTasks.push_back(std::make_unique<TControllerCommTask>(id));
    return FTasks.back().get();
}

TControllerCommTask *TControllerCommTaskList::GetNextTask()
{
    // Locked by hand because a locker would release on return; FreeTask must follow on the same
    // thread, but only after a non-null result.
    FCS.lock();
    for (const auto &task : FTasks)
        if (!task->Done)
            return task.get();
    FCS.unlock();
    return nullptr;
}

void TControllerCommTaskList::FreeTask()
{
    FCS.unlock();
}

void TControllerCommTaskList::Clear()
{
    QMutexLocker lock(&FCS);
    FTasks.clear();
}

int TControllerCommTaskList::Count()
{
    QMutexLocker lock(&FCS);
    return int(FTasks.size());
}
