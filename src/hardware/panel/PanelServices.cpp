#include "hardware/panel/PanelServices.h"

#include "hardware/panel/HMIScreen.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

namespace {

// No project and no current controller.
class TStandInPanelServices : public IPanelServices {
public:
    void MarkProjectUnsaved() override {}
    // An empty type is neither a time nor a signed type, so a text field then shows an unsigned
    // number picture.
    QString GlobalVariableType(const QString &) override { return {}; }
    std::optional<int> CurrentPanelColumns() override { return std::nullopt; }
    void DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget) override { AskDeleteScreenWidget(screen, widget); }
};

TStandInPanelServices StandIn;
IPanelServices *Installed = nullptr;

} // namespace

IPanelServices &PanelServices()
{
    return Installed ? *Installed : StandIn;
}

void SetPanelServices(IPanelServices *services)
{
    // Only the pointer is kept, so the object must live for as long as it is installed.
    Installed = services;
}

bool AskDeleteScreenWidget(THMIScreen *screen, THMIWidget *widget, const std::function<void()> &forget)
{
    if (Dialogs().MessageDlg(_("Confirm to delete selected screen component?"), TMsgDlgType::mtConfirmation,
                             mbYes | mbNo) != TModalResult::mrYes)
        return false;
    // Runs before Delete, so the caller can drop its own references to the widget first.
    if (forget)
        forget();
    screen->Delete(widget);
    return true;
}
