/*
 * Builds a button row in which Cancel is already wired and OK still needs its handler from the
 * caller.
 */
#include "inspector/ui/DialogButtons.h"

#include "platform/Translate.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QPushButton *AddOkCancel(QDialog &dialog, QBoxLayout &layout)
{
    auto *ok = new QPushButton(_("OK"), &dialog);
    ok->setDefault(true);
    auto *cancel = new QPushButton(_("Cancel"), &dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The dialog's layout takes ownership of the row, and the buttons are children of the dialog.
    layout.addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return ok;
}
