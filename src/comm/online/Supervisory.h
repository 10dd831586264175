#pragma once

#include "comm/protocol/MemoryDevice.h"

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ISupervisionNotifier;
class TCommInterface;
class TController;
class TIECReference;
class TPOU;
class TSupervisoryCommInterface;
class TSupervisoryController;
class TSupervisoryThread;
class TTag;
class TTags;
class TVarInstanceDesc;

// Online supervision of a project's controllers: one link (and polling
// thread) per communication link in use; windows register the tags they
// show and queue what they want written. Runs on the user-interface thread.
class TSupervisory {
public:
    TSupervisory(ISupervisionNotifier *notifier, QString projectFolder);
    TSupervisory(const TSupervisory &) = delete;
    TSupervisory &operator=(const TSupervisory &) = delete;
    ~TSupervisory();

    // Puts the controller online (its simulator connection when it
    // simulates); false when the link could not connect.
    bool AddController(TController *controller);
    // Releases its forces (waiting a bounded time), takes it out of its link
    // and stops the link when it was the last controller.
    void DeleteController(TController *controller);

    TSupervisoryController *FindController(TController *controller) const;
    TSupervisoryThread *FindThread(TController *controller) const;
    TSupervisoryCommInterface *FindCommInterface(const TCommInterface &commInterface) const;

    void BeginUpdate(TController *controller);
    void EndUpdate(TController *controller);
    TTag *AddTag(TController *controller, TIECReference *reference, TMemoryDevice device);
    TTag *AddTag(TController *controller, TVarInstanceDesc *descriptor);
    void DeleteTag(TController *controller, TTag *tag);
    // Queues the value (the bytes of element `index`) for writing, under the
    // tag lock; false when the value is larger than the tag's write buffer
    // or the controller is not supervised.
    bool MarkTagToWrite(TController *controller, TTag *tag, const QByteArray &value, int index = 0);
    int GetFrameCount(TController *controller) const;
    // The lock windows hold while they register a batch of tags.
    QRecursiveMutex *GetSemaphore(TController *controller) const;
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
    TTag *Register(TController *controller, const std::function<TTag *(TTags &)> &add);
    void RemoveLink(TSupervisoryCommInterface *link);
    void ReleaseVisiblePou();

    ISupervisionNotifier *FNotifier;
    QString FProjectFolder;
    std::vector<std::unique_ptr<TSupervisoryCommInterface>> FLinks;
    // The POU whose operands are supervised, and its controller.
    TPOU *FVisiblePOU = nullptr;
    TController *FVisibleController = nullptr;
};
