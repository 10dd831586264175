/*
 * Shows the device catalog of one controller family as a tree, from which a device is dragged or,
 * by double click, placed in the current controller. RebuildTree finds the family and has the
 * global hardware fill the source model; a proxy between that model and the view adds pictures,
 * tooltips and drag data. FShownFamily holds the family now in the tree, null after Clear, and
 * RefreshIfVisible compares against it to avoid needless rebuilds. A language change rebuilds the
 * tree and reopens the nodes by their codes.
 */
#include "shell/ui/FrmHardwareCatalog.h"

#include "hardware/catalog/CatalogTreeModel.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/services/CurrentController.h"
#include "platform/BusyCursor.h"
#include "platform/Translate.h"
#include "platform/ui/Icons.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/catalog/CatalogPlacement.h"
#include "shell/commands/CatchBoundary.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMimeData>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The catalog as the view shows it: class pictures, and device nodes that
// can be dragged onto the project tree.
class TCatalogView : public QIdentityProxyModel {
public:
    // The source model is also kept under its own type, because looking up a profile is not part
    // of the general model interface.
    TCatalogView(TCatalogTreeModel &model, QObject *parent) : QIdentityProxyModel(parent), FModel(model)
    {
        setSourceModel(&model);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A caption wider than the panel shows whole when pointed at.
        if (role == Qt::ToolTipRole)
            return QIdentityProxyModel::data(index, Qt::DisplayRole);
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        const int image = QIdentityProxyModel::data(index, TCatalogTreeModel::ImageRole).toInt();
        // A negative image number means no picture. A node without any number would read as 0 and
        // get picture 0.
        return image < 0 ? QVariant() : QVariant(Icons::OfTreeIndex(image));
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
        // Only nodes with a device profile can be dragged; class nodes keep their plain flags.
        if (Profile(index))
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }
    QStringList mimeTypes() const override { return {QLatin1String(CatalogMimeType)}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        // Only the first dragged node counts. Returning null for a node without a profile keeps
        // the view from starting a drag; otherwise the caller owns the returned data.
        const TDeviceProfile *profile = indexes.isEmpty() ? nullptr : Profile(indexes.first());
        if (!profile)
            return nullptr;
        const TController *controller = CurrentController();
        auto *data = new QMimeData;
        data->setData(QLatin1String(CatalogMimeType),
                      CatalogDragData(*profile, controller && controller->Family() ? controller->Family()->Code : 0));
        return data;
    }
    // Copy only, so that the view does not remove the dragged row from the catalog after a drop.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // The view's indexes belong to this proxy and must be mapped first, as the source model knows
    // only its own.
    TDeviceProfile *Profile(const QModelIndex &index) const { return FModel.ProfileAt(mapToSource(index)); }

private:
    TCatalogTreeModel &FModel;
};

// The open nodes below `parent` by their codes' path ("class/subclass"),
// which a language switch leaves as they were.
void CollectOpenNodes(const QTreeView &tree, const QModelIndex &parent, const QString &path, QSet<QString> &open)
{
    const QAbstractItemModel &model = *tree.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString code = index.data(TCatalogTreeModel::CodeRole).toString();
        // A closed node is skipped with everything below it, so open nodes hidden under a closed
        // one are not remembered. A node without a code has no lasting key and is skipped too.
        if (code.isEmpty() || !tree.isExpanded(index))
            continue;
        // With class A and its subclass B open, the set receives "/A" and "/A/B". The whole path
        // keeps equal codes under different parents apart.
        const QString key = path + QLatin1Char('/') + code;
        open.insert(key);
        CollectOpenNodes(tree, index, key, open);
    }
}

void ReopenNodes(QTreeView &tree, const QModelIndex &parent, const QString &path, const QSet<QString> &open)
{
    const QAbstractItemModel &model = *tree.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString key = path + QLatin1Char('/') + index.data(TCatalogTreeModel::CodeRole).toString();
        // Builds its keys just as CollectOpenNodes does, and the two must stay alike. A remembered
        // path that is no longer in the tree is simply never met.
        if (!open.contains(key))
            continue;
        tree.expand(index);
        ReopenNodes(tree, index, key, open);
    }
}

} // namespace

