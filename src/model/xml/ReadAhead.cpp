#include "model/xml/ReadAhead.h"

#include <QThread>

namespace {

std::atomic<int> MaxWorkers{4};

} // namespace

namespace ReadAheadWorkers {

int For(int wanted, qsizetype jobs)
{
    const int available = std::max(1, QThread::idealThreadCount() - 1);
    return int(std::clamp<qsizetype>(std::min({wanted, available, MaxWorkers.load()}), 0, jobs));
}

void SetMax(int workers)
{
    MaxWorkers = std::max(workers, 0);
}

} // namespace ReadAheadWorkers
