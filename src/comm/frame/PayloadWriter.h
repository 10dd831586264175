#pragma once

#include <QtGlobal>
#include <cstring>

// Writes the numbers of a frame's payload, most significant byte first, into
// a buffer of fixed capacity. A write that would not fit marks the writer
// failed and writes nothing, so a frame that is too long is never sent.
class TPayloadWriter {
public:
    TPayloadWriter(quint8 *buffer, int capacity) : FBuffer(buffer), FCapacity(capacity) {}

    TPayloadWriter &U8(quint32 value) { return Put(1, value); }
    TPayloadWriter &U16(quint32 value) { return Put(2, value); }
    TPayloadWriter &U32(quint32 value) { return Put(4, value); }
    TPayloadWriter &Bytes(const void *data, qint64 count)
    {
        if (count < 0 || !Fits(count))
            return *this;
        if (count > 0)
            std::memcpy(FBuffer + FLength, data, size_t(count));
        FLength += int(count);
        return *this;
    }

    int Length() const { return FLength; }
    bool Ok() const { return FOk; }

private:
    bool Fits(qint64 count)
    {
        if (FOk && FLength + count <= FCapacity)
            return true;
        FOk = false;
        return false;
    }
    TPayloadWriter &Put(int width, quint32 value)
    {
        if (!Fits(width))
            return *this;
        for (int i = width - 1; i >= 0; --i)
            FBuffer[FLength++] = quint8(value >> (8 * i));
        return *this;
    }

    quint8 *FBuffer;
    int FCapacity;
    int FLength = 0;
    bool FOk = true;
};

// Numbers of a payload, most significant byte first.
inline quint16 BigEndian16(const quint8 *p) { return quint16((p[0] << 8) | p[1]); }
inline quint32 BigEndian32(const quint8 *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// Numbers in controller memory, least significant byte first.
inline quint16 LittleEndian16(const quint8 *p) { return quint16(p[0] | p[1] << 8); }
inline quint32 LittleEndian32(const quint8 *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
inline void PutLittleEndian16(quint8 *p, quint16 value)
{
    p[0] = quint8(value);
    p[1] = quint8(value >> 8);
}
inline void PutLittleEndian32(quint8 *p, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = quint8(value >> (8 * i));
}
