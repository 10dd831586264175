#pragma once

#include "hardware/panel/PanelServices.h"

class TProject;

// The panel model's services bound to the open project and its current
// controller.
class TProjectPanelServices : public IPanelServices {
public:
    explicit TProjectPanelServices(TProject &project) : FProject(project) {}

    void MarkProjectUnsaved() override;
    QString GlobalVariableType(const QString &name) override;
    std::optional<int> CurrentPanelColumns() override;
    void DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget) override;

private:
    TProject &FProject;
};
