#pragma once

#include "project/controller/TaskDialog.h"

#include <QString>
#include <QStringList>

class TController;

// What the user typed and picked in the dialog; -1 for no entry picked.
struct TTaskDialogEntries {
    QString Name;
    QString TriggerValue; // the trigger-value edit
    QString Offset;       // the offset edit
    int Interval = -1;    // entry of the interval list
    int Input = -1;       // entry of the input list
};

// Which of the dialog's controls show, and the trigger value's caption.
struct TTaskDialogControls {
    QString TriggerCaption;
    bool CaptionVisible = false;
    bool EditVisible = false;
    bool EditEnabled = true;
    bool IntervalVisible = false;
    bool InputVisible = false;
    bool OffsetVisible = false;
};

// The "Task Properties" dialog without its widgets: what the user chose,
// which controls show, and the checks of OK. The dialog mirrors its
// controls into it and shows what it says.
class TTaskDialogState {
public:
    // The type list's entries, in order.
    enum TTypeChoice { NoType = -1, NonPreemptive = 0, Preemptive = 1 };

    explicit TTaskDialogState(TController &controller);

    TController &Controller() const { return FController; }

    // The entries of the lists.
    static QStringList TypeLines();
    QStringList TriggerLines() const;
    static QStringList IntervalLines();
    const QStringList &InputLines() const { return FInputs; }

    TTaskDialogEntries &Entries() { return FEntries; }
    const TTaskDialogEntries &Entries() const { return FEntries; }
    const TTaskDialogControls &Controls() const { return FControls; }

    TTypeChoice Type() const { return FType; }
    // Cyclic comes back with "Non-preemptive" and goes with "Preemptive";
    // a trigger choice that goes becomes none.
    void SetType(TTypeChoice type);
    // The entry of the trigger list; -1 for none.
    int Trigger() const { return FTrigger; }
    // Updates the controls for the trigger (the edit may be reset).
    void SetTrigger(int entry);
    // The trigger kind of the chosen entry (Cyclic for none).
    uint8_t TriggerKind() const;
    // The trigger list's entry of a trigger kind; -1 when it is not listed.
    int TriggerEntry(uint8_t kind) const;
    // Any type but Non-preemptive (none chosen counts as preemptive).
    bool IsPreemptive() const { return FType != NonPreemptive; }
    // The trigger's value as the chosen controls give it.
    QString TriggerValue() const;
    // The task's name, type and trigger as chosen (no offset).
    TTaskDialogResult Chosen() const;

    // The name's checks: not taken by a task, a valid identifier. False
    // after the message.
    bool CheckName() const;
    // A non-preemptive Time task's interval and offset (the offset goes
    // into the result), an Event task's input. False after the message.
    bool CheckSchedule(TTaskDialogResult &result) const;

    // The checks of OK, in order; false after the message, the entries
    // kept. On success the result holds the new task's settings.
    bool Ok(TTaskDialogResult &result) const;

private:
    void UpdateControls();

    TController &FController;
    TTaskDialogEntries FEntries;
    TTaskDialogControls FControls;
    QStringList FInputs;
    TTypeChoice FType = NoType;
    int FTrigger = -1;
    bool FHasCyclic = true;
};
