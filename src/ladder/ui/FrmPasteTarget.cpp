/*
 * Asks whether rungs are pasted below or above the current rung and leaves the answer in Tag: 0
 * for below, 1 for above. Both choices accept the dialog, while Cancel rejects it and leaves Tag
 * alone. Each show sets Tag back to -1, so an old answer is not taken for a new one.
 */
#include "ladder/ui/FrmPasteTarget.h"

#include "platform/Translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPasteTarget::TFrmPasteTarget(int currentIndex, QWidget *parent) : QDialog(parent), currentIndex(currentIndex)
{
    setObjectName(QStringLiteral("FrmPasteTarget"));
    setWindowTitle(_("Paste target"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(_("Where to paste rungs?"), this));
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button3 = new QPushButton(_("Cancel"), this);
    for (QPushButton *button : {Button1, Button2, Button3}) {
        // No button becomes the default by gaining focus, so a stray Enter does not choose a side.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(Button1, &QPushButton::clicked, this, &TFrmPasteTarget::BelowClick);
    connect(Button2, &QPushButton::clicked, this, &TFrmPasteTarget::AboveClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // The texts as the show sets them, so that a dialog answered without
    // being shown reads the same.
    Button1->setText(_("Below rung %1").arg(currentIndex));
    Button2->setText(_("Above rung %1").arg(currentIndex));
}

void TFrmPasteTarget::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Tag = -1;
    // With currentIndex 4 the buttons read "Below rung 4" and "Above rung 4".
    Button1->setText(_("Below rung %1").arg(currentIndex));
    Button2->setText(_("Above rung %1").arg(currentIndex));
}

void TFrmPasteTarget::BelowClick()
{
    // Set before accept, so the answer is in place when the modal show returns.
    Tag = 0;
    accept();
}

void TFrmPasteTarget::AboveClick()
{
    Tag = 1;
    accept();
}
