#pragma once

#include <QByteArray>
#include <cstdint>

// A fixed buffer that a table is written into, little-endian unless a
// function says otherwise. A write past its end raises K7Exception instead
// of growing it: the controller reserves no more than its size.
class TTableBuffer {
public:
    explicit TTableBuffer(int size);

    int Size() const { return int(FBytes.size()); }
    // Every byte becomes 0xFF, the value of bytes that no record writes.
    void Clear();

    void Put8(int offset, uint32_t value);
    void Put16(int offset, uint32_t value);
    void Put16BigEndian(int offset, uint32_t value);
    void Put32(int offset, uint32_t value);
    void PutFloat(int offset, float value);
    void PutBytes(int offset, const QByteArray &bytes);

    uint16_t Word(int offset) const;
    QByteArray Mid(int offset, int length) const { return FBytes.mid(offset, length); }

private:
    void Check(int offset, int width) const;

    QByteArray FBytes;
};
