// Building a large controller (1,000 programs of 20 rungs) into its files
// and its image, beside a raw write of the same bytes. Prints figures;
// asserts nothing about time.
#include "app/CoreWiring.h"
#include "bench/support/LargeProject.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/log/LogManager.h"
#include "model/project/Project.h"
#include "model/task/Tasks.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kPous = 1000;
constexpr int kRungsPerPou = 20;

TController *MakeController(TProject &project, TGlobalHardware &catalog)
{
    TController *controller = project.AddController(catalog.Families.Find(QStringLiteral("K7M")));
    TDevices &devices = *controller->Devices();
    devices.Add(nullptr, nullptr, catalog.DevicesProfiles.FindProfile(202), 0);
    TDevice *rack = devices.GetFirst(2);
    devices.Add(devices.GetSlotDevice(rack, 0), rack, catalog.DevicesProfiles.FindProfile(101), 0);
    devices.Add(devices.GetSlotDevice(rack, 1), rack, catalog.DevicesProfiles.FindProfile(901), 1);
    controller->AddDefaultItems();
    TTask *task = controller->Tasks()->GetItem(0);
    AddContactCoilRungs(*static_cast<TPOULadder *>(controller->App()->GetItem(0)), kRungsPerPou, false);
    for (int i = 1; i < kPous; ++i) {
        auto *pou = static_cast<TPOULadder *>(controller->App()->AddPOU(kinProgram, lagLadder, false));
        pou->SetName(QStringLiteral("P%1").arg(i));
        AddContactCoilRungs(*pou, kRungsPerPou, false);
        task->AddProgram(pou);
    }
    return controller;
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        std::unique_ptr<TGlobalHardware> catalog =
            CreateGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
        SetGlobalHardware(catalog.get());
        WireCore();
        TLogManager log;
        SetLogManager(&log);
        QTemporaryDir dir;
        TProject project;
        project.FileName = dir.filePath(QStringLiteral("bench.qrj"));
        project.Folder = dir.path();
        project.Name = QStringLiteral("bench");
        TController *controller = MakeController(project, *catalog);

        QElapsedTimer timer;
        timer.start();
        TBuilder builder;
        if (!builder.Build(controller)) {
            std::fprintf(stderr, "the build failed\n");
            return 1;
        }
        const double buildMs = Ms(timer);
        timer.restart();
        TImageAssembler assembler(builder);
        assembler.SaveImage();
        const double imageMs = Ms(timer);

        // The same bytes written raw: every file the build left in bin.
        QByteArray all;
        const QDir bin(dir.filePath(QStringLiteral("bin")));
        for (const QString &name : bin.entryList(QDir::Files)) {
            QFile file(bin.filePath(name));
            file.open(QIODevice::ReadOnly);
            all += file.readAll();
        }
        timer.restart();
        const int files = int(bin.entryList(QDir::Files).size());
        for (int i = 0; i < files; ++i) {
            QFile out(dir.filePath(QStringLiteral("raw%1.bin").arg(i)));
            out.open(QIODevice::WriteOnly);
            out.write(all.constData() + qsizetype(all.size()) * i / files,
                      qsizetype(all.size()) * (i + 1) / files - qsizetype(all.size()) * i / files);
        }
        const double rawMs = Ms(timer);

        std::printf("build of %d POUs / %d rungs: %.1f ms (compile, tables, link)\n", kPous, kPous * kRungsPerPou,
                    buildMs);
        std::printf("image assembly and write: %.1f ms, image %d bytes\n", imageMs, controller->UserBinSize);
        std::printf("raw write of the same %lld bytes in %d files: %.1f ms\n", (long long)all.size(), files, rawMs);
        std::printf("build + image: %.1f ms, %.1f x the raw write\n", buildMs + imageMs,
                    (buildMs + imageMs) / (rawMs > 0 ? rawMs : 1));
        SetLogManager(nullptr);
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
