#include "shell/desktop/ProjectCreation.h"

#include "model/archive/SaveState.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/project/ProjectSession.h"

#include <QFileInfo>

std::unique_ptr<TProject> CreateProject(const QString &name, const QString &fileName, const TControllerFamily *family)
{
    auto project = std::make_unique<TProject>();
    project->Name = name;
    project->FileName = QFileInfo(fileName).absoluteFilePath();
    project->Folder = QFileInfo(fileName).absolutePath();
    TController *controller = project->AddController(family);
    controller->AddDefaultItems();
    SetFamilyChanged(false);
    return project;
}

bool ConvertProject(TProjectSession &session, const TControllerFamily *target, const QString &fileName)
{
    TProject *project = session.Project();
    if (!project)
        return false;
    const QString original = project->FileName;
    project->ChangeFamily(ProjectFamily(*project), target);
    if (session.SaveAs(fileName, false))
        return true;
    session.CloseProject(true);
    if (QFileInfo::exists(original))
        session.OpenProject(original);
    return false;
}
