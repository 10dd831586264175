/*
 * Shows one remote node's settings on three tabs and passes the edits to a TCanConfigEditor, which
 * holds the working copies. The widgets are built first and filled once the editor has loaded.
 * General entries, except the heartbeat tick, stay in their widgets until ReadGeneralPage copies
 * them back, when the SDO tab opens and on OK. PDO and user SDO actions change the editor at once,
 * and the tree or grid is refilled from it where its rows may differ. These refills block the
 * widget's signals, and loading the general page sets FFilling, so that filling is not taken for a
 * user's edit.
 */
#include "inspector/ui/FrmCanConfig.h"

#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "inspector/canopen/CanConfigEditor.h"
#include "inspector/canopen/CanTexts.h"
#include "inspector/ui/DialogButtons.h"
#include "inspector/ui/FrmPdoConfig.h"
#include "inspector/ui/FrmSelPDOMapping.h"
#include "inspector/ui/FrmSelSDOMapping.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// Data on column 0 of both PDO trees: the PDO's index within its direction, set on the PDO's own
// row and on the rows of its mappings.
constexpr int PdoRole = Qt::UserRole;
// The mapping's index inside its PDO, or -1 on a PDO's own row.
constexpr int MappingRole = Qt::UserRole + 1;
// Limits the guard and producer times, and also the lifetime factor, which is no time. Consumer
// times have a limit of their own in FillConsumers.
constexpr int MaxMilliseconds = 32767;
constexpr int ValueColumn = 3;
// Comes right after the text columns 0 to 6. SetSdoRow puts the box here last, so it would replace
// an eighth text.
constexpr int AbortColumn = 7;

// A spin box whose edit field is as tall as a text box of its font: the
// style draws the field inside the box's frame, lower than a text box.
class TSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    QSize sizeHint() const override { return Taller(QSpinBox::sizeHint()); }
    QSize minimumSizeHint() const override { return Taller(QSpinBox::minimumSizeHint()); }

private:
    // Adds the height the edit field lacks. With a hint 22 high, a field of 16 and a text box
    // needing 20, the result is 26; a field of 20 or more adds nothing, as the difference is cut
    // off at 0.
    QSize Taller(QSize size) const
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        // The field is measured at the hinted size, not at the widget's current one, which a
        // layout may not have set yet.
        option.rect = QRect(QPoint(), size);
        const int field =
            style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this).height();
        return {size.width(), size.height() + std::max(0, lineEdit()->minimumSizeHint().height() - field)};
    }
};

// The parent owns the box. Its range also clamps setValue: 40000 put in a box with a maximum of
// 32767 shows as 32767.
QSpinBox *SpinBox(QWidget *parent, int maximum)
{
    auto *spin = new TSpinBox(parent);
    spin->setRange(0, maximum);
    return spin;
}

// Works on a mapping's row as well, where it gives the PDO the mapping belongs to.
int PdoOf(const QTreeWidgetItem *item)
{
    return item->data(0, PdoRole).toInt();
}

// The trees have just two levels, PDOs at the top and mappings below them, so a parent is proof
// enough.
bool IsMapping(const QTreeWidgetItem *item)
{
    return item->parent() != nullptr;
}

QTableWidget *SdoGridWidget(QWidget *parent)
{
    auto *grid = new QTableWidget(0, 8, parent);
    grid->setHorizontalHeaderLabels({_("Line"), _("Index:SubIndex"), _("Name"), _("Value"), _("Bitlength"),
                                     _("Data Type"), _("Access Type"), _("Abort If Error")});
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Seven widths for eight columns: the last one is left to the stretch set above.
    const int widths[] = {40, 115, 200, 95, 70, 75, 90};
    for (int column = 0; column < int(std::size(widths)); ++column)
        grid->horizontalHeader()->resizeSection(column, widths[column]);
    return grid;
}

