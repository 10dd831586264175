/*
 * Keeps the encoded values that wait to be written to one controller. Add fills or replaces an
 * entry under the semaphore, and whoever walks the list with Count, Item or Find holds that same
 * semaphore for as long as it uses the entries. The semaphore is recursive, so a thread that
 * already holds it can still call Add, Clear or ForgetVariable.
 */
#include "comm/supervision/VariablesToWrite.h"

#include "model/iec/IECReference.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QMutexLocker>
#include <algorithm>

TVariableToWrite *TVariablesToWrite::Add(const QString &name, const TIECReference *reference, quint16 address,
                                         const QString &location, const QByteArray &value, const TPOU *pou,
                                         int instanceIndex)
{
    if (value.size() > TVariableToWrite::BufferCapacity)
        throw K7Exception(Format(_("The value takes %d bytes; at most %d bytes can be written at once"),
                                 {int(value.size()), TVariableToWrite::BufferCapacity}));
    QMutexLocker lock(&FSemaphore);
    TVariableToWrite *entry = FindOrAppend(FItems, {name, reference, address, location, pou, instanceIndex});
    // The size goes with the bytes: a shorter value must not be written with
    // the tail of the previous one.
    std::copy(value.begin(), value.end(), entry->Buffer.begin());
    entry->BufferSize = int(value.size());
    // The lock ends here but the list still owns the entry, so the pointer is good only until
    // Clear or ForgetVariable removes it.
    return entry;
}

TVariableToWrite *TVariablesToWrite::Find(quint16 address) const
{
    return FindByAddress(FItems, address);
}

void TVariablesToWrite::ForgetVariable(const TIECReference *variable)
{
    QMutexLocker lock(&FSemaphore);
    // Entries without a reference belong to no variable and stay queued.
    std::erase_if(FItems,
                  [variable](const auto &entry) { return entry->Reference && entry->Reference->IsPartOf(variable); });
}

void TVariablesToWrite::Clear()
{
    QMutexLocker lock(&FSemaphore);
    FItems.clear();
}
