#pragma once

#include <QString>

class TController;
class TIECGlobalVariables;

// The global-variables editor window as the model drives it to show a
// declaration. The shell implements it.
class IGlobalDBEditor {
public:
    virtual ~IGlobalDBEditor() = default;

    // Shows the editor for the controller as a page of the main window.
    virtual void ShowController(const TController *controller) = 0;
    // Selects the area entry (I/O 0, Remote I/O 1, System 2, User 3) and runs
    // its change handler.
    virtual void SelectArea(int index) = 0;
    virtual int GetDeviceComboIndex(const TIECGlobalVariables *group) const = 0;
    virtual int GetNetRemoteComboIndex(const TIECGlobalVariables *group) const = 0;
    // Selects the device, remote device or group entry and runs its handler.
    virtual void SelectGroup(int index) = 0;
    // The row at the index, or with -1 the row of that IEC or symbolic name.
    virtual void GotoNode(int variableIndex, const QString &name) = 0;
};

// The editor of the run, nullptr while there is none (not owned).
IGlobalDBEditor *GlobalDBEditor();
void SetGlobalDBEditor(IGlobalDBEditor *editor);
