#pragma once

#include "model/pou/PouLanguage.h"
#include "model/task/TaskType.h"

#include <QString>
#include <cstdint>

class TController;

// How a new program is attached to a task.
enum TProgramTaskChoice { ptcNewTask, ptcExistingTask, ptcNoTask };

// What the add-program dialog starts with and gives back after OK: the
// program's name and language, and the task choice with the new task's
// scheduling or the existing task's name.
struct TProgramDialogData {
    QString Name;
    TPOULanguage Language = lagLadder;
    TProgramTaskChoice TaskChoice = ptcNewTask;
    QString TaskName;
    TTaskType TaskType = ttNonPreemptive;
    uint8_t TriggerType = TriggerCyclic;
    QString TriggerValue;
    int TaskOffset = 0;
};

// The "Program Properties" dialog as the project asks it for a new
// program. The workbench installs its window; tests answer it.
class IProgramDialog {
public:
    virtual ~IProgramDialog() = default;
    // Shows the dialog for the controller, preset with `data`; true on OK
    // with `data` holding the choices.
    virtual bool Execute(TController *controller, TProgramDialogData &data) = 0;
};

// The installed dialog (not owned), or nullptr: without one no program can
// be added.
IProgramDialog *ProgramDialog();
void SetProgramDialog(IProgramDialog *dialog);
