// The default content of a new controller and new tasks.
#include "model/app/App.h"
#include "model/pou/POU.h"
#include "model/task/Task.h"
#include "model/task/TaskPriority.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/TaskDialog.h"

void TController::AddDefaultItems()
{
    // The program comes first because the task below takes a pointer to it.
    TPOU *program = FApp->AddPOU(kinProgram, lagLadder, false);
    program->SetName(QStringLiteral("Program0"));
    TTask *task = FTasks->Add();
    task->SetName(QStringLiteral("Program0Task"));
    task->TaskType = ttNonPreemptive;
    task->TriggerType = TriggerCyclic;
    task->SetTriggerValue(QString());
    task->AddProgram(program);
    // A fixed priority, unlike CreateTask, which leaves the choice to ApplyStandardPriority.
    task->Priority = 50;
    task->Enabled = true;
    SetModified(true);
}

TTask *TController::CreateTask(ITaskDialog &dialog)
{
    TTaskDialogResult result;
    // Stays nullptr when the dialog is not accepted; a task is added to the list only after that,
    // so a cancelled dialog leaves none behind.
    TTask *task = nullptr;
    if (dialog.Execute(this, result)) {
        task = FTasks->Add();
        task->SetName(result.Name);
        task->TaskType = result.TaskType;
        task->TriggerType = result.TriggerType;
        task->SetTriggerValue(result.TriggerValue);
        task->TimeOffset = result.TaskOffset;
        ApplyStandardPriority(*task);
        task->Enabled = true;
        // Called after the last field is set, so the shell receives a finished task.
        if (OnTaskCreated)
            OnTaskCreated(task);
    }
    SetModified(true);
    return task;
}
