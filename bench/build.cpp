// Building a large controller (1,000 programs of 20 rungs) into its files
// and its image, beside a raw write of the same files doing the same work
// in the file system, in paired runs. Prints figures; asserts nothing about
// time.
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
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kPous = 1000;
constexpr int kRungsPerPou = 20;
constexpr int kDefaultRuns = 5;

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The two folders a user's build meets: an empty one (the first build, or
// one after a clean) and the one the last build filled.
enum class TForm { Empty, Over };

// Every file the build left in bin: its name and bytes.
struct TBinFiles {
    std::vector<std::pair<QString, QByteArray>> Files;
    qsizetype Bytes = 0;
};

TBinFiles ReadBin(const QDir &bin)
{
    TBinFiles files;
    for (const QString &name : bin.entryList(QDir::Files, QDir::Name)) {
        QFile file(bin.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw K7Exception(QStringLiteral("cannot read ") + file.fileName());
        files.Files.emplace_back(name, file.readAll());
        files.Bytes += files.Files.back().second.size();
    }
    return files;
}

// Leaves the folder there and empty.
void EmptyFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        throw K7Exception(QStringLiteral("cannot make ") + folder);
}

// The anchor: the build's files, same names and bytes, written as plainly
// as a program can into a folder of their own: into new files of an
// emptied folder, or over the files of the last write where they stand.
double RawWriteMs(const QString &folder, const TBinFiles &bin, TForm form)
{
    if (form == TForm::Empty)
        EmptyFolder(folder);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (form == TForm::Empty ? O_EXCL : 0);
    QElapsedTimer timer;
    timer.start();
    for (const auto &[name, bytes] : bin.Files) {
        const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), flags, 0666);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != ssize_t(bytes.size()) || ::close(fd) != 0)
            throw K7Exception(QStringLiteral("the raw write failed on ") + name);
    }
    return Ms(timer);
}

// One build and its image, timed as a user waits for them, with the
// processor time of all the process's threads meanwhile and the kernel's
// part of it.
struct TBuildTimes {
    double BuildMs = 0, ImageMs = 0, CpuMs = 0, KernelMs = 0;
    int ImageSize = 0;
};

TBuildTimes BuildOnce(TController *controller)
{
    TBuildTimes times;
    const double cpuBefore = ProcessCpuMs(), kernelBefore = ProcessKernelMs();
    QElapsedTimer timer;
    timer.start();
    TBuilder builder;
    if (!builder.Build(controller))
        throw K7Exception(QStringLiteral("the build failed"));
    times.BuildMs = Ms(timer);
    timer.restart();
    TImageAssembler assembler(builder);
    assembler.SaveImage();
    times.ImageMs = Ms(timer);
    times.CpuMs = ProcessCpuMs() - cpuBefore;
    times.KernelMs = ProcessKernelMs() - kernelBefore;
    times.ImageSize = builder.Result().ImageSize();
    return times;
}

// The paired runs of one form on one set of cores.
struct TSet {
    std::vector<double> Builds, Images, Cpus, Kernels, Raws, Ratios;
    void Add(const TBuildTimes &build, double rawMs)
    {
        Builds.push_back(build.BuildMs);
        Images.push_back(build.ImageMs);
        Cpus.push_back(build.CpuMs);
        Kernels.push_back(build.KernelMs);
        Raws.push_back(rawMs);
        Ratios.push_back((build.BuildMs + build.ImageMs) / (rawMs > 0 ? rawMs : 1));
    }
};

void PrintSet(const char *cores, const char *form, const TSet &set)
{
    const TSpread build = SpreadOf(set.Builds), image = SpreadOf(set.Images), cpu = SpreadOf(set.Cpus),
                  kernel = SpreadOf(set.Kernels), raw = SpreadOf(set.Raws), ratio = SpreadOf(set.Ratios);
    std::printf("%-3s %-5s build %7.1f %7.1f %7.1f + image %5.1f %5.1f %5.1f ms (cpu %7.1f %7.1f %7.1f, kernel "
                "%6.1f) | raw write %7.1f %7.1f %7.1f ms | ratio %5.2f %5.2f %5.2f\n",
                cores, form, build.Min, build.Median, build.Max, image.Min, image.Median, image.Max, cpu.Min,
                cpu.Median, cpu.Max, kernel.Median, raw.Min, raw.Median, raw.Max, ratio.Min, ratio.Median, ratio.Max);
}

} // namespace

// Usage: bench_build [runs]. Each run pairs a build with the raw write of
// what it wrote, so a ratio compares two timings taken under the same
// load: into an empty folder (the build's bin emptied before, the raw
// write's too) and over the last build (both write over the files their
// last run left), pinned to one core and on every core, the four pairs of
// a run one after the other so that all see the same machine.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : kDefaultRuns);
    try {
        TGoalProject goal(kPous, kRungsPerPou);
        TController *controller = goal.Controller();
        const QString binFolder = goal.FilePath(QStringLiteral("bin"));
        const QString rawFolder = goal.FilePath(QStringLiteral("raw"));
        // The first build makes the bytes the anchor writes.
        TBuildTimes first = BuildOnce(controller);
        const TBinFiles bin = ReadBin(QDir(binFolder));
        RawWriteMs(rawFolder, bin, TForm::Empty);
        TSet sets[2][2];
        for (int run = 0; run < runs; ++run)
            for (const bool pinned : {true, false}) {
                std::optional<TOneCore> one;
                if (pinned)
                    one.emplace();
                for (const TForm form : {TForm::Empty, TForm::Over}) {
                    if (form == TForm::Empty)
                        EmptyFolder(binFolder);
                    first = BuildOnce(controller);
                    sets[pinned ? 0 : 1][form == TForm::Empty ? 0 : 1].Add(first, RawWriteMs(rawFolder, bin, form));
                }
            }
        std::printf("build of %d POUs / %d rungs into %d files (%lld bytes), image %d bytes; %d paired runs, each "
                    "figure min median max\n",
                    kPous, kPous * kRungsPerPou, int(bin.Files.size()), (long long)bin.Bytes, first.ImageSize, runs);
        const QByteArray all = QByteArray::number(AllowedCores());
        for (const int cores : {0, 1})
            for (const int form : {0, 1})
                PrintSet(cores == 0 ? "1" : all.constData(), form == 0 ? "empty" : "over", sets[cores][form]);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
