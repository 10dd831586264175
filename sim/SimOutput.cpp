/*
 * Prints the simulator's lines under one lock, so that lines from several threads do not mix, and
 * replaces immediate repeats with a count that a later line or Flush tells.
 */
#include "SimOutput.h"

#include <chrono>
#include <cstdio>

namespace {

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TSimOutput::Line(const QString &text)
{
    const std::lock_guard lock(FLock);
    // Done before FLast is cleared, since the count is printed with that text.
    TellRepeats();
    FLast.clear();
    Print(text);
}

void TSimOutput::Repeatable(const QString &text)
{
    const std::lock_guard lock(FLock);
    if (text == FLast) {
        ++FRepeats;
        FRepeatedAt = SteadyMs();
        return;
    }
    TellRepeats();
    FLast = text;
    Print(text);
}

void TSimOutput::Flush(bool now)
{
    const std::lock_guard lock(FLock);
    if (FRepeats > 0 && (now || SteadyMs() - FRepeatedAt >= QuietTime)) {
        TellRepeats();
        // Told: the next one is shown again.
        FLast.clear();
    }
}

// Called with FLock held, as is Print: std::mutex cannot be locked again by the same thread.
void TSimOutput::TellRepeats()
{
    if (FRepeats == 0)
        return;
    Print(QStringLiteral("%1 (%2 more times)").arg(FLast).arg(FRepeats));
    FRepeats = 0;
}

void TSimOutput::Print(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}
