#pragma once

#include "comm/online/SupervisionNotifier.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <functional>

namespace K7Test {

// What the supervision told the windows. The checksum question goes to the
// dialogs service on the user-interface thread, as in the workbench.
class TRecordingNotifier : public ISupervisionNotifier {
public:
    void LogLine(TController *controller, const QString &text) override;
    void StopSupervision(TController *) override { ++Stops; }
    void ForcesChanged(TController *) override { ++ForceChanges; }
    void DataDelivered(TController *) override { ++Deliveries; }
    bool ContinueWithDifferentProject(TController *controller) override;
    void ControllerOffline(TController *) override { ++Offline; }

    QStringList Lines() const;
    bool Logged(const QString &text) const { return Lines().join(QLatin1Char('|')).contains(text); }

    std::atomic<int> Stops{0}, ForceChanges{0}, Deliveries{0}, Questions{0}, Offline{0};

private:
    mutable QMutex FLock;
    QStringList FLines;
};

// The request frames of a frame log (three lines an exchange: request,
// reply, blank), decoded; a line that does not decode is left out.
QList<QByteArray> LoggedRequests(const QString &logPath);

// Waits, letting events through, until the condition holds; bounded.
bool WaitFor(const std::function<bool()> &condition, int milliseconds = 5000);

} // namespace K7Test
