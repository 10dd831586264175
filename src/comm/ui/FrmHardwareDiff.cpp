/*
 * Builds a dialog with two columns of rack lists, the configured hardware on the left and the real
 * hardware on the right, and lets the user accept or reject the download. The constructor does all
 * the work from the comparison: ShowRack fills a list, FitColumns then sizes it to its texts, and
 * the comparison's result decides both the message and whether the accepting button is enabled.
 * Nothing is read from the comparison afterwards.
 */
#include "comm/ui/FrmHardwareDiff.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/IO.h"
#include "platform/Translate.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget *RackList()
{
    auto *list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setHeaderLabels({_("Slot"), _("Model"), _("Description")});
    return list;
}

// Columns as wide as their texts, the list as wide as its columns: the
// descriptions of the modules are read whole.
void FitColumns(QTreeWidget *list)
{
    // A stretched last column keeps its stretched width: measure it unstretched.
    const bool stretched = list->header()->stretchLastSection();
    list->header()->setStretchLastSection(false);
    // Both frame edges and 4 pixels to spare: with a frame of 1 and columns of 40, 80 and 200, the
    // minimum width is 326.
    int width = 2 * list->frameWidth() + 4;
    for (int column = 0; column < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        width += list->columnWidth(column);
    }
    list->header()->setStretchLastSection(stretched);
    list->setMinimumWidth(width);
}

// The number of rackSlots of a chassis: the size of its first I/O group.
int SlotCount(const TDeviceProfile *chassis)
{
    // ShowRack indexes the slots up to this count, hence the bounds: a quantity of 20 counts as
    // 16, a negative one as 0. A missing chassis or one without I/O groups gives no rows.
    return chassis && !chassis->IOs.empty() ? qBound(0, chassis->IOs.front()->Quantity, 16) : 0;
}

} // namespace

TFrmHardwareDiff::TFrmHardwareDiff(const THardwareComparison &comparison, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHardwareDiff"));
    setWindowTitle(_("Hardware Differences"));
    auto *sides = new QHBoxLayout;
    // N_ only marks the titles for translation; _() translates them when the group box is made.
    const std::pair<const char *, const THardwareRacks *> shown[2] = {{N_("Configured Hardware"), &comparison.Project},
                                                                      {N_("Real hardware"), &comparison.Real}};
    bool secondRack = false;
    for (int side = 0; side < 2; ++side) {
        auto *box = new QGroupBox(_(shown[side].first));
        auto *column = new QVBoxLayout(box);
        for (int rack = 0; rack < 2; ++rack) {
            QTreeWidget *list = RackList();
            list->setObjectName(QStringLiteral("Rack%1Side%2").arg(rack + 1).arg(side));
            FLists[side][rack] = list;
            column->addWidget(list);
            ShowRack(list, *shown[side].second, rack);
            // Must follow ShowRack, as the widths are measured from the rows present now.
            FitColumns(list);
            list->setVisible(shown[side].second->Chassis[size_t(rack)] != nullptr);
            secondRack = secondRack || (rack == 1 && list->isVisibleTo(this));
        }
        sides->addWidget(box);
    }
    // One flag sets both the text and the button, so they agree: results 0 and 1 may continue, 2
    // and above can only be cancelled.
    const bool canContinue = comparison.Result < 2;
    FText = new QLabel(canContinue ? _("Hardware with different model or in different positions will not be refreshed.")
                                   : _("Hardware differences don't allow to continue download"));
    FText->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    FContinue = new QPushButton(_("Continue Download"));
    FContinue->setEnabled(canContinue);
    auto *cancel = new QPushButton(_("Cancel Download"));
    connect(FContinue, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FText, 1);
    buttons->addWidget(FContinue);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sides);
    layout->addLayout(buttons);
    resize(760, secondRack ? 480 : 287);
}

QString TFrmHardwareDiff::Text() const
{
    return FText->text();
}

void TFrmHardwareDiff::ShowRack(QTreeWidget *list, const THardwareRacks &racks, int rack)
{
    const QChar letter = QLatin1Char(rack == 0 ? 'A' : 'B');
    const auto &rackSlots = racks.Slots[size_t(rack)];
    // A one-slot CPU is the whole rack.
    if (rack == 0)
        for (const TDeviceProfile *profile : rackSlots)
            if (profile && profile->DeviceClass == DC_COMBO) {
                // The first such profile found is shown as A1 whatever slot it was found in, and
                // the rest of the rack is left out.
                list->addTopLevelItem(
                    new QTreeWidgetItem({QString(letter) + QLatin1Char('1'), profile->Model, profile->Name}));
                return;
            }
    const int count = SlotCount(racks.Chassis[size_t(rack)]);
    for (int slot = 0; slot < count; ++slot) {
        const TDeviceProfile *profile = rackSlots[size_t(slot)];
        // An empty slot still gets its row with the label alone, so that a module stands at its
        // real position: index 2 of the second rack is B3 even when B1 and B2 are empty.
        list->addTopLevelItem(
            new QTreeWidgetItem({QString(letter) + QString::number(slot + 1), profile ? profile->Model : QString(),
                                 profile ? profile->Name : QString()}));
    }
}
