#pragma once

#include "comm/supervision/VariableToWrite.h"

#include <QByteArray>
#include <QRecursiveMutex>
#include <memory>
#include <vector>

class TController;

// The values to write of one controller, from the set-value dialog to the
// supervision thread, which writes them all on its next pass and then
// empties the list.
class TVariablesToWrite {
public:
    TController *Controller = nullptr;

    QRecursiveMutex &Semaphore() { return FSemaphore; }

    // An entry of the same address takes the new value; otherwise a new
    // entry is appended. A value longer than the buffer is refused with a
    // K7Exception and nothing is queued.
    TVariableToWrite *Add(const QString &name, const TIECReference *reference, quint16 address, const QString &location,
                          const QByteArray &value, const TPOU *pou, int instanceIndex);
    // The first entry of that address, or nullptr; the caller holds the semaphore.
    TVariableToWrite *Find(quint16 address) const;
    void Clear();
    // Drops the values queued for the variable or its members.
    void ForgetVariable(const TIECReference *variable);

    // Indexed access; the caller holds the semaphore.
    int Count() const { return int(FItems.size()); }
    TVariableToWrite *Item(int index) const { return FItems.at(size_t(index)).get(); }

private:
    QRecursiveMutex FSemaphore;
    std::vector<std::unique_ptr<TVariableToWrite>> FItems;
};
