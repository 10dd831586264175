#pragma once

#include "model/task/TaskType.h"

#include <QString>
#include <cstdint>

class TController;

// What the task dialog gives back after OK.
struct TTaskDialogResult {
    QString Name;
    TTaskType TaskType = ttNonPreemptive;
    uint8_t TriggerType = 0;
    QString TriggerValue;
    int TaskOffset = 0;
};

// The "Task Properties" dialog as the model asks it for a new task. The
// inspector implements it; tests answer it.
class ITaskDialog {
public:
    virtual ~ITaskDialog() = default;
    // Shows the dialog for the controller; true on OK with the result filled.
    virtual bool Execute(TController *controller, TTaskDialogResult &result) = 0;
};

// The installed dialog (not owned), or nullptr: without one no task is
// added from the project tree.
ITaskDialog *TaskDialog();
void SetTaskDialog(ITaskDialog *dialog);
