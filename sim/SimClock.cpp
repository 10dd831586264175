/*
 * Turns a clock into scans: either a timer passes the elapsed real time, or steps read from
 * standard input are added up in FNow. Both paths meet in Scan, which steps the simulation under
 * the shared lock. In manual mode the timer is never started, so nothing moves between lines.
 */
#include "SimClock.h"

#include "SimScan.h"

#include <unistd.h>

namespace {

// A line longer than this is no step: it is dropped.
constexpr int MaxLine = 64;

} // namespace

TSimClock::TSimClock(TSimScan &scan, std::mutex &lock, bool manual, std::function<void(const QString &)> output)
    : FScan(scan), FLock(lock), FOutput(std::move(output))
{
    if (manual) {
        FOutput(QStringLiteral("Manual clock: \"step <ms>\" on standard input runs one scan"));
        FInput = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(FInput.get(), &QSocketNotifier::activated, [this]() { ReadSteps(); });
        return;
    }
    FElapsed.start();
    FTimer.setInterval(Interval);
    QObject::connect(&FTimer, &QTimer::timeout, [this]() { Scan(FElapsed.elapsed()); });
    FTimer.start();
}

void TSimClock::ReadSteps()
{
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        FInput->setEnabled(false); // standard input closed: the clock stands still
        return;
    }
    FPending.append(buffer, int(got));
    for (int end = FPending.indexOf('\n'); end >= 0; end = FPending.indexOf('\n')) {
        const QByteArray line = FPending.left(end).trimmed();
        FPending.remove(0, end + 1);
        bool ok = false;
        // A line without the prefix leaves ok false; a step may be 0 to 86400000 ms, which is one
        // day.
        const qint64 ms = line.startsWith("step ") ? line.mid(5).toLongLong(&ok) : -1;
        if (!ok || ms < 0 || ms > 86'400'000) {
            FOutput(QStringLiteral("Unknown clock line ignored: %1").arg(QString::fromLatin1(line.left(MaxLine))));
            continue;
        }
        FNow += ms;
        Scan(FNow);
        FOutput(QStringLiteral("Scan %1 at %2 ms").arg(FScan.Scans()).arg(FNow));
    }
    // Only an unfinished line is left here: it waits for its next bytes unless it is already too
    // long.
    if (FPending.size() > MaxLine)
        FPending.clear();
}

void TSimClock::Scan(qint64 now)
{
    const std::lock_guard lock(FLock);
    FScan.Step(now);
}
