#pragma once

#include <QByteArrayAlgorithms>

// Whether a popup menu item's id is the named one (ids are plain C texts).
inline bool Is(const char *id, const char *name)
{
    return qstrcmp(id, name) == 0;
}
