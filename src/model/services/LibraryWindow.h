#pragma once

class TController;

// The docked library window as the model sees it.
class ILibraryWindow {
public:
    virtual ~ILibraryWindow() = default;

    virtual bool IsVisible() const = 0;
    // Rebuilds the window's application part for the controller; nothing
    // when it already shows that controller and force is off.
    virtual void RefreshUser(const TController *controller, bool force) = 0;
};

// The installed library window (not owned), or nullptr before it exists.
ILibraryWindow *LibraryWindow();
void SetLibraryWindow(ILibraryWindow *window);

// Rebuilds the library window's application part when the window exists
// and is visible.
void RefreshLibraryWindow(const TController *controller, bool force);
