/*
 * Lets the user pick one controller family and hands it back through Family(). The constructor
 * fills the list and selects its first row; after that a change of row makes ShowFeatures put that
 * family's text in the memo. ShowFeatures and OkClick both find the family with FamilyAt over the
 * same FFamilies that filled the list, so the two must stay in step. Until an OK is accepted,
 * Family() stays null and Tag stays 0.
 */
#include "shell/ui/FrmNewController.h"

#include "hardware/catalog/ControllerFamily.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "shell/ui/FamilyList.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

TFrmNewController::TFrmNewController(const std::vector<const TControllerFamily *> &families, QWidget *parent)
    : QDialog(parent), FFamilies(families)
{
    setObjectName(QStringLiteral("FrmNewController"));
    FFamilyLabel = new QLabel(this);
    FFeaturesLabel = new QLabel(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(FFamilyLabel, 0, 0);
    grid->addWidget(FFeaturesLabel, 0, 1);
    grid->addWidget(ListBox1, 1, 0);
    grid->addWidget(Memo1, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    grid->addLayout(buttons, 2, 0, 1, 2);
    FillFamilyList(*ListBox1, FFamilies);
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    // Called by hand, because the first row was selected before the signal below was connected.
    ShowFeatures();
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFrmNewController::ShowFeatures);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, &TFrmNewController::OkClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
    resize(480, 260);
}

void TFrmNewController::Retranslate()
{
    setWindowTitle(_("Add new controller to Project"));
    FFamilyLabel->setText(_("Controller Family"));
    FFeaturesLabel->setText(_("Features"));
    Button2->setText(_("&OK"));
    Button3->setText(_("&Cancel"));
}

void TFrmNewController::changeEvent(QEvent *event)
{
    // Qt sends this event when the installed translation changes; fetching the captions again lets
    // an open dialog follow the new language.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TFrmNewController::ShowFeatures()
{
    const TControllerFamily *family = FamilyAt(*ListBox1, FFamilies);
    Memo1->setPlainText(family ? family->Features : QString());
}

void TFrmNewController::OkClick()
{
    const TControllerFamily *family = FamilyAt(*ListBox1, FFamilies);
    // With no family the dialog stays open and both FFamily and Tag keep their values, so the
    // caller sees no choice.
    if (!family) {
        Dialogs().ShowMessage(_("Select one family of controllers"));
        return;
    }
    FFamily = family;
    Tag = 1;
    accept();
}
