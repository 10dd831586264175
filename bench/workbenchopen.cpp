// Opening, saving and building a large project in the workbench (by
// default 1,000 POUs, 20,000 rungs and 10,000 named globals) the way a
// user does: the main window exists, File > Open is given the project's
// path, File > Save writes every document and Build builds the first
// controller, each from the event loop. For each it prints the time the
// command took and the longest time the event loop was kept from running
// (the pause a user sees), in several runs pinned to one core and on every
// core, each run a process of its own. Runs offscreen; asserts nothing
// about time.
//
//     bench_workbenchopen [--runs N] [POUs [rungs [globals]]]
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "bench/support/LargeProject.h"
#include "bench/support/LoopWatch.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/LocalTimeZone.h"
#include "project/controller/Controller.h"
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
#include <optional>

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

// One command as the window runs it: its time until it returned (and
// whatever `after` adds), and the longest the event loop waited meanwhile.
struct TCommandFigures {
    double Ms = 0, LongestMs = 0;
};

TCommandFigures RunCommand(TMainForm &form, const std::function<void()> &command,
                           const std::function<void()> &after = {})
{
    TLoopWatch watch;
    QElapsedTimer timer;
    TCommandFigures figures;
    bool done = false;
    QTimer::singleShot(0, &form, [&] {
        timer.start();
        command();
        if (after)
            after();
        figures.Ms = timer.nsecsElapsed() / 1e6;
        done = true;
    });
    watch.Start();
    RunUntil([&] { return done; });
    // What the command left for the event loop (a repaint, queued calls).
    RunUntil([&timer, &figures] { return timer.elapsed() > figures.Ms + 200; });
    figures.LongestMs = watch.Stop();
    return figures;
}

// What one run measured, as the line a child prints.
struct TFigures {
    TLargeProjectSize Size;
    int TreeNodes = 0;
    bool Built = false;
    TCommandFigures Open, Save, Build;
};

QString FiguresLine(const TFigures &f)
{
    return QStringList{QString::number(f.Size.Pous),      QString::number(f.Size.Rungs),
                       QString::number(f.Size.Globals),   QString::number(f.TreeNodes),
                       QString::number(int(f.Built)),     QString::number(f.Open.Ms),
                       QString::number(f.Open.LongestMs), QString::number(f.Save.Ms),
                       QString::number(f.Save.LongestMs), QString::number(f.Build.Ms),
                       QString::number(f.Build.LongestMs)}
        .join(QLatin1Char(' '));
}

bool FromLine(const QByteArray &line, TFigures &f)
{
    const QList<QByteArray> v = line.trimmed().split(' ');
    if (v.size() != 11)
        return false;
    f.Size = {v[0].toInt(), v[1].toInt(), v[2].toInt()};
    f.TreeNodes = v[3].toInt();
    f.Built = v[4].toInt() != 0;
    f.Open = {v[5].toDouble(), v[6].toDouble()};
    f.Save = {v[7].toDouble(), v[8].toDouble()};
    f.Build = {v[9].toDouble(), v[10].toDouble()};
    return true;
}

// Open, save and build in the main window of this process.
TFigures Measure(const TLargeProjectScale &scale)
{
    // The workbench's folders and settings go to a folder of its own.
    QTemporaryDir documents;
    qputenv("K7SOFT_DOCUMENTS", documents.path().toUtf8());
    WireCore();
    TScriptedDialogs dialogs;
    TDialogsScope dialogsScope(dialogs);
    auto form = std::make_unique<TMainForm>();
    // The window goes on without its catalog; the generated project cannot.
    if (!GlobalHardware()->Active())
        throw K7Exception(GlobalHardware()->ErrorMsg());
    form->resize(1280, 800);
    form->show();
    RunUntil([] { return true; });
    const QString file = documents.filePath(QStringLiteral("large.qrj"));
    TFigures f;
    f.Size = WriteProject(file, scale);

    // File > Open, answered with the project's path; done when the tree
    // view is painted with what the model now holds.
    dialogs.AnswerFile(file);
    f.Open = RunCommand(
        *form, [&form] { form->Action(QStringLiteral("ActionOpen"))->trigger(); },
        [&form] { form->Manager()->Tree()->viewport()->grab(); });
    f.TreeNodes = Nodes(*form->TreeModel().Root()) - 1;
    // File > Save of every document.
    f.Save = RunCommand(*form, [&form] { form->Session().Save(true); });
    // Build of the first controller, which the open made current.
    f.Build = RunCommand(*form, [&form] { form->Action(QStringLiteral("ActionBuild"))->trigger(); });
    const TController *controller = CurrentController();
    f.Built = controller && controller->LastBuild() && LogManager() && LogManager()->Errors == 0;
    form->Session().CloseProject(true);
    form.reset();
    FinalizeGlobals();
    return f;
}

