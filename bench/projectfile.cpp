// Saving and opening a large project (by default 1,000 POUs, 20,000 rungs
// and 10,000 named global variables) beside zip/unzip with a password on
// the same documents, with the ratios and the peak memory of each phase,
// then saving the opened project over its file as the user's next save
// does (a few documents changed, then every one) beside zip updating its
// own archive of the same entries,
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
#include "bench/support/StoredEntries.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/FreeAside.h"
#include "model/pou/POU.h"
#include "model/settings/Settings.h"
#include "platform/K7Exception.h"
#include "platform/LocalTimeZone.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// One phase of one run: the program's time, the processor time of all its
// threads, its peak memory and page faults, and the tool's time on the
// same documents.
struct TTimed {
    double Ms = 0, CpuMs = 0, MiB = 0, Faults = 0, ToolMs = 0;
};

// The phases of a run, in the order they run: the first save (into a new
// file), the open, then two saves over the file as it stands, as the
// user's next save after an edit: with one document in a hundred changed
// (the parts not changed are carried over from the file), then with every
// document written.
enum TPhaseIndex { phSave, phOpen, phOverFew, phOverAll, phCount };

struct TPhaseName {
    const char *Phase;
    const char *Tool;
};
constexpr TPhaseName kPhaseNames[phCount] = {
    {"save", "zip -P -1"}, {"open", "unzip -P"}, {"over 1%", "zip -P -1"}, {"over all", "zip -P -1"}};

// One POU in this many is changed before the save over the file.
constexpr int kChangedOneIn = 100;

// What one run at one scale measured.
struct TFigures {
    TLargeProjectSize Size;
    qsizetype Entries = 0;
    qint64 Bytes = 0;
    TTimed Phases[phCount];
};

template <class TWork> TTimed TimeProgram(TWork work)
{
    TTimed timed;
    ResetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpuMs();
    const long faults = ProcessPageFaults();
    work();
    timed.Ms = timer.nsecsElapsed() / 1e6;
    timed.CpuMs = ProcessCpuMs() - cpu;
    timed.Faults = double(ProcessPageFaults() - faults);
    timed.MiB = PeakMemoryMiB();
    return timed;
}

// Changes one POU in kChangedOneIn as an edit does: a line more in its
// first rung's comment, and the POU marked changed. (A POU marked changed
// whose documents stay as they are costs the save no entry: it is stored
// as it stands.)
void ChangeSomePous(TProject &project)
{
    int seen = 0;
    for (int c = 0; c < project.Controllers().Count(); ++c) {
        TApp &app = *project.Controllers()[c]->App();
        for (int i = 0; i < app.GetPOUCount(); ++i) {
            if (seen++ % kChangedOneIn != 0)
                continue;
            TPOU *pou = app.GetItem(i);
            if (auto *ladder = dynamic_cast<TPOULadder *>(pou); ladder && ladder->Rungs.Count() > 0)
                ladder->Rungs.Items(0)->FComment << QStringLiteral("edited");
            pou->SetModified(true);
        }
    }
}

// A project saved a few times before has its numbered backups, which each
// save after an edit turns over.
void KeepBackups(TProject &project)
{
    const TProjectFile file(project);
    for (int n = 1; n <= Settings().backup.backupFilesQty; ++n)
        QFile::copy(project.FileName, file.BuildFileName(QStringLiteral(".bk") + QString::number(n)));
}

// The entries of the file that a save wrote again.
QStringList Rewritten(const QHash<QString, QByteArray> &before, const QString &fileName)
{
    QStringList names;
    const QHash<QString, QByteArray> after = StoredEntries(fileName);
    for (auto entry = after.cbegin(); entry != after.cend(); ++entry)
        if (before.value(entry.key()) != entry.value())
            names << entry.key();
    return names;
}

