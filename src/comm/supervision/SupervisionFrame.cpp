/*
 * Groups supervised tags into few memory reads and copies the bytes read back into the tags. Parse
 * sorts the tags and builds the frames, closing each buffer once its last tag is in; after a read
 * into ReceiveBuffer, Deliver spreads the result. Frames keep plain pointers to tags that TTags
 * owns.
 */
#include "comm/supervision/SupervisionFrame.h"

#include "comm/supervision/Tags.h"

#include <QMutexLocker>
#include <cstring>

namespace {

// A frame takes tags up to this many bytes apart, and stops growing once it
// covers more than MaxFrameSpan bytes.
constexpr int MaxGap = 32;
constexpr int MaxFrameSpan = 128;

} // namespace

void TSupervisionFrame::AddTag(TTag *tag)
{
    // The first tag fixes the frame's start and device, which is why tags must arrive in ascending
    // address order.
    if (FTags.empty()) {
        Address = tag->Address;
        MemDevice = tag->MemDevice;
    }
    FTags.push_back(tag);
    Size = quint16(tag->Address + tag->Size - Address);
}

void TSupervisionFrame::CloseBuffer() { FBuffer.assign(Size, 0); }

void TSupervisionFrame::Deliver(const TTags &tags, bool readOk, int received)
{
    Failed = !readOk;
    const int good = readOk ? qMin(received, int(FBuffer.size())) : 0;
    QMutexLocker lock(&tags.ValueLock());
    for (TTag *tag : FTags) {
        const int offset = int(tag->Address) - int(Address);
        // With 10 good bytes, a tag of 4 at offset 6 is filled, while one at offset 8 would end at
        // 12 and fails, keeping its old bytes.
        const bool inside = offset >= 0 && offset + int(tag->Size) <= good;
        tag->Failed = !inside;
        if (inside && tag->Size > 0)
            std::memcpy(tag->GetValueBuffer(), FBuffer.data() + offset, tag->Size);
    }
}

TSupervisionFrame *TSupervisionFrames::Add()
{
    FItems.push_back(std::make_unique<TSupervisionFrame>());
    return FItems.back().get();
}

void TSupervisionFrames::Parse(TTags &tags)
{
    tags.Sort();
    Clear();
    TSupervisionFrame *frame = nullptr;
    quint16 previousEnd = 0xFFFF;
    for (int i = 0; i < tags.Count(); ++i) {
        TTag *tag = tags.Item(i);
        if (!tag->Valid())
            continue;
        // After a tag ending at 100, one at 132 joins the frame and one at 133 starts another. The
        // span is tested before adding, so a frame of exactly 128 bytes still takes one more tag.
        const bool startNew = !frame || tag->MemDevice != frame->MemDevice ||
                              int(tag->Address) - int(previousEnd) > MaxGap || frame->Size > MaxFrameSpan;
        if (startNew) {
            if (frame)
                frame->CloseBuffer();
            frame = Add();
        }
        frame->AddTag(tag);
        previousEnd = quint16(tag->Address + tag->Size);
    }
    if (frame)
        frame->CloseBuffer();
}
