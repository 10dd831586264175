// Building a large controller (1,000 programs of 20 rungs) into its files
// and its image, beside a raw write of the same bytes. Prints figures;
// asserts nothing about time.
#include "bench/support/BenchRun.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "hardware/devices/Devices.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/task/Tasks.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

constexpr int kPous = 1000;
constexpr int kRungsPerPou = 20;

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        TGoalProject goal(kPous, kRungsPerPou);
        TController *controller = goal.Controller();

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
        const QDir bin(goal.FilePath(QStringLiteral("bin")));
        for (const QString &name : bin.entryList(QDir::Files)) {
            QFile file(bin.filePath(name));
            file.open(QIODevice::ReadOnly);
            all += file.readAll();
        }
        timer.restart();
        const int files = int(bin.entryList(QDir::Files).size());
        for (int i = 0; i < files; ++i) {
            QFile out(goal.FilePath(QStringLiteral("raw%1.bin").arg(i)));
            out.open(QIODevice::WriteOnly);
            out.write(all.constData() + qsizetype(all.size()) * i / files,
                      qsizetype(all.size()) * (i + 1) / files - qsizetype(all.size()) * i / files);
        }
        const double rawMs = Ms(timer);

        std::printf("build of %d POUs / %d rungs: %.1f ms (compile, tables, link)\n", kPous, kPous * kRungsPerPou,
                    buildMs);
        std::printf("image assembly and write: %.1f ms, image %d bytes\n", imageMs, builder.Result().ImageSize());
        std::printf("raw write of the same %lld bytes in %d files: %.1f ms\n", (long long)all.size(), files, rawMs);
        std::printf("build + image: %.1f ms, %.1f x the raw write\n", buildMs + imageMs,
                    (buildMs + imageMs) / (rawMs > 0 ? rawMs : 1));
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
