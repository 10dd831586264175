#pragma once

// The display of an open operator-panel editor as the inspector reaches it:
// the LCD contrast in percent, which the panel device's "contrast" item
// reads and sets while it changes.
class IHMIEditorDisplay {
public:
    virtual ~IHMIEditorDisplay() = default;
    virtual int GetPercentualContrast() const = 0;
    virtual void SetPercentualContrast(int percent) = 0;
};

// The display of the first open operator-panel editor, or nullptr when none
// is open. Each display registers itself while it lives.
IHMIEditorDisplay *GetHMIEditorDisplay();
void RegisterHMIEditorDisplay(IHMIEditorDisplay *display);
void UnregisterHMIEditorDisplay(IHMIEditorDisplay *display);
