/*
 * Shows where the controller's global variables are used, as a tree with variables on top and
 * their places below. refreshTree() settles the filter, collects the rows for the current
 * controller and lets Fill() put them into FModel, which the view sees through a sorting proxy.
 * Each place row carries an index into FPlaces, and a double click follows it back to the ladder.
 * Rows and FPlaces must therefore be filled and cleared together.
 */
#include "shell/ui/FrmCrossReference.h"

#include "ladder/pou/POULadder.h"
#include "model/iec/IECDataTypes.h"
#include "model/services/CurrentController.h"
#include "platform/BusyCursor.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/commands/CatchBoundary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The role of a place's index into the window's list of places.
constexpr int PlaceRole = Qt::UserRole + 1;

// Sorts every level ascending without regard to case, and bands the rows
// by variable: an even variable and its places light grey, as the list
// shows them.
class TCrossRefSorting : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Row numbers here are those of the sorted view, so the bands stay alternating after each
    // sort. A place takes its parent's number: all places under row 2 are grey like the variable,
    // those under row 3 are plain.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::BackgroundRole)
            return QSortFilterProxyModel::data(index, role);
        const int variable = index.parent().isValid() ? index.parent().row() : index.row();
        return variable % 2 == 0 ? QVariant(QColor(0xE0, 0xE0, 0xE0)) : QVariant();
    }
};

QList<QStandardItem *> Row(const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setEditable(false);
        items << item;
    }
    return items;
}

} // namespace

TFrmCrossReference::TFrmCrossReference(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmCrossReference"));
    ComboBox1 = new QComboBox(this);
    // Blank entries that Retranslate() names. Their order must follow TCrossRefFilterStyle,
    // because refreshTree() casts the index to it.
    ComboBox1->addItems({QString(), QString(), QString(), QString()});
    ComboBox2 = new QComboBox(this);
    Button1 = new QPushButton(this);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    auto *panel = new QHBoxLayout;
    panel->addWidget(Label1);
    panel->addWidget(ComboBox1);
    panel->addWidget(Label2);
    panel->addWidget(ComboBox2, 1);
    panel->addWidget(Button1);

    FModel = new QStandardItemModel(0, 7, this);
    // Needs the combo box, labels, button and model, so it cannot run earlier.
    Retranslate();
    FSorted = new TCrossRefSorting(this);
    FSorted->setSourceModel(FModel);
    FSorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("Tree"));
    FTree->setModel(FSorted);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setUniformRowHeights(true);
    const int widths[] = {100, 100, 90, 100, 100, 100, 100};
    for (int c = 0; c < 7; ++c)
        FTree->setColumnWidth(c, widths[c]);
    QHeaderView *header = FTree->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // A click sorts by the column, always ascending.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        FSorted->sort(column, Qt::AscendingOrder);
        FTree->header()->setSortIndicator(column, Qt::AscendingOrder);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(panel);
    column->addWidget(FTree, 1);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) { FilterTypeChanged(index); });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { refreshTree(true); }); });
    connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) { JumpTo(index); });
    // The box already stood at its first entry before the signal was connected, so the value box
    // gets its starting state from this call.
    FilterTypeChanged(crfsNone);
}

void TFrmCrossReference::Retranslate()
{
    setWindowTitle(_("Global Variables Cross Reference"));
    const char *const filters[] = {N_("None"), N_("Name"), N_("Address"), N_("Data Type")};
    for (int i = 0; i < ComboBox1->count(); ++i)
        ComboBox1->setItemText(i, _(filters[i]));
    Button1->setText(_("Refresh"));
    Label1->setText(_("Filter Type"));
    Label2->setText(_("Filter Value"));
    FModel->setHorizontalHeaderLabels({_("IEC Address"), _("Name"), _("Data Type"), _("Component"), _("Position 1"),
                                       _("Position 2"), _("Position 3")});
}

void TFrmCrossReference::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

TFrmCrossReference::~TFrmCrossReference() = default;

// Fits the value box to the filter type: a fixed list of type names for the data type, free text
// for name and address, and disabled for "None" or no selection (-1).
void TFrmCrossReference::FilterTypeChanged(int index)
{
    ComboBox2->clear();
    ComboBox2->setEditable(index != crfsDataType);
    ComboBox2->setEnabled(index > crfsNone);
    if (index != crfsDataType)
        return;
    QStringList names;
    IECDataTypes().GetAll(names);
    ComboBox2->addItems(names);
    ComboBox2->setCurrentIndex(0);
}