TFrmHardwareCatalog::TFrmHardwareCatalog(TGlobalHardware &catalog, TProjectTreeModel &projectTree, QWidget *parent)
    : QWidget(parent), FCatalog(catalog), FProjectTree(projectTree), FModel(new TCatalogTreeModel(this))
{
    setObjectName(QStringLiteral("FrmHardwareCatalog"));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    FFamilyLabel = new QLabel(panel);
    FFamilies = new QComboBox(panel);
    FFamilies->setObjectName(QStringLiteral("ComboBox1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(FFamilyLabel);
    row->addWidget(FFamilies, 1);
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("TreeView1"));
    // The tree gets the proxy, not FModel, so indexes from its signals are proxy indexes.
    // ProfileAt relies on this type.
    FTree->setModel(new TCatalogView(*FModel, this));
    FTree->setHeaderHidden(true);
    // Captions keep their whole text (code and description): the panel
    // scrolls sideways rather than cutting them with an ellipsis.
    FTree->header()->setStretchLastSection(false);
    FTree->setTextElideMode(Qt::ElideNone);
    // The needed width depends on which rows are open, so the column is fitted again each time a
    // node opens or closes.
    for (const auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(FTree, signal, this, [this] { FTree->resizeColumnToContents(0); });
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setDragEnabled(true);
    FTree->setDragDropMode(QAbstractItemView::DragOnly);
    // Captions are model codes padded to a column: a fixed-pitch font
    // lines the names up.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    FTree->setFont(fixed);
    FInfo = new QLabel(this);
    FInfo->setObjectName(QStringLiteral("Label2"));
    FInfo->setWordWrap(true);
    FInfo->setMinimumHeight(48);
    FInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(FTree, 1);
    layout->addWidget(FInfo);
    setMinimumSize(260, 200);
    Retranslate();
    // The click is handled besides currentChanged because clicking the node that is already
    // current does not raise that signal.
    connect(FTree, &QTreeView::clicked, this, [this](const QModelIndex &index) { ShowInformation(index); });
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { ShowInformation(index); });
    connect(FTree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex &index) { Guarded([&] { PlaceDevice(index); }); });
}

TFrmHardwareCatalog::~TFrmHardwareCatalog() = default;

void TFrmHardwareCatalog::Retranslate()
{
    setWindowTitle(_("Hardware Catalog"));
    FFamilyLabel->setText(_("Family"));
    FInfo->setText(_("Device Info."));
}

void TFrmHardwareCatalog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Guarded([this] {
            Retranslate();
            // With no family shown there are no device names to renew, and the captions are
            // enough.
            if (!FShownFamily)
                return;
            // The devices' names come anew; what the user opened stays open.
            QSet<QString> open;
            // Has to happen before RebuildTree, which replaces the nodes and loses which of them
            // were open.
            CollectOpenNodes(*FTree, {}, {}, open);
            RebuildTree();
            ReopenNodes(*FTree, {}, {}, open);
        });
    QWidget::changeEvent(event);
}

// Without a project there is no family. A current controller decides alone: if it has no family,
// the result is null and the project's family is not asked for.
const TControllerFamily *TFrmHardwareCatalog::CurrentFamily()
{
    if (!CurrentProject())
        return nullptr;
    if (const TController *controller = CurrentController())
        return controller->Family();
    return TProject::CurrentFamily();
}

void TFrmHardwareCatalog::Clear()
{
    FFamilies->clear();
    FInfo->clear();
    // An empty root takes the place of the old nodes, and the model receives its ownership.
    FModel->SetRoot(std::make_unique<TCatalogNode>());
    FShownFamily = nullptr;
}

void TFrmHardwareCatalog::RebuildTree()
{
    // Clearing first means that without a family the catalog ends up empty instead of showing the
    // previous one.
    Clear();
    const TControllerFamily *family = CurrentFamily();
    if (!family)
        return;
    // The box lists just the family shown.
    FFamilies->addItem(family->ShowName);
    FFamilies->setCurrentIndex(0);
    const TBusyCursor busy;
    FCatalog.BuildCatalogTree(*FModel, family);
    FTree->resizeColumnToContents(0);
    // Set only after the build. If the build throws, the value stays null from Clear, and the next
    // RefreshIfVisible tries again.
    FShownFamily = family;
}

// Does nothing while hidden, since showEvent rebuilds the tree anyway. An empty tree is rebuilt
// even if the family is the same.
void TFrmHardwareCatalog::RefreshIfVisible()
{
    // The tree keeps what the user opened while the family stays.
    if (isVisible() && (CurrentFamily() != FShownFamily || FModel->rowCount() == 0))
        RebuildTree();
}

void TFrmHardwareCatalog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Guarded([this] { RebuildTree(); });
}

TDeviceProfile *TFrmHardwareCatalog::ProfileAt(const QModelIndex &index) const
{
    // The cast holds because the constructor gives the tree a TCatalogView. The index must come
    // from this tree.
    return static_cast<const TCatalogView *>(FTree->model())->Profile(index);
}

void TFrmHardwareCatalog::ShowInformation(const QModelIndex &index)
{
    const TDeviceProfile *profile = ProfileAt(index);
    // A node that is not a device empties the text, so the previous device's features do not
    // remain.
    FInfo->setText(profile ? profile->Features : QString());
}

void TFrmHardwareCatalog::PlaceDevice(const QModelIndex &index)
{
    TDeviceProfile *profile = ProfileAt(index);
    if (!profile)
        return;
    // Both hooks are optional. This one runs only for a device node and before the current
    // controller is read, so a controller chosen in it is the one that receives the device.
    if (BeforePlacing)
        BeforePlacing();
    TDevice *placed = PlaceCatalogDevice(CurrentController(), *profile, &FProjectTree);
    // Reported only when a device was really placed; a null result ends here without a call.
    if (placed && Placed)
        Placed(placed);
}
