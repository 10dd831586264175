#include "shell/ui/WorkbenchStart.h"

#include "model/startup/Globals.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/TerminationSignals.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/SplashForm.h"
#include "shell/ui/WidgetDialogs.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int RunWorkbench(const QStringList &arguments, int splashTempo)
{
    TWidgetDialogs dialogs;
    TDialogsScope dialogsScope(dialogs);
    std::unique_ptr<TMainForm> form;
    {
        TFormSplash splash;
        splash.show();
        const TBusyCursor busy;
        splash.Slide(splashTempo);
        form = std::make_unique<TMainForm>();
    }
    dialogs.SetParentWindow(form.get());
    // Ended by a signal, the workbench closes as its window would
    // without asking: the simulator it started stops too.
    OnTerminationSignals([] { QCoreApplication::quit(); });
    form->show();
    if (arguments.size() > 1)
        QTimer::singleShot(1, form.get(), [&form, argument = arguments.at(1)] { form->OpenArgument(argument); });
    const int result = QApplication::exec();
    form.reset();
    FinalizeGlobals();
    return result;
}
