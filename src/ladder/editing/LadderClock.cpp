#include "ladder/editing/LadderClock.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()> &Clock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 SystemTicks()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // Far from zero, so a guard stamp of "never" lies well in the past.
    return timer.elapsed() + 1000000;
}

} // namespace

qint64 LadderTicks()
{
    return Clock() ? Clock()() : SystemTicks();
}

void SetLadderClock(std::function<qint64()> clock)
{
    Clock() = std::move(clock);
}
