/*
 * Holds the shared, unowned window interface pointer, null until set.
 */
#include "comm/graphs/GraphWindows.h"

namespace {
IGraphWindows *gWindows = nullptr;
}

void SetGraphWindows(IGraphWindows *windows)
{
    gWindows = windows;
}

IGraphWindows *GraphWindows()
{
    return gWindows;
}
