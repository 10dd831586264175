/*
 * Shows the hardware a controller reports as a tree and, once the user confirms, makes it the
 * project's configuration. The constructor only builds the window and arms a short timer;
 * GetHardware then reads, draws and enables the use button. The device data stays in FHardware,
 * which supplies the racks to the drawing methods and finally overwrites the configuration.
 */
#include "comm/ui/FrmRemoteHardware.h"

#include "hardware/catalog/DeviceProfile.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Model and name, as the nodes show a module.
QString ModuleText(const TDeviceProfile &profile)
{
    return profile.Model + QStringLiteral("   ") + profile.Name;
}

} // namespace

TFrmRemoteHardware::TFrmRemoteHardware(TController &controller, QWidget *parent)
    : QDialog(parent), FHardware(controller)
{
    setObjectName(QStringLiteral("FrmRemoteHardware"));
    setWindowTitle(_("Remote Hardware"));
    FTree = new QTreeWidget;
    FTree->setObjectName(QStringLiteral("TreeView1"));
    FTree->setHeaderHidden(true);
    FUse = new QPushButton(_("Use this config"));
    FUse->setEnabled(false);
    auto *cancel = new QPushButton(_("Cancel"));
    connect(FUse, &QPushButton::clicked, this, &TFrmRemoteHardware::UseClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FUse);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTree);
    layout->addLayout(buttons);
    resize(420, 420);
    // The delay lets the window appear before the read, which holds this thread until it returns.
    // With this window as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(100, this, &TFrmRemoteHardware::GetHardware);
}

void TFrmRemoteHardware::GetHardware()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = FHardware.GetHardware();
    // Restored before any message, so that the user doesn't answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        Dialogs().ShowMessage(failure);
        reject();
        return;
    }
    if (FHardware.Unsupported()) {
        Dialogs().ShowMessage(_("This family doesn't support hardware connected."));
        reject();
        return;
    }
    DrawHardware();
    FUse->setEnabled(true);
}

void TFrmRemoteHardware::DrawHardware()
{
    FTree->clear();
    // An expert device stands alone as one top node; no racks are drawn for it.
    if (const TDeviceProfile *expert = FHardware.ExpertDevice()) {
        new QTreeWidgetItem(FTree, {ModuleText(*expert)});
        return;
    }
    DrawRack(1);
    DrawRack(2);
    FTree->expandAll();
}

void TFrmRemoteHardware::DrawRack(int rack)
{
    // Racks count from 1, the arrays from 0; a rack without a chassis adds no node.
    const TDeviceProfile *chassis = FHardware.Racks().Chassis[size_t(rack - 1)];
    if (!chassis)
        return;
    auto *root = new QTreeWidgetItem(FTree, {QStringLiteral("Rack ") + QString::number(rack) + QLatin1Char('[') +
                                             chassis->Model + QLatin1Char(']')});
    const QString letter = rack == 1 ? QStringLiteral("A") : QStringLiteral("B");
    const auto &modules = FHardware.Racks().Slots[size_t(rack - 1)];
    for (int slot = 1; slot <= ChassisSlotCount(chassis); ++slot) {
        // The chassis sets how many slots are listed, and the module list may be shorter: with 8
        // slots and 5 entries, slots 6 to 8 read as free, just as a null entry does. Slot 3 of
        // rack 2 takes entry 2 and is labelled B3.
        const TDeviceProfile *module = slot <= int(modules.size()) ? modules[size_t(slot - 1)] : nullptr;
        new QTreeWidgetItem(root, {letter + QString::number(slot) + QStringLiteral(" - ") +
                                   (module ? ModuleText(*module) : _("Free Slot"))});
    }
}

void TFrmRemoteHardware::UseClick()
{
    if (TranslatedMessageDlg(_("Confirm to use this hardware configuration in project?") + QStringLiteral("\r\n") +
                                 _("Actual devices using the same slot will be overwritten."),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
        return;
    // Asked only after the user's yes; a refusal skips the overwrite and leaves this window open.
    if (const QString refusal = FHardware.UseRefusal(); !refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        return;
    }
    FHardware.OverwriteConfig();
    accept();
}