// Fills one grid row: the texts, then the abort box; only a user row's value
// edits.
void SetSdoRow(QTableWidget *grid, int row, const QStringList &texts, bool abort, bool editable)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new QTableWidgetItem(texts.at(column));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable && column == ValueColumn)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        // The grid owns the item and deletes the one it replaces. The call also emits cellChanged,
        // which is why FillUserGrid blocks the grid's signals.
        grid->setItem(row, column, item);
    }
    auto *box = new QTableWidgetItem;
    // Without ItemIsUserCheckable the box shows its state but a click can't change it.
    box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    box->setCheckState(abort ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, AbortColumn, box);
}

} // namespace

// The pages must exist before the load block, which writes straight into their widgets, trees and
// grids.
TFrmCanConfig::TFrmCanConfig(TController &controller, TNetRemoteCan &remote, QWidget *parent)
    : QDialog(parent), FEditor(std::make_unique<TCanConfigEditor>(controller, remote))
{
    setObjectName(QStringLiteral("FrmCanConfig"));
    setWindowTitle(_("CANopen"));
    FPages = new QTabWidget(this);
    FPages->addTab(GeneralPage(), _("CANopen Remote Device"));
    FPages->addTab(PdoPage(), _("PDO Mapping"));
    FPages->addTab(SdoPage(), _("Service Data Object"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    FOk = AddOkCancel(*this, *layout);
    resize(860, 640);

    {
        // The busy cursor lasts for this block. Load comes first because the three calls after it
        // read what the editor then holds.
        const TBusyCursor busy;
        FEditor->Load();
        LoadGeneralPage();
        BuildPdoTrees();
        FillUserGrid(-1);
    }
    if (FEditor->ReadOnly()) {
        // Disables the pages and not the tab widget, so a read-only configuration can still be
        // looked through tab by tab.
        for (int page = 0; page < FPages->count(); ++page)
            FPages->widget(page)->setEnabled(false);
        FOk->setEnabled(false);
    }
    // Connected after the tabs were added, so adding them doesn't trigger it. Page 2 is the SDO
    // page, whose first two grids are filled anew each time it is opened.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2)
            Guarded([this] { FillSdoPage(); });
    });
    connect(FOk, &QPushButton::clicked, this, [this] { Guarded([this] { Ok(); }); });
}

// Defined here because the header only declares TCanConfigEditor, and unique_ptr needs the
// complete type to delete it.
TFrmCanConfig::~TFrmCanConfig() = default;

QWidget *TFrmCanConfig::GeneralPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->addWidget(GeneralGroup(page), 0, 0);
    grid->addWidget(NodeGuardGroup(page), 0, 1);
    grid->addWidget(EmergencyGroup(page), 1, 0, 1, 2);
    // The consumer grid takes the page's width, so its three columns show.
    grid->addWidget(HeartbeatGroup(page), 2, 0, 1, 2);
    // Spare height goes to the heartbeat row, where the consumer grid can use it.
    grid->setRowStretch(2, 1);
    return page;
}

QGroupBox *TFrmCanConfig::GeneralGroup(QWidget *parent)
{
    auto *group = new QGroupBox(_("General"), parent);
    FNodeId = SpinBox(group, 127);
    FNodeId->setObjectName(QStringLiteral("NodeId"));
    FNodeIdWarning = new QLabel(group);
    FNodeIdWarning->setObjectName(QStringLiteral("NodeIdWarning"));
    FNodeIdWarning->setWordWrap(true);
    FNodeIdWarning->hide();
    FSyncProducer = new QCheckBox(_("Enable Sync Producer"), group);
    FOptional = new QCheckBox(_("This device is optional inside the network"), group);
    auto *form = new QFormLayout(group);
    form->addRow(_("Node ID:"), FNodeId);
    form->addRow(FNodeIdWarning);
    form->addRow(FSyncProducer);
    form->addRow(FOptional);
    connect(FNodeId, &QSpinBox::valueChanged, this, [this] { ShowNodeIdWarning(); });
    return group;
}

// Runs at each change of the node ID and once after loading. An empty text from the editor means
// there is nothing to warn about and hides the label.
void TFrmCanConfig::ShowNodeIdWarning()
{
    const QString warning = FEditor->NodeIdWarning(FNodeId->value());
    FNodeIdWarning->setText(warning);
    FNodeIdWarning->setVisible(!warning.isEmpty());
}

