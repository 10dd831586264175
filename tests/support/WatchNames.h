#pragma once

#include "comm/watch/WatchList.h"

#include <QStringList>

namespace K7Test {

// The variable names a watch group lists, in their order.
inline QStringList WatchedNames(const TWatchController *group)
{
    QStringList names;
    for (int i = 0; i < group->Count(); ++i)
        names << group->Item(i)->VariableName;
    return names;
}

} // namespace K7Test