// zip with the password at the fastest level, storing the named files of
// the folder into the archive: a new one, or one it has already written,
// whose other entries it carries over.
double Zip(const QString &archive, const QString &folder, const QStringList &entries)
{
    return Run(QStringLiteral("zip"),
               {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-P"), QStringLiteral("bench-password"),
                archive, QStringLiteral("-@")},
               folder, entries.join(QLatin1Char('\n')).toUtf8() + '\n');
}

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
        figures.Phases[phSave] = TimeProgram([&] { TProjectFile(project).SaveProject(true); });
    }
    figures.Bytes = QFileInfo(file).size();
    TProject project;
    project.FileName = file;
    figures.Phases[phOpen] = TimeProgram([&] { TProjectFile(project).OpenProject(); });
    // The user's next saves: over the file, which the save first copies to
    // its backups (zip keeps none; that work counts on the program's side).
    KeepBackups(project);
    ChangeSomePous(project);
    const QHash<QString, QByteArray> before = StoredEntries(file);
    figures.Phases[phOverFew] = TimeProgram([&] { TProjectFile(project).SaveProject(false); });
    // The backup whose name the save dropped is freed by a worker after the
    // save has answered: that work is waited for here, outside the timed
    // phases, so that it weighs on neither the next one nor the tool's.
    TFreeAside::Wait();
    // The tool stores again what the program wrote again: the changed
    // POUs' documents and those the save writes with them.
    const QStringList changed = Rewritten(before, file);
    figures.Phases[phOverAll] = TimeProgram([&] { TProjectFile(project).SaveProject(true); });
    TFreeAside::Wait();

    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(plain);
    QDir().mkpath(unpacked);
    const QStringList entries = Extract(file, plain);
    const QString zipFile = dir.filePath(QStringLiteral("tools.zip"));
    figures.Phases[phSave].ToolMs = Zip(zipFile, plain, entries);
    figures.Phases[phOpen].ToolMs = Run(QStringLiteral("unzip"),
                                        {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-P"),
                                         QStringLiteral("bench-password"), zipFile, QStringLiteral("-d"), unpacked},
                                        plain);
    // zip replacing entries of its archive writes a new archive beside it,
    // copies the entries it keeps as they are stored and renames it over
    // the old one: the file-system work of the program's save over its
    // file, but for the backups.
    figures.Phases[phOverFew].ToolMs = Zip(zipFile, plain, changed);
    figures.Phases[phOverAll].ToolMs = Zip(zipFile, plain, entries);
    figures.Entries = entries.size();
    return figures;
}

// One run in a process of its own ("--child one|all POUs rungs globals"):
// every run is the first open of its process, as a user's is. Its
// figures come back as one line.
QString FiguresLine(const TFigures &f)
{
    QStringList values{QString::number(f.Size.Pous), QString::number(f.Size.Rungs), QString::number(f.Size.Globals),
                       QString::number(f.Entries), QString::number(f.Bytes)};
    for (const TTimed &t : f.Phases)
        for (const double value : {t.Ms, t.CpuMs, t.MiB, t.Faults, t.ToolMs})
            values << QString::number(value, 'g', 12);
    return values.join(QLatin1Char(' '));
}

bool FromLine(const QByteArray &line, TFigures &f)
{
    const QList<QByteArray> v = line.trimmed().split(' ');
    if (v.size() != 5 + 5 * phCount)
        return false;
    f.Size = {v[0].toInt(), v[1].toInt(), v[2].toInt()};
    f.Entries = v[3].toLongLong();
    f.Bytes = v[4].toLongLong();
    for (int p = 0; p < phCount; ++p) {
        const qsizetype at = 5 + 5 * p;
        f.Phases[p] = {v[at].toDouble(), v[at + 1].toDouble(), v[at + 2].toDouble(), v[at + 3].toDouble(),
                       v[at + 4].toDouble()};
    }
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
    void Add(const TTimed &t)
    {
        Faults.push_back(t.Faults);
        Ms.push_back(t.Ms);
        CpuMs.push_back(t.CpuMs);
        ToolMs.push_back(t.ToolMs);
        Ratios.push_back(t.Ms / t.ToolMs);
        MiB.push_back(t.MiB);
    }
};

// Every phase of paired runs at one scale.
struct TRuns {
    TFigures Last;
    TPhase Phases[phCount];
    void Add(const TFigures &f)
    {
        Last = f;
        for (int p = 0; p < phCount; ++p)
            Phases[p].Add(f.Phases[p]);
    }
};

void PrintPhase(const TPhaseName &name, const char *cores, const TPhase &p)
{
    const TSpread ms = SpreadOf(p.Ms), cpu = SpreadOf(p.CpuMs), anchor = SpreadOf(p.ToolMs), ratio = SpreadOf(p.Ratios),
                  mib = SpreadOf(p.MiB), faults = SpreadOf(p.Faults);
    std::printf("%-8s %-3s k7 %7.1f %7.1f %7.1f ms (cpu %7.1f %7.1f %7.1f) | %-9s %7.1f %7.1f %7.1f ms | ratio %5.2f "
                "%5.2f %5.2f | peak %6.1f %6.1f %6.1f MiB | faults %.0f %.0f %.0f\n",
                name.Phase, cores, ms.Min, ms.Median, ms.Max, cpu.Min, cpu.Median, cpu.Max, name.Tool, anchor.Min,
                anchor.Median, anchor.Max, ratio.Min, ratio.Median, ratio.Max, mib.Min, mib.Median, mib.Max, faults.Min,
                faults.Median, faults.Max);
}

void PrintRuns(const char *cores, const TRuns &runs)
{
    for (int p = 0; p < phCount; ++p)
        PrintPhase(kPhaseNames[p], cores, runs.Phases[p]);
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
        const double save = SpreadOf(runs.Phases[phSave].Ms).Median, open = SpreadOf(runs.Phases[phOpen].Ms).Median;
        const double mib = std::max(SpreadOf(runs.Phases[phSave].MiB).Median, SpreadOf(runs.Phases[phOpen].MiB).Median);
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
