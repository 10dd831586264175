/*
 * Turns task types and triggers into display texts and back, with one table serving both
 * directions of each. ttUnknown has no row, so it shows the fallback text.
 */
#include "model/task/TaskType.h"

#include "model/services/EnumTexts.h"

namespace {

const TEnumText<TTaskType> TaskTypeTexts[] = {{ttPreemptive, N_("Preemptive")},
                                              {ttNonPreemptive, N_("Non Preemptive")}};
const TEnumText<uint8_t> TriggerTexts[] = {
    {TriggerCyclic, N_("Cyclic")}, {TriggerTime, N_("Time")}, {TriggerEvent, N_("Event")}};

} // namespace

QString TaskTypeToText(TTaskType type)
{
    return EnumToText(TaskTypeTexts, type, _("Unknown"));
}

TTaskType TextToTaskType(const QString &text, TTaskType other)
{
    return TextToEnum(TaskTypeTexts, text, other);
}

QString TriggerTypeToText(int triggerType)
{
    // A number without a row, such as the 255 TTasks reads for an out-of-range trigger, shows as
    // "Unknown".
    return EnumToText(TriggerTexts, triggerType, _("Unknown"));
}

uint8_t TextToTriggerType(const QString &text, uint8_t other)
{
    return TextToEnum(TriggerTexts, text, other);
}
