#pragma once

#include <QString>
#include <memory>

class TControllerFamily;
class TProject;
class TProjectSession;

// A new project: named `name`, kept in `fileName` (its folder the file's),
// with one controller of the family holding the default program and task.
// The project is the current one and its controller current.
std::unique_ptr<TProject> CreateProject(const QString &name, const QString &fileName, const TControllerFamily *family);

// Converts the open project to the family and saves it as `fileName`
// (replacing a file there only once the new one is written). When the
// converted project cannot be saved, it stays open, converted and unsaved
// with the edits made before, and the user is told: its saves go to
// `fileName`, so no converted project is ever written into the file it was
// read from. True when saved.
bool ConvertProject(TProjectSession &session, const TControllerFamily *target, const QString &fileName);
