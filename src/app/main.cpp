#include "app/ApplicationIdentity.h"
#include "app/CoreWiring.h"
#include "build/driver/BatchBuild.h"
#include "model/startup/Globals.h"
#include "platform/CrashHandler.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/LocalTimeZone.h"
#include "platform/PluginPreload.h"
#include "platform/StartHeap.h"
#include "platform/Translate.h"
#include "platform/ui/FontConfigPreload.h"
#include "platform/ui/PngFormatPlugin.h"
#include "shell/ui/WorkbenchStart.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>
#include <optional>

namespace {

// Without any display (a build server, a remote shell) the program still
// starts, on Qt's offscreen platform, instead of aborting in QApplication.
void ChoosePlatformWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Anything but a folder needs the main window to open it.
int NeedsADisplay(const QString &argument)
{
    std::fprintf(stderr, "%s\n",
                 qPrintable(Format(_("The workbench needs a display to open %s. Without one it builds every project "
                                     "of a folder: k7soft <folder>"),
                                   {QDir::toNativeSeparators(argument)})));
    return bxNoFolder;
}

} // namespace

int main(int argc, char *argv[])
{
    KeepLocalTimeZone();
    PrepareStartHeap();
    InstallCrashHandler();
    ChoosePlatformWithoutDisplay();
    // Read while the application object and the splash are made; the
    // splash waits for it before it shows.
    TFontConfigPreload fonts;
    UseBuiltInPngReader();
    QApplication app(argc, argv);
    // Qt frees the font configuration with the application object: the
    // reading aside ends before that, however main() ends.
    const auto fontsRead = qScopeGuard([&fonts] { fonts.Wait(); });
    const QStringList arguments = QApplication::arguments();
    // A folder named on the command line is built headless, its lines on
    // standard output. Without a display there is no window to open
    // anything else in: any other argument ends with exit code 2.
    const QString platform = QGuiApplication::platformName();
    const bool headless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    const bool folder = arguments.size() > 1 && QFileInfo(arguments.at(1)).isDir();
    const bool noDisplay = arguments.size() > 1 && headless && !folder;
    // Only the window needs the plug-ins; they load beside its start.
    std::optional<TPluginPreload> preload;
    if (!folder && !noDisplay)
        preload.emplace(arguments.size() > 1);
    SetApplicationIdentity();
    try {
        WireCore();
        if (noDisplay)
            return NeedsADisplay(arguments.at(1));
        if (folder) {
            InitializeGlobals();
            const int code = RunBatchBuild(arguments.at(1));
            FinalizeGlobals();
            return code;
        }
        return RunWorkbench(arguments, KSplashTempo, &fonts);
    } catch (const K7Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        Dialogs().ShowMessage(e.Message());
    } catch (...) {
        HandleUncaughtException(std::current_exception());
    }
    return 1;
}
