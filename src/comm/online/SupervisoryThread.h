#pragma once

#include <QMutex>
#include <QRecursiveMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class TCommLink;
class TController;
class TLnk05pp;
class TOnlineSession;
class TSupervisoryCommInterface;
class TSupervisoryController;
class TSupervisionFrame;

// The polling thread of one link: connects, then pass after pass writes what
// the windows asked for, keeps forces alive, reads the tags' frames and
// runs queued commands, until it is asked to end. Its port and protocol are
// made inside it from the link's interface.
class TSupervisoryThread : public QThread {
public:
    explicit TSupervisoryThread(TSupervisoryCommInterface &link);
    ~TSupervisoryThread() override;

    // The tag lock: guards the tags, frames and write lists of the link's
    // controllers.
    QRecursiveMutex CSTag;

    // Cuts the current frame walk short (and a pause).
    void BreakComm();
    bool ShouldBreakComm();
    // Asks the thread to end; pauses wake at once.
    void RequestEnd();
    // Whether the thread was asked to end.
    bool Ending() const { return FEnd; }
    // The controller of the session leaves a link that goes on serving
    // others: the end no longer looks at it (its session may be gone by
    // then). Called under the link's interface lock.
    void ForgetFirst(const TOnlineSession *session);
    // Released once the thread has connected or given up.
    QSemaphore Event;

protected:
    void run() override;

private:
    bool Connect();
    void PassController(TSupervisoryController &supervised);
    bool CheckIdentity(TSupervisoryController &supervised);
    void WriteValues(TOnlineSession &session);
    void KeepForcesAlive(TOnlineSession &session);
    void WriteForces(TOnlineSession &session);
    void WriteTags(TSupervisoryController &supervised);
    bool ReadFrames(TSupervisoryController &supervised);
    bool RunCommand(TOnlineSession &session);
    void End();
    void SetAllControllersStatus(bool online);
    void Message(TController *controller, const QString &text);
    void Failure(TController *controller);
    // Sleeps, waking early when the thread is asked to end or to break.
    void Pause(int milliseconds);

    TSupervisoryCommInterface &FLink;
    std::unique_ptr<TCommLink> FComm;
    TLnk05pp *FProtocol = nullptr;
    std::atomic<int> FBreak{0};
    std::atomic<bool> FEnd{false};
    std::mutex FWakeLock;
    std::condition_variable FWake;
    QString FReason;
    // The link's first controller at connection: when its simulator runs,
    // the end shuts it down.
    TOnlineSession *FFirst = nullptr;
    qint64 FLastKeepAlive = 0;
    int FReadFailures = 0;
    bool FShutdownDone = false;
};
