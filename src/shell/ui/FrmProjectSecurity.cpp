/*
 * Edits the password protection of a project, with the tick box deciding whether the two password
 * fields can be used. The constructor loads the project's state, and EnableClick then keeps the
 * fields in line with the box. OkClick writes straight to the project, but only after
 * AcceptPasswords has agreed when protection is on. Cancel leaves the project as it was.
 */
#include "shell/ui/FrmProjectSecurity.h"

#include "model/archive/ArchiveSecurity.h"
#include "platform/Translate.h"
#include "project/project/Project.h"
#include "shell/desktop/ProjectDialogRules.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmProjectSecurity::TFrmProjectSecurity(TProject &project, QWidget *parent) : QDialog(parent), FProject(project)
{
    setObjectName(QStringLiteral("FrmProjectSecurity"));
    CheckBox1 = new QCheckBox(this);
    FPasswordLabel = new QLabel(this);
    FConfirmLabel = new QLabel(this);
    FNote = new QLabel(this);
    FNote->setWordWrap(true);
    edit1 = new QLineEdit(this);
    edit2 = new QLineEdit(this);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    grid->addWidget(FPasswordLabel, 1, 0);
    grid->addWidget(edit1, 1, 1);
    grid->addWidget(FConfirmLabel, 2, 0);
    grid->addWidget(edit2, 2, 1);
    grid->addWidget(FNote, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    for (QLineEdit *edit : {edit1, edit2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setEnabled(false);
    }
    // A password equal to the default one isn't shown, so the fields stay empty and the user has
    // to enter one.
    if (project.Password != DefaultArchivePassword()) {
        edit1->setText(project.Password);
        edit2->setText(project.Password);
    }
    CheckBox1->setChecked(project.SecurityEnabled);
    // Called directly, as the signal isn't connected yet. For a project without security this also
    // clears the fields that may have just been filled.
    EnableClick(project.SecurityEnabled);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFrmProjectSecurity::EnableClick);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFrmProjectSecurity::OkClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
    resize(420, 200);
}

void TFrmProjectSecurity::Retranslate()
{
    setWindowTitle(_("Project Security"));
    CheckBox1->setText(_("Enable Project Security"));
    FPasswordLabel->setText(_("Password"));
    FConfirmLabel->setText(_("Confirm Password"));
    FNote->setText(_("After enabling Project Security, it will only be possible to open a closed project typing "
                     "registered password. "));
    Button1->setText(_("OK"));
    Button2->setText(_("Cancel"));
}

void TFrmProjectSecurity::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TFrmProjectSecurity::EnableClick(bool on)
{
    edit1->setEnabled(on);
    edit2->setEnabled(on);
    // Unticking wipes both entries, so ticking the box again means typing the password anew.
    if (!on) {
        edit1->clear();
        edit2->clear();
    }
}

void TFrmProjectSecurity::OkClick()
{
    const bool on = CheckBox1->isChecked();
    if (on) {
        // The check comes before any write: on a refusal the dialog stays open and the project is
        // unchanged.
        if (!AcceptPasswords(edit1->text(), edit2->text()))
            return;
        FProject.Password = edit1->text();
    }
    FProject.SecurityEnabled = on;
    // Set on every accepted OK, even when the box and the password are the same as before.
    FProject.ChangedSecurity = true;
    accept();
}
