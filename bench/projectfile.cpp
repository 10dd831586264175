// Saving and opening a large project (by default 1,000 POUs, 20,000 rungs
// and 10,000 named global variables) beside zip/unzip with a password on
// the same documents, with the ratios and the peak memory of each phase,
// pinned to one core (the bench and the tools alike) and on every core.
// Prints the least, median and greatest figure of paired runs (each run,
// in a process of its own, times the program and the tool one after the
// other), with the page faults each phase took; asserts nothing about
// time.
//
//     bench_projectfile [--runs N] [POUs [rungs [globals]]]
//     bench_projectfile [--runs N] --scales
//
// Runs default to 5, rungs to 20 and globals to 10 per POU; --scales
// measures 250, 500, 1,000, 4,000 and 10,000 POUs one after the other.
#include "project/project/ProjectFile.h"

#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "bench/support/LargeProject.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/archive/Archive.h"
#include "platform/K7Exception.h"
#include "platform/LocalTimeZone.h"
#include "platform/Paths.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Runs the tool in the folder and times it; `input` goes to its standard
// input (zip -@ reads the names to store there: tens of thousands of them
// would overflow a command line).
double Run(const QString &program, const QStringList &arguments, const QString &folder,
           const QByteArray &input = QByteArray())
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e6;
}

// The saved entries as plain files, for the zip tools.
QStringList Extract(const QString &fileName, const QString &folder)
{
    TArchive archive;
    archive.SetFileName(fileName);
    archive.OpenArchive();
    const QStringList names = archive.EntryNames();
    for (const QString &entry : std::as_const(names)) {
        QFile file(QDir(folder).filePath(entry));
        if (file.open(QIODevice::WriteOnly))
            file.write(archive.LoadXml(entry));
    }
    archive.CloseArchive();
    return names;
}

// What one run at one scale measured.
struct TFigures {
    TLargeProjectSize Size;
    qsizetype Entries = 0;
    qint64 Bytes = 0;
    double SaveMs = 0, SaveCpuMs = 0, SaveMiB = 0, OpenMs = 0, OpenCpuMs = 0, OpenMiB = 0, ZipMs = 0, UnzipMs = 0;
    double SaveFaults = 0, OpenFaults = 0;
};

TFigures Measure(TGlobalHardware &catalog, const TLargeProjectScale &scale)
{
    TFigures figures;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("large.qrj"));
    {
        TProject project;
        figures.Size = BuildLargeProject(project, catalog, scale);
        project.FileName = file;
        project.Folder = dir.path();
        project.Name = QStringLiteral("large");
        ResetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const double cpu = ProcessCpuMs();
        const long faults = ProcessPageFaults();
        TProjectFile(project).SaveProject(true);
        figures.SaveMs = timer.nsecsElapsed() / 1e6;
        figures.SaveCpuMs = ProcessCpuMs() - cpu;
        figures.SaveFaults = double(ProcessPageFaults() - faults);
        figures.SaveMiB = PeakMemoryMiB();
    }
    {
        ResetPeakMemory();
        TProject project;
        project.FileName = file;
        QElapsedTimer timer;
        timer.start();
        const double cpu = ProcessCpuMs();
        const long faults = ProcessPageFaults();
        TProjectFile(project).OpenProject();
        figures.OpenMs = timer.nsecsElapsed() / 1e6;
        figures.OpenCpuMs = ProcessCpuMs() - cpu;
        figures.OpenFaults = double(ProcessPageFaults() - faults);
        figures.OpenMiB = PeakMemoryMiB();
    }
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(plain);
    QDir().mkpath(unpacked);
    const QStringList entries = Extract(file, plain);
    const QString password = QStringLiteral("bench-password");
    const QString zipFile = dir.filePath(QStringLiteral("tools.zip"));
    figures.ZipMs =
        Run(QStringLiteral("zip"),
            {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-P"), password, zipFile, QStringLiteral("-@")},
            plain, entries.join(QLatin1Char('\n')).toUtf8() + '\n');
    figures.UnzipMs = Run(QStringLiteral("unzip"),
                          {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-P"), password, zipFile,
                           QStringLiteral("-d"), unpacked},
                          plain);
    figures.Entries = entries.size();
    figures.Bytes = QFileInfo(file).size();
    return figures;
}

