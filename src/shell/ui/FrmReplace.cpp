/*
 * Supplies the entries for replacing a variable and passes them, just as typed, to
 * ReplaceVariableRequest; the base dialog provides the scope and the log.
 */
#include "shell/ui/FrmReplace.h"

#include "platform/Translate.h"
#include "shell/search/ReplaceRequests.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TFrmReplace::TFrmReplace(QWidget *parent) : TReplaceDialog(QStringLiteral("FrmReplace"), _("Replace"), parent)
{
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(_("Match the whole word"), this);
    // Whole-word matching is the starting choice; the user must untick it to match parts of names.
    CheckBox1->setChecked(true);
    auto *entries = new QFormLayout;
    entries->addRow(_("Actual Variable"), Edit1);
    entries->addRow(_("New Variable"), Edit2);
    entries->addRow(CheckBox1);
    Arrange(entries);
}

QString TFrmReplace::Replace(const TReplaceScope &scope, TOccurrencesLog &log)
{
    return ReplaceVariableRequest(scope, Edit1->text(), Edit2->text(), CheckBox1->isChecked(), log);
}
