#pragma once

#include "inspector/task/TaskDialogState.h"
#include "inspector/ui/TaskControls.h"

#include <QDialog>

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

    QLineEdit *NameEdit() const { return FControls->NameEdit(); }
    QComboBox *TypeList() const { return FControls->TypeList(); }
    QComboBox *TriggerList() const { return FControls->TriggerList(); }
    QLabel *TriggerValueCaption() const { return FControls->TriggerValueCaption(); }
    QLineEdit *TriggerValueEdit() const { return FControls->TriggerValueEdit(); }
    QComboBox *IntervalList() const { return FControls->IntervalList(); }
    QComboBox *InputList() const { return FControls->InputList(); }
    QLabel *OffsetCaption() const { return FControls->OffsetCaption(); }
    QLineEdit *OffsetEdit() const { return FControls->OffsetEdit(); }
    QPushButton *OkButton() const { return FOk; }

    // OK: the checks; the dialog closes with the result on success.
    void Ok();

private:
    TTaskDialogState FState;
    TTaskDialogResult FResult;
    TTaskControls *FControls = nullptr;
    QPushButton *FOk = nullptr;
};

// The model's task dialog shown with widgets (modal through the dialogs
// service).
class TWidgetTaskDialog : public ITaskDialog {
public:
    // Installed as the model's task dialog for its lifetime.
    explicit TWidgetTaskDialog(QWidget *parent = nullptr);
    ~TWidgetTaskDialog() override;
    TWidgetTaskDialog(const TWidgetTaskDialog &) = delete;
    TWidgetTaskDialog &operator=(const TWidgetTaskDialog &) = delete;
    bool Execute(TController *controller, TTaskDialogResult &result) override;

private:
    QWidget *FParent;
};
