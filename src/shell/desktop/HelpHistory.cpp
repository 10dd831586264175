/*
 * Remembers the address of the last help page completed and ignores completions that follow too
 * closely. Each completion moves the time mark even when its address is dropped, so redirects
 * arriving 1,000 and 2,000 ms after a first page still leave that page's address in place.
 */
#include "shell/desktop/HelpHistory.h"

#include <QElapsedTimer>

namespace {

constexpr qint64 SamePageMs = 1500;

qint64 SystemTick()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Starts well above zero: the first completion always counts.
    return timer.elapsed() + 2 * SamePageMs;
}

} // namespace

THelpHistory::THelpHistory(TClock clock) : FClock(clock ? std::move(clock) : TClock(SystemTick))
{
}

void THelpHistory::NavigateComplete(const QString &address)
{
    const qint64 now = FClock();
    if (!address.isEmpty() && now - FLastTick > SamePageMs)
        FLastUrl = address;
    FLastTick = now;
}

void THelpHistory::Touch()
{
    FLastTick = FClock();
}
