/*
 * Presents a TWatchList to Qt views as a two-column tree and hands edited values back to it. Each
 * index carries its node: internal id 0 marks a controller row, otherwise the internal pointer is
 * the TWatchVariable itself. The model keeps no copy of the rows, so SetList or Reset has to
 * follow when nodes come or go; older indexes would point at freed nodes. A changed value text
 * needs only ValueChanged.
 */
#include "comm/ui/WatchModel.h"

#include "comm/watch/WatchList.h"
#include "comm/watch/WatchTags.h"
#include "model/pou/ControllerHost.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QFont>

TWatchModel::TWatchModel(QObject *parent) : QAbstractItemModel(parent) {}

void TWatchModel::SetList(TWatchList *list)
{
    beginResetModel();
    FList = list;
    endResetModel();
}

void TWatchModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// A variable knows its parent node but not its group, so this climbs to the topmost ancestor and
// searches the groups for it. A null variable, or one no longer listed, gives nullptr.
TWatchController *TWatchModel::GroupOfTop(const TWatchVariable *variable) const
{
    while (variable && variable->Parent)
        variable = variable->Parent;
    for (int i = 0; FList && i < FList->Count(); ++i)
        if (FList->Item(i)->IndexOf(variable) >= 0)
            return FList->Item(i);
    return nullptr;
}

TWatchVariable *TWatchModel::VariableOf(const QModelIndex &index) const
{
    // Id 0 can stand for a controller row because no node has a null address.
    return index.isValid() && index.internalId() != 0 ? static_cast<TWatchVariable *>(index.internalPointer())
                                                       : nullptr;
}

TWatchController *TWatchModel::ControllerOf(const QModelIndex &index) const
{
    if (!index.isValid() || !FList)
        return nullptr;
    if (TWatchVariable *variable = VariableOf(index))
        return GroupOfTop(variable);
    // A controller row holds no pointer, so its group is found by row number alone.
    return index.row() < FList->Count() ? FList->Item(index.row()) : nullptr;
}

QModelIndex TWatchModel::IndexOf(const TWatchController *group) const
{
    const int row = FList ? FList->IndexOf(group) : -1;
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(0));
}

QModelIndex TWatchModel::IndexOf(const TWatchVariable *variable, int column) const
{
    if (!variable)
        return QModelIndex();
    int row = -1;
    // The row of a nested variable is its place among its parent's children, that of a top-level
    // one its place in the group.
    if (variable->Parent)
        row = variable->Parent->IndexOf(variable);
    else if (TWatchController *group = GroupOfTop(variable))
        row = group->IndexOf(variable);
    return row < 0 ? QModelIndex() : createIndex(row, column, const_cast<TWatchVariable *>(variable));
}

QModelIndex TWatchModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!FList || row < 0 || column < 0 || column > 1)
        return QModelIndex();
    if (!parent.isValid())
        return row < FList->Count() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (TWatchVariable *variable = VariableOf(parent))
        return row < variable->Count() ? createIndex(row, column, variable->Item(row)) : QModelIndex();
    TWatchController *group = ControllerOf(parent);
    return group && row < group->Count() ? createIndex(row, column, group->Item(row)) : QModelIndex();
}

QModelIndex TWatchModel::parent(const QModelIndex &child) const
{
    TWatchVariable *variable = VariableOf(child);
    if (!variable)
        return QModelIndex();
    if (variable->Parent)
        return IndexOf(variable->Parent, 0);
    const TWatchController *group = GroupOfTop(variable);
    // Parents are given in column 0, where rowCount reports the children. For a variable of the
    // second controller this is row 1, column 0, id 0.
    return group ? createIndex(FList->IndexOf(group), 0, quintptr(0)) : QModelIndex();
}

int TWatchModel::rowCount(const QModelIndex &parent) const
{
    if (!FList)
        return 0;
    if (!parent.isValid())
        return FList->Count();
    // By Qt's convention only the first column has children; the Value cells have none.
    if (parent.column() > 0)
        return 0;
    if (TWatchVariable *variable = VariableOf(parent))
        return variable->Count();
    TWatchController *group = ControllerOf(parent);
    return group ? group->Count() : 0;
}

int TWatchModel::columnCount(const QModelIndex &) const { return 2; }

QVariant TWatchModel::data(const QModelIndex &index, int role) const
{
    TWatchVariable *variable = VariableOf(index);
    if (!variable) {
        TWatchController *group = ControllerOf(index);
        if (!group)
            return QVariant();
        if (index.column() != 0) {
            // The values below read "????" while nothing reads them: the
            // controller's line says why.
            const bool online = FList && FList->Tags && FList->Tags->IsOnline(group->Controller);
            return role == Qt::DisplayRole && !online ? _("Offline") : QVariant();
        }
        if (role == Qt::DisplayRole)
            return NameOf(group->Controller);
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            font.setUnderline(true);
            return font;
        }
        return QVariant();
    }
    // The edit role gets the same text, so an editor opens with the value shown.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == 0 ? variable->Caption : variable->ValueText;
    return QVariant();
}

QVariant TWatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? _("Variable") : _("Value");
}

Qt::ItemFlags TWatchModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Controller rows stay read-only: VariableOf gives nullptr for them and CanEdit refuses a null
    // node.
    if (index.column() == 1 && FList && FList->CanEdit(ControllerOf(index), VariableOf(index)))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TWatchModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TWatchVariable *variable = VariableOf(index);
    TWatchController *group = ControllerOf(index);
    if (role != Qt::EditRole || index.column() != 1 || !variable || !group || !FList)
        return false;
    // An empty message is also what SetValueText returns for a node it cannot write. The shown
    // text is not touched here; it follows when ShowTags reads a different text from the tag.
    const QString message = FList->SetValueText(group->Controller, variable, value.toString());
    if (!message.isEmpty()) {
        Dialogs().ShowMessage(message);
        return false;
    }
    return true;
}

void TWatchModel::ValueChanged(const TWatchVariable *variable)
{
    // Only the Value cell is announced. A variable that is no longer listed has an invalid index
    // and nothing is emitted.
    const QModelIndex index = IndexOf(variable, 1);
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DisplayRole});
}
