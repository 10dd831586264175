#pragma once

#include "comm/protocol/MemoryDevice.h"

#include <memory>
#include <vector>

class TTag;
class TTags;

// One read request of the supervision: neighbouring tags of one device read
// with one memory read, then delivered to them.
class TSupervisionFrame {
public:
    TMemoryDevice MemDevice = mdRAM;
    quint16 Address = 0;
    quint16 Size = 0;
    bool Failed = true;

    void AddTag(TTag *tag);
    int TagCount() const { return int(FTags.size()); }
    TTag *Tag(int index) const { return FTags.at(size_t(index)); }
    // Sizes the receive buffer to the frame, once its tags are in.
    void CloseBuffer();
    quint8 *ReceiveBuffer() { return FBuffer.data(); }
    // Hands the bytes read to the tags. `received` bytes from the start of
    // the buffer are good (all of them when the read succeeded); a tag not
    // wholly inside them is failed.
    void Deliver(const TTags &tags, bool readOk, int received);
    void Deliver(const TTags &tags, bool readOk) { Deliver(tags, readOk, Size); }

private:
    std::vector<TTag *> FTags;
    std::vector<quint8> FBuffer;
};

// The read frames of a supervised controller.
class TSupervisionFrames {
public:
    // Rebuilds the frames from the valid tags (the collection is sorted).
    void Parse(TTags &tags);
    void Clear() { FItems.clear(); }
    TSupervisionFrame *Add();
    int Count() const { return int(FItems.size()); }
    TSupervisionFrame *Item(int index) const { return FItems.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TSupervisionFrame>> FItems;
};
