/*
 * Builds the search dialog and turns its controls into one call of the project's search. The three
 * radio groups are read by button id, so the order of the captions carries the meaning of each
 * choice. On OK the text first goes through a check that either refuses it with a message or
 * yields the text to search for, and that text goes to the project. Without a current project OK
 * does nothing and the dialog stays open.
 */
#include "shell/ui/FrmSearch.h"

#include "model/services/CurrentController.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/search/SearchInput.h"
#include "shell/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmSearch::TFrmSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowTitle(_("Search"));
    Edit1 = new QLineEdit(this);
    auto *label = new QLabel(_("To Find"), this);
    label->setBuddy(Edit1);
    // The checked id is cast straight to TWhatToFind, so these captions must stay in the order of
    // that enumeration's values.
    QGroupBox *what = NewRadioGroup(this, _("What To Find"),
                                    {_("Variable"), _("Block (name)"), _("Block (instance)"), _("Output"), _("Jump"),
                                     _("Call"), _("Physical Address"), _("Modbus Address")},
                                    2, RadioGroup1);
    QGroupBox *where =
        NewRadioGroup(this, _("Where To Find"),
                      {_("All files in project"), _("All opened files"), _("Current file only")}, 1, RadioGroup2);
    QGroupBox *controllers = NewRadioGroup(this, _("In Controllers"), {_("All"), _("Selected")}, 2, RadioGroup3);
    // Button 1 is "Selected": a new dialog searches one controller until the user or
    // SetAllControllers says otherwise.
    RadioGroup3->button(1)->setChecked(true);
    CheckBox1 = new QCheckBox(_("Whole words only"), this);
    CheckBox1->setChecked(true);
    FOk = new QPushButton(_("OK"), this);
    FOk->setDefault(true);
    auto *cancel = new QPushButton(_("Cancel"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(Edit1, 1, 0, 1, 2);
    grid->addWidget(what, 2, 0, 1, 2);
    grid->addWidget(where, 3, 0);
    grid->addWidget(controllers, 3, 1, Qt::AlignTop);
    grid->addWidget(CheckBox1, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(FOk, &QPushButton::clicked, this, &TFrmSearch::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The field starts with the text kept in the project, and stays empty when no project is open.
    if (const TProject *project = CurrentProject())
        Edit1->setText(project->ToFind);
}

TWhatToFind TFrmSearch::WhatToFind() const
{
    return TWhatToFind(RadioGroup1->checkedId());
}

void TFrmSearch::SetWhatToFind(TWhatToFind what)
{
    RadioGroup1->button(int(what))->setChecked(true);
}

void TFrmSearch::SetWhereToFind(int where)
{
    // An id without a button gives nullptr here and leaves the present choice as it is.
    if (QAbstractButton *button = RadioGroup2->button(where))
        button->setChecked(true);
}

void TFrmSearch::SetAllControllers(bool all)
{
    RadioGroup3->button(all ? 0 : 1)->setChecked(true);
}

void TFrmSearch::OkClick()
{
    TProject *project = CurrentProject();
    if (!project)
        return;
    const TSearchInput input{Edit1->text(), WhatToFind(), RadioGroup3->checkedId() == 0};
    // With "All" chosen the controller is nullptr, and the check below then gets no global
    // database either.
    TController *controller = input.AllControllers ? nullptr : CurrentController();
    QString searchText;
    // An empty refusal means the input was accepted. The search uses searchText, which the check
    // fills in, while the "not found" message shows the text as the user typed it.
    const QString refusal = CheckSearchInput(input, controller ? controller->GlobalDB() : nullptr, searchText);
    if (!refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        return;
    }
    if (project->Search(controller, searchText, CheckBox1->isChecked(), TWhereToFind(RadioGroup2->checkedId()),
                        input.WhatToFind)) {
        // The found mark is set before the dialog closes, and only after a search that succeeded.
        project->SetSearchFound(true);
        accept();
        return;
    }
    Dialogs().ShowMessage(Format(_("Search text %s not found."), {input.Text}));
}
