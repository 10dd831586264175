#pragma once

#include "comm/protocol/MemoryDevice.h"

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IControllerHost;
class ISupervisionNotifier;
class TCommInterface;
class TController;
class TOnlineSession;
class TIECReference;
class TPOU;
class TSupervisoryCommInterface;
class TSupervisoryController;
class TSupervisoryThread;
class TTag;
class TTags;
class TVarInstanceDesc;

// Online supervision of a project's controllers: one link (and polling
// thread) per communication link in use, and one online session per
// controller it serves; windows get the session here, register the tags
// they show and queue what they want written. Runs on the user-interface
// thread.
class TSupervisory {
public:
    TSupervisory(ISupervisionNotifier *notifier, QString projectFolder);
    TSupervisory(const TSupervisory &) = delete;
    TSupervisory &operator=(const TSupervisory &) = delete;
    ~TSupervisory();

    // Puts the controller online (its simulator connection when it
    // simulates), opening its session; false when the link could not
    // connect.
    bool AddController(TController *controller);
    // Releases its forces (waiting a bounded time), takes it out of its link
    // and stops the link when it was the last controller; its session ends
    // unless its simulator still runs.
    void DeleteController(TController *controller);

    // The controller's session, or nullptr when the engine does not serve it.
    TOnlineSession *Session(const IControllerHost *controller) const;
    // The simulator runs for the controller (its session opens, so that
    // supervision takes the simulator connection) or no longer does (the
    // session ends unless the controller is supervised).
    void SetSimulating(TController &controller, bool simulating);
    // Whether any controller still has a session.
    bool HasSessions() const { return !FSessions.empty(); }

    TSupervisoryController *FindController(const IControllerHost *controller) const;
    TSupervisoryThread *FindThread(const IControllerHost *controller) const;
    TSupervisoryCommInterface *FindCommInterface(const TCommInterface &commInterface) const;

    void BeginUpdate(const IControllerHost *controller);
    void EndUpdate(const IControllerHost *controller);
    TTag *AddTag(const IControllerHost *controller, TIECReference *reference, TMemoryDevice device);
    TTag *AddTag(const IControllerHost *controller, TVarInstanceDesc *descriptor);
    // The reference's tag in data memory at the address of one of its
    // copies (a local of the instance a view inspects).
    TTag *AddTag(const IControllerHost *controller, quint16 address, TIECReference *reference);
    void DeleteTag(const IControllerHost *controller, TTag *tag);
    // Queues the value (the bytes of element `index`) for writing, under the
    // tag lock; false when the value is larger than the tag's write buffer
    // or the controller is not supervised.
    bool MarkTagToWrite(const IControllerHost *controller, TTag *tag, const QByteArray &value, int index = 0);
    // The variable (or one it is part of) is about to be deleted: its tags,
    // queued values and forces let go of it under the locks the polling
    // thread takes, so that no later pass reads it. Queued writes of it are
    // dropped; a force stays, as it is in the controller, until released.
    void ForgetVariable(const IControllerHost *controller, const TIECReference *variable);
    // The POU is about to be deleted: the controller's forces keep their
    // addresses but no longer name it, and Go Inside's choice for it goes.
    void ForgetPou(const IControllerHost *controller, const TPOU *pou);
    // The passes that have read the controller's frames so far (0 when it
    // is not supervised): a value queued before this count was taken is in
    // every frame read after it grows.
    quint64 PassesRead(const IControllerHost *controller) const;
    int GetFrameCount(const IControllerHost *controller) const;
    // The lock windows hold while they register a batch of tags: the paint
    // lock of a supervised controller; nullptr for one that is not (it
    // registers none).
    QRecursiveMutex *GetSemaphore(const IControllerHost *controller) const;
    // Moves the supervision of operands to the POU the main window shows:
    // the previous one gives up its tags, the shown one registers its own.
    // Called when the shown page changes, when an editor asks for an online
    // refresh and after a controller comes online.
    void RefreshVisiblePOU();
    // The POU whose operands are supervised, or nullptr.
    TPOU *VisiblePOU() const { return FVisiblePOU; }

private:
    TSupervisoryCommInterface *AddCommInterface(const TCommInterface &commInterface);
    // Adds a tag under the tag lock and rebuilds the frames unless a batch
    // of registrations is under way.
    TTag *Register(const IControllerHost *controller, const std::function<TTag *(TTags &)> &add);
    void RemoveLink(TSupervisoryCommInterface *link);
    void ReleaseVisiblePou();
    // The visible POU drops its tag pointers without releasing them (their
    // supervision is gone), under its controller's paint lock.
    void ForgetVisiblePou();
    TOnlineSession &OpenSession(TController &controller);
    // Ends the session unless it is still supervised or simulating.
    void CloseSession(TOnlineSession &session);

    ISupervisionNotifier *FNotifier;
    QString FProjectFolder;
    // Declared before the links: their threads use the sessions to the end.
    std::vector<std::unique_ptr<TOnlineSession>> FSessions;
    std::vector<std::unique_ptr<TSupervisoryCommInterface>> FLinks;
    // The POU whose operands are supervised, and its controller's session.
    TPOU *FVisiblePOU = nullptr;
    TOnlineSession *FVisibleSession = nullptr;
};
