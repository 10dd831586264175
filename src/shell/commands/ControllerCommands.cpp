#include "shell/commands/ControllerCommands.h"

#include "build/driver/FileSystemBuilder.h"
#include "build/result/BuildResult.h"
#include "comm/interface/CommTcp.h"
#include "comm/online/Download.h"
#include "hardware/devices/Devices.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/log/LogManager.h"
#include "model/services/ChildProcesses.h"
#include "model/services/CurrentController.h"
#include "model/services/MessageDlg.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/commands/ControllerServices.h"
#include "shell/commands/LoopTurns.h"
#include "shell/commands/ScriptsToRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <optional>
#include <utility>

namespace {

QString ProgramDir()
{
    return Folders().ProgramFolder.isEmpty() ? ProgramFolder() : Folders().ProgramFolder;
}

void BringMessagesToFront()
{
    if (LogManager() && LogManager()->Sink())
        LogManager()->Sink()->BringToFront(TMessageList::Messages);
}

void NotThereYet(const TController &controller, const QString &what)
{
    ShowMessageLine(QLatin1Char('[') + controller.Name() + QLatin1Char(']') + what);
}

// The archive is opened only on a project file that exists: opening it
// otherwise would write a project file holding nothing but that entry.
bool ProjectFileExists()
{
    return CurrentProject() && QFileInfo::exists(CurrentProject()->FileName);
}

bool HasCpu(const TController &controller)
{
    return controller.Devices() && (controller.Devices()->GetFirst(1) || controller.Devices()->GetFirst(11));
}

} // namespace

// Counts a command that lets events through, so its actions stay off.
struct TControllerCommands::TBusy {
    TControllerCommands &Commands;
    explicit TBusy(TControllerCommands &commands) : Commands(commands)
    {
        ++Commands.FBusy;
        emit Commands.StateChanged();
    }
    ~TBusy()
    {
        --Commands.FBusy;
        emit Commands.StateChanged();
    }
};

namespace {

// While the workbench itself ends the simulator, its end is no news.
struct TStopping {
    int &Count;
    explicit TStopping(int &count) : Count(count) { ++Count; }
    ~TStopping() { --Count; }
    TStopping(const TStopping &) = delete;
    TStopping &operator=(const TStopping &) = delete;
};

} // namespace

TControllerCommands::TControllerCommands(QObject *parent) : QObject(parent)
{
    FProcess.setObjectName(QStringLiteral("dosCmd"));
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    connect(&FProcess, &QProcess::readyReadStandardOutput, this, &TControllerCommands::ReadSimulatorOutput);
    connect(&FProcess, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { Guarded([&] { SimulatorEnded(exitCode, status); }); });
    RegisterChildProcess(&FProcess);
    // The supervision asks for a controller to go offline: that controller,
    // whichever is current.
    connect(&FSupervision, &TShellSupervision::StopRequested, this,
            [this](TController *controller) { Guarded([&] { GoOffline(controller); }); });
}

TControllerCommands::~TControllerCommands()
{
    FProcess.disconnect(this);
    StopOwnProcess();
    QDir(ScriptsFolder()).removeRecursively();
}

QString TControllerCommands::SimulatorPath(const TController &controller)
{
    const QDir simulators(ProgramDir() + QStringLiteral("/simulator"));
    QString family = controller.FamilyName();
    const QStringList folders = simulators.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders)
        if (folder.compare(family, Qt::CaseInsensitive) == 0) {
            family = folder;
            break;
        }
    return simulators.filePath(family + QStringLiteral("/simulator"));
}

QString TControllerCommands::ImagePath(const TController &controller)
{
    const TProject *project = CurrentProject();
    const QString folder = project ? project->Folder : QString();
    return folder + QStringLiteral("/bin/") + controller.Name() + QStringLiteral(".bin");
}

QString TControllerCommands::MemoryPath(const TController &controller)
{
    const TProject *project = CurrentProject();
    const QString folder = project ? project->Folder : QString();
    // Named as the project file knows the controller: a rename reaches the
    // file's entries only with the next save.
    const QString name = controller.SerializedFileName.isEmpty() ? controller.Name() : controller.SerializedFileName;
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + controller.FamilyName() +
           QStringLiteral(".simulator.sram");
}