QGroupBox *TFrmCanConfig::NodeGuardGroup(QWidget *parent)
{
    FNodeGuard = new QGroupBox(_("Node Guard"), parent);
    FNodeGuarding = new QCheckBox(_("Enable Nodeguarding"), FNodeGuard);
    FGuardTime = SpinBox(FNodeGuard, MaxMilliseconds);
    FLifeTimeFactor = SpinBox(FNodeGuard, MaxMilliseconds);
    auto *form = new QFormLayout(FNodeGuard);
    form->addRow(FNodeGuarding);
    form->addRow(_("Guard Time (ms)"), FGuardTime);
    form->addRow(_("Lifetime factor"), FLifeTimeFactor);
    return FNodeGuard;
}

QGroupBox *TFrmCanConfig::EmergencyGroup(QWidget *parent)
{
    auto *group = new QGroupBox(_("Emergency"), parent);
    FEmergency = new QCheckBox(_("Enable Emergency"), group);
    FCobId = new QLineEdit(group);
    auto *form = new QFormLayout(group);
    form->addRow(FEmergency);
    form->addRow(_("COB-ID"), FCobId);
    return group;
}

QGroupBox *TFrmCanConfig::HeartbeatGroup(QWidget *parent)
{
    auto *group = new QGroupBox(_("Heartbeat"), parent);
    FHeartbeat = new QCheckBox(_("Enable Heartbeat Generation"), group);
    FProducerTime = SpinBox(group, MaxMilliseconds);
    FConsumers = new QTableWidget(0, 3, group);
    FConsumers->setHorizontalHeaderLabels(
        {_("Enable heartbeat consumer"), _("Node ID of heartbeat producer"), _("Heartbeat time (ms)")});
    FConsumers->verticalHeader()->hide();
    FConsumers->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FConsumers->verticalHeader()->setDefaultSectionSize(FConsumers->fontMetrics().height() + 10);
    auto *form = new QFormLayout(group);
    form->addRow(FHeartbeat);
    form->addRow(_("Heartbeat producer time (ms)"), FProducerTime);
    form->addRow(FConsumers);
    // A row's node id and time edit only while its box is ticked.
    connect(FConsumers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only column 0 holds items, the other two hold spin boxes, so the changed item is the
        // row's tick box.
        const bool on = item->checkState() == Qt::Checked;
        // While FillConsumers fills a new row, its tick box arrives before the spin boxes, so
        // cellWidget may still be null here.
        for (int column : {1, 2})
            if (QWidget *cell = FConsumers->cellWidget(item->row(), column))
                cell->setEnabled(on);
    });
    connect(FHeartbeat, &QCheckBox::toggled, this, [this](bool on) {
        // Loading ticks this box too. Passing that on would let the editor change the very values
        // that are being loaded.
        if (FFilling)
            return;
        // The editor may choose another producer time for the new state, so the time is read back
        // from it after the call.
        FEditor->SetHeartbeatGeneration(on);
        FProducerTime->setEnabled(on);
        FProducerTime->setValue(FEditor->General().ProducerTime.toInt());
    });
    return group;
}

