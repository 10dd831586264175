#include "platform/SpareCores.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <unistd.h>

int SpareCores()
{
    // Qt counts the cores of the calling thread's affinity.
    return std::max(0, QThread::idealThreadCount() - 1);
}

namespace {

// How long a reading of the machine's load stands: an open or a save asks
// for each batch of entries, dozens of times in a few hundred
// milliseconds, and each reading costs a file's opening, reading and
// closing, which a busy machine makes dear.
constexpr qint64 kReadingStandsMs = 100;

// The threads runnable beside the calling one, or -1 when the load does not
// read. The larger of the two counts: a load that has just begun shows in
// the runnable count long before the average, and workers started into it
// only wait for cores while the caller could have done their work alone;
// one that has just ended costs at most an open or a save done on one core.
long ReadOthers()
{
    double averaged = 0;
    int running = 0, threads = 0;
    FILE *file = std::fopen("/proc/loadavg", "r");
    if (!file)
        return -1;
    const bool read = std::fscanf(file, "%lf %*f %*f %d/%d", &averaged, &running, &threads) == 3;
    std::fclose(file);
    // The count runnable includes the calling thread.
    return read ? std::lround(std::max(averaged, double(std::max(running - 1, 0)))) : -1;
}

long Others()
{
    static std::atomic<qint64> readAt{-kReadingStandsMs};
    static std::atomic<long> others{-1};
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    const qint64 now = clock.elapsed();
    if (now - readAt.load(std::memory_order_acquire) < kReadingStandsMs)
        return others.load(std::memory_order_relaxed);
    const long read = ReadOthers();
    others.store(read, std::memory_order_relaxed);
    readAt.store(now, std::memory_order_release);
    return read;
}

} // namespace

int IdleSpareCores()
{
    const int spare = SpareCores();
    if (spare == 0)
        return 0;
    const long others = Others();
    if (others < 0)
        return spare;
    const long online = std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L);
    return int(std::clamp<long>(online - 1 - others, 0, spare));
}
