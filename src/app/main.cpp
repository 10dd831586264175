#include "app/CoreWiring.h"
#include "build/driver/BatchBuild.h"
#include "model/settings/Globals.h"
#include "platform/CrashHandler.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {

// Without any display (a build server, a remote shell) the program still
// starts, on Qt's offscreen platform, instead of aborting in QApplication.
void ChoosePlatformWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char *argv[])
{
    InstallCrashHandler();
    ChoosePlatformWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("K7 Soft"));
    QApplication::setApplicationVersion(QStringLiteral(K7_VERSION));
    try {
        WireCore();
        InitializeGlobals();
        // A folder named on the command line is built headless.
        if (argc > 1) {
            const int code = RunBatchBuild(QString::fromLocal8Bit(argv[1]));
            FinalizeGlobals();
            return code;
        }
        // The main window comes with the workbench shell; until then the
        // program runs its start-up and ends.
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        const int result = app.exec();
        FinalizeGlobals();
        return result;
    } catch (const K7Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        Dialogs().ShowMessage(e.Message());
    } catch (...) {
        HandleUncaughtException(std::current_exception());
    }
    return 1;
}
