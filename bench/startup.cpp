// Starting the workbench with the example project the way a user does: a
// new process runs the workbench's start with the project on its command
// line. Prints the time from the exec until the project tree is drawn,
// the processor time and the page faults of the started process until then,
// warm (one unmeasured start before), with the splash's pause given as 0
// and once with the real pause; each start is paired with the start of an
// empty Qt window (bench_startup_anchor), measured the same way, and the
// rows give both and their ratio. Runs offscreen unless QT_QPA_PLATFORM
// names another platform; asserts nothing about time.
//
//     bench_startup [starts]
#include "app/ApplicationIdentity.h"
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "bench/support/DrawnWatch.h"
#include "bench/support/StartFigures.h"
#include "platform/K7Exception.h"
#include "platform/LocalTimeZone.h"
#include "platform/PluginPreload.h"
#include "platform/StartHeap.h"
#include "platform/ui/FontConfigPreload.h"
#include "platform/ui/PngFormatPlugin.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/WorkbenchStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

const char *const KChild = "--start";
const QByteArray KDrawn = KStartDrawn;
constexpr int KLimitMs = 60000;

// In the started process: once the project tree paints with the project in
// it, the line KDrawn goes out with the processor time and the page faults
// so far, and the workbench ends. It watches the whole application: the
// main window does not exist before the start runs.
// The workbench's project tree, once it shows the project.
bool IsFilledTree(QObject *watched)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *form = widget ? qobject_cast<TMainForm *>(widget->window()) : nullptr;
    return form && form->Manager() && widget == form->Manager()->Tree()->viewport() &&
           !form->TreeModel().Root()->Children.empty();
}

// The started process: the workbench's start as the program runs it, with
// the project and the splash's pause given.
int RunChild(int argc, char *argv[])
{
    KeepLocalTimeZone(); // first, as in main()
    PrepareStartHeap();
    TFontConfigPreload fonts; // as in main()
    UseBuiltInPngReader();    // as in main()
    QApplication app(argc, argv);
    const auto fontsRead = qScopeGuard([&fonts] { fonts.Wait(); });
    const TPluginPreload preload(true); // as in main(), with a project
    SetApplicationIdentity();
    const QStringList arguments = app.arguments();
    TDrawnWatch watch(IsFilledTree);
    app.installEventFilter(&watch);
    try {
        WireCore();
        return RunWorkbench({arguments.at(0), arguments.at(3)}, arguments.at(2).toInt(), &fonts);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}

// One start: the milliseconds from the exec until the tree was drawn, and
// the processor time the started process used until then (on a loaded
// machine the wall time waits for cores, the processor time does not).
struct TStart {
    double WallMs = 0;
    double CpuMs = 0;
    double Faults = 0;
    double MainCpuMs = 0; // the main thread's share of CpuMs
};

// One start of the program with the arguments in a new process, or
// nothing when it never drew its window.
std::optional<TStart> TimeStart(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    std::optional<TStart> drawn;
    QByteArray output;
    while (!drawn && timer.elapsed() < KLimitMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        const qsizetype at = output.indexOf(KDrawn);
        const qsizetype end = output.indexOf('\n', at);
        if (at >= 0 && end > at) {
            const QList<QByteArray> figures =
                output.mid(at + KDrawn.size(), end - at - KDrawn.size()).simplified().split(' ');
            drawn = TStart{timer.nsecsElapsed() / 1e6, figures.value(0).toDouble(), figures.value(1).toDouble(),
                           figures.value(2).toDouble()};
        }
    }
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
    return drawn;
}

// The figures of the paired starts, one row each.
struct TSeries {
    std::vector<double> Wall, Cpu, MainCpu, Faults;

    void Add(const TStart &one)
    {
        Wall.push_back(one.WallMs);
        Cpu.push_back(one.CpuMs);
        MainCpu.push_back(one.MainCpuMs);
        Faults.push_back(one.Faults);
    }
};

// Each start's figure over its anchor's.
std::vector<double> Ratios(const std::vector<double> &starts, const std::vector<double> &anchors)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < starts.size() && i < anchors.size(); ++i)
        ratios.push_back(anchors[i] > 0 ? starts[i] / anchors[i] : 0);
    return ratios;
}

// A row of the workbench's figures, its anchor's and their ratio (medians
// of each, and the median of the paired ratios).
void PrintRow(const char *name, const std::vector<double> &values, const std::vector<double> &anchors, const char *note)
{
    const TSpread spread = SpreadOf(values);
    std::printf("%-28s %9.1f %9.1f %9.1f  %9.1f  %6.2fx   %s\n", name, spread.Min, spread.Median, spread.Max,
                SpreadOf(anchors).Median, SpreadOf(Ratios(values, anchors)).Median, note);
}

// The example project copied where the workbench may write beside it.
QString CopyExample(const QTemporaryDir &folder)
{
    const QString copy = folder.filePath(QStringLiteral("sample.qrj"));
    if (!QFile::copy(QStringLiteral(K7_EXAMPLE_PROJECT), copy))
        throw K7Exception(QStringLiteral("Cannot copy %1").arg(QStringLiteral(K7_EXAMPLE_PROJECT)));
    return copy;
}

int RunBench(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FindProgramFolder();
    const int starts = std::max(3, app.arguments().value(1, QStringLiteral("5")).toInt());
    // The workbench's folders and settings go to a folder of their own,
    // made by the first start as a user's first start makes them.
    QTemporaryDir documents;
    qputenv("K7SOFT_DOCUMENTS", documents.path().toUtf8());
    const QString project = CopyExample(documents);
    const QString anchor = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_anchor");
    const auto start = [](const QString &program, const QStringList &arguments) {
        const std::optional<TStart> drawn = TimeStart(program, arguments);
        if (!drawn)
            throw K7Exception(QStringLiteral("%1 did not draw its window").arg(program));
        return *drawn;
    };
    const auto workbench = [&start, &project](int tempo) {
        return start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(KChild), QString::number(tempo), project});
    };
    // Warm: the first start of each is not counted.
    workbench(0);
    start(anchor, {});
    TSeries starts0, anchors;
    for (int i = 0; i < starts; ++i) {
        starts0.Add(workbench(0));
        anchors.Add(start(anchor, {}));
    }
    const TStart real = workbench(KSplashTempo);
    std::printf("example project, %s platform, %d cores, %d paired starts after one not counted\n",
                qgetenv("QT_QPA_PLATFORM").constData(), AllowedCores(), starts);
    std::printf("%-28s %9s %9s %9s  %9s  %7s\n", "until drawn (ms)", "min", "median", "max", "anchor", "ratio");
    PrintRow("pause 0: exec to drawn", starts0.Wall, anchors.Wall, "(goal: < 250 ms)");
    PrintRow("pause 0: processor time", starts0.Cpu, anchors.Cpu, "(every thread of the started process)");
    PrintRow("pause 0: main thread's time", starts0.MainCpu, anchors.MainCpu,
             "(of it, the main thread's: the start's critical path)");
    PrintRow("pause 0: page faults", starts0.Faults, anchors.Faults, "(the started process's, until drawn)");
    std::printf("%-28s %9.1f %19s   (pause %d ms; without it %.1f ms, processor time %.1f ms)\n",
                "real pause: exec to drawn", real.WallMs, "", KSplashTempo, real.WallMs - KSplashTempo, real.CpuMs);
    std::printf("anchor: an empty Qt window (a tree view of one row, Qt Widgets alone) until its first paint\n");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == KChild)
        return RunChild(argc, argv);
    try {
        return RunBench(argc, argv);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
