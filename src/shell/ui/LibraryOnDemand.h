#pragma once

#include "model/services/LibraryWindow.h"

#include <functional>

class TFrmLibrary;

// The library panel as the model reaches it while its window may not be
// built yet: a window not built shows nothing, so there is nothing to
// refresh; once built, it fills for the controller of the moment.
class TLibraryOnDemand : public ILibraryWindow {
public:
    // `built`: the window if it is built, else nullptr.
    explicit TLibraryOnDemand(std::function<TFrmLibrary *()> built);

    bool IsVisible() const override;
    void RefreshUser(const TController *controller, bool force) override;

private:
    std::function<TFrmLibrary *()> FBuilt;
};