QStringList TControllerCommands::SimulatorArguments(const TController &controller, int port,
                                                    const QString &scriptsFolder, const QString &webFolder)
{
    QStringList arguments{QStringLiteral("-d"), QStringLiteral("M"),   QStringLiteral("-p"), QString::number(port),
                          QStringLiteral("-f"), ImagePath(controller), QStringLiteral("-P"), QStringLiteral("8080"),
                          QStringLiteral("-c"), MemoryPath(controller)};
    if (!scriptsFolder.isEmpty())
        arguments << QStringLiteral("-s") << scriptsFolder;
    if (!webFolder.isEmpty())
        arguments << QStringLiteral("-w") << webFolder;
    // The controller files a download would leave in user flash (the
    // project's source among them), so that an upload finds them there.
    for (const TRemoteFileDescriptor &file : TFileSystemBuilder::ReadTable(controller))
        if (QFileInfo(file.fileName).isFile())
            arguments << QStringLiteral("--file")
                      << file.fileName + QLatin1Char('@') + QString::number(file.dataAddress, 16);
    // A simulation holds the project it was started from, so that an
    // upload from it gives that project back whatever was downloaded
    // before; an image that carries its source keeps its own.
    if (const TProject *project = controller.Project(); project && QFileInfo(project->FileName).isFile())
        arguments << QStringLiteral("--source") << project->FileName;
    // A workbench that is killed or crashes ends no simulation: the
    // simulator watches the workbench and ends with it.
    arguments << QStringLiteral("--parent") << QString::number(QCoreApplication::applicationPid());
    return arguments;
}

QString TControllerCommands::ScriptsFolder()
{
    return Folders().SettingsFolder + QStringLiteral("/simulator/processSim-") +
           QString::number(QCoreApplication::applicationPid());
}

bool TControllerCommands::Build(TController &controller, bool goingOnline)
{
    const auto &build = ControllerServices().Build;
    if (!build) {
        NotThereYet(controller, _("Build: building a controller image is not available in this workbench yet."));
        return false;
    }
    TBusy busy(*this);
    // Offline, the window keeps answering while the build writes its lines;
    // online, its views follow the build result as the build replaces it,
    // so they wait as before.
    std::optional<TLoopTurns> turns;
    if (Quiet(controller))
        turns.emplace(LogManager());
    return build(controller, goingOnline);
}

bool TControllerCommands::Quiet(const TController &controller) const
{
    const TProject *project = controller.Project();
    return project && !project->IsOnline() && !controller.IsProgrammingOnline() && !SimulatingController() &&
           FProcess.state() == QProcess::NotRunning;
}

bool TControllerCommands::Compile(TController &controller, TPOU &pou)
{
    const auto &compile = ControllerServices().Compile;
    if (!compile) {
        NotThereYet(controller, _("Compile: compiling a POU is not available in this workbench yet."));
        return false;
    }
    TBusy busy(*this);
    return compile(controller, pou);
}

QString TControllerCommands::BuildTestPath()
{
    const TProject *project = CurrentProject();
    return project ? project->Folder + QLatin1Char('/') + project->Name + QStringLiteral(".bin") : QString();
}

void TControllerCommands::BuildTest(TController &controller)
{
    const QString copy = BuildTestPath();
    if (copy.isEmpty())
        return;
    if (!Build(controller, false)) {
        QFile::remove(copy);
        return;
    }
    const QString image = ImagePath(controller);
    if (!QFileInfo::exists(image))
        return;
    // The copy replaces the older one only once it is whole.
    const QString partial = copy + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(image, partial) || !(QFile::remove(copy) || !QFileInfo::exists(copy)) ||
        !QFile::rename(partial, copy)) {
        QFile::remove(partial);
        throw K7Exception(
            Format(_("Cannot write the file %s: %s"), {QDir::toNativeSeparators(copy), _("the copy failed")}));
    }
}

