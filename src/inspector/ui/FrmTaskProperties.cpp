/*
 * Collects a new task's settings in a modal dialog and serves as the model's installed task
 * dialog. The controls and the dialog share FState: OK reads the entries into it, FState checks
 * them and fills FResult, and Execute hands that to the caller only after acceptance.
 */
#include "inspector/ui/FrmTaskProperties.h"

#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmTaskProperties::TFrmTaskProperties(TController &controller, QWidget *parent) : QDialog(parent), FState(controller)
{
    setObjectName(QStringLiteral("FrmTaskProperties"));
    setWindowTitle(_("Task Properties"));
    setModal(true);
    FControls = new TTaskControls(FState, this);

    FOk = new QPushButton(_("OK"), this);
    FOk->setObjectName(QStringLiteral("ButtonOk"));
    FOk->setDefault(true);
    auto *cancel = new QPushButton(_("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FControls);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint, so it grows and shrinks as the controls show and
    // hide.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FOk, &QPushButton::clicked, this, &TFrmTaskProperties::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTaskProperties::Ok()
{
    // The entries must reach FState before its check, which would otherwise judge older values.
    FControls->ReadEntries();
    if (!FState.Ok(FResult))
        return;
    accept();
}

TWidgetTaskDialog::TWidgetTaskDialog(QWidget *parent) : FParent(parent)
{
    SetTaskDialog(this);
}

TWidgetTaskDialog::~TWidgetTaskDialog()
{
    // A task dialog installed after this one is left in place.
    if (TaskDialog() == this)
        SetTaskDialog(nullptr);
}

bool TWidgetTaskDialog::Execute(TController *controller, TTaskDialogResult &result)
{
    if (!controller)
        return false;
    TFrmTaskProperties dialog(*controller, FParent);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return false;
    result = dialog.Result();
    return true;
}
