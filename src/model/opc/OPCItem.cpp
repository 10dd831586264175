/*
 * Builds an item's dotted path by following its parent links.
 */
#include "model/opc/OPCItem.h"

#include "model/opc/OPCGroup.h"

TOPCItem::TOPCItem(TOPCGroup *parent, QString variable) : FVariable(std::move(variable)), FParent(parent)
{
}

QString TOPCItem::GetPath() const
{
    QString path = FVariable;
    // Walks outwards, so `V` in group `B` inside `A` becomes `B.V`, then `A.B.V`.
    for (const TOPCGroup *group = FParent; group; group = group->Parent())
        path.prepend(group->Name() + QLatin1Char('.'));
    return path;
}
