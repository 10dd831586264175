#pragma once

#include "comm/online/SupervisionNotifier.h"

#include <QObject>
#include <QSemaphore>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <set>

class IControllerHost;
class TMessageBoard;
class TOnlineSession;
class TSupervisory;

// The workbench's side of online supervision: it owns the supervision
// engine of the open project and turns what the polling threads report into
// queued calls on the user-interface thread, in the order they came.
class TShellSupervision : public QObject, public ISupervisionNotifier {
    Q_OBJECT

public:
    explicit TShellSupervision(QObject *parent = nullptr);
    ~TShellSupervision() override;

    // Puts the controller online (its simulator connection while it
    // simulates); false when the link could not connect.
    bool AddController(TController &controller);
    // Takes it offline; a simulating controller's simulator is told to shut
    // down by the ending thread.
    void DeleteController(TController &controller);
    // The simulator runs for the controller, or no longer does.
    void SetSimulating(TController &controller, bool simulating);
    // The message window's board that takes the threads' report lines.
    void SetBoard(TMessageBoard *board) { FBoard = board; }
    // The engine, while a controller is online or simulating.
    TSupervisory *Supervisory() const { return FSupervisory.get(); }
    // The controller's online session, or nullptr.
    TOnlineSession *Session(const IControllerHost *controller) const;

    // ISupervisionNotifier (called from the polling threads).
    void LogLine(TController *controller, const QString &text) override;
    void StopSupervision(TController *controller) override;
    void ForcesChanged(TController *controller) override;
    void DataDelivered(TController *controller) override;
    bool ContinueWithDifferentProject(TController *controller) override;
    // Called on the user-interface thread before the controller's tags go.
    void ControllerOffline(TController *controller) override;
    TPOU *ShownPou() override { return ShownPouOf ? ShownPouOf() : nullptr; }

    // The POU of the page the main window shows; the window installs it.
    std::function<TPOU *()> ShownPouOf;

signals:
    // The supervision asks that the controller go offline.
    void StopRequested(TController *controller);
    void ForcesChangedFor(TController *controller);
    void DataDeliveredFor(TController *controller);
    // Emitted at once, while the controller's tags still exist: every window
    // lets go of them.
    void ControllerLeaving(TController *controller);
    // The engine is about to go (no controller is online or simulating any
    // more): windows that keep it forget it.
    void SupervisoryEnding();

private:
    // Whether the controller still belongs to the open project: a queued
    // report may arrive after its project closed.
    static bool IsOpenController(const TController *controller);
    // Emits the signal on the user-interface thread, in the order reported,
    // while the controller is still open.
    void Emit(TController *controller, void (TShellSupervision::*signal)(TController *));
    void ReleaseQuestion();
    TSupervisory &Engine();
    // Ends the engine when no controller has a session any more.
    void EndWhenIdle();

    TMessageBoard *FBoard = nullptr;
    // Controllers being taken offline: taking one out lets events through,
    // and a queued request for the same controller must not start again.
    std::set<TController *> FLeaving;
    std::unique_ptr<TSupervisory> FSupervisory;
    // The checksum question: the thread waits for the answer, which a
    // stopping link gives up on (answered No) so that stopping never waits
    // for a dialog.
    QSemaphore FAnswered;
    std::atomic<int> FAnswer{0};
    std::atomic<bool> FAbandon{false};
};
