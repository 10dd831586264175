#include "shell/commands/OnlineProgramming.h"

#include "comm/interface/CommInterface.h"
#include "comm/link/CommLink.h"
#include "comm/online/Download.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/commands/ControllerCommands.h"

void TOnlineProgramming::Enable(TController &controller)
{
    if (controller.IsProgrammingOnline()) {
        Leave(controller);
        return;
    }
    if (!controller.CommInterface())
        return;
    TCommJob job(*controller.CommInterface());
    TLnk05pp &protocol = job.Link().Protocol();
    ConfigureLog(protocol, controller);
    const TLoadedProtocol loaded(protocol);
    if (!loaded.Loaded()) {
        Dialogs().ShowMessage(_("Connection to controller is not available"));
        return;
    }
    if (!protocol.ReadInfo()) {
        Dialogs().ShowMessage(_("Could not get online information from PLC"));
        return;
    }
    // The build sets the checksum of the image it made (none when it fails).
    FCommands.Build(controller, true);
    const TProject *project = controller.Project();
    if (controller.ProjectCRC() != 0 && protocol.ProjectChecksum == controller.ProjectCRC() && project &&
        protocol.ProjectName == project->Name) {
        controller.SetIsProgrammingOnline(true);
        emit FCommands.StateChanged();
    } else {
        Dialogs().ShowMessage(_("PLC project differs from actual project."));
    }
}

void TOnlineProgramming::Confirm(TController &controller)
{
    FCommands.GoOffline(&controller);
    TDownload(controller).SaveOnlineProgram();
    Dialogs().ShowMessage(_("Saving OK"));
    Leave(controller);
}

bool TOnlineProgramming::Cancel(TController &controller)
{
    if (!controller.DownloadedOnline()) {
        Leave(controller);
        return false;
    }
    FCommands.GoOffline(&controller);
    TDownload(controller).CancelOnlineProgram();
    Dialogs().ShowMessage(_("Cancel OK"));
    Leave(controller);
    return true;
}

void TOnlineProgramming::Leave(TController &controller)
{
    controller.SetIsProgrammingOnline(false);
    emit FCommands.StateChanged();
}
