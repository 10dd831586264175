/*
 * Passes requests on to a controller that may be null, so callers need no null check of their own.
 */
#include "model/pou/ControllerHost.h"

#include "model/archive/SaveState.h"
#include "model/services/LibraryWindow.h"

void RefreshLibraryWindowOf(const IControllerHost *controller)
{
    if (controller)
        controller->RefreshLibraryWindow();
    else
        RefreshLibraryWindow(nullptr, true);
}

void MarkRepairedGuid(const IControllerHost *controller)
{
    // Without a controller or save state, nothing is marked.
    if (TSaveState *state = controller ? controller->SaveState() : nullptr)
        state->SetRepairedGuid(true);
}
