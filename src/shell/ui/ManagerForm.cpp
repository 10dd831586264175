/*
 * Shows the project tree and turns what the user does in it into a current controller, popup menus
 * and opened editors. The view reads the tree model through an icon proxy, so its indexes belong
 * to the proxy and are mapped wherever a node is looked up or shown. A change of the current row
 * runs SelectionChanged, which settles the selection mode and the current controller before it
 * announces the node. A chosen menu entry is offered to one handler after another until one takes
 * it. Which rows are open is remembered by the object behind a node, because a refresh replaces
 * the nodes.
 */
#include "shell/ui/ManagerForm.h"

#include "comm/graphs/GraphData.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/globals/MemoryArea.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "platform/ui/Icons.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/commands/ExchangeCommands.h"
#include "shell/commands/ScriptCommands.h"
#include "shell/commands/TreeCommands.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeMenus.h"
#include "shell/tree/TreeRename.h"
#include "shell/tree/TreeSelection.h"
#include "shell/ui/CanCommands.h"
#include "shell/ui/HMIEditorPages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Pictures for the tree's icon indexes, drawn for the workbench.
class TTreeIcons : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the picture is replaced here; captions, flags and other roles come from the source
        // model unchanged.
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        // The source model keeps the icon index as a number under UserRole. A row without one
        // reads as 0, since toInt turns an empty value into 0.
        return Icons::OfTreeIndex(QIdentityProxyModel::data(index, Qt::UserRole).toInt());
    }
};

} // namespace

TManagerForm::TManagerForm(TProjectTreeModel &model, QWidget *parent) : QWidget(parent), FModel(model)
{
    setObjectName(QStringLiteral("ManagerForm"));
    setWindowTitle(_("Project Manager"));
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("TreeView1"));
    auto *icons = new TTreeIcons(this);
    icons->setSourceModel(&FModel);
    // The model must be set before the connections below: setModel gives the view a new selection
    // model, and connections made to an earlier one would not see this tree's selection.
    FTree->setModel(icons);
    FTree->setHeaderHidden(true);
    // Every row is one line beside an icon: the view need not ask each of
    // a thousand rows for its height.
    FTree->setUniformRowHeights(true);
    FTree->setIndentation(19);
    // The model says which captions edit in place and which nodes drag.
    FTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setDragDropMode(QAbstractItemView::DragDrop);
    // With copy as the default action, Qt does not clear or remove the dragged rows after a drop,
    // as it does after a move. The model alone decides what a drop changes in the tree.
    FTree->setDefaultDropAction(Qt::CopyAction);
    FTree->setDropIndicatorShown(true);
    // In overwrite mode a drop aims at a row itself and not at the gap between two rows.
    FTree->setDragDropOverwriteMode(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Guarded([this] { SelectionChanged(); }); });
    connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded([this] { LimitSelection(); }); });
    connect(&FModel, &TProjectTreeModel::TasksChanged, this,
            [this](const QList<const TTask *> &tasks) { ExpandTasks(tasks); });
    connect(&FModel, &TProjectTreeModel::ExpandRequested, this,
            [this](const TTreeNode *node) { FTree->expand(ViewIndex(node)); });
    connect(&FModel, &TProjectTreeModel::SelectRequested, this,
            [this](const TTreeNode *node) { Guarded([&] { SelectNode(node); }); });
    connect(FTree, &QTreeView::doubleClicked, this, [this] { Guarded([this] { OpenSelectedNode(); }); });
    // This has to follow setSourceModel and setModel. Qt calls slots in the order they were
    // connected, so the proxy and the view have taken in new rows before the handler for
    // rowsInserted tries to expand them.
    KeepExpansion();
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { Guarded([&] { ShowPopupMenu(position); }); });
}

void TManagerForm::SetCommands(TControllerCommands *commands, std::function<QAction *(const QString &)> mainAction)
{
    // The pointer is kept, not owned, and may be null: entries that only RunTreeMenuCommand would
    // handle then do nothing.
    FCommands = commands;
    FMainAction = std::move(mainAction);
}

