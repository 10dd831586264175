#pragma once

#include <QString>
#include <cstdint>

// How a task is scheduled; documents store 0, 1, 2.
enum TTaskType { ttPreemptive, ttNonPreemptive, ttUnknown };

// How a task is started; documents store the number.
enum : uint8_t { TriggerCyclic = 0, TriggerTime = 1, TriggerEvent = 2 };

// The texts of a task type and of a trigger (translated) and back. An
// unknown task type shows as "Unknown"; a text of none reads as `other`.
QString TaskTypeToText(TTaskType type);
TTaskType TextToTaskType(const QString &text, TTaskType other = ttUnknown);
QString TriggerTypeToText(int triggerType);
uint8_t TextToTriggerType(const QString &text, uint8_t other = TriggerCyclic);
