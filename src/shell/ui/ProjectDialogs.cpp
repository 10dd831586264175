/*
 * Runs each dialog modally from the stack; the commands that create or convert something read its
 * answers only when its Tag is 1. A new project is handed to the session, a new controller goes
 * into the open project and then the tree, and a change of family ends with the session opening
 * the file the dialog names. Apart from NewProject, the commands do nothing without an open
 * project.
 */
#include "shell/ui/ProjectDialogs.h"

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/settings/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/desktop/ProjectCreation.h"
#include "shell/desktop/ProjectDialogRules.h"
#include "shell/project/ProjectSession.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmChangeFamily.h"
#include "shell/ui/FrmNewController.h"
#include "shell/ui/FrmNewProject.h"
#include "shell/ui/FrmProjectSecurity.h"

#include <QGuiApplication>

namespace {

const TControllerFamilies &CatalogFamilies()
{
    // The function returns a reference, so the empty list used when there is no global hardware
    // must be static to outlive the call.
    static const TControllerFamilies none;
    return GlobalHardware() ? GlobalHardware()->Families : none;
}

} // namespace

TProjectDialogs::TProjectDialogs(TProjectSession &session, TProjectTreeModel &tree, QWidget &parent)
    : FSession(session), FTree(tree), FParent(parent)
{
}

void TProjectDialogs::NewProject()
{
    // The open project has to close before the dialog appears, and a false result from
    // CloseProject abandons the command. Cancelling the dialog later does not bring the closed
    // project back.
    if (FSession.Project() && !FSession.CloseProject(false))
        return;
    TFrmNewProject dialog(EnabledFamilies(CatalogFamilies()), Settings().environmentOptions.projectDefaultFolder,
                          FFiles, &FParent);
    Dialogs().ExecModal(dialog);
    if (dialog.Tag != 1)
        return;
    // Declared after the dialog has ended, so the busy cursor covers only the creation and
    // adoption of the project.
    const TBusyCursor busy;
    const QString file = NewProjectFile(dialog.ProjectFolder(), dialog.ProjectName());
    std::unique_ptr<TProject> project = CreateProject(dialog.ProjectName(), file, dialog.SelectedFamily());
    if (!project) {
        Dialogs().ShowMessage(_("Failed to create a new project"));
        return;
    }
    // Ownership moves to the session here; on every earlier return no new project has reached it.
    FSession.AdoptProject(std::move(project));
}

void TProjectDialogs::Security()
{
    if (TProject *project = FSession.Project()) {
        TFrmProjectSecurity dialog(*project, &FParent);
        Dialogs().ExecModal(dialog);
    }
}

void TProjectDialogs::NewController()
{
    TProject *project = FSession.Project();
    if (!project)
        return;
    TFrmNewController dialog(NewControllerFamilies(CatalogFamilies(), *project), &FParent);
    Dialogs().ExecModal(dialog);
    if (dialog.Tag != 1)
        return;
    // The project gets the controller first, because the tree node added below refers to that same
    // object.
    TController *controller = project->AddController(dialog.Family());
    project->SetSaved(false);
    FTree.AddItem(nullptr, pntControllerInstance, controller, controller);
    // Comes after AddItem, since the controller's node must be in the tree to be refreshed.
    FTree.RefreshControllerNode(controller);
}

void TProjectDialogs::ChangeFamily()
{
    if (!FSession.Project())
        return;
    TFrmChangeFamily dialog(FSession, CatalogFamilies(), FFiles, &FParent);
    Dialogs().ExecModal(dialog);
    // The dialog receives the session and file access itself; what remains here is to open the
    // resulting file once it has been confirmed.
    if (dialog.Tag == 1)
        FSession.OpenProject(dialog.FileName());
}
