#pragma once

#include <QString>

class TController;
class TPOU;

// What the supervision thread tells the windows. The ui implements it with
// queued calls; the thread never touches a timer, action or widget, and
// calls these without holding its tag lock.
class ISupervisionNotifier {
public:
    virtual ~ISupervisionNotifier() = default;
    // A line for the Messages list: "[" + controller name + "]" + text.
    virtual void LogLine(TController *controller, const QString &text) = 0;
    // The controller must go offline (its identity was refused).
    virtual void StopSupervision(TController *controller) = 0;
    // The forced list of the controller changed.
    virtual void ForcesChanged(TController *controller) = 0;
    // A pass delivered fresh data to the controller's tags.
    virtual void DataDelivered(TController *controller) = 0;
    // "PLC project is differente from loaded project. Continue anyway?";
    // true for Yes. Called on the polling thread with no supervision lock
    // held; it blocks until answered, and must give up (No) when the thread
    // is asked to end, so that taking the controller offline never waits for
    // the question. By default the dialogs service asks on the
    // user-interface thread.
    virtual bool ContinueWithDifferentProject(TController *controller);
    // Called on the user-interface thread just before the controller's tags
    // are freed: every window still holding one of them must drop it.
    virtual void ControllerOffline(TController *controller);
    // The POU whose page the main window shows, or nullptr; asked on the
    // user-interface thread.
    virtual TPOU *ShownPou() { return nullptr; }
};