// Copies the editor's general page into the widgets, with the enabling the editor worked out for
// each. A number text that doesn't parse gives 0 through toInt.
void TFrmCanConfig::LoadGeneralPage()
{
    FFilling = true;
    const TCanGeneralPage &page = FEditor->General();
    const TCanGeneralEnabling &enabling = FEditor->Enabling();
    FNodeId->setValue(page.NodeId.toInt());
    FNodeId->setEnabled(enabling.NodeId);
    FSyncProducer->setChecked(page.SyncProducer);
    FSyncProducer->setEnabled(enabling.SyncProducer);
    FOptional->setChecked(page.Optional);
    FOptional->setEnabled(enabling.Optional);
    FNodeGuard->setEnabled(enabling.NodeGuardGroup);
    FNodeGuarding->setChecked(page.NodeGuarding);
    FNodeGuarding->setEnabled(enabling.NodeGuarding);
    FGuardTime->setValue(page.GuardTime.toInt());
    FGuardTime->setEnabled(enabling.GuardTime);
    FLifeTimeFactor->setValue(page.LifeTimeFactor.toInt());
    FLifeTimeFactor->setEnabled(enabling.LifeTimeFactor);
    FEmergency->setChecked(page.Emergency);
    FEmergency->setEnabled(enabling.Emergency);
    FCobId->setText(page.EmergencyCobId);
    FCobId->setEnabled(enabling.EmergencyCobId);
    FHeartbeat->setChecked(page.HeartbeatGeneration);
    FHeartbeat->setEnabled(enabling.HeartbeatGeneration);
    FProducerTime->setValue(page.ProducerTime.toInt());
    FProducerTime->setEnabled(enabling.ProducerTime);
    FillConsumers();
    FConsumers->setEnabled(enabling.Consumers);
    // Needed although valueChanged is connected: a node ID of 0 equals the new spin box's value,
    // so setValue emits nothing for it.
    ShowNodeIdWarning();
    FFilling = false;
}

// Makes one grid row for each consumer in the editor, in the same order; ReadGeneralPage relies on
// this to match them by row number.
void TFrmCanConfig::FillConsumers()
{
    const std::vector<TCanConsumerRow> &rows = FEditor->General().Consumers;
    FConsumers->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        auto *box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        box->setCheckState(rows[size_t(row)].Enabled ? Qt::Checked : Qt::Unchecked);
        FConsumers->setItem(row, 0, box);
        QSpinBox *nodeId = SpinBox(FConsumers, 127);
        nodeId->setValue(rows[size_t(row)].NodeId);
        QSpinBox *time = SpinBox(FConsumers, 65535);
        time->setValue(rows[size_t(row)].Time);
        // Set by hand, because the itemChanged from setItem above came before these two boxes were
        // in the grid.
        nodeId->setEnabled(rows[size_t(row)].Enabled);
        time->setEnabled(rows[size_t(row)].Enabled);
        // The grid takes ownership of the cell widgets.
        FConsumers->setCellWidget(row, 1, nodeId);
        FConsumers->setCellWidget(row, 2, time);
    }
}

// The way back from LoadGeneralPage: writes the widgets into the editor's page. It must run before
// anything that works from that page, so FillSdoPage and Ok both start with it.
void TFrmCanConfig::ReadGeneralPage()
{
    TCanGeneralPage &page = FEditor->General();
    // The editor gets the entered text and its answer is what is stored, so the stored node ID may
    // differ from the typed one.
    page.NodeId = FEditor->LeaveNodeId(FNodeId->text());
    page.SyncProducer = FSyncProducer->isChecked();
    page.Optional = FOptional->isChecked();
    page.NodeGuarding = FNodeGuarding->isChecked();
    page.GuardTime = FGuardTime->text();
    page.LifeTimeFactor = FLifeTimeFactor->text();
    page.Emergency = FEmergency->isChecked();
    page.EmergencyCobId = FCobId->text();
    page.HeartbeatGeneration = FHeartbeat->isChecked();
    page.ProducerTime = FProducerTime->text();
    // Bounded by both counts, so neither a missing grid row nor a missing consumer is accessed.
    for (int row = 0; row < FConsumers->rowCount() && row < int(page.Consumers.size()); ++row) {
        TCanConsumerRow &consumer = page.Consumers[size_t(row)];
        consumer.Enabled = FConsumers->item(row, 0)->checkState() == Qt::Checked;
        // The casts rely on FillConsumers having put spin boxes in columns 1 and 2 of every row.
        consumer.NodeId = static_cast<QSpinBox *>(FConsumers->cellWidget(row, 1))->value();
        consumer.Time = static_cast<QSpinBox *>(FConsumers->cellWidget(row, 2))->value();
    }
}

QWidget *TFrmCanConfig::PdoPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(PdoTreeBox(0, page), 1);
    layout->addWidget(PdoTreeBox(1, page), 1);
    return page;
}