// Builds the menu from the description TreeMenuOf gives for the selected node. An entry is either
// an action borrowed from the main window or one made here, whose handler runs the entry's id. The
// caller owns the menu.
std::unique_ptr<QMenu> TManagerForm::CreatePopupMenu()
{
    const TTreeNode *node = SelectedNode();
    TTreeMenuContext context = TTreeMenuContext::Current();
    context.SelectedCount = int(SelectedNodes().size());
    const TTreeMenu prepared = TreeMenuOf(FModel, node, context);
    if (prepared.Name.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(prepared.Name);
    for (const TTreeMenuItem &item : prepared.Items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        // An entry that names an action gets the main window's own QAction, with its caption,
        // state and handler. If no lookup is set or it finds nothing, the entry falls through and
        // is built here like the others.
        QAction *shown = *item.Action && FMainAction ? FMainAction(QLatin1String(item.Action)) : nullptr;
        if (shown) {
            // A borrowed action is left out when it should not show. Calling setVisible(false) on
            // it would hide it in the main window as well.
            if (item.Visible)
                menu->addAction(shown);
            continue;
        }
        QAction *action = menu->addAction(_(item.Caption));
        action->setObjectName(QLatin1String(item.Id));
        action->setVisible(item.Visible);
        action->setEnabled(item.Enabled);
        action->setCheckable(item.Checkable);
        action->setChecked(item.Checked);
        // The handler keeps only this pointer, and prepared is gone once the method returns. The
        // ids must therefore be strings that outlive it, such as literals.
        const char *id = item.Id;
        // The order decides who runs an id: the dialog handler, then Rename, then the exchange and
        // CAN commands, and the tree commands last. Each earlier one ends the handling when it
        // takes the id. The remembered node is compared with the selected one before any handler
        // gets it.
        connect(action, &QAction::triggered, this, [this, node, id] {
            Guarded([&] {
                // The node may have gone while the menu was open.
                if (node != SelectedNode() || (FDialogCommands && FDialogCommands(id)))
                    return;
                if (qstrcmp(id, "Rename") == 0) {
                    RenameSelectedNode();
                    return;
                }
                if (RunExchangeCommand(FModel, node, id) || RunCanCommand(FModel, node, id, this))
                    return;
                if (FCommands)
                    RunTreeMenuCommand(*FCommands, FModel, node, id, SelectedNodes());
            });
        });
    }
    return menu;
}

void TManagerForm::ShowPopupMenu(const QPoint &position)
{
    // A right click first selects the node under the mouse.
    const QModelIndex at = FTree->indexAt(position);
    // A click on empty space gives an invalid index and leaves the selection as it was, so the
    // menu is then that of the node already selected.
    if (at.isValid())
        FTree->setCurrentIndex(at);
    // The position is relative to the viewport, not to the tree widget with its frame. The menu
    // runs until it is closed and is destroyed at the end of this statement.
    if (std::unique_ptr<QMenu> menu = CreatePopupMenu())
        menu->exec(FTree->viewport()->mapToGlobal(position));
}

void TManagerForm::OpenSelectedNode()
{
    const TTreeNode *node = SelectedNode();
    if (!node)
        return;
    // Data is an untyped pointer and only Kind tells what it points to. Each cast must match the
    // type the model stores under that kind; a new kind needs its own case with the right type.
    switch (node->Kind) {
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
        OpenPou(*static_cast<TPOU *>(const_cast<void *>(node->Data)));
        break;
    case pntGraph:
        OpenGraph(*static_cast<TGraphData *>(const_cast<void *>(node->Data)));
        break;
    case tnkMemoryArea:
        if (TController *controller = FModel.GetControllerOfNode(node))
            OpenMemoryArea(*controller, *static_cast<const TMemoryArea *>(node->Data));
        break;
    case pntNetRemote:
        // Only a remote that is a TNetRemoteCan has a configuration to open here. For other
        // remotes the cast gives null and the double click does nothing.
        if (TController *controller = FModel.GetControllerOfNode(node))
            if (auto *remote = dynamic_cast<TNetRemoteCan *>(node->DataAs<TNetRemote>()))
                ConfigCanDevice(*controller, *remote, this);
        break;
    case pntSimulatorScript:
        if (TController *controller = FModel.GetControllerOfNode(node))
            ShowSimulatorScript(*controller, *static_cast<TSimulatorScript *>(const_cast<void *>(node->Data)));
        break;
    case pntScreen:
        if (FHMIEditors)
            FHMIEditors->OpenScreenNode(node);
        break;
    case pntScreenWidget:
        // The editor pages are set after construction, so until then screens and widgets do not
        // open.
        if (FHMIEditors)
            FHMIEditors->SelectWidget(node, true);
        break;
    case tnkDevice:
        emit DeviceOpened();
        break;
    // Folders have no kind tested above, so this one is recognised by comparing node addresses.
    // Both the controller and its folder set may be missing and are checked first.
    default:
        // The "Hardware" folder opens the catalog its devices come from.
        if (const TController *controller = FModel.GetControllerOfNode(node);
            controller && FModel.Folders(controller) && node == FModel.Folders(controller)->Hardware)
            emit DeviceOpened();
        break;
    }
}

// Takes the current row, not the highlighted ones. In a multiple selection this is the single row
// the others are measured against in LimitSelection.
TTreeNode *TManagerForm::SelectedNode() const
{
    const auto *proxy = static_cast<const QIdentityProxyModel *>(FTree->model());
    return FModel.NodeOf(proxy->mapToSource(FTree->currentIndex()));
}

// The nodes come in the order Qt lists the selected indexes, which is not sorted by row. Indexes
// without a node are skipped.
std::vector<TTreeNode *> TManagerForm::SelectedNodes() const
{
    const auto *proxy = static_cast<const QIdentityProxyModel *>(FTree->model());
    std::vector<TTreeNode *> nodes;
    for (const QModelIndex &index : FTree->selectionModel()->selectedIndexes())
        if (TTreeNode *node = FModel.NodeOf(proxy->mapToSource(index)))
            nodes.push_back(node);
    return nodes;
}

// The way from a node to the view: first its index in the model, then the proxy's index for it. An
// index taken straight from FModel must not be given to FTree.
QModelIndex TManagerForm::ViewIndex(const TTreeNode *node) const
{
    const auto *proxy = static_cast<const QIdentityProxyModel *>(FTree->model());
    return proxy->mapFromSource(FModel.IndexOf(node));
}

void TManagerForm::SelectNode(const TTreeNode *node)
{
    const QModelIndex index = ViewIndex(node);
    if (!index.isValid())
        return;
    // Walks from the node's parent up to the top. For a node in a folder of a controller it
    // expands the folder, then the controller, then the root above it.
    for (QModelIndex folder = index.parent(); folder.isValid(); folder = folder.parent())
        FTree->expand(folder);
    // Making the row current also runs SelectionChanged, so a selection made by code changes the
    // current controller just as a click does.
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index);
}

