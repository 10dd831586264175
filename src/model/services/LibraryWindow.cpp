/*
 * Holds the library window pointer without owning it and passes refreshes on only while that
 * window is visible.
 */
#include "model/services/LibraryWindow.h"

namespace {
ILibraryWindow *gLibraryWindow = nullptr;
}

ILibraryWindow *LibraryWindow()
{
    return gLibraryWindow;
}

void SetLibraryWindow(ILibraryWindow *window)
{
    gLibraryWindow = window;
}

void RefreshLibraryWindow(const TController *controller, bool force)
{
    if (gLibraryWindow && gLibraryWindow->IsVisible())
        gLibraryWindow->RefreshUser(controller, force);
}
