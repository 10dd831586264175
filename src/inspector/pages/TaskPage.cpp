/*
 * Turns a task into rows of the inspector grid and writes an edited row back into the task,
 * matched by the row's key. A change of type or trigger checks a preemptive task's free places
 * first, then stores the field, lets RefreshTaskNodes bring trigger value, offset and priority
 * into line, and refreshes the project tree last. Edits of the trigger value and the offset are
 * checked against the task's present trigger and stored directly, without that pass.
 */
#include "inspector/pages/TaskPage.h"

#include "build/driver/BuildConfig.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "model/iec/Identifier.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "model/services/InspectorHooks.h"
#include "model/services/ProjectTree.h"
#include "model/task/TaskPriority.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <algorithm>

namespace {

// In milliseconds: the lower limit for typed intervals, the value a new non-preemptive Time
// trigger starts with, and the floor that NormaliseNonPreemptive raises to.
constexpr int ShortestNonPreemptiveInterval = 20;

QString FirstFreeInput(const TTask &task)
{
    // Stays empty when no controller owns the task or no input is free; callers then keep the
    // trigger value the task already has.
    QStringList inputs;
    if (TController *controller = ControllerOfTask(task))
        controller->GetFreeInterruptInputs(&task, inputs);
    return inputs.value(0);
}

// The row's caption and kind follow the trigger, but the key is the same in each case, so
// SaveTriggerValue has to look at the trigger again to know what the text means.
void AddTriggerValue(TPropertyCategory &general, const TTask &task)
{
    const QString key = QStringLiteral("triggerValue");
    if (task.TriggerType == TriggerTime) {
        general.Add(TPropertyItemKind::Text, _("Interval (ms)"), task.TriggerValue(), key);
        return;
    }
    if (task.TriggerType != TriggerEvent) {
        general.Add(TPropertyItemKind::Text, _("Trigger Value"), task.TriggerValue(), key).SetReadOnly();
        return;
    }
    // Without a current controller an Event task gets no value row at all, as the choice of row
    // below depends on the controller's build configuration.
    const TController *controller = CurrentController();
    if (!controller)
        return;
    // A preemptive Event task picks from the free interrupt inputs, or sees a read-only value when
    // BuildConfigIsText1 holds. A non-preemptive one can type its input freely.
    const bool preemptive = task.TaskType == ttPreemptive;
    if (preemptive && !BuildConfigIsText1(*controller)) {
        QStringList inputs;
        controller->GetFreeInterruptInputs(&task, inputs);
        general.Add(TPropertyItemKind::List, _("Input"), task.TriggerValue(), key).SetLines(inputs);
        return;
    }
    general.Add(TPropertyItemKind::Text, _("Input"), task.TriggerValue(), key).SetReadOnly(preemptive);
}

// The controller's program folders and task nodes show the task's new
// type and trigger.
void RefreshTreeOf(TTask &task)
{
    TController *controller = ControllerOfTask(task);
    if (!controller)
        return;
    // The owning controller becomes the current one before the tree is refreshed.
    if (controller != CurrentController())
        SetCurrentController(controller);
    if (IProjectTree *tree = ProjectTree())
        tree->RefreshTaskPlaces(controller);
}

void SaveType(TTask &task, TPropertyEdit &edit)
{
    const TTaskType type = TTask::GetTaskTypeByName(edit.Text());
    if (type == ttPreemptive) {
        // TriggerCyclic stands for "no place free" here, since a preemptive task runs on Time or
        // Event. The test comes before any assignment, so a refusal leaves both type and trigger
        // untouched.
        const uint8_t trigger = task.GetFreePreemptiveType();
        if (trigger == TriggerCyclic) {
            edit.Refuse(_("There is no more free preemptive tasks"));
            return;
        }
        task.TriggerType = trigger;
    }
    task.TaskType = type;
    // The task is normalised before the tree is refreshed, so that the tree reads the final
    // trigger and not an intermediate one.
    RefreshTaskNodes(task);
    RefreshTreeOf(task);
}

void SaveTrigger(TTask &task, TPropertyEdit &edit)
{
    const uint8_t trigger = TTask::GetTriggerTypeByName(edit.Text());
    const bool preemptive = task.TaskType == ttPreemptive;
    // Checked before the trigger is stored; a non-preemptive task takes a trigger without asking
    // for a place.
    if (preemptive && !task.IsFreePreemptiveType(trigger)) {
        edit.Refuse(Format(_("There is no availability for a preemptive %s task"), {TriggerTypeToText(trigger)}));
        return;
    }
    task.TriggerType = trigger;
    // The old value belongs to the old trigger, so a new one is set: empty for Cyclic, 1 ms or 20
    // ms for Time, the first free input for Event. With no free input the old text stays.
    if (trigger == TriggerCyclic)
        task.SetTriggerValue(QString());
    else if (trigger == TriggerTime)
        task.SetTriggerValue(QString::number(preemptive ? 1 : ShortestNonPreemptiveInterval));
    else if (const QString input = FirstFreeInput(task); !input.isEmpty())
        task.SetTriggerValue(input);
    RefreshTaskNodes(task);
    RefreshTreeOf(task);
}

void SaveTriggerValue(TTask &task, TPropertyEdit &edit)
{
    const bool preemptive = task.TaskType == ttPreemptive;
    if (task.TriggerType == TriggerTime) {
        // Text that is not a number becomes -1, which lies outside both ranges and is refused like
        // any other bad interval.
        const int interval = TextToIntDef(edit.Text(), -1);
        if (!preemptive && (interval < ShortestNonPreemptiveInterval || interval > 65000)) {
            edit.Refuse(_("Interval for non-preemptive task must be between 20 and 65000 ms"));
            return;
        }
        if (preemptive && (interval < 1 || interval > 19)) {
            edit.Refuse(_("Interval for preemptive task must be between 1 and 19 ms"));
            return;
        }
    } else if (task.TriggerType == TriggerEvent) {
        // The input is judged by the current controller, and the preemptive flag is part of the
        // question. A missing controller refuses the edit too, without a message.
        const TController *controller = CurrentController();
        if (!controller || !controller->ValidInterruptionInput(edit.Text(), preemptive)) {
            edit.RefuseSilently();
            return;
        }
    }
    task.SetTriggerValue(edit.Text());
}

void SaveOffset(TTask &task, TPropertyEdit &edit)
{
    const int offset = TextToIntDef(edit.Text(), -1);
    if (offset < 0) {
        edit.Refuse(_("Invalid time offset"));
        return;
    }
    // An offset equal to the interval passes: with an interval of 100, 100 is stored and 101
    // refused. An interval that cannot be read counts as -10000, so every offset is then too high.
    if (task.TriggerType == TriggerTime && offset > TextToIntDef(task.TriggerValue(), -10000)) {
        edit.Refuse(_("Time offset can't be higher than time interval"));
        return;
    }
    task.TimeOffset = offset;
}

void NormalisePreemptive(TTask &task)
{
    // Cyclic is not a preemptive trigger, so the task moves to a kind that still has a place. If
    // that is Time, it starts at 1 ms with no offset.
    if (task.TriggerType == TriggerCyclic) {
        task.TriggerType = task.GetFreePreemptiveType();
        if (task.TriggerType == TriggerTime) {
            task.SetTriggerValue(QStringLiteral("1"));
            task.TimeOffset = 0;
        }
    } else if (task.TriggerType == TriggerTime) {
        const int interval = TextToIntDef(task.TriggerValue(), 1);
        task.SetTriggerValue(QString::number(interval <= 10 ? interval : 1));
        task.TimeOffset = 0;
    } else if (task.TriggerType == TriggerEvent) {
        if (const QString input = FirstFreeInput(task); !input.isEmpty())
            task.SetTriggerValue(input);
        task.TimeOffset = 0;
    }
}

// Cyclic carries neither value nor offset. A Time interval of 5 left over from a preemptive task
// rises to 20, while 500 stays; an Event task is left as it is.
void NormaliseNonPreemptive(TTask &task)
{
    if (task.TriggerType == TriggerCyclic) {
        task.SetTriggerValue(QString());
        task.TimeOffset = 0;
    } else if (task.TriggerType == TriggerTime) {
        // The shortest interval the page itself accepts, so that what it
        // shows can be typed again.
        const int interval = TextToIntDef(task.TriggerValue(), 1);
        task.SetTriggerValue(QString::number(std::max(interval, ShortestNonPreemptiveInterval)));
    }
}

} // namespace

