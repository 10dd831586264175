/*
 * Asks for a layout name and leaves the saving to the Save callback, which also decides whether
 * the dialog may close.
 */
#include "shell/ui/FrmSaveLayout.h"

#include "platform/Translate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmSaveLayout::TFrmSaveLayout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSaveLayout"));
    setWindowTitle(_("Save Actual Layout"));
    FLabel = new QLabel(_("Layout Name"), this);
    Edit1 = new QLineEdit(this);
    Button1 = new QPushButton(_("OK"), this);
    Button2 = new QPushButton(_("Cancel"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(FLabel, 0, 0);
    grid->addWidget(Edit1, 1, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 2, 0);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFrmSaveLayout::OkClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 110);
}

void TFrmSaveLayout::OkClick()
{
    // Save is tested first, so with no callback set OK does nothing. If it returns false the
    // dialog stays open with the name still in place. The text is passed on as typed, even when
    // empty.
    if (Save && Save(Edit1->text()))
        accept();
}
