/*
 * Shows the library of a controller as a tree that mirrors the nodes of the catalog code. Build
 * makes the whole tree, or for a hidden panel only notes the controller and sets FPending, which
 * showEvent later makes good. RefreshUser renews just the children of the application node and
 * falls back to Build when that node is absent.
 */
#include "shell/ui/FrmLibrary.h"

#include "model/services/CurrentController.h"
#include "platform/Translate.h"
#include "platform/ui/Icons.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/catalog/LibraryTree.h"
#include "shell/commands/CatchBoundary.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidgetItem *ItemOf(const TLibraryNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.Caption});
    item->setIcon(0, Icons::OfTreeIndex(node.Icon));
    // Kept as data because ApplicationItem finds its row by this number, not by the translated
    // caption.
    item->setData(0, Qt::UserRole, node.Icon);
    return item;
}

// The controller when the open project still holds it: one deleted while
// the panel was hidden is gone.
const TController *StillOpen(const TController *controller)
{
    const TProject *project = CurrentProject();
    return project && project->Controllers().IndexOf(controller) >= 0 ? controller : nullptr;
}

} // namespace

TFrmLibrary::TFrmLibrary(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLibrary"));
    setWindowTitle(_("Library"));
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("TreeView1"));
    FTree->setHeaderHidden(true);
    FTree->setColumnCount(1);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    setMinimumSize(200, 120);
}

TFrmLibrary::~TFrmLibrary()
{
    // Withdraws the registration only if it is this panel's own, so another registered panel
    // stays.
    if (LibraryWindow() == this)
        SetLibraryWindow(nullptr);
}

// Copies the subtree depth first. Each item belongs to its parent, so removing a top item frees
// all below it.
void TFrmLibrary::AddChildren(QTreeWidgetItem *item, const TLibraryNode &node)
{
    for (const TLibraryNode &child : node.Children) {
        QTreeWidgetItem *childItem = ItemOf(child);
        item->addChild(childItem);
        AddChildren(childItem, child);
    }
}

void TFrmLibrary::Build(const TController *controller)
{
    // Remembered even if the filling is put off, since showEvent needs it then.
    FController = controller;
    FTree->clear();
    // A hidden panel fills when it shows: a row and a picture for every
    // block of the system libraries, which nobody sees while it is closed,
    // would delay the project tree at each open.
    FPending = controller && !isVisibleTo(window());
    // Without a controller nothing is pending and the tree stays empty.
    if (!controller || FPending)
        return;
    for (const TLibraryNode &root : BuildLibraryTree(controller)) {
        QTreeWidgetItem *item = ItemOf(root);
        FTree->addTopLevelItem(item);
        AddChildren(item, root);
    }
}

QTreeWidgetItem *TFrmLibrary::ApplicationItem() const
{
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        if (FTree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == liApplication)
            return FTree->topLevelItem(i);
    // Also the answer while the tree is empty or its filling is pending.
    return nullptr;
}

void TFrmLibrary::RefreshUser(const TController *controller, bool force)
{
    QTreeWidgetItem *application = ApplicationItem();
    if (!application) {
        Build(controller);
        return;
    }
    if (controller == FController && !force)
        return;
    // takeChildren hands over ownership, so the old items must be deleted here.
    qDeleteAll(application->takeChildren());
    AddChildren(application, BuildApplicationNode());
}

void TFrmLibrary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Guarded([this] {
        // StillOpen comes first because the noted controller may be gone; null then just empties
        // the tree, and the call below builds it for the current one. That call is forced, as an
        // unchanged controller would otherwise be skipped.
        if (FPending)
            Build(StillOpen(FController));
        RefreshUser(CurrentController(), true);
    });
}
