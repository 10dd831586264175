/*
 * Answers the panel model from the project and whichever controller is current at the time of each
 * call, so no controller is remembered between calls; without a current one, the answers are
 * empty.
 */
#include "project/project/ProjectPanelServices.h"

#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "model/services/CurrentController.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

void TProjectPanelServices::MarkProjectUnsaved()
{
    FProject.SetSaved(false);
}

QString TProjectPanelServices::GlobalVariableType(const QString &name)
{
    TController *controller = CurrentController();
    const TIECReference *variable = controller ? controller->GlobalDB()->FindVariable(name) : nullptr;
    const TIECDataType *type = variable ? variable->DataType() : nullptr;
    // Gives a name only for an elementary type; an unknown variable, one without a data type and a
    // type of any other kind all give the same empty text.
    return type && type->Kind == dtkElementary ? type->Name : QString();
}

std::optional<int> TProjectPanelServices::CurrentPanelColumns()
{
    TController *controller = CurrentController();
    if (!controller)
        return std::nullopt;
    return controller->GetHMIColumns();
}

void TProjectPanelServices::DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget)
{
    FProject.DeleteScreenWidget(screen, widget);
}
