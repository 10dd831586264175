#include "model/pou/ControllerHost.h"

#include "model/services/LibraryWindow.h"

void RefreshLibraryWindowOf(const IControllerHost *controller)
{
    if (controller)
        controller->RefreshLibraryWindow();
    else
        RefreshLibraryWindow(nullptr, true);
}
