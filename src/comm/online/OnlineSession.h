#pragma once

#include "comm/online/InspectedDataBlocks.h"
#include "project/controller/OnlineStatus.h"

#include <QRecursiveMutex>
#include <atomic>
#include <memory>

class TController;
class TControllerCommTaskList;
class TForcedTags;
class TTags;
class TVariablesToWrite;

// The online state of one controller, from the moment the online engine
// takes it (supervision adds it, or the simulator starts for it) until it
// leaves: what the windows queue for the polling thread (forced variables,
// values to write, commands), the tags they registered, the instances Go
// Inside chose to inspect, whether it is online and whether the simulator runs for it, and the lock its editors
// hold while they paint online values. The controller keeps only what is
// saved; the session attaches itself to it so that it can still say
// whether it is online.
class TOnlineSession : public IOnlineStatus {
public:
    explicit TOnlineSession(TController &controller);
    ~TOnlineSession() override;
    TOnlineSession(const TOnlineSession &) = delete;
    TOnlineSession &operator=(const TOnlineSession &) = delete;

    TController &Controller() const { return FController; }

    // The queues to the polling thread, each with its own lock.
    TForcedTags *ForcedTags() const { return FForcedTags.get(); }
    TVariablesToWrite *VariablesToWrite() const { return FVariablesToWrite.get(); }
    TControllerCommTaskList *CommTaskList() const { return FCommTaskList.get(); }

    // The tags the windows registered while the controller is supervised;
    // guarded by the polling thread's tag lock.
    TTags &Tags() const { return *FTags; }
    // A supervision that ended takes its tags with it.
    void ClearTags();

    // The data blocks the editors and the force commands read the POUs'
    // own variables in.
    TInspectedDataBlocks &InspectedDataBlocks() { return FInspected; }
    const TInspectedDataBlocks &InspectedDataBlocks() const { return FInspected; }

    // Held while the controller's editors paint online values; the polling
    // thread takes it before its own tag lock.
    QRecursiveMutex &PaintCS() { return FPaintCS; }

    // Set by the polling thread too.
    bool Online() const override { return FOnline; }
    void SetOnline(bool value) { FOnline = value; }
    bool Simulating() const override { return FSimulating; }
    void SetSimulating(bool value) { FSimulating = value; }

private:
    TController &FController;
    std::unique_ptr<TForcedTags> FForcedTags;
    std::unique_ptr<TVariablesToWrite> FVariablesToWrite;
    std::unique_ptr<TControllerCommTaskList> FCommTaskList;
    std::unique_ptr<TTags> FTags;
    TInspectedDataBlocks FInspected;
    QRecursiveMutex FPaintCS;
    std::atomic<bool> FOnline{false};
    std::atomic<bool> FSimulating{false};
};
