// Saving and opening a large project (by default 1,000 POUs, 20,000 rungs
// and 10,000 named global variables) beside zip/unzip with a password on
// the same documents, with the ratios and the peak memory of each phase,
// pinned to one core (the bench and the tools alike) and on every core.
// Prints figures; asserts nothing about time.
//
//     bench_projectfile [POUs [rungs [globals]]]
//     bench_projectfile --scales
//
// Rungs default to 20 and globals to 10 per POU; --scales measures 250,
// 500, 1,000, 4,000 and 10,000 POUs one after the other.
#include "project/project/ProjectFile.h"

#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "bench/support/LargeProject.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/archive/Archive.h"
#include "platform/K7Exception.h"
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
    double SaveMs = 0, SaveMiB = 0, OpenMs = 0, OpenMiB = 0, ZipMs = 0, UnzipMs = 0;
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
        TProjectFile(project).SaveProject(true);
        figures.SaveMs = timer.nsecsElapsed() / 1e6;
        figures.SaveMiB = PeakMemoryMiB();
    }
    {
        ResetPeakMemory();
        TProject project;
        project.FileName = file;
        QElapsedTimer timer;
        timer.start();
        TProjectFile(project).OpenProject();
        figures.OpenMs = timer.nsecsElapsed() / 1e6;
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

void PrintRows(const char *cores, const TFigures &f)
{
    std::printf("%-6s %-8s %10.1f %10.1f %8.2f %14.1f   (tool: zip -P -1)\n", "save", cores, f.SaveMs, f.ZipMs,
                f.SaveMs / f.ZipMs, f.SaveMiB);
    std::printf("%-6s %-8s %10.1f %10.1f %8.2f %14.1f   (tool: unzip -P)\n", "open", cores, f.OpenMs, f.UnzipMs,
                f.OpenMs / f.UnzipMs, f.OpenMiB);
}

// Pinned to one core, the bench and the tools alike, then on every core
// this process may use.
void PrintOneScale(TGlobalHardware &catalog, const TLargeProjectScale &scale)
{
    TFigures one;
    {
        const TOneCore pinned;
        one = Measure(catalog, scale);
    }
    const TFigures all = Measure(catalog, scale);
    std::printf("project: %d POUs, %d rungs, %d named globals, %lld entries, %lld bytes\n", all.Size.Pous,
                all.Size.Rungs, all.Size.Globals, qlonglong(all.Entries), qlonglong(all.Bytes));
    std::printf("%-6s %-8s %10s %10s %8s %14s\n", "", "cores", "k7 (ms)", "tool (ms)", "ratio", "k7 peak (MiB)");
    PrintRows("1", one);
    PrintRows(qPrintable(QString::number(AllowedCores())), all);
}

// The growth with the size of the project: 250 to 10,000 POUs (rungs and
// globals in proportion), with the time and memory per POU that stay flat
// when the growth is linear.
void PrintScales(TGlobalHardware &catalog)
{
    std::printf("%6s %9s %9s %9s %9s %9s %9s %11s %11s %9s %9s %11s\n", "POUs", "save ms", "zip ms", "ratio", "open ms",
                "unzip ms", "ratio", "save us/POU", "open us/POU", "save MiB", "open MiB", "KiB/POU");
    for (const int pous : {250, 500, 1000, 4000, 10000}) {
        const TFigures f = Measure(catalog, ScaleFrom({QString(), QString::number(pous)}));
        std::printf("%6d %9.1f %9.1f %9.2f %9.1f %9.1f %9.2f %11.0f %11.0f %9.1f %9.1f %11.1f\n", f.Size.Pous, f.SaveMs,
                    f.ZipMs, f.SaveMs / f.ZipMs, f.OpenMs, f.UnzipMs, f.OpenMs / f.UnzipMs, f.SaveMs * 1000 / pous,
                    f.OpenMs * 1000 / pous, f.SaveMiB, f.OpenMiB, std::max(f.SaveMiB, f.OpenMiB) * 1024 / pous);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    WireCore();
    const bool scales = app.arguments().value(1) == QLatin1String("--scales");
    try {
        std::unique_ptr<TGlobalHardware> catalog = ProgramCatalog();
        if (scales)
            PrintScales(*catalog);
        else
            PrintOneScale(*catalog, ScaleFrom(app.arguments()));
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
