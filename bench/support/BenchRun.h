#pragma once

#include "bench/support/LargeProject.h"
#include "platform/K7Exception.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sched.h>
#include <vector>

class TController;
class TGlobalHardware;
class TLogManager;
class TProject;

// What every benchmark on the generated large project does around its own
// measuring.

// Finds the program folder the way the workbench does (K7SOFT_PROGRAM_DIR,
// else the executable's folder), else the build's program folder beside
// bench/, so that a benchmark runs from the build folder as it stands.
void FindProgramFolder();

// The program folder's catalog, found as above. Raises K7Exception, naming
// the file, when it cannot be opened.
std::unique_ptr<TGlobalHardware> ProgramCatalog();

// The scale from the command line "[POUs [rungs [globals]]]": the goal
// scale by default, rungs 20 and globals 10 per POU unless given.
TLargeProjectScale ScaleFrom(const QStringList &arguments);

// While it lives, this thread, the threads it starts and the programs it
// runs are pinned to one core (the first this process may use), as with
// `taskset -c N`; the cores allowed before come back after.
class TOneCore {
public:
    TOneCore();
    ~TOneCore();
    TOneCore(const TOneCore &) = delete;
    TOneCore &operator=(const TOneCore &) = delete;

private:
    cpu_set_t FAllowed;
};

// Runs this benchmark again in a process of its own that measures one run
// ("--child", the cores given, the scale) and gives the line it printed.
// Raises K7Exception when the run fails.
QByteArray MeasuringChildLine(const char *cores, const TLargeProjectScale &scale);
// The figures of that run, read from its line by the benchmark's own
// FromLine(line, figures); raises K7Exception when the line does not read.
template <class TFigures> TFigures MeasureInChild(const char *cores, const TLargeProjectScale &scale)
{
    TFigures figures;
    if (!FromLine(MeasuringChildLine(cores, scale), figures))
        throw K7Exception(QStringLiteral("a measuring run failed"));
    return figures;
}

// The cores this process may use.
int AllowedCores();

// The spread of a sample of timings; the median is the upper one of an
// even count.
struct TSpread {
    double Min = 0, Mean = 0, Median = 0, Max = 0;
};
// The spread of a sample that is not empty.
TSpread SpreadOf(std::vector<double> samples);

// The processor time of every thread of this process so far, in ms.
double ProcessCpuMs();
// The part of it spent in the kernel (system calls, page faults), in ms.
double ProcessKernelMs();

// The page faults this process took so far. Each fault costs far more on a
// virtual machine than on bare metal, and a large part of an open's or a
// start's processor time goes to them; unlike the times, their count hardly
// depends on the load.
long ProcessPageFaults();

// The peak resident memory since the last reset, in MiB (Linux).
void ResetPeakMemory();
double PeakMemoryMiB();

// The goal-scale controller (AddGoalController) in a project of a
// temporary folder, with the program folder's catalog and a log manager
// installed for the object's lifetime. Raises K7Exception.
class TGoalProject {
public:
    TGoalProject(int pous, int rungs);
    ~TGoalProject();
    TGoalProject(const TGoalProject &) = delete;
    TGoalProject &operator=(const TGoalProject &) = delete;

    TController *Controller() const { return FController; }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }

private:
    std::unique_ptr<TGlobalHardware> FCatalog;
    std::unique_ptr<TLogManager> FLog;
    QTemporaryDir FDir;
    std::unique_ptr<TProject> FProject;
    TController *FController = nullptr;
};

// The example project on the program folder's catalog, the core wired, for
// the benchmarks that measure one of its controllers. Raises K7Exception.
class TExampleBench {
public:
    TExampleBench();
    ~TExampleBench();
    TExampleBench(const TExampleBench &) = delete;
    TExampleBench &operator=(const TExampleBench &) = delete;

    TProject &Project() const { return *FProject; }
    TController &Controller(int index) const;

private:
    std::unique_ptr<TGlobalHardware> FCatalog;
    std::unique_ptr<TProject> FProject;
};
