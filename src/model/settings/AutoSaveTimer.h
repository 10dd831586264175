#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// The autosave timer: runs while backup.enableAutoSave is on and ticks
// every backup.autoSaveInterval minutes. Each tick saves the autosave copy
// through the handler the workbench installs.
class TAutoSaveTimer : public QObject {
    Q_OBJECT

public:
    explicit TAutoSaveTimer(QObject *parent = nullptr);

    // Arms the timer after the settings; an interval of no minutes keeps it
    // stopped rather than saving without pause.
    void Arm(bool enabled, int minutes);
    bool IsActive() const { return FTimer.isActive(); }
    int IntervalMs() const { return FTimer.interval(); }

    // Saves the autosave copy; called on each tick while enabled.
    std::function<void()> OnAutoSave;

    // One tick: stops when autosave was switched off meanwhile; otherwise
    // pauses the timer during the save and resumes it afterwards.
    void Tick();

private:
    QTimer FTimer;
};
