/*
 * Keeps a project's controllers in the order added and owns them. Adding or deleting one sets the
 * modified flag, which also marks the project unsaved. Controllers leave the list before they are
 * destroyed, since their parts may still reach it through the project.
 */
#include "project/controller/Controllers.h"

#include "project/controller/Controller.h"
#include "project/project/Project.h"

TControllers::TControllers(TProject *project) : FProject(project)
{
}

TControllers::~TControllers()
{
    Clear();
}

// The swap empties the list before the first controller is destroyed. Unlike Delete, this leaves
// the modified flag alone.
void TControllers::Clear()
{
    std::vector<std::unique_ptr<TController>> doomed;
    doomed.swap(FItems);
    doomed.clear();
}

TController *TControllers::Add()
{
    FItems.push_back(std::make_unique<TController>(this));
    SetModified(true);
    return FItems.back().get();
}

TController *TControllers::Add(const TControllerFamily *family)
{
    TController *controller = Add();
    controller->SetFamily(family);
    SetModified(true);
    return controller;
}

void TControllers::Delete(TController *controller)
{
    // A controller that is not in the list, null included, is ignored.
    const int index = IndexOf(controller);
    if (index < 0)
        return;
    // Out of the list before it goes: its parts may still mark the project,
    // which walks the list.
    std::unique_ptr<TController> doomed = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    doomed.reset();
    SetModified(true);
}

int TControllers::IndexOf(const TController *controller) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == controller)
            return i;
    return -1;
}

// Compares identity, not names: the host must be the very controller object held here.
TController *TControllers::Find(const IControllerHost *host) const
{
    for (const auto &controller : FItems)
        if (controller.get() == host)
            return controller.get();
    return nullptr;
}

TController *TControllers::Find(const QString &name) const
{
    for (const auto &controller : FItems)
        if (controller->Name() == name)
            return controller.get();
    return nullptr;
}

// False clears only this collection's flag and leaves the project's saved state as it is.
void TControllers::SetModified(bool value)
{
    FModified = value;
    if (value && FProject)
        FProject->SetSaved(false);
}

void TControllers::RefreshLibrariesFromGlobal(const TLibraries *loaded)
{
    for (const auto &controller : FItems)
        controller->RefreshLibrariesFromGlobal(loaded);
}
