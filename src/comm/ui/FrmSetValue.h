#pragma once

#include <QDialog>

class IControllerHost;
class QComboBox;
class QLineEdit;
class TWatchList;
class TWatchVariable;

// "Set Value" of the watch window: a new value for a watched variable
// (TRUE or FALSE from a list for a BOOL), queued for writing on OK.
class TFrmSetValue : public QDialog {
    Q_OBJECT

public:
    TFrmSetValue(TWatchList &list, IControllerHost *controller, const TWatchVariable *variable,
                 QWidget *parent = nullptr);

    QLineEdit *ValueEdit() const { return FEdit; }
    QComboBox *BoolList() const { return FBool; }

public Q_SLOTS:
    void accept() override;

private:
    TWatchList &FList;
    IControllerHost *FController;
    const TWatchVariable *FVariable;
    QLineEdit *FEdit = nullptr;
    QComboBox *FBool = nullptr;
};
