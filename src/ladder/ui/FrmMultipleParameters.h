#pragma once

#include "ladder/editing/MultipleParametersDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TAvailableBlock;

// "Multiple Parameters": shows a box's repeated-parameter group and asks
// for the desired number of groups. `Tag` 1 after the modal show means OK
// with a quantity inside the bounds in `Edit1`; any other is refused with
// a message and the dialog stays open.
class TFrmMultipleParameters : public QDialog {
    Q_OBJECT

public:
    explicit TFrmMultipleParameters(QWidget *parent = nullptr);

    const TAvailableBlock *block = nullptr; // the prototype shown
    int Tag = 0;

    QLabel *StaticText1 = nullptr; // function type
    QLabel *StaticText2 = nullptr; // parameter description
    QLabel *StaticText3 = nullptr; // minimum quantity
    QLabel *StaticText4 = nullptr; // maximum quantity
    QLabel *StaticText5 = nullptr; // actual quantity
    QLineEdit *Edit1 = nullptr;    // desired quantity
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Shows the prototype's group, its bounds and its present count, which
    // is also the desired quantity to start from.
    void SetRequest(const TMultipleParametersRequest &request);
    // The desired quantity the last OK accepted.
    int DesiredQuantity() const { return FDesired; }

public Q_SLOTS:
    void OkClick();

private:
    int FDesired = -1;
};