// One run in a process of its own ("--child one|all POUs rungs globals"):
// every run is the first open of its process, as a user's is. Its
// figures come back as one line.
QString FiguresLine(const TFigures &f)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15")
        .arg(f.Size.Pous)
        .arg(f.Size.Rungs)
        .arg(f.Size.Globals)
        .arg(f.Entries)
        .arg(f.Bytes)
        .arg(f.SaveMs)
        .arg(f.SaveMiB)
        .arg(f.OpenMs)
        .arg(f.OpenMiB)
        .arg(f.ZipMs)
        .arg(f.UnzipMs)
        .arg(f.SaveCpuMs)
        .arg(f.OpenCpuMs)
        .arg(f.SaveFaults)
        .arg(f.OpenFaults);
}

bool FromLine(const QByteArray &line, TFigures &f)
{
    const QList<QByteArray> v = line.trimmed().split(' ');
    if (v.size() != 15)
        return false;
    f.Size = {v[0].toInt(), v[1].toInt(), v[2].toInt()};
    f.Entries = v[3].toLongLong();
    f.Bytes = v[4].toLongLong();
    f.SaveMs = v[5].toDouble();
    f.SaveMiB = v[6].toDouble();
    f.OpenMs = v[7].toDouble();
    f.OpenMiB = v[8].toDouble();
    f.ZipMs = v[9].toDouble();
    f.UnzipMs = v[10].toDouble();
    f.SaveCpuMs = v[11].toDouble();
    f.OpenCpuMs = v[12].toDouble();
    f.SaveFaults = v[13].toDouble();
    f.OpenFaults = v[14].toDouble();
    return true;
}

int RunChild(TGlobalHardware &catalog, const QStringList &arguments)
{
    const bool pinned = arguments.value(2) == QLatin1String("one");
    const TLargeProjectScale scale = ScaleFrom(arguments.mid(2));
    std::optional<TOneCore> one;
    if (pinned)
        one.emplace();
    std::printf("%s\n", qPrintable(FiguresLine(Measure(catalog, scale))));
    return 0;
}

// The same phase of several paired runs: the program's time and the
// processor time of all its threads, the tool's time in the same run, the
// program's peak memory and its page faults.
struct TPhase {
    std::vector<double> Ms, CpuMs, ToolMs, Ratios, MiB, Faults;
    void Add(double ms, double cpuMs, double toolMs, double mib, double faults)
    {
        Faults.push_back(faults);
        Ms.push_back(ms);
        CpuMs.push_back(cpuMs);
        ToolMs.push_back(toolMs);
        Ratios.push_back(ms / toolMs);
        MiB.push_back(mib);
    }
};

// Save and open of paired runs at one scale.
struct TRuns {
    TFigures Last;
    TPhase Save, Open;
    void Add(const TFigures &f)
    {
        Last = f;
        Save.Add(f.SaveMs, f.SaveCpuMs, f.ZipMs, f.SaveMiB, f.SaveFaults);
        Open.Add(f.OpenMs, f.OpenCpuMs, f.UnzipMs, f.OpenMiB, f.OpenFaults);
    }
};

