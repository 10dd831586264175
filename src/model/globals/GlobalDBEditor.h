#pragma once

#include <QString>

class TController;
class TDevice;
class TIECGlobalVariables;

// The global-variables editor window as the model drives it: to show a
// declaration, and to redraw after a change made elsewhere. The shell
// implements it.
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
    // The position of the System or User group's entry; -1 when it has none.
    virtual int GetGroupComboIndex(const TIECGlobalVariables *group) const = 0;
    // Selects the device, remote device or group entry and runs its handler.
    virtual void SelectGroup(int index) = 0;
    // The row at the index, or with -1 the row of that IEC or symbolic name.
    virtual void GotoNode(int variableIndex, const QString &name) = 0;
    // The area list's position, -1 while nothing is selected.
    virtual int SelectedArea() const = 0;
    // Redraws the grid of the shown group (after memory configuration,
    // retyping, type deletion, imports).
    virtual void RefreshGrid() = 0;
    // After hardware changes: the device list again, the device's entry (the
    // first for nullptr) shown. Only while I/O or Remote I/O is shown.
    virtual void RefreshInfo(const TDevice *device) = 0;
    // The editor is the main window's active page.
    virtual bool IsActivePage() const = 0;
    // The controller goes: the editor forgets it and closes its page when
    // it shows that controller.
    virtual void ClosePageOf(const TController *controller) {}
};

// The editor of the run, nullptr while there is none (not owned).
IGlobalDBEditor *GlobalDBEditor();
void SetGlobalDBEditor(IGlobalDBEditor *editor);
