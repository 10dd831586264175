#include "inspector/task/TaskDialogState.h"

#include "inspector/grid/PropertyEdit.h"
#include "model/controller/Controller.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Identifier.h"
#include "model/task/Tasks.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

namespace {

// The trigger list's entries in order: Time, Event, Cyclic.
const uint8_t TriggerKinds[] = {TriggerTime, TriggerEvent, TriggerCyclic};

bool Refuse(const QString &message)
{
    Dialogs().ShowMessage(message);
    return false;
}

} // namespace

TTaskDialogState::TTaskDialogState(TController &controller) : FController(controller)
{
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
    for (int ms = 1; ms <= 19; ++ms)
        lines << QStringLiteral("%1 ms").arg(ms);
    return lines;
}

bool TTaskDialogState::BuildConfigIsOne() const
{
    return FController.GetFamilyProperty(QStringLiteral("build_config"), QStringLiteral("1")) == QLatin1String("1");
}

void TTaskDialogState::SetType(TTypeChoice type)
{
    FType = type;
    if (type == NonPreemptive)
        FHasCyclic = true;
    else if (type == Preemptive && FHasCyclic) {
        FHasCyclic = false;
        if (FTrigger == 2)
            FTrigger = -1;
    }
    UpdateControls();
}

void TTaskDialogState::SetTrigger(int entry)
{
    FTrigger = entry >= 0 && entry < TriggerLines().size() ? entry : -1;
    UpdateControls();
}

uint8_t TTaskDialogState::TriggerKind() const
{
    return FTrigger < 0 ? TriggerCyclic : TriggerKinds[FTrigger];
}

void TTaskDialogState::UpdateControls()
{
    CaptionVisible = EditVisible = IntervalVisible = InputVisible = OffsetVisible = false;
    EditEnabled = true;
    if (FTrigger < 0)
        return;
    const bool nonPreemptive = FType == NonPreemptive;
    switch (TriggerKind()) {
    case TriggerTime:
        TriggerCaption = _("Interval (ms)");
        CaptionVisible = true;
        IntervalVisible = !nonPreemptive;
        EditVisible = OffsetVisible = nonPreemptive;
        if (nonPreemptive)
            TriggerValueText.clear();
        break;
    case TriggerEvent:
        TriggerCaption = _("Input");
        CaptionVisible = true;
        if (!nonPreemptive && !BuildConfigIsOne()) {
            InputVisible = true;
        } else {
            EditVisible = true;
            EditEnabled = nonPreemptive;
            TriggerValueText = nonPreemptive ? QString() : QStringLiteral("%I0.2");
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
        return IsPreemptive() ? (Interval >= 0 ? QString::number(Interval + 1) : QString()) : TriggerValueText;
    case TriggerEvent:
        return IsPreemptive() && !BuildConfigIsOne() ? FInputs.value(Input) : TriggerValueText;
    default:
        return QString();
    }
}

bool TTaskDialogState::Ok(TTaskDialogResult &result) const
{
    if (FController.Tasks()->GetTask(Name))
        return Refuse(Format(_("Task name %s already exists"), {Name}));
    if (!IsValidIdentifier(Name))
        return Refuse(Format(_("Task name %s is not valid"), {Name}));
    TTaskDialogResult r;
    r.Name = Name;
    r.TaskType = IsPreemptive() ? ttPreemptive : ttNonPreemptive;
    r.TriggerType = TriggerKind();
    r.TriggerValue = TriggerValue();
    if (!IsPreemptive() && r.TriggerType == TriggerTime) {
        const int interval = TextToIntDef(TriggerValueText, -1);
        if (interval < 20 || interval > 65000)
            return Refuse(_("Time interval must be a value between 20 and 65000 ms"));
        r.TaskOffset = TextToIntDef(OffsetText, -1);
        if (r.TaskOffset < 0 || r.TaskOffset >= interval)
            return Refuse(_("Offset must be a value between 0 and interval"));
    }
    if (IsPreemptive() && r.TriggerType == TriggerTime && Interval < 0)
        return Refuse(_("Select an interval timer for the task"));
    if (r.TriggerType == TriggerEvent && !FController.GlobalDB()->FindVariable(r.TriggerValue))
        return Refuse(_("Input value does not exist"));
    if (IsPreemptive() && !FController.Tasks()->IsFreePreemptiveType(r.TriggerType))
        return Refuse(Format(_("There is no more free preemptive %s tasks available."),
                             {TriggerLines().value(FTrigger, _("Cyclic"))}));
    result = r;
    return true;
}
