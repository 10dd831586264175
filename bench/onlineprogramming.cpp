// Online programming from the main window, the way a user does it: the
// example project is simulated in k7sim, online programming enabled, the
// program downloaded into the running simulation and confirmed; then online
// programming is asked of a controller that takes the connection and never
// answers. Prints for each command its time and the longest time the event
// loop was kept from running (the pause a user sees). Runs offscreen;
// asserts nothing about time.
//
//     bench_onlineprogramming
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "bench/support/LoopWatch.h"
#include "comm/interface/CommInterface.h"
#include "comm/interface/CommTcp.h"
#include "comm/ui/FrmCommWindow.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/services/CurrentController.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

int FreeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// Triggers the action from the event loop; prints its time and the longest
// block of the loop meanwhile.
void Measure(TMainForm &form, const char *action, const char *label)
{
    TLoopWatch watch;
    QElapsedTimer timer;
    double commandMs = 0;
    bool done = false;
    QTimer::singleShot(0, &form, [&] {
        timer.start();
        form.Action(QLatin1String(action))->trigger();
        commandMs = timer.nsecsElapsed() / 1e6;
        done = true;
    });
    watch.Start();
    RunUntil([&] { return done; });
    std::printf("%-28s %12.1f %24.1f\n", label, commandMs, watch.Stop());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir documents;
    qputenv("K7SOFT_DOCUMENTS", documents.path().toUtf8());
    QApplication app(argc, argv);
    FindProgramFolder();
    try {
        WireCore();
        TScriptedDialogs dialogs;
        TDialogsScope dialogsScope(dialogs);
        auto form = std::make_unique<TMainForm>();
        if (!GlobalHardware()->Active())
            throw K7Exception(GlobalHardware()->ErrorMsg());
        form->resize(1280, 800);
        form->show();
        const QString file = documents.filePath(QStringLiteral("sample.qrj"));
        if (!QFile::copy(QStringLiteral(K7_EXAMPLE_PROJECT), file))
            throw K7Exception(QStringLiteral("Cannot copy ") + QStringLiteral(K7_EXAMPLE_PROJECT));
        form->OpenArgument(file);
        TProject *project = form->Session().Project();
        if (!project || project->Controllers().Count() == 0)
            throw K7Exception(QStringLiteral("The example project did not open"));
        TController *controller = project->Controllers()[0];
        SetCurrentController(controller);
        Settings().supervision.sleepDelay = 5;
        Settings().simulator.tcpPort = FreeLoopbackPort();
        form->Action(QStringLiteral("ActionSimulate"))->trigger();
        if (!controller->IsSimulating())
            throw K7Exception(QStringLiteral("The simulation did not start: ") + dialogs.Texts().join(' '));

        // The download window is left once the transfer ended.
        dialogs.FillModal([](QObject &dialog) {
            auto &window = static_cast<TFrmCommWindow &>(dialog);
            RunUntil([&window] { return window.Status().contains(QStringLiteral("sucessfull")); });
            return int(QDialog::Accepted);
        });
        std::printf("%-28s %12s %24s\n", "", "total (ms)", "longest block (ms)");
        Measure(*form, "ActionEnableOnlineProgramming", "enable (simulation)");
        Measure(*form, "ActionDownloadOnline", "download online");
        Measure(*form, "ActionConfirmOnline", "confirm");
        form->Action(QStringLiteral("ActionSimulate"))->trigger();

        QTcpServer silent;
        if (!silent.listen(QHostAddress::LocalHost))
            throw K7Exception(QStringLiteral("No loopback port to listen on"));
        controller->SetCommInterface(citTcp);
        auto &tcp = static_cast<TCommTcp &>(*controller->CommInterface());
        tcp.CommPort().HostIP = QStringLiteral("127.0.0.1");
        tcp.CommPort().SetHostPort(silent.serverPort());
        Measure(*form, "ActionEnableOnlineProgramming", "enable (peer never answers)");
        std::printf("messages: %s\n", qPrintable(dialogs.Texts().join(QStringLiteral(" | "))));
        std::printf("(goal: block < 100 ms)\n");
        form->Session().CloseProject(true);
        form.reset();
        FinalizeGlobals();
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
