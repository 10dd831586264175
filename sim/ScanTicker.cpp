/*
 * Passes elapsed real time to the hook on each timer tick, skipping ticks while the controller is
 * stopped.
 */
#include "ScanTicker.h"

#include "ScanHook.h"

TScanTicker::TScanTicker(IScanHook &hook, std::function<bool()> running)
{
    FClock.start();
    FTimer.setInterval(Interval);
    QObject::connect(&FTimer, &QTimer::timeout, [this, &hook, running = std::move(running)]() {
        if (running())
            hook.AfterScan(FClock.elapsed());
    });
    FTimer.start();
}
