#pragma once

#include "shell/ui/ReplaceDialog.h"

class QCheckBox;
class QLineEdit;

// "Contact": turns the contacts of a variable from one style into another,
// as the four choices say, in every POU of the current controller (global)
// or in the POU being edited (local).
class TFrmReplaceContactStyle : public TReplaceDialog {
    Q_OBJECT

public:
    explicit TFrmReplaceContactStyle(QWidget *parent = nullptr);

    QLineEdit *VariableEdit() const { return Edit1; }
    // "Opened to Closed", "Closed to Opened", "Positive to Negative
    // Transition", "Negative To Positive Transition".
    QCheckBox *Choice(int index) const { return FChoices[index]; }

protected:
    QString Replace(const TReplaceScope &scope, TOccurrencesLog &log) override;

private:
    QLineEdit *Edit1 = nullptr;
    QCheckBox *FChoices[4] = {};
};
