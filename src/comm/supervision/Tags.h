#pragma once

#include "comm/supervision/Tag.h"

#include <QMutex>
#include <memory>
#include <vector>

// The tags of one supervised controller. Tags stay in the collection while
// the controller is supervised; one without users is invalid and left out
// of the read frames. The collection also keeps the ordered list of tags
// waiting to be written (a tag may stand in it more than once).
class TTags {
public:
    TTags() = default;
    TTags(const TTags &) = delete;
    TTags &operator=(const TTags &) = delete;

    // The tag at (address, device): an existing one gains a user, else a new
    // one is appended. An existing tag keeps its size.
    TTag *Add(quint16 address, quint16 size, TMemoryDevice device);
    TTag *Add(TIECReference *reference, TMemoryDevice device);
    // The reference's tag in data memory at the address of one of its
    // copies (a local of a built instance).
    TTag *Add(quint16 address, TIECReference *reference);
    TTag *Find(quint16 address, TMemoryDevice device) const;
    void DecrementReference(TTag *tag) { tag->DecrementReference(); }
    // Orders by device, then address; equal keys keep their order.
    void Sort();

    int Count() const { return int(FItems.size()); }
    TTag *Item(int index) const { return FItems.at(size_t(index)).get(); }

    // The tags of the variable or its members let go of it and of a type
    // that may go with it (any but an elementary one), and their queued
    // writes are dropped.
    void ForgetVariable(const TIECReference *variable);

    void AddToWriteTag(TTag *tag) { FToWriteTags.push_back(tag); }
    void DeleteToWriteTag(int index);
    int ToWriteCount() const { return int(FToWriteTags.size()); }
    TTag *ToWriteTag(int index) const { return FToWriteTags.at(size_t(index)); }

    // Guards the tags' value bytes for the moment of a copy: the frames'
    // delivery and the readers take it, never while calling out.
    QMutex &ValueLock() const { return FValueLock; }

private:
    std::vector<std::unique_ptr<TTag>> FItems;
    std::vector<TTag *> FToWriteTags;
    mutable QMutex FValueLock;
};
