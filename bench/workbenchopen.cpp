// Opening a large project in the workbench (by default 1,000 POUs, 20,000
// rungs and 10,000 named globals) the way a user does: the main window
// exists, File > Open is given the project's path. Prints the time until
// the project tree is filled and drawn, the tree's own share, and the
// longest time the event loop was kept from running (the pause a user
// sees), then the same for saving every document. Runs offscreen; asserts
// nothing about time.
//
//     bench_workbenchopen [POUs [rungs [globals]]]
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "bench/support/LargeProject.h"
#include "bench/support/LoopWatch.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/LocalTimeZone.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>

namespace {

// The project written where the workbench will open it.
TLargeProjectSize WriteProject(const QString &file, const TLargeProjectScale &scale)
{
    TProject project;
    const TLargeProjectSize size = BuildLargeProject(project, *GlobalHardware(), scale);
    project.FileName = file;
    project.Folder = QFileInfo(file).absolutePath();
    project.Name = QFileInfo(file).completeBaseName();
    TProjectFile(project).SaveProject(true);
    return size;
}

int Nodes(const TTreeNode &node)
{
    int count = 1;
    for (const auto &child : node.Children)
        count += Nodes(*child);
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    KeepLocalTimeZone(); // first, as in main()
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The workbench's folders and settings go to a folder of its own.
    QTemporaryDir documents;
    qputenv("K7SOFT_DOCUMENTS", documents.path().toUtf8());
    QApplication app(argc, argv);
    FindProgramFolder();
    const TLargeProjectScale scale = ScaleFrom(app.arguments());
    try {
        WireCore();
        TScriptedDialogs dialogs;
        TDialogsScope dialogsScope(dialogs);
        auto form = std::make_unique<TMainForm>();
        // The window goes on without its catalog; the generated project
        // cannot.
        if (!GlobalHardware()->Active())
            throw K7Exception(GlobalHardware()->ErrorMsg());
        form->resize(1280, 800);
        form->show();
        RunUntil([] { return true; });
        const QString file = documents.filePath(QStringLiteral("large.qrj"));
        const TLargeProjectSize size = WriteProject(file, scale);

        // File > Open, answered with the project's path, from the event loop.
        dialogs.AnswerFile(file);
        TLoopWatch watch;
        QElapsedTimer timer;
        double commandMs = 0, shownMs = 0;
        bool opened = false;
        QTimer::singleShot(0, form.get(), [&] {
            timer.start();
            form->Action(QStringLiteral("ActionOpen"))->trigger();
            commandMs = timer.nsecsElapsed() / 1e6;
            // Drawn: the tree view painted with what the model now holds.
            form->Manager()->Tree()->viewport()->grab();
            shownMs = timer.nsecsElapsed() / 1e6;
            opened = true;
        });
        ResetPeakMemory();
        watch.Start();
        RunUntil([&] { return opened; });
        RunUntil([&timer, shownMs] { return timer.elapsed() > shownMs + 200; });
        const double longestMs = watch.Stop();
        const double peakMiB = PeakMemoryMiB();
        const int shownNodes = Nodes(*form->TreeModel().Root()) - 1;

        // The tree alone, filled again from the open project and drawn.
        QElapsedTimer tree;
        tree.start();
        if (TProject *project = form->Session().Project())
            form->ShowProject(*project);
        form->Manager()->Tree()->viewport()->grab();
        const double treeMs = tree.nsecsElapsed() / 1e6;

        // File > Save of every document, from the event loop as well.
        double saveMs = 0;
        bool saved = false;
        QTimer::singleShot(0, form.get(), [&] {
            QElapsedTimer save;
            save.start();
            form->Session().Save(true);
            saveMs = save.nsecsElapsed() / 1e6;
            saved = true;
        });
        watch.Start();
        RunUntil([&] { return saved; });
        const double saveLongestMs = watch.Stop();

        std::printf("project: %d POUs, %d rungs, %d named globals; tree of %d nodes\n", size.Pous, size.Rungs,
                    size.Globals, shownNodes);
        std::printf("File > Open until the tree is filled: %10.1f ms\n", commandMs);
        std::printf("until the tree is drawn:              %10.1f ms\n", shownMs);
        std::printf("tree alone (filled again and drawn):  %10.1f ms\n", treeMs);
        std::printf("peak memory while opening:            %10.1f MiB\n", peakMiB);
        std::printf("%-6s %12s %24s\n", "", "total (ms)", "longest block (ms)");
        std::printf("%-6s %12.1f %24.1f   (goal: block < 100 ms)\n", "open", shownMs, longestMs);
        std::printf("%-6s %12.1f %24.1f\n", "save", saveMs, saveLongestMs);
        form->Session().CloseProject(true);
        form.reset();
        FinalizeGlobals();
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
