/*
 * Turns minutes into a repeating timer that calls the save handler; nothing ticks until Arm has
 * started it.
 */
#include "model/settings/AutoSaveTimer.h"

#include "model/settings/Settings.h"

#include <algorithm>
#include <climits>

TAutoSaveTimer::TAutoSaveTimer(QObject *parent) : QObject(parent)
{
    connect(&FTimer, &QTimer::timeout, this, &TAutoSaveTimer::Tick);
}

void TAutoSaveTimer::Arm(bool enabled, int minutes)
{
    // 35792 minutes already exceed an int in milliseconds, hence the 64-bit product and the clamp.
    const qint64 ms = qint64(minutes) * 60000;
    FTimer.setInterval(int(std::clamp<qint64>(ms, 0, INT_MAX)));
    if (enabled && ms > 0)
        FTimer.start();
    else
        FTimer.stop();
}

void TAutoSaveTimer::Tick()
{
    if (!Settings().backup.enableAutoSave) {
        FTimer.stop();
        return;
    }
    FTimer.stop();
    if (OnAutoSave)
        OnAutoSave();
    // Starting again here counts the full interval from the end of the save.
    FTimer.start();
}
