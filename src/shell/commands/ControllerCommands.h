#pragma once

#include "project/project/CommunicationsShell.h"
#include "shell/online/ShellSupervision.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <vector>

class TController;
class TPOU;
struct TScriptToRun;

// The per-controller commands of the main window and the project tree:
// build, download, online/offline, simulate/stop. The simulator is the
// family's `simulator/<family>/simulator` program started with QProcess;
// only the process started here is ever stopped.
class TControllerCommands : public QObject, public ICommunicationsShell {
    Q_OBJECT

public:
    explicit TControllerCommands(QObject *parent = nullptr);
    ~TControllerCommands() override;

    // Full build; true when it succeeded and wrote the image files.
    bool Build(TController &controller, bool goingOnline);
    // Compiles the POU alone (its errors go to the Build list).
    bool Compile(TController &controller, TPOU &pou);
    // Builds, then copies the image over `<project folder>/<project>.bin`;
    // a failed build deletes that copy.
    void BuildTest(TController &controller);
    // The copy Build Test leaves beside the project.
    static QString BuildTestPath();
    // Builds and transfers to the controller; while it simulates, to its
    // simulator, which starts again on the new image.
    void MakeDownload(TController &controller);
    // Builds and sends the changed program into the running controller
    // (online programming).
    void MakeDownloadOnline(TController &controller);
    // Saves the project with everything written, then downloads it with its
    // source; nothing when the user declines the save.
    void MakeDownloadWithSource(TController &controller);
    // Goes offline when online, else online.
    void MakeOnline(TController &controller);
    bool GoOnline(TController &controller);
    // Starts the simulation, or stops the one running for any controller
    // of the open project.
    void MakeSimulate(TController &controller);
    void StartSimulation(TController &controller);
    void StopSimulation(TController &controller);

    // Saves the open project (`force`: every document); the session
    // installs it. False when nothing was saved.
    std::function<bool(bool force)> SaveProject;
    // Writes the open project as it is into that file, the project and its
    // file left as they are; the session installs it. False when no copy
    // was written.
    std::function<bool(const QString &copy)> SaveProjectCopy;
    // The copy of the project an online change of a controller that keeps
    // its project was built with, beside the project file; the
    // confirmation sends it (`TController::KeptSource`).
    static QString KeptSourcePath(const TController &controller);
    // The change is confirmed or cancelled: its copy goes.
    static void ForgetKeptSource(TController &controller);

    // Runs `work` on a worker thread and lets events other than the user's
    // through until it ends, with the actions off meanwhile.
    void RunInWorker(const std::function<void()> &work);

    // While a command that lets events through runs, its actions are off.
    bool Busy() const { return FBusy > 0; }
    const QProcess &SimulatorProcess() const { return FProcess; }
    TShellSupervision &Supervision() { return FSupervision; }
    // The simulator scripts the user chose to leave out of the simulation
    // started last.
    const QStringList &LeftOutScripts() const { return FLeftOutScripts; }

    // The simulator program of the controller's family (the family folder
    // found ignoring case); the expected path when there is none.
    static QString SimulatorPath(const TController &controller);
    // The image the build wrote for the controller.
    static QString ImagePath(const TController &controller);
    // The simulator's memory file in the project folder, named as the
    // project file's entry of the controller's memory.
    static QString MemoryPath(const TController &controller);
    // The command line after the program: -d M -p <port> -f <image> -P 8080
    // -c <memory> [-s <scripts>] [-w <web>], then --file <path>@<address> for
    // each controller file of the build, --source <project file> and
    // --parent <this workbench's process id>.
    static QStringList SimulatorArguments(const TController &controller, int port, const QString &scriptsFolder,
                                          const QString &webFolder);
    // The folder this workbench stages simulator scripts in: under the
    // settings folder, one per running workbench.
    static QString ScriptsFolder();

    // ICommunicationsShell.
    void StopSimulator(TController *controller) override;
    void GoOffline(TController *controller) override;
    void Wait(int milliseconds) override;

signals:
    // The state behind the actions' enabling changed.
    void StateChanged();
    // The controller entered supervision.
    void WentOnline(TController *controller);
    // The controller left supervision.
    void WentOffline(TController *controller);
    // The simulation of the controller ended (it is offline already).
    void SimulationStopped(TController *controller);

private:
    struct TBusy;
    void Download(TController &controller, bool online);
    // Before an online change of a controller that keeps its project: the
    // project as the change is built from becomes the source the build
    // lists. Raises K7Exception when it cannot be written.
    void CopyKeptSource(TController &controller);
    // The simulation starts again on a new build of the controller.
    void RestartSimulation(TController &controller);
    bool ExtractSimulatorScripts(const std::vector<TScriptToRun> &scripts, QString &folder);
    void ExtractSimulatorMemory(TController &controller);
    void StoreSimulatorMemory(TController &controller);
    void StopOwnProcess();
    // Waits a bounded time for the simulator we started to end by itself.
    bool WaitForOwnProcess(int milliseconds);
    void ReadSimulatorOutput();
    // The simulator ended while a controller simulated on it: the user is
    // told once, with the reason, and the simulation ends (no more polls
    // of a peer that is gone).
    void SimulatorEnded(int exitCode, QProcess::ExitStatus status);
    TController *SimulatingController() const;
    // The message of a start that failed: what the simulator said, or why
    // it could not run at all.
    QString StartFailure();
    // One line of the simulator's output into the message window.
    void ShowSimulatorLine(const QString &line);
    // Nothing of the controller's project is online, simulating or
    // programming online: the window may turn its event loop while a
    // command works on it.
    bool Quiet(const TController &controller) const;

    TShellSupervision FSupervision;
    QProcess FProcess;
    QByteArray FPartialLine;
    QStringList FLeftOutScripts;
    // The memory file the simulation started last was given.
    QString FMemoryFile;
    int FBusy = 0;
    int FStopping = 0;       // the workbench itself ends the simulator
    bool FListening = false; // the simulator said it listens
    // What the simulator said since it was started, until it listens: the
    // reason a start failed, in its own words.
    QStringList FStartLines;
    static constexpr int StartLinesKept = 12;
    static constexpr int ListenLimit = 60000;
};
