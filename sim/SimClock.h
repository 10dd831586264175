#pragma once

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>

class TSimScan;

// Drives the scans. The real clock scans every Interval ms with the time
// elapsed since start; the manual clock (for tests, which never sleep)
// moves only when a line "step <ms>" arrives on standard input: the time
// advances by that many milliseconds (0 is allowed), one scan runs, and
// the line "Scan <count> at <ms> ms" answers it.
class TSimClock {
public:
    static constexpr int Interval = 10;

    // Each scan runs under `lock`, the one the peers answer under.
    TSimClock(TSimScan &scan, std::mutex &lock, bool manual, std::function<void(const QString &)> output);

private:
    void ReadSteps();
    void Scan(qint64 now);

    TSimScan &FScan;
    std::mutex &FLock;
    std::function<void(const QString &)> FOutput;
    QTimer FTimer;
    QElapsedTimer FElapsed;
    std::unique_ptr<QSocketNotifier> FInput;
    QByteArray FPending;
    qint64 FNow = 0;
};
