#include "model/task/TaskType.h"

#include "platform/Translate.h"

QString TaskTypeToText(TTaskType type)
{
    switch (type) {
    case ttPreemptive:
        return _("Preemptive");
    case ttNonPreemptive:
        return _("Non Preemptive");
    default:
        return _("Unknown");
    }
}

TTaskType TextToTaskType(const QString &text)
{
    if (text == _("Preemptive"))
        return ttPreemptive;
    if (text == _("Non Preemptive"))
        return ttNonPreemptive;
    return ttUnknown;
}