// Searches every controller's task list for this very object, comparing addresses and not names,
// so equal task names in two controllers cannot be confused.
TController *ControllerOfTask(const TTask &task)
{
    const TProject *project = CurrentProject();
    if (!project)
        return nullptr;
    for (int i = 0; i < project->Controllers().Count(); ++i) {
        TController *controller = project->Controllers().GetItem(i);
        const TTasks &tasks = *controller->Tasks();
        for (int t = 0; t < tasks.Count(); ++t)
            if (tasks.GetItem(t) == &task)
                return controller;
    }
    return nullptr;
}

void BuildTaskProperties(TTask &task, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), task.Name(), QStringLiteral("name"));
    general.Add(TPropertyItemKind::List, _("Type"), TaskTypeToText(task.TaskType), QStringLiteral("type"))
        .SetLines({TaskTypeToText(ttPreemptive), TaskTypeToText(ttNonPreemptive)});
    // The triggers offered depend on the task's type, which is one reason the page has to be
    // rebuilt after the type changes.
    general.Add(TPropertyItemKind::List, _("Trigger"), TriggerTypeToText(task.TriggerType), QStringLiteral("trigger"))
        .SetLines(FillTriggerTypes(task.TaskType));
    AddTriggerValue(general, task);
    general.Add(TPropertyItemKind::Text, _("Priority"), QString::number(task.Priority), QStringLiteral("priority"))
        .SetReadOnly();
    general.Add(TPropertyItemKind::Text, _("Offset (ms)"), QString::number(task.TimeOffset), QStringLiteral("offset"));
    general.Add(TPropertyItemKind::List, _("Enabled"), BoolToText(task.Enabled), QStringLiteral("enabled"))
        .SetLines(FillBoolean());
}

void SaveTaskProperties(TTask &task, TPropertyEdit &edit)
{
    // Even a refused edit counts as a change of the tasks.
    task.SetModified(true);
    if (edit.Is("name")) {
        TProject *project = CurrentProject();
        TController *controller = ControllerOfTask(task);
        // Renaming goes through the project, which needs the owning controller; an unchanged name,
        // or a task without project or controller, is passed over.
        if (edit.Text() != task.Name() && project && controller)
            project->RenameTask(controller, &task, edit.Text());
    } else if (edit.Is("type")) {
        SaveType(task, edit);
    } else if (edit.Is("trigger")) {
        SaveTrigger(task, edit);
    } else if (edit.Is("triggerValue")) {
        SaveTriggerValue(task, edit);
    } else if (edit.Is("offset")) {
        SaveOffset(task, edit);
    } else if (edit.Is("enabled")) {
        task.Enabled = ItemTextIsTrue(edit.Text());
    }
}

void RefreshTaskNodes(TTask &task)
{
    if (task.TaskType == ttPreemptive)
        NormalisePreemptive(task);
    else
        NormaliseNonPreemptive(task);
    // Runs after the normalising, which may still have changed the trigger.
    ApplyStandardPriority(task);
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}
