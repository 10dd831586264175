#pragma once

#include <QString>
#include <functional>

class TController;
class TProject;

// The open project and the controller the windows and services act on.
// Both are none while no project is open.
TProject *CurrentProject();
void SetCurrentProject(TProject *project);

TController *CurrentController();
// Makes the controller (or none) current and refreshes the library window.
void SetCurrentController(TController *controller);
// The open project's first controller becomes current, or none when there
// is no project or it has no controller.
void SelectFirstController();

// The project model answers which controller comes first in a project.
using TFirstControllerLookup = std::function<TController *(TProject *project)>;
void SetFirstControllerLookup(TFirstControllerLookup lookup);

// The project model answers the file name of a project, so that services
// below it (the clipboard's envelope) name the open project's file.
using TProjectFileNameLookup = std::function<QString(const TProject *project)>;
void SetProjectFileNameLookup(TProjectFileNameLookup lookup);
// The open project's file name; empty without a project.
QString CurrentProjectFileName();
