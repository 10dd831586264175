/*
 * Holds the current project and controller as plain pointers it doesn't own, with two lookups
 * installed from outside. Setting the project leaves the controller unchanged, so a caller sets
 * the project first and then calls SelectFirstController. Before a lookup is installed, its query
 * gives no controller or an empty name.
 */
#include "model/services/CurrentController.h"

#include "model/services/LibraryWindow.h"

namespace {

struct TCurrent {
    TProject *project = nullptr;
    TController *controller = nullptr;
    TFirstControllerLookup firstController;
    TProjectFileNameLookup fileName;
};

TCurrent &CurrentState()
{
    static TCurrent current;
    return current;
}

} // namespace

TProject *CurrentProject()
{
    return CurrentState().project;
}

void SetCurrentProject(TProject *project)
{
    CurrentState().project = project;
}

TController *CurrentController()
{
    return CurrentState().controller;
}

void SetCurrentController(TController *controller)
{
    // The state changes before the refresh, so code run by the refresh that asks for
    // CurrentController gets the new one.
    CurrentState().controller = controller;
    RefreshLibraryWindow(controller, false);
}

void SelectFirstController()
{
    TCurrent &c = CurrentState();
    // An empty std::function throws when called, hence the test before the call.
    TController *first = c.project && c.firstController ? c.firstController(c.project) : nullptr;
    SetCurrentController(first);
}

void SetFirstControllerLookup(TFirstControllerLookup lookup)
{
    CurrentState().firstController = std::move(lookup);
}

void SetProjectFileNameLookup(TProjectFileNameLookup lookup)
{
    CurrentState().fileName = std::move(lookup);
}

QString CurrentProjectFileName()
{
    const TCurrent &c = CurrentState();
    return c.project && c.fileName ? c.fileName(c.project) : QString();
}
