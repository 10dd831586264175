/*
 * Gives the benchmarks their shared set-up and measuring: catalog, project scale, pinning to one
 * core, process counters and statistics. MeasuringChildLine starts the same executable again with
 * a scale that the child can read back through ScaleFrom. TGoalProject and TExampleBench each load
 * the catalog through ProgramCatalog, wire the core and then build their project from that
 * catalog. Memory peaks are taken in pairs, ResetPeakMemory before a phase and PeakMemoryMiB after
 * it.
 */
#include "bench/support/BenchRun.h"

#include "app/CoreWiring.h"
#include "bench/support/StartFigures.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/pou/POULadder.h"
#include "model/log/LogManager.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "platform/SpareCores.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>

void FindProgramFolder()
{
    if (!qEnvironmentVariableIsEmpty("K7SOFT_PROGRAM_DIR"))
        return;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString catalog = QStringLiteral("catalog/brun.abs");
    // The variable is set only when the catalog is missing beside the executable and present in
    // ../bin; otherwise it stays unset.
    if (!here.exists(catalog) && QDir(here.filePath(QStringLiteral("../bin"))).exists(catalog))
        qputenv("K7SOFT_PROGRAM_DIR", QDir::cleanPath(here.filePath(QStringLiteral("../bin"))).toUtf8());
}

std::unique_ptr<TGlobalHardware> ProgramCatalog()
{
    FindProgramFolder();
    return CreateRequiredGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
}

TLargeProjectScale ScaleFrom(const QStringList &arguments)
{
    TLargeProjectScale scale;
    // Index 0 is the program's name, or the cores word in a child. A word that is absent, negative
    // or not a number takes the default, so "100" alone gives 100 POUs, 2000 rungs and 1000
    // globals.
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

TOneCore::TOneCore()
{
    CPU_ZERO(&FAllowed);
    sched_getaffinity(0, sizeof(FAllowed), &FAllowed);
    int first = 0;
    // Stops at the last valid index even when no bit is set, so CPU_SET below stays inside the
    // mask.
    while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &FAllowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof(one), &one);
}

TOneCore::~TOneCore()
{
    sched_setaffinity(0, sizeof(FAllowed), &FAllowed);
}

int AllowedCores()
{
    return SpareCores() + 1;
}

TSpread SpreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    // Taken after the sort, with Mean still 0 for the loop to add to: 4, 1, 3, 2 gives 1, 2.5, 3,
    // 4.
    TSpread spread{samples.front(), 0, samples[samples.size() / 2], samples.back()};
    for (const double sample : samples)
        spread.Mean += sample;
    spread.Mean /= double(samples.size());
    return spread;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double ProcessKernelMs()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return double(used.ru_stime.tv_sec) * 1e3 + double(used.ru_stime.tv_usec) / 1e3;
}

long ProcessPageFaults()
{
    return PageFaultsSoFar();
}

void ResetPeakMemory()
{
    // Freed memory kept by the allocator would count as resident: the
    // peak of one phase must not carry what an earlier phase freed.
    malloc_trim(0);
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets VmHWM back to the present resident size; if the file does not open, the old
    // peak stays.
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

TGoalProject::TGoalProject(int pous, int rungs)
    : FCatalog(ProgramCatalog()), FLog(std::make_unique<TLogManager>()), FProject(std::make_unique<TProject>())
{
    SetGlobalHardware(FCatalog.get());
    WireCore();
    SetLogManager(FLog.get());
    FProject->FileName = FDir.filePath(QStringLiteral("bench.qrj"));
    FProject->Folder = FDir.path();
    FProject->Name = QStringLiteral("bench");
    FController = AddGoalController(*FProject, *FCatalog, pous, rungs);
}

TGoalProject::~TGoalProject()
{
    // The project goes while the log manager and the catalog are still installed; both globals are
    // then cleared before the members they point to are destroyed.
    FProject.reset();
    SetLogManager(nullptr);
    SetGlobalHardware(nullptr);
}

TExampleBench::TExampleBench()
{
    WireCore();
    FCatalog = ProgramCatalog();
    FProject = std::make_unique<TProject>();
    BuildExampleProject(*FProject, *FCatalog);
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
TExampleBench::~TExampleBench() = default;

TController &TExampleBench::Controller(int index) const
{
    return *FProject->Controllers()[index];
}

QByteArray MeasuringChildLine(const char *cores, const TLargeProjectScale &scale)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QLatin1String(cores), QString::number(scale.Pous),
                 QString::number(scale.Rungs), QString::number(scale.Globals)});
    // The wait has no time limit, and it also returns false when the child could not start.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw K7Exception(QStringLiteral("a measuring run failed"));
    return child.readAllStandardOutput();
}
