/*
 * Offers four style changes for the contacts of one variable and turns the ticked ones into a
 * TContactStyleSwaps for ReplaceContactStyleRequest.
 */
#include "shell/ui/FrmReplaceContactStyle.h"

#include "platform/Translate.h"
#include "shell/search/ReplaceRequests.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

TFrmReplaceContactStyle::TFrmReplaceContactStyle(QWidget *parent)
    : TReplaceDialog(QStringLiteral("FrmReplaceContactStyle"), _("Contact"), parent)
{
    Edit1 = new QLineEdit(this);
    auto *styles = new QGroupBox(_("Which styles to replace"), this);
    auto *column = new QVBoxLayout(styles);
    // The order here is tied to the indices read in Replace and to Choice(), so a new order must
    // be made in all of them. N_ marks the texts and _ translates them in the loop.
    const char *captions[] = {N_("Opened to Closed"), N_("Closed to Opened"), N_("Positive to Negative Transition"),
                              N_("Negative To Positive Transition")};
    for (int i = 0; i < 4; ++i) {
        FChoices[i] = new QCheckBox(_(captions[i]), styles);
        // The names run from CheckBox2 for index 0 to CheckBox5 for index 3.
        FChoices[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 2));
        FChoices[i]->setChecked(true);
        column->addWidget(FChoices[i]);
    }
    auto *entries = new QFormLayout;
    entries->addRow(_("Variable"), Edit1);
    entries->addRow(styles);
    Arrange(entries);
}

QString TFrmReplaceContactStyle::Replace(const TReplaceScope &scope, TOccurrencesLog &log)
{
    TContactStyleSwaps swaps;
    swaps.OpenToClosed = FChoices[0]->isChecked();
    swaps.ClosedToOpen = FChoices[1]->isChecked();
    swaps.PositiveToNegative = FChoices[2]->isChecked();
    swaps.NegativeToPositive = FChoices[3]->isChecked();
    return ReplaceContactStyleRequest(scope, Edit1->text(), swaps, log);
}
