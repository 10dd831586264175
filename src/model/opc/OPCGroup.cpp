/*
 * Keeps a group's items in the order they were added, each linked back to the group.
 */
#include "model/opc/OPCGroup.h"

#include "model/opc/OwnedList.h"

TOPCGroup::TOPCGroup(QString name, TOPCGroup *parent) : FName(std::move(name)), FParent(parent)
{
}

TOPCItem *TOPCGroup::Add(const QString &variable)
{
    // Growing the list moves only the owners, so item pointers handed out earlier stay valid.
    FList.push_back(std::make_unique<TOPCItem>(this, variable.isEmpty() ? TOPCItem::NewItemVariable() : variable));
    return FList.back().get();
}

void TOPCGroup::Delete(TOPCItem *item)
{
    EraseOwned(FList, item);
}

TOPCItem *TOPCGroup::Find(const QString &) const
{
    return nullptr;
}

void TOPCGroup::Clear()
{
    FList.clear();
}