QWidget *TFrmCanConfig::PdoTreeBox(int direction, QWidget *parent)
{
    auto *box = new QGroupBox(direction == 0 ? _("Receive PDO") : _("Transmit PDO"), parent);
    auto *tree = new QTreeWidget(box);
    tree->setObjectName(direction == 0 ? QStringLiteral("ReceivePDO") : QStringLiteral("TransmitPDO"));
    tree->setHeaderLabels({_("Name"), _("Index"), _("Subindex"), _("Bitlength")});
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAllColumnsShowFocus(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->header()->resizeSection(0, 320);
    // BuildPdoTree and the menu actions find the tree through this entry, so it must be set before
    // any of them runs.
    FTrees[size_t(direction)] = tree;
    auto *defaults = new QPushButton(_("Default..."), box);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(defaults);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(tree, 1);
    layout->addLayout(row);
    connect(defaults, &QPushButton::clicked, this, [this, direction] { Guarded([&] { Default(direction); }); });
    connect(tree, &QTreeWidget::itemChanged, this,
            [this, direction](QTreeWidgetItem *item) { Guarded([&] { PdoTicked(direction, item); }); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this, direction](QTreeWidgetItem *item) { Guarded([&] { EditPdo(direction, item); }); });
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, direction](const QPoint &position) { ShowPdoMenu(direction, position); });
    return box;
}

void TFrmCanConfig::BuildPdoTrees()
{
    BuildPdoTree(0);
    BuildPdoTree(1);
}

// Rebuilds one tree from the editor's PDOs. All its old items are deleted, so no item pointer may
// be kept across a call, and the selection is lost.
void TFrmCanConfig::BuildPdoTree(int direction)
{
    QTreeWidget *tree = PdoTree(direction);
    // setCheckState on an item already in the tree emits itemChanged, which would call PdoTicked
    // for every PDO being added.
    const QSignalBlocker quiet(tree);
    tree->clear();
    for (int i = 0; i < FEditor->PdoCount(direction); ++i) {
        const TPDO &pdo = FEditor->Pdo(direction, i);
        auto *item = new QTreeWidgetItem(tree, {pdo.Name, CanText::Index(pdo.Index), QString(), QString()});
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, pdo.Enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(0, PdoRole, i);
        item->setData(0, MappingRole, -1);
        for (int k = 0; k < pdo.GetCount(); ++k) {
            const TPDOMapping &mapping = *pdo.GetItem(k);
            auto *child =
                new QTreeWidgetItem(item, {mapping.Name, CanText::Index(mapping.Index),
                                           CanText::SubIndex(mapping.SubIndex), QString::number(mapping.BitLength)});
            child->setData(0, PdoRole, i);
            child->setData(0, MappingRole, k);
        }
    }
    tree->expandAll();
}

// The editor decides whether the tick stands and returns the state to show. If a PDO is ticked and
// the editor answers false, the box is cleared again.
void TFrmCanConfig::PdoTicked(int direction, QTreeWidgetItem *item)
{
    if (IsMapping(item))
        return;
    const bool kept = FEditor->Tick(direction, PdoOf(item), item->checkState(0) == Qt::Checked);
    // Without the blocker, correcting the box would emit itemChanged and call this method again.
    const QSignalBlocker quiet(item->treeWidget());
    item->setCheckState(0, kept ? Qt::Checked : Qt::Unchecked);
}

// The position is in the viewport's coordinates, as itemAt expects, and so it is also the viewport
// that maps it to the screen.
void TFrmCanConfig::ShowPdoMenu(int direction, const QPoint &position)
{
    QTreeWidget *tree = PdoTree(direction);
    QTreeWidgetItem *item = tree->itemAt(position);
    if (!item)
        return;
    QMenu menu(this);
    if (IsMapping(item)) {
        QAction *remove = menu.addAction(_("Delete Variable"));
        remove->setEnabled(FEditor->CanDeleteMapping(direction, PdoOf(item)));
        connect(remove, &QAction::triggered, this, [this, direction] { Guarded([&] { DeleteMappings(direction); }); });
    } else {
        QAction *add = menu.addAction(_("Add Mapping..."));
        add->setEnabled(FEditor->CanAddMapping(direction, PdoOf(item)));
        connect(add, &QAction::triggered, this, [this, direction] { Guarded([&] { AddMapping(direction); }); });
    }
    // The chosen action runs before exec returns and may rebuild the tree, so item must not be
    // used after this call. The actions capture the direction only and look up their rows
    // themselves.
    menu.exec(tree->viewport()->mapToGlobal(position));
}

