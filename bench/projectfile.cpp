// Saving and opening a large project (hundreds of POUs, thousands of rungs
// and of named global variables) beside zip/unzip with a password on the
// same documents. Prints figures; asserts nothing about time.
#include "model/project/ProjectFile.h"

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/project/ExampleProject.h"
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

constexpr int kPousPerController = 150;
constexpr int kRungsPerPou = 12;
constexpr int kGlobalsPerController = 2000;

void AddRungs(TPOULadder &pou, int count)
{
    for (int r = 0; r < count; ++r) {
        TRung *rung = pou.Rungs.Add();
        rung->FComment = QStringList{QStringLiteral("Rung %1").arg(r)};
        auto *contact = static_cast<TLadderContact *>(rung->LadderBlocks.Add(lbsContact));
        contact->Variable = QStringLiteral("%MX%1").arg(r + 1);
        auto *coil = static_cast<TLadderCoil *>(rung->LadderBlocks.Add(lbsCoil));
        coil->Variable = QStringLiteral("%MX%1").arg(r + 100);
        contact->FRightToBlock = coil;
        coil->FLeftFromBlock = contact;
    }
}

// Declares named variables in the fixed groups of the User area.
int NameGlobals(TController &controller, int first, int wanted)
{
    int named = 0;
    TMemoryArea &area = controller.GlobalDB()->UserArea;
    for (int g = 0; g < area.Count() && named < wanted; ++g) {
        TIECGlobalVariables &group = *area.GetItem(g);
        if (group.IsFree || !group.DefaultDataType())
            continue;
        for (int k = 1; k <= group.Length && named < wanted; ++k) {
            TGlobalVariableProperties properties;
            properties.Name = QStringLiteral("G%1").arg(first + named);
            properties.DataType = group.DefaultDataType();
            properties.IECName = group.Prefix + QString::number(k);
            properties.Offset = k;
            group.Add(properties);
            ++named;
        }
    }
    return named;
}

struct TSize {
    int Pous = 0, Rungs = 0, Globals = 0;
};

TSize Enlarge(TProject &project)
{
    TSize size;
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController &c = *project.Controllers()[i];
        for (int p = 0; p < kPousPerController; ++p) {
            auto *pou = dynamic_cast<TPOULadder *>(c.App()->AddPOU(kinProgram, lagLadder, false));
            if (!pou)
                continue;
            AddRungs(*pou, kRungsPerPou);
            ++size.Pous;
            size.Rungs += kRungsPerPou;
        }
        size.Globals += NameGlobals(c, size.Globals, kGlobalsPerController);
    }
    return size;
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
    QStringList names;
    QString name;
    for (bool found = archive.FindFirst(name); found; found = archive.FindNext(name))
        names << name;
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
    try {
        std::unique_ptr<TGlobalHardware> catalog =
            CreateGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("large.qrj"));
        TSize size;
        double saveMs = 0;
        {
            TProject project;
            BuildExampleProject(project, *catalog);
            size = Enlarge(project);
            project.FileName = file;
            project.Folder = dir.path();
            project.Name = QStringLiteral("large");
            QElapsedTimer timer;
            timer.start();
            TProjectFile(project).SaveProject(true);
            saveMs = timer.nsecsElapsed() / 1e6;
        }
        double openMs = 0;
        {
            TProject project;
            project.FileName = file;
            QElapsedTimer timer;
            timer.start();
            TProjectFile(project).OpenProject();
            openMs = timer.nsecsElapsed() / 1e6;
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
        std::printf("%-10s %12s %12s\n", "", "k7 (ms)", "zip tools (ms)");
        std::printf("%-10s %12.1f %12.1f\n", "save/zip", saveMs, zipMs);
        std::printf("%-10s %12.1f %12.1f\n", "open/unzip", openMs, unzipMs);
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
