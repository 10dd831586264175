#pragma once

#include "shell/ui/ReplaceDialog.h"

class QCheckBox;
class QLineEdit;

// "Replace": puts a new variable in place of an actual one, in every POU
// of the current controller and what else names the variable (global), or
// in the POU being edited (local).
class TFrmReplace : public TReplaceDialog {
    Q_OBJECT

public:
    explicit TFrmReplace(QWidget *parent = nullptr);

    QLineEdit *ActualEdit() const { return Edit1; }
    QLineEdit *NewEdit() const { return Edit2; }
    QCheckBox *WholeWord() const { return CheckBox1; }

protected:
    QString Replace(const TReplaceScope &scope, TOccurrencesLog &log) override;

private:
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};