// Adds to the tree's current PDO. The menu's check is repeated because the method is public and
// can be called without the menu.
void TFrmCanConfig::AddMapping(int direction)
{
    QTreeWidgetItem *item = PdoTree(direction)->currentItem();
    if (!item || IsMapping(item) || !FEditor->CanAddMapping(direction, PdoOf(item)))
        return;
    const int pdo = PdoOf(item);
    // The chooser is told how many bits the PDO has mapped already.
    TFrmSelPDOMapping chooser(FEditor->EdsMap(), FEditor->MappedBits(direction, pdo), direction, this);
    // Accepting without a chosen mapping counts as a cancel, as SelMapping is dereferenced below.
    if (Dialogs().ExecModal(chooser) != QDialog::Accepted || !chooser.SelMapping())
        return;
    FEditor->AddMapping(direction, pdo, *chooser.SelMapping());
    BuildPdoTree(direction);
}

// Deletes all selected mappings of the tree, which may belong to several PDOs; selected PDO rows
// are skipped. The second and third mapping of the first PDO become the pairs {0, 1} and {0, 2}.
void TFrmCanConfig::DeleteMappings(int direction)
{
    std::vector<std::pair<int, int>> selected;
    for (const QTreeWidgetItem *item : PdoTree(direction)->selectedItems())
        if (IsMapping(item))
            selected.emplace_back(PdoOf(item), item->data(0, MappingRole).toInt());
    if (selected.empty())
        return;
    // Passed on in one call, because the indexes were taken before any deletion and later mappings
    // of a PDO move up once one is gone.
    FEditor->DeleteMappings(direction, selected);
    BuildPdoTree(direction);
}

// A double click on a mapping opens the parameters of its PDO, since both rows carry the PDO's
// index.
void TFrmCanConfig::EditPdo(int direction, QTreeWidgetItem *item)
{
    if (!item || FEditor->ReadOnly())
        return;
    const int index = PdoOf(item);
    const TPDO &pdo = FEditor->Pdo(direction, index);
    TFrmPdoConfig dialog({pdo.InhibitTime, pdo.NumberOfSyncs, pdo.EventTime, pdo.TransmissionType}, direction, this);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return;
    const TPdoParameters values = dialog.Values();
    // The tree is not rebuilt, as none of its columns shows these four values. Mind the order:
    // transmission type comes second here but last in the braces above.
    FEditor->SetPdoParameters(direction, index, values.InhibitTime, values.TransmissionType, values.NumberOfSyncs,
                              values.EventTime);
}

// The tree is rebuilt only if the editor reports that it applied the defaults.
void TFrmCanConfig::Default(int direction)
{
    if (FEditor->Default(direction))
        BuildPdoTree(direction);
}

QWidget *TFrmCanConfig::SdoPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // N_ only marks the texts for translation; _ translates them where they are used. The order is
    // that of FGrids.
    const char *captions[] = {N_("General Config SDO's"), N_("Comm. Configuration SDO's"), N_("User Selected SDO's")};
    for (size_t i = 0; i < FGrids.size(); ++i) {
        auto *box = new QGroupBox(_(captions[i]), page);
        FGrids[i] = SdoGridWidget(box);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(FGrids[i], 1);
        layout->addWidget(box, 1);
    }
    QTableWidget *user = FGrids[2];
    // Turns editing on for this grid alone. The item flags from SetSdoRow then narrow it to the
    // value column.
    user->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    const struct {
        const char *Caption;
        std::function<void()> Run;
    } actions[] = {{N_("New..."), [this] { NewUserSdo(); }},
                   {N_("Delete"), [this] { DeleteUserSdos(); }},
                   {N_("Move Up"), [this] { MoveUserSdo(-1); }},
                   {N_("Move Down"), [this] { MoveUserSdo(1); }}};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto &action : actions) {
        auto *button = new QPushButton(_(action.Caption), user->parentWidget());
        // Copies the function into the connection, because the actions array is gone when SdoPage
        // returns.
        connect(button, &QPushButton::clicked, this, [run = action.Run] { Guarded(run); });
        buttons->addWidget(button);
    }
    static_cast<QVBoxLayout *>(user->parentWidget()->layout())->addLayout(buttons);
    connect(user, &QTableWidget::cellChanged, this,
            [this](int row, int column) { Guarded([&] { UserValueEdited(row, column); }); });
    return page;
}

