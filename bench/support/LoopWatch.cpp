#include "bench/support/LoopWatch.h"

#include <QApplication>
#include <algorithm>

TLoopWatch::TLoopWatch()
{
    // A turn every millisecond, not a spin: on one core a spinning watch
    // would take half the core from the work it watches.
    FTick.setTimerType(Qt::PreciseTimer);
    FTick.setInterval(1);
    QObject::connect(&FTick, &QTimer::timeout, [this] {
        FLongest = std::max(FLongest, FSince.nsecsElapsed() / 1e6);
        FSince.restart();
    });
}

void TLoopWatch::Start()
{
    FLongest = 0;
    FSince.start();
    FTick.start();
}

double TLoopWatch::Stop()
{
    FTick.stop();
    return FLongest;
}

void RunUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
