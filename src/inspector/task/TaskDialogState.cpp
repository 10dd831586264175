/*
 * Models the task dialog as list entries and typed texts, and derives from them which controls
 * show and what trigger value results. SetType and SetTrigger both end in UpdateControls, which
 * rebuilds the visible set and may overwrite the typed trigger value, so texts should be entered
 * after those calls. Chosen collects the settings, and CheckName and CheckSchedule are shared with
 * the program dialog's state.
 */
#include "inspector/task/TaskDialogState.h"

#include "build/driver/BuildConfig.h"
#include "inspector/grid/PropertyEdit.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Identifier.h"
#include "model/task/Tasks.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The trigger list's entries in order: Time, Event, Cyclic.
const uint8_t TriggerKinds[] = {TriggerTime, TriggerEvent, TriggerCyclic};

bool RefuseTask(const QString &message)
{
    Dialogs().ShowMessage(message);
    return false;
}

} // namespace

TTaskDialogState::TTaskDialogState(TController &controller) : FController(controller)
{
    // The free inputs are read once, here; the Input entry is an index into this list for the life
    // of the dialog.
    controller.GetFreeInterruptInputs(FInputs);
}

QStringList TTaskDialogState::TypeLines()
{
    return {_("Non-preemptive"), _("Preemptive")};
}

QStringList TTaskDialogState::TriggerLines() const
{
    QStringList lines = {_("Time"), _("Event")};
    if (FHasCyclic)
        lines << _("Cyclic");
    return lines;
}

QStringList TTaskDialogState::IntervalLines()
{
    QStringList lines;
    // Entry n stands for n + 1 ms, so entry 0 is 1 ms and entry 18 is 19 ms; TriggerValue relies
    // on this offset.
    for (int ms = 1; ms <= 19; ++ms)
        lines << QStringLiteral("%1 ms").arg(ms);
    return lines;
}

void TTaskDialogState::SetType(TTypeChoice type)
{
    FType = type;
    if (type == NonPreemptive)
        FHasCyclic = true;
    else if (type == Preemptive && FHasCyclic) {
        FHasCyclic = false;
        // Cyclic is the last entry, index 2, so removing it leaves the indexes of Time and Event
        // valid and only this choice has to be dropped.
        if (FTrigger == 2)
            FTrigger = -1;
    }
    UpdateControls();
}

void TTaskDialogState::SetTrigger(int entry)
{
    // The bound is the list as it stands now: entry 2 is accepted while Cyclic is listed and
    // becomes -1 once it is gone.
    FTrigger = entry >= 0 && entry < TriggerLines().size() ? entry : -1;
    UpdateControls();
}

uint8_t TTaskDialogState::TriggerKind() const
{
    return FTrigger < 0 ? uint8_t(TriggerCyclic) : TriggerKinds[FTrigger];
}

void TTaskDialogState::UpdateControls()
{
    TTaskDialogControls &c = FControls;
    // Starts from the defaults, with everything hidden, so each case below switches on just what
    // it needs and nothing lingers from the previous trigger.
    c = TTaskDialogControls();
    if (FTrigger < 0)
        return;
    const bool nonPreemptive = FType == NonPreemptive;
    switch (TriggerKind()) {
    case TriggerTime:
        c.TriggerCaption = _("Interval (ms)");
        c.CaptionVisible = true;
        // A preemptive interval is picked from the fixed list, a non-preemptive one is typed
        // together with an offset. The shared edit is emptied because it may still hold an input's
        // name.
        c.IntervalVisible = !nonPreemptive;
        c.EditVisible = c.OffsetVisible = nonPreemptive;
        if (nonPreemptive)
            FEntries.TriggerValue.clear();
        break;
    case TriggerEvent:
        c.TriggerCaption = _("Input");
        c.CaptionVisible = true;
        if (!nonPreemptive && !BuildConfigIsText1(FController)) {
            c.InputVisible = true;
        } else {
            // The edit serves two cases: a non-preemptive task types its input, while a preemptive
            // one under BuildConfigIsText1 sees a fixed input in a disabled edit.
            c.EditVisible = true;
            c.EditEnabled = nonPreemptive;
            FEntries.TriggerValue = nonPreemptive ? QString() : QStringLiteral("%I0.2");
        }
        break;
    default:
        break;
    }
}

