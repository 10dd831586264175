#pragma once

#include "inspector/task/TaskDialogState.h"
#include "project/controller/ProgramDialog.h"

#include <QString>
#include <QStringList>

// "Program Properties" without its widgets: the program's name and
// language, the task choice, the new task as the task dialog describes one,
// and the checks of OK. The dialog mirrors its controls into it.
class TProgramDialogState {
public:
    // Starts with the caller's preset: names, task choice, the new task's
    // type and trigger.
    TProgramDialogState(TController &controller, const TProgramDialogData &preset);

    // The language list's entries; only the first (Ladder) can be chosen.
    static QStringList LanguageLines();
    // The controller's tasks, in order, and the trigger kind of each.
    QStringList TaskLines() const;
    uint8_t TaskTrigger(int line) const;

    QString &ProgramName() { return FName; }
    TProgramTaskChoice Choice() const { return FChoice; }
    void SetChoice(TProgramTaskChoice choice) { FChoice = choice; }
    // The existing task chosen; -1 for none.
    int ExistingTask() const { return FExisting; }
    void SetExistingTask(int line) { FExisting = line; }
    // The new task: name, type, trigger and their controls.
    TTaskDialogState &Task() { return FTask; }
    const TTaskDialogState &Task() const { return FTask; }

    // The checks of OK, in order; false after the message, the entries
    // kept. On success `data` holds the choices.
    bool Ok(TProgramDialogData &data) const;

private:
    bool CheckNewTask(TProgramDialogData &data) const;
    bool CheckPreemptive(const TTaskDialogResult &task) const;

    TController &FController;
    QString FName;
    TProgramTaskChoice FChoice;
    int FExisting = -1;
    TTaskDialogState FTask;
};
