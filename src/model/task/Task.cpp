/*
 * Keeps a task's name, its ordered program list and the rules for which preemptive trigger it may
 * take. Changes to the program list are reported to the owning TTasks, which drops its POU lookup
 * and marks the project unsaved. The trigger questions also go through the owner, because they
 * depend on the other tasks and on the controller's build configuration.
 */
#include "model/task/Task.h"

#include "model/pou/ControllerHost.h"
#include "model/services/NameChecks.h"
#include "model/task/Tasks.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <algorithm>

void TTask::SetName(const QString &name)
{
    // Both checks come before the assignment, so a refused name leaves the old one in place. The
    // task skips itself, so setting its present name again passes.
    if (HasInvalidNameChars(name))
        throw K7Exception(_("Invalid name"));
    for (int i = 0; i < FOwner->Count(); ++i) {
        const TTask *other = FOwner->GetItem(i);
        if (other != this && other->Name() == name)
            throw K7Exception(_("Name already exists"));
    }
    FName = name;
}

void TTask::SetModified(bool)
{
    FOwner->SetModified(true);
}

void TTask::AddProgram(TPOU *pou)
{
    FPrograms.push_back(pou);
    SetModified(true);
}

void TTask::InsertProgram(int index, TPOU *pou)
{
    const int count = int(FPrograms.size());
    // With 3 programs, index -1 or 7 becomes 3, which is the end.
    FPrograms.insert(FPrograms.begin() + (index < 0 || index > count ? count : index), pou);
    SetModified(true);
}

bool TTask::HasProgram(const TPOU *pou) const
{
    return std::find(FPrograms.begin(), FPrograms.end(), pou) != FPrograms.end();
}

void TTask::RemoveProgram(const TPOU *pou)
{
    const auto it = std::find(FPrograms.begin(), FPrograms.end(), pou);
    if (it == FPrograms.end())
        return;
    FPrograms.erase(it);
    SetModified(true);
}

void TTask::MoveProgram(int from, int to)
{
    const int count = int(FPrograms.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The target is the position after the removal: moving 0 to 2 in A, B, C leaves B, C and then
    // gives B, C, A.
    TPOU *pou = FPrograms[size_t(from)];
    FPrograms.erase(FPrograms.begin() + from);
    FPrograms.insert(FPrograms.begin() + to, pou);
    SetModified(true);
}

TTaskType TTask::GetTaskTypeByName(const QString &text)
{
    // A text that matches no type counts as non-preemptive here, not as ttUnknown.
    return TextToTaskType(text, ttNonPreemptive);
}

uint8_t TTask::GetTriggerTypeByName(const QString &text)
{
    return TextToTriggerType(text);
}

bool TTask::OtherPreemptive(uint8_t trigger) const
{
    return FOwner->FindPreemptive(trigger, this) != nullptr;
}

bool TTask::HasFreeInterruptInput() const
{
    QStringList inputs;
    FOwner->Parent()->GetFreeInterruptInputs(this, inputs);
    return !inputs.isEmpty();
}

bool TTask::IsFreePreemptiveType(uint8_t trigger) const
{
    switch (trigger) {
    case TriggerTime:
        return !OtherPreemptive(TriggerTime);
    case TriggerEvent:
        // Configuration "1" has room for one preemptive event task; elsewhere the free interrupt
        // inputs decide.
        if (FOwner->BuildConfig() == QLatin1String("1"))
            return !OtherPreemptive(TriggerEvent);
        return HasFreeInterruptInput();
    default:
        return true;
    }
}

uint8_t TTask::GetFreePreemptiveType() const
{
    // Time is tried before event. TriggerCyclic, which is 0, is the answer for none free.
    if (!OtherPreemptive(TriggerTime))
        return TriggerTime;
    if (FOwner->BuildConfig() == QLatin1String("1"))
        return OtherPreemptive(TriggerEvent) ? TriggerCyclic : TriggerEvent;
    return HasFreeInterruptInput() ? TriggerEvent : TriggerCyclic;
}