QString TTaskDialogState::TriggerValue() const
{
    switch (TriggerKind()) {
    case TriggerTime:
        if (!IsPreemptive())
            return FEntries.TriggerValue;
        // Entry 4 gives "5"; with no entry picked the value is empty.
        return FEntries.Interval >= 0 ? QString::number(FEntries.Interval + 1) : QString();
    case TriggerEvent:
        // This condition mirrors the one in UpdateControls, so the value comes from the control
        // that is showing. An Input of -1 yields an empty string.
        return IsPreemptive() && !BuildConfigIsText1(FController) ? FInputs.value(FEntries.Input)
                                                                  : FEntries.TriggerValue;
    default:
        return QString();
    }
}

int TTaskDialogState::TriggerEntry(uint8_t kind) const
{
    // Looks only at the listed entries, so Cyclic is not found while the type is Preemptive,
    // although TriggerKinds still holds it.
    const int listed = int(TriggerLines().size());
    for (int entry = 0; entry < listed; ++entry)
        if (TriggerKinds[entry] == kind)
            return entry;
    return -1;
}

TTaskDialogResult TTaskDialogState::Chosen() const
{
    TTaskDialogResult r;
    r.Name = FEntries.Name;
    r.TaskType = IsPreemptive() ? ttPreemptive : ttNonPreemptive;
    r.TriggerType = TriggerKind();
    r.TriggerValue = TriggerValue();
    return r;
}

bool TTaskDialogState::CheckName() const
{
    const QString &name = FEntries.Name;
    if (FController.Tasks()->GetTask(name))
        return RefuseTask(Format(_("Task name %s already exists"), {name}));
    if (!IsValidIdentifier(name))
        return RefuseTask(Format(_("Task name %s is not valid"), {name}));
    return true;
}

bool TTaskDialogState::CheckSchedule(TTaskDialogResult &result) const
{
    if (!IsPreemptive() && result.TriggerType == TriggerTime) {
        // An empty or unreadable text becomes -1 and fails the range test. With an interval of 100
        // the offset may run from 0 to 99; an empty offset edit is refused as well.
        const int interval = TextToIntDef(FEntries.TriggerValue, -1);
        if (interval < 20 || interval > 65000)
            return RefuseTask(_("Time interval must be a value between 20 and 65000 ms"));
        result.TaskOffset = TextToIntDef(FEntries.Offset, -1);
        if (result.TaskOffset < 0 || result.TaskOffset >= interval)
            return RefuseTask(_("Offset must be a value between 0 and interval"));
    }
    // Applies to both task types: the input must be the name of a variable in the controller's
    // global data block, so an empty value from an unpicked list entry is normally stopped here.
    if (result.TriggerType == TriggerEvent && !FController.GlobalDB()->FindVariable(result.TriggerValue))
        return RefuseTask(_("Input value does not exist"));
    return true;
}

bool TTaskDialogState::Ok(TTaskDialogResult &result) const
{
    if (!CheckName())
        return false;
    // Settings are gathered in a local result and handed over at the end, so `result` keeps its
    // old content when a check fails.
    TTaskDialogResult r = Chosen();
    if (IsPreemptive() && r.TriggerType == TriggerTime && FEntries.Interval < 0)
        return RefuseTask(_("Select an interval timer for the task"));
    if (!CheckSchedule(r))
        return false;
    // FTrigger is -1 when nothing was picked, which counts as Cyclic; the fallback text names it
    // in the message.
    if (IsPreemptive() && !FController.Tasks()->IsFreePreemptiveType(r.TriggerType))
        return RefuseTask(Format(_("There is no more free preemptive %s tasks available."),
                                 {TriggerLines().value(FTrigger, _("Cyclic"))}));
    result = r;
    return true;
}
