// Saving and opening a large project (by default 1,000 POUs, 20,000 rungs
// and 10,000 named global variables) beside zip/unzip with a password on
// the same documents, with the ratios and the peak memory of each phase.
// Prints figures; asserts nothing about time.
//
//     bench_projectfile [POUs [rungs [globals]]]
//
// Rungs default to 20 and globals to 10 per POU.
#include "model/project/ProjectFile.h"

#include "bench/support/LargeProject.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "model/archive/Archive.h"
#include "model/project/Project.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The program folder as the workbench finds it (K7SOFT_PROGRAM_DIR, else
// the executable's folder), or else the build's program folder beside
// bench/.
void FindProgramFolder()
{
    if (!qEnvironmentVariableIsEmpty("K7SOFT_PROGRAM_DIR"))
        return;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString catalog = QStringLiteral("catalog/brun.abs");
    if (!here.exists(catalog) && QDir(here.filePath(QStringLiteral("../bin"))).exists(catalog))
        qputenv("K7SOFT_PROGRAM_DIR", QDir::cleanPath(here.filePath(QStringLiteral("../bin"))).toUtf8());
}

TLargeProjectScale ScaleFrom(const QStringList &arguments)
{
    TLargeProjectScale scale;
    const auto number = [&arguments](int index, int byDefault) {
        bool ok = false;
        const int value = index < arguments.size() ? arguments[index].toInt(&ok) : 0;
        return ok && value >= 0 ? value : byDefault;
    };
    scale.Pous = number(1, scale.Pous);
    scale.Rungs = number(2, scale.Pous * 20);
    scale.Globals = number(3, scale.Pous * 10);
    return scale;
}

// The peak resident memory since the last reset, in MiB (Linux).
void ResetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double PeakMemoryMiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double Run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FindProgramFolder();
    const TLargeProjectScale scale = ScaleFrom(app.arguments());
    try {
        std::unique_ptr<TGlobalHardware> catalog =
            CreateGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("large.qrj"));
        TLargeProjectSize size;
        double saveMs = 0, saveMiB = 0;
        {
            TProject project;
            size = BuildLargeProject(project, *catalog, scale);
            project.FileName = file;
            project.Folder = dir.path();
            project.Name = QStringLiteral("large");
            ResetPeakMemory();
            QElapsedTimer timer;
            timer.start();
            TProjectFile(project).SaveProject(true);
            saveMs = timer.nsecsElapsed() / 1e6;
            saveMiB = PeakMemoryMiB();
        }
        double openMs = 0, openMiB = 0;
        {
            ResetPeakMemory();
            TProject project;
            project.FileName = file;
            QElapsedTimer timer;
            timer.start();
            TProjectFile(project).OpenProject();
            openMs = timer.nsecsElapsed() / 1e6;
            openMiB = PeakMemoryMiB();
        }
        const QString plain = dir.filePath(QStringLiteral("plain"));
        const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
        QDir().mkpath(plain);
        QDir().mkpath(unpacked);
        const QStringList entries = Extract(file, plain);
        const QString password = QStringLiteral("bench-password");
        const QString zipFile = dir.filePath(QStringLiteral("tools.zip"));
        const double zipMs = Run(
            QStringLiteral("zip"),
            QStringList{QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-P"), password, zipFile} + entries,
            plain);
        const double unzipMs = Run(QStringLiteral("unzip"),
                                   {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-P"), password, zipFile,
                                    QStringLiteral("-d"), unpacked},
                                   plain);
        std::printf("project: %d POUs, %d rungs, %d named globals, %lld entries, %lld bytes\n", size.Pous, size.Rungs,
                    size.Globals, qlonglong(entries.size()), qlonglong(QFileInfo(file).size()));
        std::printf("%-6s %10s %10s %8s %14s\n", "", "k7 (ms)", "tool (ms)", "ratio", "k7 peak (MiB)");
        std::printf("%-6s %10.1f %10.1f %8.2f %14.1f   (tool: zip -P -1)\n", "save", saveMs, zipMs, saveMs / zipMs,
                    saveMiB);
        std::printf("%-6s %10.1f %10.1f %8.2f %14.1f   (tool: unzip -P)\n", "open", openMs, unzipMs,
                    openMs / unzipMs, openMiB);
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
