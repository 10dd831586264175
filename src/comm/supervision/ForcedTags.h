#pragma once

#include "comm/supervision/ForcedTag.h"

#include <QRecursiveMutex>
#include <atomic>
#include <memory>
#include <vector>

class TController;

// The forced BOOL variables of one controller, from the windows to the
// supervision thread. Every operation that changes the list takes the
// semaphore; readers that walk it hold the semaphore themselves.
class TForcedTags {
public:
    TController *Controller = nullptr;
    // Whether the controller's force mode is on; kept by the supervision thread.
    std::atomic<bool> ForcedStatus{false};

    QRecursiveMutex &Semaphore() { return FSemaphore; }

    // The entry of that address gets the status; without one a new entry is
    // appended. Either way it is marked pending.
    TForcedTag *Add(const QString &name, const TIECReference *reference, quint16 address, const QString &location,
                    TForceStatus status, const TPOU *pou, int instanceIndex);
    // The first entry of that address, or nullptr; the caller holds the semaphore.
    TForcedTag *Find(quint16 address) const;
    void Force(TForceStatus status, TForcedTag *entry);
    // Every entry is released (fosNone) and marked pending.
    void ResetAll();
    // The entries of the variable or its members let go of it; they stay,
    // by address, until released.
    void ForgetVariable(const TIECReference *variable);
    // The entries of the POU's variables let go of the POU; they stay, by
    // address, until released.
    void ForgetPou(const TPOU *pou);
    // Whether the entry is still in the list.
    bool Exits(const TForcedTag *entry);
    // Removes and frees a released entry (the supervision thread, after writing it).
    void Delete(TForcedTag *entry);

    // Indexed access; the caller holds the semaphore.
    int Count() const { return int(FItems.size()); }
    TForcedTag *Item(int index) const { return FItems.at(size_t(index)).get(); }

private:
    QRecursiveMutex FSemaphore;
    std::vector<std::unique_ptr<TForcedTag>> FItems;
};
