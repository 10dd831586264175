/*
 * Passes the model's library calls on to the panel, asking the callback afresh each time, so a
 * panel built later is found without registering again.
 */
#include "shell/ui/LibraryOnDemand.h"

#include "shell/ui/FrmLibrary.h"

TLibraryOnDemand::TLibraryOnDemand(std::function<TFrmLibrary *()> built) : FBuilt(std::move(built))
{
}

bool TLibraryOnDemand::IsVisible() const
{
    const TFrmLibrary *library = FBuilt();
    return library && library->IsVisible();
}

void TLibraryOnDemand::RefreshUser(const TController *controller, bool force)
{
    if (TFrmLibrary *library = FBuilt())
        library->RefreshUser(controller, force);
}
