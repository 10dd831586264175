#pragma once

#include "model/task/TaskType.h"

#include <QString>
#include <cstdint>
#include <vector>

class TPOU;
class TTasks;

// A task of a controller: its scheduling, its trigger and the programs it
// runs, in order (the POUs are the application's).
class TTask {
public:
    explicit TTask(TTasks *owner) : FOwner(owner) {}

    const QString &Name() const { return FName; }
    // Refuses invalid characters and the exact name of another task.
    void SetName(const QString &name);
    const QString &TriggerValue() const { return FTriggerValue; }
    void SetTriggerValue(const QString &value) { FTriggerValue = value; }
    // Whatever the value, marks the tasks modified and the project unsaved.
    void SetModified(bool value);

    int TimeOffset = 0;
    int Priority = 50;
    bool Enabled = true;
    TTaskType TaskType = ttPreemptive;
    uint8_t TriggerType = TriggerCyclic;

    const std::vector<TPOU *> &Programs() const { return FPrograms; }
    void AddProgram(TPOU *pou);
    // Before the program at that position; at the end past the last one.
    void InsertProgram(int index, TPOU *pou);
    bool HasProgram(const TPOU *pou) const;
    void RemoveProgram(const TPOU *pou);
    void MoveProgram(int from, int to);

    static TTaskType GetTaskTypeByName(const QString &text);
    void SetTaskTypeByName(const QString &text) { TaskType = GetTaskTypeByName(text); }
    static uint8_t GetTriggerTypeByName(const QString &text);
    void SetTriggerTypeByName(const QString &text) { TriggerType = GetTriggerTypeByName(text); }

    // Whether this task may take that trigger as a preemptive task.
    bool IsFreePreemptiveType(uint8_t trigger) const;
    // The trigger a task that just became preemptive gets; 0 when no
    // preemptive trigger is free.
    uint8_t GetFreePreemptiveType() const;

private:
    bool OtherPreemptive(uint8_t trigger) const;
    bool HasFreeInterruptInput() const;

    TTasks *FOwner;
    QString FName;
    std::vector<TPOU *> FPrograms;
    QString FTriggerValue;
};
