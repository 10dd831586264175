/*
 * Holds a byte array of fixed size and stores numbers in it byte by byte, so the layout does not
 * depend on the host's byte order. Writes and Word go through Check before they touch the array,
 * and the wider number writers build on Put16.
 */
#include "build/hardware/TableBuffer.h"

#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <cstring>

TTableBuffer::TTableBuffer(int size) : FBytes(size, char(0xFF))
{
}

void TTableBuffer::Clear()
{
    FBytes.fill(char(0xFF));
}

void TTableBuffer::Check(int offset, int width) const
{
    // The sum is formed in 64 bits, so a large offset cannot overflow int and pass the test.
    if (offset < 0 || width < 0 || qint64(offset) + width > FBytes.size())
        throw K7Exception(Format(_("The hardware table is larger than %d bytes."), {int(FBytes.size())}));
}

void TTableBuffer::Put8(int offset, uint32_t value)
{
    Check(offset, 1);
    FBytes[offset] = char(value & 0xFF);
}

void TTableBuffer::Put16(int offset, uint32_t value)
{
    Check(offset, 2);
    FBytes[offset] = char(value & 0xFF);
    FBytes[offset + 1] = char((value >> 8) & 0xFF);
}

void TTableBuffer::Put16BigEndian(int offset, uint32_t value)
{
    // Swapping first makes Put16 store 0x1234 as 12 34.
    Put16(offset, ((value & 0xFF) << 8) | ((value >> 8) & 0xFF));
}

void TTableBuffer::Put32(int offset, uint32_t value)
{
    // Checking all four bytes first keeps a value that crosses the end from being half written.
    Check(offset, 4);
    Put16(offset, value & 0xFFFF);
    Put16(offset + 2, value >> 16);
}

void TTableBuffer::PutFloat(int offset, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(offset, bits);
}

void TTableBuffer::PutBytes(int offset, const QByteArray &bytes)
{
    Check(offset, int(bytes.size()));
    std::memcpy(FBytes.data() + offset, bytes.constData(), size_t(bytes.size()));
}

uint16_t TTableBuffer::Word(int offset) const
{
    Check(offset, 2);
    // The uint8_t casts stop a byte such as 0xFF from being sign-extended over the other half.
    return uint16_t(uint8_t(FBytes[offset]) | (uint8_t(FBytes[offset + 1]) << 8));
}
