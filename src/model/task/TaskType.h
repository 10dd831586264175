#pragma once

#include <QString>

// How a task is scheduled; documents store 0, 1, 2.
enum TTaskType { ttPreemptive, ttNonPreemptive, ttUnknown };

// The inspector's texts of a task type (translated) and back; an unknown
// text reads as ttUnknown.
QString TaskTypeToText(TTaskType type);
TTaskType TextToTaskType(const QString &text);
