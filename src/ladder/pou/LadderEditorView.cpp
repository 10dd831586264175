/*
 * Holds the pointers through which ladder code reaches the main window's services; both are null
 * until set and are not owned here.
 */
#include "ladder/pou/LadderEditorView.h"

namespace {
ILadderWindows *GLadderWindows = nullptr;
ILadderFinder *GLadderFinder = nullptr;
} // namespace

void SetLadderWindows(ILadderWindows *windows)
{
    GLadderWindows = windows;
}

ILadderWindows *LadderWindows()
{
    return GLadderWindows;
}

void SetLadderFinder(ILadderFinder *finder)
{
    GLadderFinder = finder;
}

ILadderFinder *LadderFinder()
{
    return GLadderFinder;
}
