/*
 * Makes new projects and converts the open one to another controller family. CreateProject only
 * builds the project in memory and hands it to the caller, who owns it and has to save it.
 * ConvertProject changes the session's project in place and saves it at once; a failed save does
 * not undo the conversion.
 */
#include "shell/desktop/ProjectCreation.h"

#include "model/archive/SaveState.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/desktop/ProjectDialogRules.h"
#include "shell/project/ProjectSession.h"

#include <QDir>
#include <QFileInfo>

std::unique_ptr<TProject> CreateProject(const QString &name, const QString &fileName, const TControllerFamily *family)
{
    auto project = std::make_unique<TProject>();
    project->Name = name;
    // The absolute path keeps the project tied to its file if the working directory changes later.
    project->FileName = QFileInfo(fileName).absoluteFilePath();
    project->Folder = QFileInfo(fileName).absolutePath();
    TController *controller = project->AddController(family);
    controller->AddDefaultItems();
    // This flag is not held in the project object, so a fresh project does not clear it by itself.
    SetFamilyChanged(false);
    return project;
}

bool ConvertProject(TProjectSession &session, const TControllerFamily *target, const QString &fileName)
{
    TProject *project = session.Project();
    if (!project)
        return false;
    // The old family is read from the first controller before the change replaces it; a project
    // without controllers passes null.
    project->ChangeFamily(ProjectFamily(*project), target);
    if (session.SaveAs(fileName, false))
        return true;
    // The name kept by the session and the one shown to the user both carry the extension: "plant"
    // becomes "plant.qrj".
    const QString converted = WithProjectExtension(fileName);
    session.KeepConverted(converted);
    Dialogs().ShowMessage(Format(_("The converted project could not be saved as %s. It stays open and not saved: "
                                   "saving it writes that file, and %s stays as it was."),
                                 {QDir::toNativeSeparators(converted), QDir::toNativeSeparators(project->FileName)}));
    return false;
}
