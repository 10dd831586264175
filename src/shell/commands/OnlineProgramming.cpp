#include "shell/commands/OnlineProgramming.h"

#include "build/driver/FileSystemBuilder.h"
#include "comm/interface/CommInterface.h"
#include "comm/interface/CommInterfaceSection.h"
#include "comm/link/CommLink.h"
#include "comm/online/Download.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/commands/ControllerCommands.h"

#include <optional>

namespace {

// What the controller said when asked for its information, or why it
// could not say it.
struct TControllerAnswer {
    bool Connected = false;
    bool Answered = false;
    quint32 ProjectChecksum = 0;
    QString ProjectName;
    QString Cause; // the link, the request and what came back
};

// Names the link, the request and what came back instead of the answer.
QString FailureCause(const TCommInterface &target, TCommLink &link, const QString &request)
{
    QString answer = link.Port().StringError;
    if (answer.isEmpty())
        answer = Format(_("no valid reply within %d ms"), {link.Port().Timeout()});
    return Format(_("%s to %s: %s"), {request, CommInterfaceSectionText(target).simplified(), answer});
}

// Runs on a worker thread: connects, reads the controller information
// and disconnects.
TControllerAnswer AskController(const TController &controller, const TCommInterface &target)
{
    TControllerAnswer result;
    try {
        TCommJob job(target);
        TLnk05pp &protocol = job.Link().Protocol();
        ConfigureLog(protocol, controller);
        const TLoadedProtocol loaded(protocol);
        result.Connected = loaded.Loaded();
        if (!result.Connected) {
            result.Cause = FailureCause(target, job.Link(), _("Connecting"));
            return result;
        }
        result.Answered = protocol.ReadInfo();
        if (!result.Answered) {
            result.Cause = FailureCause(target, job.Link(), _("The controller information request"));
            return result;
        }
        result.ProjectChecksum = protocol.ProjectChecksum;
        result.ProjectName = protocol.ProjectName;
    } catch (const K7Exception &error) {
        result.Cause = error.Message();
    }
    return result;
}

// A request of the download's, on a worker thread; its failure is raised
// here.
void RunRequest(TControllerCommands &commands, const std::function<void()> &request)
{
    std::optional<QString> failure;
    commands.RunInWorker([&request, &failure] {
        try {
            request();
        } catch (const K7Exception &error) {
            failure = error.Message();
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    });
    if (failure)
        throw K7Exception(*failure);
}

} // namespace

void TOnlineProgramming::Enable(TController &controller)
{
    if (controller.IsProgrammingOnline()) {
        TControllerCommands::ForgetKeptSource(controller);
        Leave(controller);
        return;
    }
    const TCommInterface *target = ProgrammingInterface(controller);
    if (!target)
        return;
    TControllerAnswer answer;
    FCommands.RunInWorker([&answer, &controller, target] { answer = AskController(controller, *target); });
    if (!answer.Connected) {
        Dialogs().ShowMessage(_("Connection to controller is not available") + QStringLiteral("\r\n") + answer.Cause);
        return;
    }
    if (!answer.Answered) {
        Dialogs().ShowMessage(_("Could not get online information from PLC") + QStringLiteral("\r\n") + answer.Cause);
        return;
    }
    const TProject *project = controller.Project();
    const bool unsaved = project && !project->Saved();
    // The build sets the checksum of the image it made (none when it fails).
    FCommands.Build(controller, true);
    if (controller.ProjectCRC() != 0 && answer.ProjectChecksum == controller.ProjectCRC() && project &&
        answer.ProjectName == project->Name) {
        FUnsavedAtEnable = unsaved;
        controller.SetIsProgrammingOnline(true);
        emit FCommands.StateChanged();
    } else {
        Dialogs().ShowMessage(_("PLC project differs from actual project."));
    }
}

void TOnlineProgramming::Confirm(TController &controller, const std::function<bool()> &saveProject)
{
    OfflineUnlessSimulating(controller);
    RunRequest(FCommands, [&controller] { TDownload(controller).SaveOnlineProgram(); });
    const QString unstored = StoreFiles(controller);
    Leave(controller);
    // The confirmed change is part of the project: a later Cancel reads
    // the file back with it, and the file holds what the controller runs.
    if (saveProject && !saveProject()) {
        Dialogs().ShowMessage(_("The controller keeps the confirmed change, but the project file was not saved."));
        return;
    }
    if (!unstored.isEmpty()) {
        Dialogs().ShowMessage(
            Format(_("The controller keeps the confirmed change, but its files were not stored again: %s\r\n"
                     "An upload cannot give its project back until the project is downloaded with source again."),
                   {unstored}));
        return;
    }
    Dialogs().ShowMessage(_("Saving OK"));
}

QString TOnlineProgramming::StoreFiles(TController &controller)
{
    // The image the controller keeps now places its files after itself:
    // where it grew, over the start of those an earlier image placed. They
    // go again, the project source as the change was built from.
    TDownload download(controller);
    download.Files = TFileSystemBuilder::ReadTable(controller);
    QString failure;
    if (!download.Files.empty()) {
        try {
            RunRequest(FCommands, [&download] { download.SendFiles(); });
        } catch (const K7Exception &error) {
            failure = error.Message();
        }
    }
    TControllerCommands::ForgetKeptSource(controller);
    return failure;
}

bool TOnlineProgramming::Cancel(TController &controller)
{
    if (!controller.DownloadedOnline()) {
        TControllerCommands::ForgetKeptSource(controller);
        Leave(controller);
        return false;
    }
    if (FUnsavedAtEnable &&
        TranslatedMessageDlg(_("The project is read back as last saved: changes not saved before online "
                               "programming began are lost too. Proceed?"),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
        return false;
    OfflineUnlessSimulating(controller);
    RunRequest(FCommands, [&controller] { TDownload(controller).CancelOnlineProgram(); });
    TControllerCommands::ForgetKeptSource(controller);
    Dialogs().ShowMessage(_("Cancel OK"));
    Leave(controller);
    return true;
}

void TOnlineProgramming::OfflineUnlessSimulating(TController &controller)
{
    // Leaving supervision would shut a simulator down: it stays.
    if (!controller.IsSimulating())
        FCommands.GoOffline(&controller);
}

void TOnlineProgramming::Leave(TController &controller)
{
    controller.SetIsProgrammingOnline(false);
    emit FCommands.StateChanged();
}
