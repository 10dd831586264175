#pragma once

#include <memory>

class TProject;

// The workbench's environment object as the model sees it: the recent list
// and welcome page, the workbench state and the project-dependent actions.
// The main window implements it; start-up installs it and FinalizeGlobals
// frees it.
class IEnvironment {
public:
    virtual ~IEnvironment() = default;

    // Puts the project's file first in the recent list and reloads the
    // welcome page.
    virtual void RefreshRecent(const TProject *project) = 0;
    // Writes ide.zoom, ide.ladderGrid and ide.layout into config.ini.
    virtual void SaveIdeState() = 0;
    // Enables or disables the actions that need a project.
    virtual void SetMenus(bool on) = 0;
};

// The installed environment object, or nullptr outside the workbench.
IEnvironment *Environment();
void SetEnvironment(std::unique_ptr<IEnvironment> environment);
