/*
 * Filters the drag events of the tree's viewport and turns a dropped catalog device into a placed
 * one. The profile is read from the mime data; on a move or a drop the node under the pointer is
 * then looked up and judged by AcceptsCatalogDrop. An accepted drop goes on to BeforeDrop,
 * DropCatalogDevice and Dropped, in that order.
 */
#include "shell/ui/CatalogDropTarget.h"

#include "hardware/catalog/DeviceProfile.h"
#include "shell/catalog/CatalogPlacement.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/tree/ProjectTreeModel.h"

#include <QDropEvent>
#include <QIdentityProxyModel>
#include <QMimeData>
#include <QTreeView>

namespace {

QModelIndex ToSource(const QTreeView &view, const QModelIndex &index)
{
    // Without a proxy the cast gives null, and the view's index already belongs to the tree model.
    const auto *proxy = qobject_cast<const QIdentityProxyModel *>(view.model());
    return proxy ? proxy->mapToSource(index) : index;
}

QModelIndex ToView(const QTreeView &view, const QModelIndex &index)
{
    const auto *proxy = qobject_cast<const QIdentityProxyModel *>(view.model());
    return proxy ? proxy->mapFromSource(index) : index;
}

TDeviceProfile *DraggedProfile(const QMimeData *data)
{
    return data && data->hasFormat(QLatin1String(CatalogMimeType))
               ? CatalogDragProfile(data->data(QLatin1String(CatalogMimeType)))
               : nullptr;
}

} // namespace

TCatalogDropTarget::TCatalogDropTarget(QTreeView &view, TProjectTreeModel &model)
    : QObject(&view), FView(view), FViewport(view.viewport()), FModel(model)
{
    FView.setAcceptDrops(true);
    FViewport->setAcceptDrops(true);
    // Qt delivers a scroll area's drag events to its viewport, so a filter on the view itself
    // would miss them.
    FViewport->installEventFilter(this);
}

const TTreeNode *TCatalogDropTarget::NodeAt(const QPoint &position) const
{
    return FModel.NodeOf(ToSource(FView, FView.indexAt(position)));
}

bool TCatalogDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The viewport is compared by address: while the view is destroyed it
    // must not be asked for it.
    if (watched != FViewport || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves all three
    // types.
    auto *drop = static_cast<QDropEvent *>(event);
    TDeviceProfile *profile = DraggedProfile(drop->mimeData());
    if (!profile)
        return QObject::eventFilter(watched, event);
    // Accepted wherever the pointer is: a widget that refuses the enter gets no moves, and the
    // node is judged on those.
    if (type == QEvent::DragEnter) {
        drop->acceptProposedAction();
        return true;
    }
    const TTreeNode *target = NodeAt(drop->position().toPoint());
    if (!AcceptsCatalogDrop(FModel, target, *profile)) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // The callbacks may be unset, and Dropped is skipped when no device was placed.
        Guarded([&] {
            if (BeforeDrop)
                BeforeDrop();
            TDevice *placed = DropCatalogDevice(FModel, target, *profile);
            if (placed && Dropped)
                Dropped(placed);
        });
    }
    return true;
}

void SelectTreeNode(QTreeView &view, const TProjectTreeModel &model, const TTreeNode *node)
{
    if (!node)
        return;
    const QModelIndex index = ToView(view, model.IndexOf(node));
    // QTreeView also expands the collapsed parents here, so a node in a closed branch comes into
    // view.
    view.scrollTo(index);
    view.setCurrentIndex(index);
}