void TControllerCommands::RunInWorker(const std::function<void()> &work)
{
    TBusy busy(*this);
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

void TControllerCommands::MakeDownload(TController &controller)
{
    Download(controller, false);
}

void TControllerCommands::MakeDownloadOnline(TController &controller)
{
    Download(controller, true);
}

void TControllerCommands::Download(TController &controller, bool online)
{
    // The controller simulates: its download goes to the simulator, which
    // starts again on the image built now, as a controller boots a
    // downloaded one.
    if (!online && controller.IsSimulating()) {
        RestartSimulation(controller);
        return;
    }
    TBusy busy(*this);
    // Leaving supervision would shut the simulator down, and with it the
    // program an online change goes into.
    if (!(online && controller.IsSimulating()))
        GoOffline(&controller);
    if (online)
        CopyKeptSource(controller);
    if (!Build(controller, false))
        return;
    const auto &download = ControllerServices().Download;
    if (!download) {
        NotThereYet(controller, _("Download: transferring to a controller is not available in this workbench yet."));
        return;
    }
    // An online change keeps the program running: nothing to ask.
    if (!online && TDownload(controller).GetPlcRunningStatus() == prsRun &&
        TranslatedMessageDlg(_("PLC is running. Downloading a program will turn off all outputs.\r\nProceed download?"),
                             TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
        return;
    BringMessagesToFront();
    download(controller, online);
}

QString TControllerCommands::KeptSourcePath(const TController &controller)
{
    const TProject *project = controller.Project();
    return project ? project->FileName + QLatin1Char('.') + controller.Name() + QStringLiteral(".source") : QString();
}

void TControllerCommands::CopyKeptSource(TController &controller)
{
    if (!controller.KeepPrjInDevice())
        return;
    // The image lists the project source with its size: the confirmation
    // can store only the very archive the change was built with, which the
    // project file is not once the change is saved.
    const QString copy = KeptSourcePath(controller);
    if (copy.isEmpty() || !SaveProjectCopy || !SaveProjectCopy(copy)) {
        controller.SetKeptSource(QString());
        QFile::remove(copy);
        throw K7Exception(Format(_("Cannot write the file %s: %s"),
                                 {QDir::toNativeSeparators(copy), _("the copy of the project the controller keeps")}));
    }
    controller.SetKeptSource(copy);
}

void TControllerCommands::ForgetKeptSource(TController &controller)
{
    if (controller.KeptSource().isEmpty())
        return;
    QFile::remove(controller.KeptSource());
    controller.SetKeptSource(QString());
}

void TControllerCommands::MakeDownloadWithSource(TController &controller)
{
    TProject *project = CurrentProject();
    if (!project)
        return;
    if (TranslatedMessageDlg(
            _("To download project with source files, it's necessary to save the project first.\r\nProceed saving?"),
            TMsgDlgType::mtWarning, mbYes | mbNo) != TModalResult::mrYes)
        return;
    if (!SaveProject || !SaveProject(true))
        return;
    controller.SetKeepPrjInDevice(true);
    MakeDownload(controller);
}

void TControllerCommands::MakeOnline(TController &controller)
{
    if (controller.IsOnline())
        GoOffline(&controller);
    else
        GoOnline(controller);
}

bool TControllerCommands::GoOnline(TController &controller)
{
    TBusy busy(*this);
    const TProject *project = CurrentProject();
    const bool upToDate = controller.ProjectCRC() != 0 && project && project->Saved() &&
                          !Settings().debug.viewLocalVars && !Settings().debug.viewForcedVars &&
                          controller.LastBuild() && controller.LastBuild()->Instances().Count() > 0;
    if (!upToDate)
        Build(controller, true);
    if (!HasCpu(controller)) {
        Dialogs().ShowMessage(_("To be supervisioned, controller must have 1 CPU configured."));
        return false;
    }
    BringMessagesToFront();
    if (!FSupervision.AddController(controller)) {
        Dialogs().ShowMessage(_("Could not enter in supervision mode."));
        emit StateChanged();
        return false;
    }
    emit WentOnline(&controller);
    emit StateChanged();
    return true;
}

void TControllerCommands::GoOffline(TController *controller)
{
    if (!controller || !controller->IsOnline())
        return;
    FSupervision.DeleteController(*controller);
    emit WentOffline(controller);
    emit StateChanged();
}

void TControllerCommands::MakeSimulate(TController &controller)
{
    if (const TProject *project = CurrentProject()) {
        for (int i = 0; i < project->Controllers().Count(); ++i)
            if (TController *simulating = project->Controllers()[i]; simulating->IsSimulating()) {
                StopSimulation(*simulating);
                return;
            }
    }
    GoOffline(&controller);
    if (!Build(controller, false))
        return;
    BringMessagesToFront();
    StartSimulation(controller);
}

void TControllerCommands::RestartSimulation(TController &controller)
{
    TBusy busy(*this);
    StopSimulation(controller);
    if (controller.IsSimulating() || !Build(controller, false))
        return;
    BringMessagesToFront();
    StartSimulation(controller);
}

void TControllerCommands::StartSimulation(TController &controller)
{
    if (controller.IsSimulating() || !CurrentProject())
        return;
    TBusy busy(*this);
    const QString simulator = SimulatorPath(controller);
    if (!QFileInfo(simulator).isFile()) {
        Dialogs().ShowMessage(_("Simulator not found at path ") + QDir::toNativeSeparators(simulator));
        return;
    }
    if (!QFileInfo::exists(ImagePath(controller))) {
        Dialogs().ShowMessage(_("Compiled project file not found."));
        return;
    }
    TScriptsToRun toRun;
    if (!toRun.Choose(*CurrentProject(), controller))
        return;
    FLeftOutScripts = toRun.LeftOut();
    QString scripts;
    if (!ExtractSimulatorScripts(toRun.Run(), scripts))
        scripts.clear();
    FMemoryFile = MemoryPath(controller);
    ExtractSimulatorMemory(controller);
    const int port = Settings().simulator.tcpPort;
    if (auto *tcp = dynamic_cast<TCommTcp *>(controller.CommInterfaceSimulation()))
        tcp->CommPort().SetHostPort(port);

    StopOwnProcess();
    FPartialLine.clear();
    FListening = false;
    FStartLines.clear();
    FProcess.setWorkingDirectory(CurrentProject()->Folder);
    FProcess.start(simulator, SimulatorArguments(controller, port, scripts, QString()));
    // The simulator says when it listens: connecting before that fails on
    // a busy machine, where starting it can take seconds. One that ended
    // meanwhile failed.
    QElapsedTimer starting;
    starting.start();
    while (!FListening && FProcess.state() != QProcess::NotRunning && starting.elapsed() < ListenLimit)
        Wait(20);
    if (FProcess.state() == QProcess::NotRunning) {
        Dialogs().ShowMessage(StartFailure());
        return;
    }
    FSupervision.SetSimulating(controller, true);
    emit StateChanged();
    if (!GoOnline(controller) && !controller.IsSimulating()) {
        // Supervision gave the simulation up: the simulator we started
        // ends with it, keeping its memory file.
        TStopping stopping(FStopping);
        FProcess.terminate();
        if (!WaitForOwnProcess(8000))
            StopOwnProcess();
        StoreSimulatorMemory(controller);
        emit StateChanged();
    }
}

void TControllerCommands::StopSimulation(TController &controller)
{
    TBusy busy(*this);
    TStopping stopping(FStopping);
    struct TClear {
        TControllerCommands &Commands;
        TController &Controller;
        ~TClear()
        {
            Commands.FSupervision.SetSimulating(Controller, false);
            emit Commands.StateChanged();
        }
    } clear{*this, controller};
    // The ending supervision thread sends the simulator the shutdown
    // command; without supervision it is asked here, politely, so that it
    // keeps its memory file.
    const bool supervised = controller.IsOnline();
    GoOffline(&controller);
    emit SimulationStopped(&controller);
    if (!supervised && FProcess.state() != QProcess::NotRunning)
        FProcess.terminate();
    if (!WaitForOwnProcess(8000))
        StopOwnProcess();
    StoreSimulatorMemory(controller);
}

void TControllerCommands::StopSimulator(TController *controller)
{
    if (controller && controller->IsSimulating())
        StopSimulation(*controller);
}

void TControllerCommands::Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TControllerCommands::ExtractSimulatorScripts(const std::vector<TScriptToRun> &scripts, QString &folder)
{
    if (scripts.empty())
        return false;
    QDir staging(ScriptsFolder());
    staging.removeRecursively();
    if (!staging.mkpath(QStringLiteral(".")))
        return false;
    // Each script as it stands now, the unsaved ones too; one that cannot
    // be staged costs only itself.
    int staged = 0;
    for (const TScriptToRun &script : scripts) {
        QFile file(staging.filePath(script.Name + QStringLiteral(".py")));
        if (file.open(QIODevice::WriteOnly) && file.write(ToCp1252(script.Text)) >= 0 && file.flush())
            ++staged;
        else
            ShowMessageLine(Format(_("Simulator script %s could not be staged."), {script.Name}));
    }
    if (staged > 0)
        folder = staging.path();
    return staged > 0;
}

void TControllerCommands::ExtractSimulatorMemory(TController &controller)
{
    if (!ProjectFileExists())
        return;
    const QFileInfo memory(FMemoryFile);
    TProjectFile file(*CurrentProject());
    TArchive &archive = file.CreateArchive();
    if (archive.FileExists(memory.fileName()))
        archive.ExtractFile(memory.fileName(), memory.absolutePath());
    file.CloseArchive();
}

void TControllerCommands::StoreSimulatorMemory(TController &controller)
{
    // The file the simulator was given, wherever the project and its
    // controller's name went since; the entry is the controller's in the
    // project's file as it is now. Without the file the next save carries
    // the entry the archive has.
    const QString memory = FMemoryFile;
    if (memory.isEmpty() || !ProjectFileExists() || !QFileInfo::exists(memory))
        return;
    TProjectFile file(*CurrentProject());
    try {
        file.CreateArchive().AddFile(memory, QFileInfo(MemoryPath(controller)).fileName());
        file.CloseArchive();
    } catch (...) {
        file.CloseArchive();
        throw;
    }
}

bool TControllerCommands::WaitForOwnProcess(int milliseconds)
{
    // The window goes on meanwhile: a simulator slow to end holds nothing.
    if (FProcess.state() != QProcess::NotRunning) {
        QEventLoop loop;
        connect(&FProcess, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return FProcess.state() == QProcess::NotRunning;
}

void TControllerCommands::StopOwnProcess()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    TStopping stopping(FStopping);
    // With scripts the simulator leads a process group of its own, which
    // holds what they started (a forked copy holding the port, a program):
    // the group goes with it. Without, no group has its id.
    if (const qint64 pid = FProcess.processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    FProcess.kill();
    FProcess.waitForFinished(3000);
}

void TControllerCommands::ReadSimulatorOutput()
{
    FPartialLine += FProcess.readAllStandardOutput();
    for (qsizetype end; (end = FPartialLine.indexOf('\n')) >= 0;) {
        QByteArray line = FPartialLine.left(end);
        FPartialLine.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        ShowSimulatorLine(QString::fromLocal8Bit(line));
    }
}

void TControllerCommands::ShowSimulatorLine(const QString &line)
{
    if (!FListening) {
        FStartLines << line;
        if (FStartLines.size() > StartLinesKept)
            FStartLines.removeFirst();
    }
    FListening = FListening || line.startsWith(QLatin1String("Listening on port"));
    ShowMessageLine(line);
}

QString TControllerCommands::StartFailure()
{
    ReadSimulatorOutput(); // why, in its own words
    // A last line without its line end is still part of the reason.
    if (!FPartialLine.isEmpty())
        ShowSimulatorLine(QString::fromLocal8Bit(std::exchange(FPartialLine, {})).trimmed());
    QStringList reason = FStartLines;
    if (FProcess.error() == QProcess::FailedToStart)
        reason << FProcess.errorString();
    QString message = _("Failed to start simulator.");
    if (!reason.isEmpty())
        message += QStringLiteral("\r\n") + reason.join(QStringLiteral("\r\n"));
    return message;
}

TController *TControllerCommands::SimulatingController() const
{
    if (const TProject *project = CurrentProject())
        for (int i = 0; i < project->Controllers().Count(); ++i)
            if (TController *controller = project->Controllers()[i]; controller->IsSimulating())
                return controller;
    return nullptr;
}

void TControllerCommands::SimulatorEnded(int exitCode, QProcess::ExitStatus status)
{
    TController *controller = FStopping > 0 ? nullptr : SimulatingController();
    if (!controller)
        return;
    ReadSimulatorOutput(); // its last words come first
    const QString reason = status == QProcess::CrashExit
                               ? _("it crashed")
                               : Format(_("it ended with exit code %s"), {QString::number(exitCode)});
    ShowMessageLine(
        Format(_("The simulator stopped unexpectedly (%s): the simulation of %s ends."), {reason, controller->Name()}));
    StopSimulation(*controller);
}