// Reads the general page first, so that the editor makes both lists from what is entered now and
// not from what was loaded.
void TFrmCanConfig::FillSdoPage()
{
    ReadGeneralPage();
    FillSdoGrid(FGrids[0], *FEditor->ConfigSdos());
    FillSdoGrid(FGrids[1], *FEditor->CommSdos());
}

void TFrmCanConfig::FillSdoGrid(QTableWidget *grid, const TSDOCollection &sdos)
{
    grid->setRowCount(sdos.Count());
    // Rows count from 0 but the line numbers passed to RowTexts from 1.
    for (int row = 0; row < sdos.Count(); ++row)
        SetSdoRow(grid, row, TCanConfigEditor::RowTexts(*sdos.GetItem(row), row + 1), sdos.GetItem(row)->AbortIfError,
                  false);
}

// Refills the user grid and selects the given row. A row outside the grid, such as -1, selects
// nothing.
void TFrmCanConfig::FillUserGrid(int selectedRow)
{
    QTableWidget *grid = FGrids[2];
    // Filling the cells would otherwise emit cellChanged, and UserValueEdited would fill the grid
    // again from within.
    const QSignalBlocker quiet(grid);
    const std::vector<TCanUserSdoRow> &rows = FEditor->UserSdos();
    grid->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        QStringList texts = TCanConfigEditor::RowTexts(rows[size_t(row)].Sdo, row + 1);
        // Shows the value text kept with the user's row in place of the one RowTexts gives.
        texts[ValueColumn] = rows[size_t(row)].Value;
        SetSdoRow(grid, row, texts, rows[size_t(row)].Sdo.AbortIfError, true);
    }
    if (selectedRow >= 0 && selectedRow < grid->rowCount())
        grid->selectRow(selectedRow);
}

// Gives the typed text to the editor, then refills the grid so the cell shows what the editor
// kept.
void TFrmCanConfig::UserValueEdited(int row, int column)
{
    if (column != ValueColumn)
        return;
    FEditor->EditUserValue(row, FGrids[2]->item(row, column)->text());
    FillUserGrid(row);
}

void TFrmCanConfig::NewUserSdo()
{
    if (FEditor->ReadOnly())
        return;
    TFrmSelSDOMapping chooser(FEditor->EdsMap(), this);
    if (Dialogs().ExecModal(chooser) != QDialog::Accepted)
        return;
    FEditor->AddUserSdo(chooser.SelSDO());
    // The new SDO is expected at the end: with three rows now in the list, row 2 is selected.
    FillUserGrid(int(FEditor->UserSdos().size()) - 1);
}

void TFrmCanConfig::DeleteUserSdos()
{
    std::vector<int> rows;
    // Selecting a cell selects its whole row in these grids, so selectedRows misses none.
    for (const QModelIndex &index : FGrids[2]->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (FEditor->DeleteUserSdos(rows))
        FillUserGrid(-1);
}

// A step of -1 moves the current row up and 1 moves it down. The editor returns the row to select
// afterwards, so repeated clicks keep moving the same SDO.
void TFrmCanConfig::MoveUserSdo(int step)
{
    const int row = FGrids[2]->currentRow();
    if (row < 0)
        return;
    FillUserGrid(FEditor->MoveUserSdo(row, step));
}

// Stores the general page in the editor and saves. If Save returns false the dialog stays open
// with the entries in place.
void TFrmCanConfig::Ok()
{
    ReadGeneralPage();
    if (FEditor->Save())
        accept();
}
