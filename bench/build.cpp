// Building a large controller (1,000 programs of 20 rungs) into its files
// and its image, beside a raw write of the same bytes, in paired runs.
// Prints figures; asserts nothing about time.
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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPous = 1000;
constexpr int kRungsPerPou = 20;
constexpr int kDefaultRuns = 5;

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Every file the build left in bin, as one block of bytes and a count.
struct TBinBytes {
    QByteArray All;
    int Files = 0;
};

TBinBytes ReadBin(const QDir &bin)
{
    TBinBytes bytes;
    for (const QString &name : bin.entryList(QDir::Files)) {
        QFile file(bin.filePath(name));
        file.open(QIODevice::ReadOnly);
        bytes.All += file.readAll();
        ++bytes.Files;
    }
    return bytes;
}

// The anchor: the same bytes written raw into as many files, as plain as a
// program can write them.
double RawWriteMs(const TGoalProject &goal, const TBinBytes &bytes)
{
    const qsizetype size = bytes.All.size();
    // New files each time, as the build makes them in a bin it cleared:
    // rewriting a file in place costs the file system a flush on close.
    for (int i = 0; i < bytes.Files; ++i)
        QFile::remove(goal.FilePath(QStringLiteral("raw%1.bin").arg(i)));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < bytes.Files; ++i) {
        QFile out(goal.FilePath(QStringLiteral("raw%1.bin").arg(i)));
        out.open(QIODevice::WriteOnly);
        const qsizetype from = size * i / bytes.Files;
        out.write(bytes.All.constData() + from, size * (i + 1) / bytes.Files - from);
    }
    return Ms(timer);
}

// One build and its image, timed as a user waits for them.
bool BuildOnce(TController *controller, double &buildMs, double &imageMs, int &imageSize)
{
    QElapsedTimer timer;
    timer.start();
    TBuilder builder;
    if (!builder.Build(controller))
        return false;
    buildMs = Ms(timer);
    timer.restart();
    TImageAssembler assembler(builder);
    assembler.SaveImage();
    imageMs = Ms(timer);
    imageSize = builder.Result().ImageSize();
    return true;
}

void PrintSpread(const char *what, const std::vector<double> &samples, const char *unit)
{
    const TSpread spread = SpreadOf(samples);
    std::printf("%-28s %9.2f %9.2f %9.2f %s\n", what, spread.Min, spread.Median, spread.Max, unit);
}

} // namespace

// Usage: bench_build [runs]. Each run is a pair: a build, then the raw
// write of what it wrote, so a ratio compares two timings taken under the
// same load; the spread of the ratios is the figure to read.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : kDefaultRuns);
    try {
        TGoalProject goal(kPous, kRungsPerPou);
        TController *controller = goal.Controller();
        const QDir bin(goal.FilePath(QStringLiteral("bin")));
        std::vector<double> builds, images, raws, ratios;
        TBinBytes bytes;
        int imageSize = 0;
        for (int run = 0; run < runs; ++run) {
            double buildMs = 0, imageMs = 0;
            if (!BuildOnce(controller, buildMs, imageMs, imageSize)) {
                std::fprintf(stderr, "the build failed\n");
                return 1;
            }
            if (run == 0)
                bytes = ReadBin(bin);
            const double rawMs = RawWriteMs(goal, bytes);
            builds.push_back(buildMs);
            images.push_back(imageMs);
            raws.push_back(rawMs);
            ratios.push_back((buildMs + imageMs) / (rawMs > 0 ? rawMs : 1));
        }
        std::printf("build of %d POUs / %d rungs into %d files (%lld bytes), image %d bytes; %d paired runs\n", kPous,
                    kPous * kRungsPerPou, bytes.Files, (long long)bytes.All.size(), imageSize, runs);
        std::printf("%-28s %9s %9s %9s\n", "", "min", "median", "max");
        PrintSpread("build (compile, tables, link)", builds, "ms");
        PrintSpread("image assembly and write", images, "ms");
        PrintSpread("raw write of the same bytes", raws, "ms");
        PrintSpread("build + image / raw write", ratios, "x");
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
