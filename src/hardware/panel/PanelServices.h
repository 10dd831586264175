#pragma once

#include <QString>
#include <functional>
#include <optional>

class THMIScreen;
class THMIWidget;

// What the panel model needs of the project around it. The workbench
// installs an implementation bound to the open project and the current
// controller; tests install a fake. Without one, a stand-in answers as a
// workbench without project would.
class IPanelServices {
public:
    virtual ~IPanelServices() = default;

    // A panel object was changed: the project is no longer saved.
    virtual void MarkProjectUnsaved() = 0;
    // The elementary type name ("INT", "REAL", "DATE", ...) of the current
    // controller's global variable of that name; empty when there is none.
    virtual QString GlobalVariableType(const QString &name) = 0;
    // The columns of the current controller's panel device (0 when it has
    // none); no value when there is no current controller.
    virtual std::optional<int> CurrentPanelColumns() = 0;
    // The project's deletion of a field: asks, and on Yes lets the windows
    // drop the field and deletes it from its screen.
    virtual void DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget) = 0;
};

IPanelServices &PanelServices();
// Installs the services (not owned); nullptr restores the stand-in.
void SetPanelServices(IPanelServices *services);

// The question and deletion that every field deletion shares: asks
// "Confirm to delete selected screen component?" through the dialogs
// service and deletes the field on Yes, after `forget` let the windows
// drop it. True when it was deleted.
bool AskDeleteScreenWidget(THMIScreen *screen, THMIWidget *widget, const std::function<void()> &forget = {});
