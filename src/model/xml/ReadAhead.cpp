#include "model/xml/ReadAhead.h"

#include "platform/SpareCores.h"

namespace {

std::atomic<int> MaxWorkers{4};

} // namespace

namespace ReadAheadWorkers {

// Only the cores the machine leaves idle: on a loaded machine a worker
// would wait for a core and take it from someone else.
int For(int wanted, qsizetype jobs, qint64 bytes)
{
    const qint64 worth = std::min<qint64>(wanted, bytes / kBytesEach);
    if (worth <= 0)
        return 0;
    return int(std::clamp<qsizetype>(std::min({int(worth), IdleSpareCores(), MaxWorkers.load()}), 0, jobs));
}

void SetMax(int workers)
{
    MaxWorkers = std::max(workers, 0);
}

} // namespace ReadAheadWorkers
