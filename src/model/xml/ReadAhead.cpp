#include "model/xml/ReadAhead.h"

#include "platform/SpareCores.h"

namespace {

std::atomic<int> MaxWorkers{4};

} // namespace

namespace ReadAheadWorkers {

// Only the cores the machine leaves idle: on a loaded machine a worker
// would wait for a core and take it from someone else.
int For(int wanted, qsizetype jobs)
{
    return int(std::clamp<qsizetype>(std::min({wanted, IdleSpareCores(), MaxWorkers.load()}), 0, jobs));
}

void SetMax(int workers)
{
    MaxWorkers = std::max(workers, 0);
}

} // namespace ReadAheadWorkers
