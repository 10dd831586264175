#include "shell/ui/WorkbenchStart.h"

#include "model/library/LibraryReader.h"
#include "model/library/SystemLibraries.h"
#include "model/startup/Globals.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/FontConfigPreload.h"
#include "platform/ui/PaintThreads.h"
#include "platform/ui/StandardIconCache.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/SplashForm.h"
#include "shell/ui/WidgetDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <memory>

namespace {

// The project of the command line needs the libraries every family shares:
// they are read while the window is built, and what the start's open did
// not use is dropped once it is done.
class TStartReadAhead {
public:
    explicit TStartReadAhead(bool projectGiven)
    {
        if (projectGiven)
            ReadSharedLibrariesAhead();
    }
    ~TStartReadAhead() { End(); }
    TStartReadAhead(const TStartReadAhead &) = delete;
    TStartReadAhead &operator=(const TStartReadAhead &) = delete;

    static void End() { TLibraryReader::EndReadAhead(); }
};

} // namespace

int RunWorkbench(const QStringList &arguments, int splashTempo, TFontConfigPreload *fonts)
{
    const TStartReadAhead readAhead(arguments.size() > 1);
    UseStandardIconCache();
    KeepPaintingOnOneThread();
    TWidgetDialogs dialogs;
    TDialogsScope dialogsScope(dialogs);
    std::unique_ptr<TMainForm> form;
    {
        TFormSplash splash;
        if (fonts)
            fonts->Wait();
        splash.show();
        const TBusyCursor busy;
        splash.Slide(splashTempo);
        form = std::make_unique<TMainForm>();
    }
    dialogs.SetParentWindow(form.get());
    // Ended by a signal, the workbench closes as its window would
    // without asking: the simulator it started stops too.
    OnTerminationSignals([] { QCoreApplication::quit(); });
    // The welcome page is filled once, after the open of the command
    // line's project has put it at the head of the recent list: filled
    // before, it was laid out twice in every such start. A folder's build
    // leaves the list alone, and the page shows while it runs.
    const bool projectNamed = arguments.size() > 1 && QFileInfo(arguments.at(1)).isFile();
    form->HoldWelcomePage(projectNamed);
    form->show();
    // The open starts at the loop's first turn, before the window's first
    // paint: the window then paints while the project is read aside.
    if (arguments.size() > 1)
        QTimer::singleShot(0, form.get(), [&form, argument = arguments.at(1)] {
            form->OpenArgument(argument);
            form->HoldWelcomePage(false);
            TStartReadAhead::End();
        });
    const int result = QApplication::exec();
    form.reset();
    FinalizeGlobals();
    return result;
}
