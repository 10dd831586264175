#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class TController;
class TIECReference;
class TProject;

// "Add Variable" of the watch window: controller, data block ("Global"),
// variable and repeat count; stays open after each addition.
class TFrmAddWatchVariable : public QDialog {
    Q_OBJECT

public:
    TFrmAddWatchVariable(TProject &project, TController *selected, QWidget *parent = nullptr);

    // Called for every valid addition (the watch window's AddTagInformed).
    std::function<void(TController *, const TIECReference *, int count, const QString &text)> OnAddNewTag;

    QComboBox *ControllerList() const { return FControllers; }
    QComboBox *DataBlockList() const { return FDataBlocks; }
    QLineEdit *VariableEdit() const { return FVariable; }
    QLineEdit *CountEdit() const { return FCount; }

    // Checks the fields in the dialog's order; the message of the first
    // fault, empty when the variable was added.
    QString Add();

private:
    void ControllerChosen();

    TProject &FProject;
    QComboBox *FControllers;
    QComboBox *FDataBlocks;
    QLineEdit *FVariable;
    QLineEdit *FCount;
};
