/*
 * Records which BOOL variables are to be forced or released, one entry per address. Add, Force and
 * ResetAll only set the wanted status and Pendent; nothing here talks to the controller. The
 * semaphore is recursive, so a caller that already holds it can still call these methods.
 */
#include "comm/supervision/ForcedTags.h"

#include "model/iec/IECReference.h"

#include <QMutexLocker>
#include <algorithm>

TForcedTag *TForcedTags::Add(const QString &name, const TIECReference *reference, quint16 address,
                             const QString &location, TForceStatus status, const TPOU *pou, int instanceIndex)
{
    QMutexLocker lock(&FSemaphore);
    // An entry already at this address keeps its name, reference, location and POU; only its
    // status and Pendent change.
    TForcedTag *entry = FindOrAppend(FItems, {name, reference, address, location, pou, instanceIndex});
    entry->Status = status;
    entry->Pendent = true;
    return entry;
}

TForcedTag *TForcedTags::Find(quint16 address) const
{
    return FindByAddress(FItems, address);
}

void TForcedTags::Force(TForceStatus status, TForcedTag *entry)
{
    // The supervision thread walks the list under the semaphore: change the
    // entry only between its passes.
    QMutexLocker lock(&FSemaphore);
    entry->Status = status;
    entry->Pendent = true;
}

void TForcedTags::ResetAll()
{
    QMutexLocker lock(&FSemaphore);
    for (const auto &entry : FItems) {
        entry->Status = fosNone;
        entry->Pendent = true;
    }
}

void TForcedTags::ForgetVariable(const TIECReference *variable)
{
    QMutexLocker lock(&FSemaphore);
    for (const auto &entry : FItems)
        if (entry->Reference && entry->Reference->IsPartOf(variable))
            entry->Reference = nullptr;
}

void TForcedTags::ForgetPou(const TPOU *pou)
{
    QMutexLocker lock(&FSemaphore);
    for (const auto &entry : FItems)
        if (entry->Pou == pou)
            entry->Pou = nullptr;
}

// Compares pointers without following them, so a pointer to a freed entry may be asked about.
// Holding the semaphore across this call and the use of the entry keeps Delete on another thread
// out.
bool TForcedTags::Exits(const TForcedTag *entry)
{
    QMutexLocker lock(&FSemaphore);
    return std::any_of(FItems.begin(), FItems.end(), [entry](const auto &item) { return item.get() == entry; });
}

void TForcedTags::Delete(TForcedTag *entry)
{
    QMutexLocker lock(&FSemaphore);
    // Frees the entry, so pointers to it dangle afterwards; a pointer not in the list removes
    // nothing.
    std::erase_if(FItems, [entry](const auto &item) { return item.get() == entry; });
}