void TManagerForm::RenameSelectedNode()
{
    const TTreeNode *node = SelectedNode();
    // The edit is started directly, so the check that the edit triggers leave to the model is made
    // here with CanRenameInPlace.
    if (node && CanRenameInPlace(FModel, node))
        FTree->edit(FTree->currentIndex());
}

void TManagerForm::LimitSelection()
{
    const TTreeNode *current = SelectedNode();
    // Works on a copy, because each Deselect below changes the selection and emits
    // selectionChanged, which enters this method again. The nesting ends since each step takes a
    // row away, and the current node is never the one removed.
    const QItemSelection selected = FTree->selectionModel()->selection();
    for (const QModelIndex &index : selected.indexes()) {
        const auto *proxy = static_cast<const QIdentityProxyModel *>(FTree->model());
        const TTreeNode *node = FModel.NodeOf(proxy->mapToSource(index));
        if (node != current && !SelectableTogether(node, current))
            FTree->selectionModel()->select(index, QItemSelectionModel::Deselect);
    }
}

void TManagerForm::ExpandTasks(const QList<const TTask *> &tasks)
{
    // A task that has no node in the tree is passed over.
    for (const TTask *task : tasks)
        if (const TTreeNode *node = FModel.FindNode(task))
            FTree->expand(ViewIndex(node));
}

void TManagerForm::KeepExpansion()
{
    // The key is the object a node stands for, not the node, whose address changes when the folder
    // is rebuilt. Nodes without an object give null and are not remembered.
    const auto dataOf = [this](const QModelIndex &viewIndex) {
        const auto *proxy = static_cast<const QIdentityProxyModel *>(FTree->model());
        const TTreeNode *node = FModel.NodeOf(proxy->mapToSource(viewIndex));
        return node ? node->Data : nullptr;
    };
    connect(FTree, &QTreeView::expanded, this, [this, dataOf](const QModelIndex &index) {
        if (const void *data = dataOf(index))
            FExpanded.insert(data);
    });
    // Null is never inserted, so erasing it for a node without an object changes nothing.
    connect(FTree, &QTreeView::collapsed, this,
            [this, dataOf](const QModelIndex &index) { FExpanded.erase(dataOf(index)); });
    // A refresh builds a folder's nodes again (a device dropped into a
    // rack, say): an object's node that was open opens again.
    connect(&FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        // Takes an index of FModel, not of the view, and expands only a node that has children and
        // whose object was open before.
        const auto reopen = [this](const QModelIndex &index) {
            const TTreeNode *node = FModel.NodeOf(index);
            if (node && node->Data && FExpanded.count(node->Data) && !node->Children.empty())
                FTree->expand(ViewIndex(node));
        };
        // The parent is tried as well: it may have been open, lost its children in the refresh and
        // just now got new ones.
        reopen(parent);
        for (int row = first; row <= last; ++row)
            reopen(FModel.index(row, 0, parent));
    });
    // After a reset the remembered addresses may belong to objects that are gone, and a new object
    // at the same address would open by mistake.
    connect(&FModel, &QAbstractItemModel::modelReset, this, [this] { FExpanded.clear(); });
}

void TManagerForm::ExpandInitialNodes()
{
    const auto *proxy = static_cast<const QIdentityProxyModel *>(FTree->model());
    for (const TTreeNode *node : FModel.InitialNodes())
        FTree->expand(proxy->mapFromSource(FModel.IndexOf(node)));
}

void TManagerForm::SelectionChanged()
{
    const TTreeNode *node = SelectedNode();
    // The mode follows the node just made current, so several rows can be picked only when
    // starting from a node that allows it.
    FTree->setSelectionMode(AllowsMultiSelection(node) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    TController *controller = FModel.GetControllerOfNode(node);
    if (!controller && CurrentProject()) {
        // The root or nothing: the only controller, when there is just one.
        const TTreeNode *root = FModel.Root()->Children.empty() ? nullptr : FModel.Root()->Children.front().get();
        // With one controller under the root, selecting the root makes that controller current.
        // With two or more it stays null, and null is set as the current controller.
        if (root && root->Children.size() == 1)
            controller = FModel.GetControllerOfNode(root->Children.front().get());
    }
    if (controller != CurrentController())
        SetCurrentController(controller);
    // Emitted on each change of the current row, even when the controller stayed the same.
    emit CurrentControllerChanged();
    emit NodeSelected(node);
}
