/*
 * Lets the user pick a device description (EDS) by vendor and hands back its path and name.
 * Choosing a vendor lists its devices, and selecting a device shows its details. The tree's rows
 * hold plain pointers to descriptions owned by the chooser, so they must be dropped before an
 * import reads these again. Import then starts over from the vendor list.
 */
#include "inspector/ui/FrmEdsSelect.h"

#include "hardware/canopen/EdsInfo.h"
#include "inspector/canopen/EdsChooser.h"
#include "inspector/ui/DialogButtons.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds a TEdsInfo pointer as const void *, so reading it back takes a cast to exactly that type.
constexpr int InfoRole = Qt::UserRole;

} // namespace

TFrmEdsSelect::TFrmEdsSelect(QWidget *parent) : QDialog(parent), FChooser(std::make_unique<TEdsChooser>())
{
    setObjectName(QStringLiteral("FrmEdsSelect"));
    setWindowTitle(_("Select CANopen Device"));
    FVendor = new QComboBox(this);
    FVendor->setObjectName(QStringLiteral("Vendor"));
    FDevices = new QTreeWidget(this);
    FDevices->setObjectName(QStringLiteral("Devices"));
    FDevices->setRootIsDecorated(false);
    // The file tells apart two descriptions of the same product.
    FDevices->setHeaderLabels({_("Name"), _("File"), _("Vendor"), _("Version")});
    FDevices->header()->resizeSection(0, 200);
    FDevices->header()->resizeSection(1, 150);
    FDevices->header()->resizeSection(2, 150);
    auto *import = new QPushButton(_("Import..."), this);

    auto *device = new QGroupBox(_("Device"), this);
    auto *vendorRow = new QHBoxLayout;
    vendorRow->addWidget(new QLabel(_("Vendor"), device));
    vendorRow->addWidget(FVendor, 1);
    auto *deviceLayout = new QVBoxLayout(device);
    deviceLayout->addLayout(vendorRow);
    deviceLayout->addWidget(FDevices, 1);
    auto *importRow = new QHBoxLayout;
    importRow->addStretch(1);
    importRow->addWidget(import);
    deviceLayout->addLayout(importRow);

    auto *information = new QGroupBox(_("Information"), this);
    auto *form = new QFormLayout(information);
    const char *captions[] = {N_("Name"),    N_("Vendor"),       N_("Groups"),
                              N_("Version"), N_("Model Number"), N_("Description")};
    for (size_t i = 0; i < FInfo.size(); ++i) {
        FInfo[i] = new QLineEdit(information);
        FInfo[i]->setReadOnly(true);
        form->addRow(_(captions[i]), FInfo[i]);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(device, 3);
    layout->addWidget(information, 2);
    QPushButton *ok = AddOkCancel(*this, *layout);
    resize(720, 560);

    // Comes before the connections below and therefore lists the first vendor's devices itself.
    FillVendors();
    connect(FVendor, &QComboBox::currentIndexChanged, this, [this] { ListDevices(); });
    connect(FDevices, &QTreeWidget::itemSelectionChanged, this, [this] { ShowInfo(); });
    connect(FDevices, &QTreeWidget::itemDoubleClicked, this, [this] { Guarded([this] { Ok(); }); });
    connect(import, &QPushButton::clicked, this, [this] { Guarded([this] { Import(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { Guarded([this] { Ok(); }); });
}

TFrmEdsSelect::~TFrmEdsSelect() = default;

void TFrmEdsSelect::FillVendors()
{
    // Filling the box changes its current index, which would list devices before the vendors are
    // complete.
    const QSignalBlocker quiet(FVendor);
    FVendor->clear();
    FVendor->addItems(FChooser->Vendors());
    // With no vendors the index stays at -1, and ListDevices asks for an empty vendor name.
    FVendor->setCurrentIndex(0);
    ListDevices();
}

void TFrmEdsSelect::ListDevices()
{
    FDevices->clear();
    for (const TEdsInfo *info : FChooser->Devices(FVendor->currentText())) {
        auto *item =
            new QTreeWidgetItem(FDevices, {info->Name, QFileInfo(info->Path).fileName(), info->Vendor, info->Version});
        item->setData(0, InfoRole, QVariant::fromValue(static_cast<const void *>(info)));
    }
    // Clearing the tree drops the selection without a signal, so the details of the old row have
    // to be removed here.
    ShowInfo();
}

// Shows the selected device, or six empty texts if none is selected. The texts follow the order of
// the captions in the constructor; groups and model number are fixed and not read from the
// description.
void TFrmEdsSelect::ShowInfo()
{
    const QList<QTreeWidgetItem *> selected = FDevices->selectedItems();
    const auto *info = selected.isEmpty()
                           ? nullptr
                           : static_cast<const TEdsInfo *>(selected.first()->data(0, InfoRole).value<const void *>());
    QStringList texts(qsizetype(FInfo.size()));
    if (info)
        texts = {info->Name, info->Vendor, _("Remote Device"), info->Version, QStringLiteral("0"), info->Description};
    for (size_t i = 0; i < FInfo.size(); ++i) {
        FInfo[i]->setText(texts.at(qsizetype(i)));
        // Puts the cursor at the start, so a long text shows its beginning and not its end.
        FInfo[i]->setCursorPosition(0);
    }
}

// Cancelling the file dialog leaves the list as it is. After an import the first vendor is current
// again, whichever was chosen before.
void TFrmEdsSelect::Import()
{
    QString fileName;
    if (!Dialogs().OpenFileName(_("Import..."), _("EDS Files (*.eds)|*.EDS"), QStringLiteral("eds"), fileName))
        return;
    // The rows refer to the descriptions the import reads again.
    FDevices->clear();
    FChooser->Import(fileName);
    FillVendors();
}

// Reached from OK and from a double click. Without a selection it shows a message and the dialog
// stays open.
void TFrmEdsSelect::Ok()
{
    const QList<QTreeWidgetItem *> selected = FDevices->selectedItems();
    if (selected.isEmpty()) {
        Dialogs().ShowMessage(_("Select one device."));
        return;
    }
    const auto *info = static_cast<const TEdsInfo *>(selected.first()->data(0, InfoRole).value<const void *>());
    // Taken over before closing, because the description itself belongs to the chooser, which goes
    // away with the dialog.
    FSelectedEds = info->Path;
    FDeviceName = info->Name;
    accept();
}
