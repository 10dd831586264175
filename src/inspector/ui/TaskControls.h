#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class TTaskDialogState;

// The controls that describe a new task, as the task dialog and the
// add-program dialog show them: name, type, trigger, its value (an edit,
// an interval timer or an interrupt input) and the offset. They mirror
// themselves into a dialog state and show and hide as it says.
class TTaskControls : public QWidget {
    Q_OBJECT

public:
    TTaskControls(TTaskDialogState &state, QWidget *parent = nullptr);

    QLineEdit *NameEdit() const { return FName; }
    QComboBox *TypeList() const { return FType; }
    QComboBox *TriggerList() const { return FTrigger; }
    QLabel *TriggerValueCaption() const { return FValueCaption; }
    QLineEdit *TriggerValueEdit() const { return FValue; }
    QComboBox *IntervalList() const { return FInterval; }
    QComboBox *InputList() const { return FInput; }
    QLabel *OffsetCaption() const { return FOffsetCaption; }
    QLineEdit *OffsetEdit() const { return FOffset; }

    // Copies what the user typed and picked into the state.
    void ReadEntries();
    // Shows the state's choices and entries (after it changed elsewhere).
    void ShowState();
    // Enables or greys every control and caption.
    void SetActive(bool active);

private:
    void TypeChanged();
    void TriggerChanged();
    void ShowControls();

    TTaskDialogState &FState;
    QLineEdit *FName = nullptr;
    QComboBox *FType = nullptr;
    QComboBox *FTrigger = nullptr;
    QLabel *FValueCaption = nullptr;
    QLineEdit *FValue = nullptr;
    QComboBox *FInterval = nullptr;
    QComboBox *FInput = nullptr;
    QLabel *FOffsetCaption = nullptr;
    QLineEdit *FOffset = nullptr;
};
