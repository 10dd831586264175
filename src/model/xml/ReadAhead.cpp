#include "model/xml/ReadAhead.h"

#include "platform/SpareCores.h"

namespace {

std::atomic<int> MaxWorkers{4};

} // namespace

namespace ReadAheadWorkers {

int For(int wanted, qsizetype jobs)
{
    return int(std::clamp<qsizetype>(std::min({wanted, SpareCores(), MaxWorkers.load()}), 0, jobs));
}

void SetMax(int workers)
{
    MaxWorkers = std::max(workers, 0);
}

} // namespace ReadAheadWorkers
