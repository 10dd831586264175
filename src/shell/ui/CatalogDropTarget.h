#pragma once

#include <QObject>
#include <functional>

class QTreeView;
class QWidget;
class TDevice;
class TProjectTreeModel;
class TTreeNode;

// Takes devices dragged from the hardware catalog onto the project tree's
// view: accepted or refused by the catalog's drop rules, placed on drop.
// Other drags pass to the view.
class TCatalogDropTarget : public QObject {
    Q_OBJECT

public:
    TCatalogDropTarget(QTreeView &view, TProjectTreeModel &model);

    // Before a drop runs (the catalog's panel is shown) and after it (the
    // placed device, to select it).
    std::function<void()> BeforeDrop;
    std::function<void(TDevice *)> Dropped;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TTreeNode *NodeAt(const QPoint &position) const;

    QTreeView &FView;
    QWidget *FViewport;
    TProjectTreeModel &FModel;
};

// Selects the node in a view over the project tree (directly or through
// one identity proxy) and makes it visible.
void SelectTreeNode(QTreeView &view, const TProjectTreeModel &model, const TTreeNode *node);
