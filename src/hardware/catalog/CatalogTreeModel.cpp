/*
 * Presents the catalog as a one-column Qt tree over nodes that own their children. Each index
 * carries a raw TCatalogNode pointer, so parent, row and data come straight from the node. The
 * root has no index of its own: an invalid index stands for it. Nodes must not be added or removed
 * once SetRoot has handed them to the model, as only SetRoot announces a change to the views.
 */
#include "hardware/catalog/CatalogTreeModel.h"

#include <algorithm>

TCatalogNode *TCatalogNode::AddChild(const QString &caption, int imageIndex, TDeviceProfile *profile)
{
    auto node = std::make_unique<TCatalogNode>();
    node->Caption = caption;
    node->ImageIndex = imageIndex;
    node->Profile = profile;
    node->Parent = this;
    Children.push_back(std::move(node));
    return Children.back().get();
}

void TCatalogNode::DeleteChild(TCatalogNode *child)
{
    std::erase_if(Children, [child](const auto &c) { return c.get() == child; });
}

// A linear search, as the row is not stored and shifts when an earlier sibling is deleted; a node
// without a parent counts as row 0.
int TCatalogNode::Row() const
{
    if (!Parent)
        return 0;
    const auto &siblings = Parent->Children;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto &c) { return c.get() == this; });
    return int(it - siblings.begin());
}

TCatalogTreeModel::TCatalogTreeModel(QObject *parent)
    : QAbstractItemModel(parent), FRoot(std::make_unique<TCatalogNode>())
{
}

TCatalogTreeModel::~TCatalogTreeModel() = default;

void TCatalogTreeModel::SetRoot(std::unique_ptr<TCatalogNode> root)
{
    // The reset brackets the swap because the old nodes are freed in between, and indexes held by
    // views still point to them.
    beginResetModel();
    FRoot = std::move(root);
    endResetModel();
}

TCatalogNode *TCatalogTreeModel::Node(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TCatalogNode *>(index.internalPointer()) : FRoot.get();
}

TDeviceProfile *TCatalogTreeModel::ProfileAt(const QModelIndex &index) const
{
    return index.isValid() ? Node(index)->Profile : nullptr;
}

QModelIndex TCatalogTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TCatalogNode *p = Node(parent);
    if (column != 0 || row < 0 || row >= int(p->Children.size()))
        return {};
    return createIndex(row, 0, p->Children[size_t(row)].get());
}

QModelIndex TCatalogTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    TCatalogNode *p = Node(child)->Parent;
    // Top-level nodes report no parent, since the root itself has no index.
    if (!p || p == FRoot.get())
        return {};
    return createIndex(p->Row(), 0, p);
}

int TCatalogTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as Qt expects of tree models.
    if (parent.column() > 0)
        return 0;
    return int(Node(parent)->Children.size());
}

int TCatalogTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TCatalogTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TCatalogNode *n = Node(index);
    switch (role) {
    case Qt::DisplayRole:
        return n->Caption;
    case ImageRole:
        return n->ImageIndex;
    case ProfileRole:
        return QVariant::fromValue(static_cast<void *>(n->Profile));
    case CodeRole:
        return n->Code;
    default:
        return {};
    }
}
