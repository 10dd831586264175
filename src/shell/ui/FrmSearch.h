#pragma once

#include "model/pou/PouSearch.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Search": looks for a variable, block, instance, output, jump, call or
// address in the project's ladder POUs. OK runs the project search and
// closes the dialog when it found something; a refusal or a search that
// found nothing leaves it open.
class TFrmSearch : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSearch(QWidget *parent = nullptr);

    QLineEdit *TextEdit() const { return Edit1; }
    TWhatToFind WhatToFind() const;
    void SetWhatToFind(TWhatToFind what);
    // "Where To Find": 0 all files, 1 opened files, 2 the current file.
    void SetWhereToFind(int where);
    // "In Controllers": every controller or the selected one.
    void SetAllControllers(bool all);
    QCheckBox *WholeWord() const { return CheckBox1; }
    void OkClick();

private:
    QLineEdit *Edit1 = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QButtonGroup *RadioGroup2 = nullptr;
    QButtonGroup *RadioGroup3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *FOk = nullptr;
};
