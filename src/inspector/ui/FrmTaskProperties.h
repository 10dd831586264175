#pragma once

#include "inspector/task/TaskDialogState.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal dialog "Task Properties" that collects a new task's name,
// type, trigger and its value. Its controls show and hide by type and
// trigger; OK checks the entries and stays open after a refusal.
class TFrmTaskProperties : public QDialog {
    Q_OBJECT

public:
    explicit TFrmTaskProperties(TController &controller, QWidget *parent = nullptr);

    const TTaskDialogState &State() const { return FState; }
    const TTaskDialogResult &Result() const { return FResult; }

    QLineEdit *NameEdit() const { return FName; }
    QComboBox *TypeList() const { return FType; }
    QComboBox *TriggerList() const { return FTrigger; }
    QLabel *TriggerValueCaption() const { return FValueCaption; }
    QLineEdit *TriggerValueEdit() const { return FValue; }
    QComboBox *IntervalList() const { return FInterval; }
    QComboBox *InputList() const { return FInput; }
    QLabel *OffsetCaption() const { return FOffsetCaption; }
    QLineEdit *OffsetEdit() const { return FOffset; }
    QPushButton *OkButton() const { return FOk; }

    // OK: the checks; the dialog closes with the result on success.
    void Ok();

private:
    void TypeChanged();
    void TriggerChanged();
    void ShowControls();
    void ReadEntries();

    TTaskDialogState FState;
    TTaskDialogResult FResult;
    QLineEdit *FName = nullptr;
    QComboBox *FType = nullptr;
    QComboBox *FTrigger = nullptr;
    QLabel *FValueCaption = nullptr;
    QLineEdit *FValue = nullptr;
    QComboBox *FInterval = nullptr;
    QComboBox *FInput = nullptr;
    QLabel *FOffsetCaption = nullptr;
    QLineEdit *FOffset = nullptr;
    QPushButton *FOk = nullptr;
};

// The model's task dialog shown with widgets (modal through the dialogs
// service).
class TWidgetTaskDialog : public ITaskDialog {
public:
    explicit TWidgetTaskDialog(QWidget *parent = nullptr) : FParent(parent) {}
    bool Execute(TController *controller, TTaskDialogResult &result) override;

private:
    QWidget *FParent;
};
