#include "platform/SpareCores.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

int SpareCores()
{
    // Qt counts the cores of the calling thread's affinity.
    return std::max(0, QThread::idealThreadCount() - 1);
}

int IdleSpareCores()
{
    const int spare = SpareCores();
    double averaged = 0;
    int running = 0, threads = 0;
    FILE *file = spare > 0 ? std::fopen("/proc/loadavg", "r") : nullptr;
    if (!file)
        return spare;
    const bool read = std::fscanf(file, "%lf %*f %*f %d/%d", &averaged, &running, &threads) == 3;
    std::fclose(file);
    if (!read)
        return spare;
    // The count runnable includes the calling thread. The larger of the two
    // counts: a load that has just begun shows in the runnable count long
    // before the average, and workers started into it only wait for cores
    // while the caller could have done their work alone; one that has just
    // ended costs at most an open or a save done on one core.
    const long others = std::lround(std::max(averaged, double(std::max(running - 1, 0))));
    const long online = std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L);
    return int(std::clamp<long>(online - 1 - others, 0, spare));
}
