#include "model/services/CurrentController.h"

#include "model/services/LibraryWindow.h"

namespace {

struct TCurrent {
    TProject *project = nullptr;
    TController *controller = nullptr;
    TFirstControllerLookup firstController;
    TProjectFileNameLookup fileName;
};

TCurrent &Current()
{
    static TCurrent current;
    return current;
}

} // namespace

TProject *CurrentProject()
{
    return Current().project;
}

void SetCurrentProject(TProject *project)
{
    Current().project = project;
}

TController *CurrentController()
{
    return Current().controller;
}

void SetCurrentController(TController *controller)
{
    Current().controller = controller;
    RefreshLibraryWindow(controller, false);
}

void SelectFirstController()
{
    TCurrent &c = Current();
    TController *first = c.project && c.firstController ? c.firstController(c.project) : nullptr;
    SetCurrentController(first);
}

void SetFirstControllerLookup(TFirstControllerLookup lookup)
{
    Current().firstController = std::move(lookup);
}

void SetProjectFileNameLookup(TProjectFileNameLookup lookup)
{
    Current().fileName = std::move(lookup);
}

QString CurrentProjectFileName()
{
    const TCurrent &c = Current();
    return c.project && c.fileName ? c.fileName(c.project) : QString();
}
