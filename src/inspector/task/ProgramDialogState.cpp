/*
 * Keeps the choices of the program dialog and decides whether OK may go through. The constructor
 * feeds the preset into the embedded task state; Ok then checks the program name and, depending on
 * the task choice, either the new task or the picked line. Each failed check shows one message and
 * ends the run, and the caller's data is written only after all of them pass.
 */
#include "inspector/task/ProgramDialogState.h"

#include "model/app/App.h"
#include "model/iec/Identifier.h"
#include "model/task/Tasks.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// Returns false so that a check can show its message and fail in one statement.
bool Refuse(const QString &message)
{
    Dialogs().ShowMessage(message);
    return false;
}

} // namespace

TProgramDialogState::TProgramDialogState(TController &controller, const TProgramDialogData &preset)
    : FController(controller), FName(preset.Name), FChoice(preset.TaskChoice), FTask(controller)
{
    FTask.Entries().Name = preset.TaskName;
    // The type goes first because it decides whether Cyclic is listed; TriggerEntry looks the
    // trigger up in that list, and SetTrigger resets the edit's text according to the type.
    FTask.SetType(preset.TaskType == ttPreemptive ? TTaskDialogState::Preemptive : TTaskDialogState::NonPreemptive);
    FTask.SetTrigger(FTask.TriggerEntry(preset.TriggerType));
    // Entry 0 of the interval list is 1 ms, so a preset of "5" picks entry 4. Text that is no
    // number converts to 0 and gives -1, no entry.
    if (FTask.IsPreemptive() && preset.TriggerType == TriggerTime)
        FTask.Entries().Interval = preset.TriggerValue.toInt() - 1;
}

QStringList TProgramDialogState::LanguageLines()
{
    return {_("Ladder"), _("FBD (Function Block Diagram)"), _("SFC (Sequential Function Chart)"),
            _("IL (Instruction List)"), _("ST (Structured Text)")};
}

QStringList TProgramDialogState::TaskLines() const
{
    QStringList lines;
    const TTasks &tasks = *FController.Tasks();
    for (int i = 0; i < tasks.Count(); ++i)
        lines << tasks.GetItem(i)->Name();
    return lines;
}

uint8_t TProgramDialogState::TaskTrigger(int line) const
{
    return FController.Tasks()->GetItem(line)->TriggerType;
}

bool TProgramDialogState::Ok(TProgramDialogData &data) const
{
    // The checks fill a copy, so a refusal part way leaves the caller's data unchanged.
    TProgramDialogData chosen = data;
    chosen.Language = lagLadder;
    chosen.Name = FName;
    chosen.TaskChoice = FChoice;
    if (FController.App()->GetPOU(FName))
        return Refuse(Format(_("Program name %s already exists"), {FName}));
    if (!IsValidIdentifier(FName))
        return Refuse(Format(_("Program name %s is not valid"), {FName}));
    if (FChoice == ptcNewTask && !CheckNewTask(chosen))
        return false;
    if (FChoice == ptcExistingTask) {
        // Covers both -1, nothing picked, and a line past the end of the task list.
        if (FExisting < 0 || FExisting >= FController.Tasks()->Count())
            return Refuse(_("Select an existing task"));
        chosen.TaskName = FController.Tasks()->GetItem(FExisting)->Name();
    }
    data = chosen;
    return true;
}

bool TProgramDialogState::CheckNewTask(TProgramDialogData &data) const
{
    if (!FTask.CheckName())
        return false;
    if (FTask.Type() == TTaskDialogState::NoType)
        return Refuse(_("Select a task type"));
    if (FTask.Trigger() < 0)
        return Refuse(_("Please inform trigger type"));
    // Chosen() reports Cyclic when no trigger is picked, so the missing choice has to be caught
    // before this point.
    TTaskDialogResult task = FTask.Chosen();
    if (FTask.IsPreemptive() && task.TriggerType == TriggerTime && FTask.Entries().Interval < 0)
        return Refuse(_("Please inform trigger value"));
    // CheckSchedule comes first as it also writes the offset into `task`, which is copied out
    // below.
    if (!FTask.CheckSchedule(task) || !CheckPreemptive(task))
        return false;
    data.TaskName = task.Name;
    data.TaskType = task.TaskType;
    data.TriggerType = task.TriggerType;
    data.TriggerValue = task.TriggerValue;
    data.TaskOffset = task.TaskOffset;
    return true;
}

// A preemptive task needs a free place of its trigger, and an Event one an
// interrupt input no other task takes.
bool TProgramDialogState::CheckPreemptive(const TTaskDialogResult &task) const
{
    if (task.TaskType != ttPreemptive)
        return true;
    const TTasks &tasks = *FController.Tasks();
    if (!tasks.IsFreePreemptiveType(task.TriggerType))
        return Refuse(
            Format(_("There is no more available preemptive %s tasks"), {TriggerTypeToText(task.TriggerType)}));
    if (task.TriggerType != TriggerEvent)
        return true;
    // The validation can refuse in two ways, by returning false or by throwing K7Exception with
    // its own text; both end as a message and a false result. It gets nullptr because the new task
    // does not exist yet.
    try {
        if (!tasks.ValidatePreemptiveEventTask(nullptr, task.TriggerValue))
            return Refuse(Format(_("Invalid trigger value %s"), {task.TriggerValue}));
    } catch (const K7Exception &refusal) {
        return Refuse(refusal.Message());
    }
    return true;
}
