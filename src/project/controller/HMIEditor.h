#pragma once

#include <QString>

class THMIScreen;

// The open operator-panel editor of a controller as the model reaches it:
// the screen its display shows and the caption above it.
class IHMIEditor {
public:
    virtual ~IHMIEditor() = default;
    virtual THMIScreen *Screen() const = 0;
    virtual void SetScreen(THMIScreen *screen) = 0;
    virtual void SetCaption(const QString &caption) = 0;
    // Closes the editor's page (its screens are going).
    virtual void Close() = 0;
};

class TController;

// The open panel editor of `controller`, or nullptr. The editor window
// registers itself when it opens and clears itself (nullptr) when it closes.
IHMIEditor *HMIEditorOf(const TController &controller);
void SetHMIEditorOf(const TController &controller, IHMIEditor *editor);