// With true, the filter is read from the window. With false, the caller has already set `filter`,
// and the window's boxes are blanked so that they do not show a filter that is not in force.
void TFrmCrossReference::refreshTree(bool filterFromWindow)
{
    if (filterFromWindow) {
        filter.filterStyle = ComboBox1->currentIndex() < 0 ? crfsNone : TCrossRefFilterStyle(ComboBox1->currentIndex());
        filter.filterValue = ComboBox2->currentText().toUpper();
    } else {
        // Keeps FilterTypeChanged() from running on the change to -1; the value box is reset right
        // here instead.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(-1);
        ComboBox2->clear();
        ComboBox2->setEditable(true);
    }
    const TBusyCursor busy;
    // Done before the controller is looked up, so that without a project the window ends up empty
    // and does not keep the old rows.
    clearTree();
    TController *controller = CurrentProject() ? CurrentController() : nullptr;
    if (!controller)
        return;
    FController = controller->Name();
    Fill(CollectCrossReference(*controller, filter));
}

void TFrmCrossReference::Fill(const std::vector<TCrossRefVariable> &rows)
{
    // Holds back repainting while the rows go in one by one.
    FTree->setUpdatesEnabled(false);
    QFont bold = font();
    bold.setBold(true);
    for (const TCrossRefVariable &variable : rows) {
        QList<QStandardItem *> top = Row({variable.IECAddress, variable.Name, variable.DataType, {}, {}, {}, {}});
        top[colAddress]->setFont(bold);
        top[colName]->setFont(bold);
        for (const TCrossRefPlace &place : variable.Places) {
            QList<QStandardItem *> child = Row({variable.IECAddress, place.Name, variable.DataType, place.Component,
                                                place.Position1, place.Position2, place.Position3});
            // The index is stored just before the place is added, so the size is the position it
            // will get: 0 for the first. An index stays valid when the vector grows and the view
            // is sorted, as a pointer or a row number would not.
            child[colAddress]->setData(int(FPlaces.size()), PlaceRole);
            FPlaces.push_back(place);
            top[colAddress]->appendRow(child);
        }
        // The variable goes in with its places already attached, and the model takes ownership of
        // the items.
        FModel->appendRow(top);
    }
    if (rows.size() >= 2) {
        FSorted->sort(colAddress, Qt::AscendingOrder);
        FTree->header()->setSortIndicator(colAddress, Qt::AscendingOrder);
    }
    FTree->setUpdatesEnabled(true);
}

void TFrmCrossReference::clearTree()
{
    FModel->removeRows(0, FModel->rowCount());
    FPlaces.clear();
    FController.clear();
}

// Lists the uses of one ladder element. The current rung is noted as part of the place, so the
// element has to be in that rung. The filter is set first because refreshTree(false) takes it as
// it stands.
void TFrmCrossReference::ShowElement(TPOULadder &pou, const TLadderBlock *element)
{
    filter.filterStyle = crfsLadderBlock;
    filter.filterValue.clear();
    filter.ladderBlock = TLadderPlace::Of(pou, pou.CurrentRung(), element);
    refreshTree(false);
}

void TFrmCrossReference::JumpTo(const QModelIndex &index)
{
    // The index is stored in the address column only, so a double click on another column looks
    // there. A variable's own row has none, which makes the value invalid and ends the jump.
    const QVariant stored = index.siblingAtColumn(colAddress).data(PlaceRole);
    const TProject *project = CurrentProject();
    if (!stored.isValid() || !project || stored.toInt() >= int(FPlaces.size()))
        return;
    const TCrossRefPlace &place = FPlaces[size_t(stored.toInt())];
    TPOULadder *pou = nullptr;
    TRung *rung = nullptr;
    TLadderBlock *element = nullptr;
    // The place is looked up anew in the project at each jump, since the project may have been
    // edited after the list was made. A place with no ladder position, or one no longer found, is
    // passed over.
    if (!place.Ladder.IsSet() || !FindLadderPlace(*project, place.Ladder, pou, rung, element, place.Name))
        return;
    // A place that cannot be shown is left alone.
    try {
        // The ladder is brought up first, then moved to the rung and element.
        pou->Show();
        pou->Position(rung, element);
    } catch (const K7Exception &) {
    }
}
