/*
 * Turns column numbers into column kinds, with gcNone for numbers out of range, and works out a
 * row's place in the tree from its Parent link.
 */
#include "shell/globals/GlobalRow.h"

TVarGridColumn GetColumnType(int column)
{
    return column > 0 && column < GlobalGridColumnCount ? TVarGridColumn(column) : gcNone;
}

int TGlobalRow::Index() const
{
    if (!Parent)
        return -1;
    for (size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return int(i);
    return -1;
}

int TGlobalRow::Level() const
{
    int level = 0;
    for (const TGlobalRow *row = Parent; row; row = row->Parent)
        ++level;
    return level;
}