int RunChild(const QStringList &arguments)
{
    std::optional<TOneCore> one;
    if (arguments.value(2) == QLatin1String("one"))
        one.emplace();
    std::printf("%s\n", qPrintable(FiguresLine(Measure(ScaleFrom(arguments.mid(2))))));
    return 0;
}

struct TRows {
    TFigures Last;
    std::vector<double> OpenMs, OpenBlock, SaveMs, SaveBlock, BuildMs, BuildBlock;
    int Built = 0;
    void Add(const TFigures &f)
    {
        Last = f;
        OpenMs.push_back(f.Open.Ms);
        OpenBlock.push_back(f.Open.LongestMs);
        SaveMs.push_back(f.Save.Ms);
        SaveBlock.push_back(f.Save.LongestMs);
        BuildMs.push_back(f.Build.Ms);
        BuildBlock.push_back(f.Build.LongestMs);
        Built += f.Built ? 1 : 0;
    }
};

void PrintRow(const char *command, const char *cores, const std::vector<double> &ms,
              const std::vector<double> &block)
{
    const TSpread time = SpreadOf(ms), longest = SpreadOf(block);
    std::printf("%-5s %-3s %8.1f %8.1f %8.1f ms | longest block %6.1f %6.1f %6.1f ms | goal < 100 ms: %s\n", command,
                cores, time.Min, time.Median, time.Max, longest.Min, longest.Median, longest.Max,
                longest.Median < 100 ? "met" : "NOT met");
}

void PrintRows(const char *cores, const TRows &rows)
{
    PrintRow("open", cores, rows.OpenMs, rows.OpenBlock);
    PrintRow("save", cores, rows.SaveMs, rows.SaveBlock);
    PrintRow("build", cores, rows.BuildMs, rows.BuildBlock);
}

// "--runs N" anywhere on the line: the runs wanted (5 unless given);
// taken out of the arguments.
int TakeRuns(QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
    if (at < 0)
        return 5;
    const int runs = arguments.value(at + 1).toInt();
    arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    return std::max(runs, 1);
}

// The runs alternate one core and all cores, so that both see the same
// machine.
void PrintAll(const TLargeProjectScale &scale, int count)
{
    TRows one, all;
    for (int run = 0; run < count; ++run) {
        one.Add(MeasureInChild<TFigures>("one", scale));
        all.Add(MeasureInChild<TFigures>("all", scale));
    }
    const TFigures &f = all.Last;
    std::printf("project: %d POUs, %d rungs, %d named globals; tree of %d nodes; builds without errors: %d of %d\n",
                f.Size.Pous, f.Size.Rungs, f.Size.Globals, f.TreeNodes, one.Built + all.Built, 2 * count);
    std::printf("%d runs on each, each figure min median max; the command's time, then the longest the window's event "
                "loop waited meanwhile\n",
                count);
    PrintRows("1", one);
    PrintRows(qPrintable(QString::number(AllowedCores())), all);
}

} // namespace

int main(int argc, char *argv[])
{
    KeepLocalTimeZone(); // first, as in main()
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FindProgramFolder();
    QStringList arguments = app.arguments();
    const int runs = TakeRuns(arguments);
    try {
        if (arguments.value(1) == QLatin1String("--child"))
            return RunChild(arguments);
        PrintAll(ScaleFrom(arguments), runs);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
