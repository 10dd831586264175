/*
 * Carries the common flow of the replace dialogs: a click gathers the scope, hands it with the log
 * to the derived class's Replace, and shows either the refusal or the log. The constructor creates
 * the tree and buttons but no layout. Arrange must follow, as it also creates the scope buttons
 * that SetGlobalScope and ReplaceClick use.
 */
#include "shell/ui/ReplaceDialog.h"

#include "model/services/CurrentController.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "shell/search/ReplaceRequests.h"
#include "shell/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TReplaceDialog::TReplaceDialog(const QString &name, const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button1 = new QPushButton(_("Replace"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(_("Close"), this);
    connect(Button1, &QPushButton::clicked, this, &TReplaceDialog::ReplaceClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TReplaceDialog::Arrange(QLayout *entries)
{
    auto *column = new QVBoxLayout(this);
    column->addLayout(entries);
    // RadioGroup1 is filled in through the reference parameter; the order of the texts fixes the
    // ids, 0 for global and 1 for local.
    column->addWidget(NewRadioGroup(this, _("Scope"),
                                    {_("Global (all occurences of actual global variable)"),
                                     _("Local (just occurences of actual local variable in focused POU)")},
                                    1, RadioGroup1));
    auto *label = new QLabel(_("Occurences Log"), this);
    label->setBuddy(TreeView1);
    column->addWidget(label);
    // The stretch of 1 gives the log the spare height when the dialog grows.
    column->addWidget(TreeView1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);
    resize(440, 480);
}

void TReplaceDialog::SetGlobalScope(bool global)
{
    // RadioGroup1 is null until Arrange has run, so this must not be called earlier.
    RadioGroup1->button(global ? 0 : 1)->setChecked(true);
}

void TReplaceDialog::ClearLog()
{
    // The tree is only a copy of the log, so both are emptied; otherwise the next ShowLog would
    // bring the old entries back.
    FLog.Clear();
    TreeView1->clear();
}

void TReplaceDialog::ReplaceClick()
{
    // Gathered anew at each click, since the dialog stays open between replacements.
    TReplaceScope scope;
    scope.Project = CurrentProject();
    scope.Controller = CurrentController();
    scope.ActivePou = ActivePou ? ActivePou() : nullptr;
    scope.Global = RadioGroup1->checkedId() == 0;
    QString refusal;
    {
        // The inner block ends the busy cursor before a message or the log is shown.
        const TBusyCursor busy;
        refusal = Replace(scope, FLog);
    }
    if (!refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        // Leaves before ShowLog, so after a refusal the tree keeps what it showed.
        return;
    }
    ShowLog();
}

void TReplaceDialog::ShowLog()
{
    // Rebuilt from the whole log each time, so entries still in it are not listed twice. The items
    // belong to the tree through their parent, and clear deletes them.
    TreeView1->clear();
    for (const TOccurrencesLog::TPouEntry &entry : FLog.Entries()) {
        auto *pou = new QTreeWidgetItem(TreeView1, {entry.Pou});
        for (const QString &line : entry.Lines)
            new QTreeWidgetItem(pou, {line});
    }
    TreeView1->expandAll();
}