void PrintPhase(const char *phase, const char *cores, const TPhase &p, const char *tool)
{
    const TSpread ms = SpreadOf(p.Ms), cpu = SpreadOf(p.CpuMs), anchor = SpreadOf(p.ToolMs), ratio = SpreadOf(p.Ratios),
                  mib = SpreadOf(p.MiB), faults = SpreadOf(p.Faults);
    std::printf("%-4s %-3s k7 %7.1f %7.1f %7.1f ms (cpu %7.1f %7.1f %7.1f) | %-9s %7.1f %7.1f %7.1f ms | ratio %5.2f "
                "%5.2f %5.2f | peak %6.1f %6.1f %6.1f MiB | faults %.0f %.0f %.0f\n",
                phase, cores, ms.Min, ms.Median, ms.Max, cpu.Min, cpu.Median, cpu.Max, tool, anchor.Min, anchor.Median,
                anchor.Max, ratio.Min, ratio.Median, ratio.Max, mib.Min, mib.Median, mib.Max, faults.Min, faults.Median,
                faults.Max);
}

void PrintRuns(const char *cores, const TRuns &runs)
{
    PrintPhase("save", cores, runs.Save, "zip -P -1");
    PrintPhase("open", cores, runs.Open, "unzip -P");
}

void PrintHeading(const TFigures &f, int runs)
{
    std::printf("project: %d POUs, %d rungs, %d named globals, %lld entries, %lld bytes; %d paired runs, each figure "
                "min median max\n",
                f.Size.Pous, f.Size.Rungs, f.Size.Globals, qlonglong(f.Entries), qlonglong(f.Bytes), runs);
}

// Each run pinned to one core, the bench and the tools alike, and on
// every core this process may use; the runs alternate so that both see
// the same machine, and each goes first in every other pair, so that a
// load rising or falling through the set weighs on both alike.
void PrintOneScale(const TLargeProjectScale &scale, int count)
{
    TRuns one, all;
    for (int run = 0; run < count; ++run) {
        const bool oneFirst = run % 2 == 0;
        if (oneFirst)
            one.Add(MeasureInChild<TFigures>("one", scale));
        all.Add(MeasureInChild<TFigures>("all", scale));
        if (!oneFirst)
            one.Add(MeasureInChild<TFigures>("one", scale));
    }
    PrintHeading(all.Last, count);
    PrintRuns("1", one);
    PrintRuns(qPrintable(QString::number(AllowedCores())), all);
}

// The growth with the size of the project: 250 to 10,000 POUs (rungs and
// globals in proportion), with the medians' time and memory per POU that
// stay flat when the growth is linear.
void PrintScales(int count)
{
    for (const int pous : {250, 500, 1000, 4000, 10000}) {
        TRuns runs;
        for (int run = 0; run < count; ++run)
            runs.Add(MeasureInChild<TFigures>("all", ScaleFrom({QString(), QString::number(pous)})));
        PrintHeading(runs.Last, count);
        PrintRuns("all", runs);
        const double save = SpreadOf(runs.Save.Ms).Median, open = SpreadOf(runs.Open.Ms).Median;
        const double mib = std::max(SpreadOf(runs.Save.MiB).Median, SpreadOf(runs.Open.MiB).Median);
        std::printf("per POU: save %.0f us, open %.0f us, %.1f KiB\n\n", save * 1000 / pous, open * 1000 / pous,
                    mib * 1024 / pous);
    }
}

// "--runs N" anywhere on the line: the paired runs wanted (5 unless
// given); taken out of the arguments.
int TakeRuns(QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
    if (at < 0)
        return 5;
    const int runs = arguments.value(at + 1).toInt();
    arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    return std::max(runs, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    KeepLocalTimeZone(); // first, as in main()
    QCoreApplication app(argc, argv);
    WireCore();
    QStringList arguments = app.arguments();
    const int runs = TakeRuns(arguments);
    try {
        if (arguments.value(1) == QLatin1String("--child")) {
            std::unique_ptr<TGlobalHardware> catalog = ProgramCatalog();
            const int status = RunChild(*catalog, arguments);
            SetGlobalHardware(nullptr);
            return status;
        }
        if (arguments.value(1) == QLatin1String("--scales"))
            PrintScales(runs);
        else
            PrintOneScale(ScaleFrom(arguments), runs);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
