/*
 * Derives a task's priority from its type and trigger alone; ttUnknown counts as non-preemptive,
 * giving 50.
 */
#include "model/task/TaskPriority.h"

#include "model/task/Task.h"

int StandardPriority(const TTask &task)
{
    if (task.TaskType != ttPreemptive)
        return 50;
    return task.TriggerType == TriggerEvent ? 0 : 1;
}

void ApplyStandardPriority(TTask &task)
{
    task.Priority = StandardPriority(task);
}
