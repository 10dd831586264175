#pragma once

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

// What a process started by bench_startup prints once its window is drawn,
// the workbench's and the empty window's alike, so that both are measured
// the same way: the marker, then the processor time of every thread (ms),
// the page faults and the main thread's processor time (ms), so far.
inline constexpr char KStartDrawn[] = "k7-startup: tree drawn";

// The processor time used so far by this process, on every thread
// (CLOCK_PROCESS_CPUTIME_ID), or by the calling thread alone
// (CLOCK_THREAD_CPUTIME_ID), in ms.
inline double CpuMsOf(clockid_t clock)
{
    timespec used = {};
    clock_gettime(clock, &used);
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

// The page faults this process took so far, minor and major.
inline long PageFaultsSoFar()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return used.ru_minflt + used.ru_majflt;
}

inline void PrintStartDrawn()
{
    std::printf("%s %.1f %ld %.1f\n", KStartDrawn, CpuMsOf(CLOCK_PROCESS_CPUTIME_ID), PageFaultsSoFar(),
                CpuMsOf(CLOCK_THREAD_CPUTIME_ID));
    std::fflush(stdout);
}
