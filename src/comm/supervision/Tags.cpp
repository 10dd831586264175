/*
 * Owns the tags of one controller, at most one per address and device, and the list of those
 * waiting to be written. Each Add counts as one user and is matched by a DecrementReference, which
 * leaves the tag in place for a later Add to revive. The write list holds plain pointers, which
 * stay good because tags are not removed singly.
 */
#include "comm/supervision/Tags.h"

#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"

#include <algorithm>

TTag *TTags::Add(quint16 address, quint16 size, TMemoryDevice device)
{
    if (TTag *tag = Find(address, device)) {
        tag->IncrementReference();
        return tag;
    }
    FItems.push_back(std::make_unique<TTag>(*this, address, size, device));
    return FItems.back().get();
}

TTag *TTags::Add(TIECReference *reference, TMemoryDevice device)
{
    if (!reference)
        return nullptr;
    TTag *tag = Add(quint16(reference->IOAddress()), quint16(reference->Size()), device);
    // Also applies to a tag that already existed: the latest reference and its type replace the
    // earlier ones for all users.
    tag->DataType = reference->DataType();
    tag->Reference = reference;
    return tag;
}

TTag *TTags::Add(quint16 address, TIECReference *reference)
{
    if (!reference)
        return nullptr;
    TTag *tag = Add(address, quint16(reference->Size()), mdRAM);
    tag->DataType = reference->DataType();
    tag->Reference = reference;
    return tag;
}

TTag *TTags::Find(quint16 address, TMemoryDevice device) const
{
    for (const auto &tag : FItems)
        if (tag->Address == address && tag->MemDevice == device)
            return tag.get();
    return nullptr;
}

void TTags::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
        // Addresses stay below 65536, so the device always outweighs them: device 1 at address 0
        // sorts after device 0 at 65535. Sorting moves only the owning pointers; TTag pointers
        // stay good, but indexes for Item may change.
        return quint32(a->MemDevice) * 65536 + a->Address < quint32(b->MemDevice) * 65536 + b->Address;
    });
}

void TTags::ForgetVariable(const TIECReference *variable)
{
    for (const auto &tag : FItems) {
        if (!tag->Reference || !tag->Reference->IsPartOf(variable))
            continue;
        tag->Reference = nullptr;
        // A structure may go with the variable; an elementary type lasts the
        // run, and the cell still reads as one (the I/O simulator shows the
        // points of a deleted module, which the running image still has).
        if (tag->DataType && tag->DataType->Kind != dtkElementary)
            tag->DataType = nullptr;
        tag->ResetToWriteSize();
        // Removes every entry of the tag, as it may be queued more than once.
        std::erase(FToWriteTags, tag.get());
    }
}

void TTags::DeleteToWriteTag(int index)
{
    // Later entries move down by one, so a loop that deletes must not advance its index. The tag's
    // ToWriteSize is left as it was.
    if (index >= 0 && index < ToWriteCount())
        FToWriteTags.erase(FToWriteTags.begin() + index);
}
