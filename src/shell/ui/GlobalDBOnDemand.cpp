/*
 * Stands in for the global-variables window until something needs it. Requests that show, select
 * or look something up go through Form, which builds the window at its first call and keeps the
 * pointer. Requests that make sense only for an existing window test the pointer themselves and
 * never cause a build.
 */
#include "shell/ui/GlobalDBOnDemand.h"

#include "shell/ui/FrmGlobalDB.h"

TGlobalDBOnDemand::TGlobalDBOnDemand(std::function<TFrmGlobalDB *()> build) : FBuild(std::move(build))
{
}

// FForm is mutable so that the const lookups can build the window too. FBuild must return a
// window, as its result is dereferenced at once; nothing here deletes it.
TFrmGlobalDB &TGlobalDBOnDemand::Form() const
{
    if (!FForm)
        FForm = FBuild();
    return *FForm;
}

void TGlobalDBOnDemand::ShowController(const TController *controller)
{
    Form().ShowController(controller);
}

void TGlobalDBOnDemand::SelectArea(int index)
{
    Form().SelectArea(index);
}

int TGlobalDBOnDemand::GetDeviceComboIndex(const TIECGlobalVariables *group) const
{
    return Form().GetDeviceComboIndex(group);
}

int TGlobalDBOnDemand::GetNetRemoteComboIndex(const TIECGlobalVariables *group) const
{
    return Form().GetNetRemoteComboIndex(group);
}

int TGlobalDBOnDemand::GetGroupComboIndex(const TIECGlobalVariables *group) const
{
    return Form().GetGroupComboIndex(group);
}

void TGlobalDBOnDemand::SelectGroup(int index)
{
    Form().SelectGroup(index);
}

void TGlobalDBOnDemand::GotoNode(int variableIndex, const QString &name)
{
    Form().GotoNode(variableIndex, name);
}

int TGlobalDBOnDemand::SelectedArea() const
{
    // -1 stands for no area while there is no window.
    return FForm ? FForm->SelectedArea() : -1;
}

void TGlobalDBOnDemand::RefreshGrid()
{
    if (FForm)
        FForm->RefreshGrid();
}

void TGlobalDBOnDemand::RefreshInfo(const TDevice *device)
{
    if (FForm)
        FForm->RefreshInfo(device);
}

bool TGlobalDBOnDemand::IsActivePage() const
{
    return FForm && FForm->IsActivePage();
}

void TGlobalDBOnDemand::ClosePageOf(const TController *controller)
{
    if (FForm)
        FForm->ClosePageOf(controller);
}
