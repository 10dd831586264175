#pragma once

#include "inspector/task/ProgramDialogState.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TTaskControls;

// "Program Properties": a new program's name and language, and its task:
// a new one described here, an existing one, or none. OK checks the
// choices and stays open after a refusal; the project creates the program.
class TFrmAddPou : public QDialog {
    Q_OBJECT

public:
    TFrmAddPou(TController &controller, const TProgramDialogData &preset, QWidget *parent = nullptr);

    const TProgramDialogData &Data() const { return FData; }

    QLineEdit *NameEdit() const { return Edit1; }
    QGroupBox *Languages() const { return RadioGroup1; }
    QRadioButton *NewTaskButton() const { return RadioButton1; }
    QRadioButton *ExistingTaskButton() const { return RadioButton2; }
    QRadioButton *NoTaskButton() const { return RadioButton3; }
    TTaskControls &Task() const { return *FTask; }
    QComboBox *ExistingTasks() const { return ComboBox1; }
    QPushButton *OkButton() const { return Button1; }

    // OK: the checks; the dialog closes with the choices on success.
    void Ok();

private:
    QGroupBox *BuildLanguages();
    QGroupBox *BuildTaskChoice();
    void ChoiceChanged();

    TProgramDialogState FState;
    TProgramDialogData FData;
    QLineEdit *Edit1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    TTaskControls *FTask = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button1 = nullptr;
};

// The project's add-program question shown with widgets (modal through the
// dialogs service); installed for the object's lifetime.
class TWidgetProgramDialog : public IProgramDialog {
public:
    explicit TWidgetProgramDialog(QWidget *parent = nullptr);
    ~TWidgetProgramDialog() override;
    TWidgetProgramDialog(const TWidgetProgramDialog &) = delete;
    TWidgetProgramDialog &operator=(const TWidgetProgramDialog &) = delete;

    bool Execute(TController *controller, TProgramDialogData &data) override;

private:
    QWidget *FParent;
};
