/*
 * Builds, escapes, unescapes and checks protocol frames in buffers the caller owns, keeping no
 * state between calls. A frame to send goes through Build or Seal and then Escape. A received one
 * goes through Decode and then IsValid, because Decode checks neither the checksum nor the
 * delimiters.
 */
#include "comm/frame/FrameCodec.h"

#include <array>
#include <cstring>

namespace FrameCodec {

namespace {

// The checksum runs on every frame either side sends or receives: a byte at
// a time from a table rather than bit by bit.
constexpr std::array<quint16, 256> ChecksumTable = [] {
    std::array<quint16, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        // Each entry is the CRC of a single byte after eight shifts with the reflected polynomial
        // 0xA001; entry 1, for example, is 0xC0C1.
        quint16 crc = quint16(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
        table[size_t(byte)] = crc;
    }
    return table;
}();

} // namespace

quint16 Checksum(const quint8 *data, int count)
{
    if (count <= 0)
        return 0xFFFF;
    // A count of 300 covers the first 44 bytes, a count of 512 covers 256.
    int covered = count % 256;
    if (covered == 0)
        covered = 256;
    quint16 crc = 0xFFFF;
    for (int i = 0; i < covered; ++i)
        crc = quint16((crc >> 8) ^ ChecksumTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

int Build(quint8 *frame, int capacity, quint8 netId, quint8 command, const quint8 *payload, int payloadLength)
{
    const int length = payloadLength + Overhead;
    if (payloadLength < 0 || length > capacity)
        return -1;
    // The payload must be in place before Seal computes the checksum over it. memmove allows it to
    // overlap the frame buffer.
    if (payloadLength > 0)
        std::memmove(frame + 3, payload, size_t(payloadLength));
    return Seal(frame, capacity, netId, command, payloadLength);
}

int Seal(quint8 *frame, int capacity, quint8 netId, quint8 command, int payloadLength)
{
    const int length = payloadLength + Overhead;
    if (payloadLength < 0 || length > capacity)
        return -1;
    frame[0] = StartByte;
    frame[1] = netId;
    frame[2] = command;
    // Covers net id, command and payload but not the start byte. With a payload of 2 the length is
    // 8: the checksum lands at 5 and 6, the end byte at 7.
    const quint16 crc = Checksum(frame + 1, payloadLength + 2);
    frame[length - 3] = quint8(crc >> 8);
    frame[length - 2] = quint8(crc);
    frame[length - 1] = EndByte;
    return length;
}

quint16 StoredChecksum(const quint8 *frame, int length)
{
    return quint16((frame[length - 3] << 8) | frame[length - 2]);
}

int Escape(const quint8 *frame, int length, quint8 *wire, int capacity)
{
    if (length < 2 || capacity < 2)
        return -1;
    int out = 0;
    // The delimiters are copied unescaped, so on the wire their values occur only at a frame's
    // ends.
    wire[out++] = frame[0];
    for (int i = 1; i < length - 1; ++i) {
        const quint8 byte = frame[i];
        const bool escaped = byte == EscapeByte || byte == StartByte || byte == EndByte;
        // One byte stays reserved for the end delimiter. On -1 the wire buffer may already hold
        // part of the frame.
        if (out + (escaped ? 2 : 1) > capacity - 1)
            return -1;
        if (escaped) {
            wire[out++] = EscapeByte;
            wire[out++] = byte == EscapeByte ? 0x00 : byte == StartByte ? 0x0C : 0x0D;
        } else {
            wire[out++] = byte;
        }
    }
    wire[out++] = frame[length - 1];
    return out;
}

int Decode(const quint8 *wire, int length, quint8 *frame, int capacity)
{
    if (length < 2 || capacity < 2)
        return -1;
    int out = 0;
    frame[out++] = wire[0];
    for (int i = 1; i < length - 1; ++i) {
        if (out >= capacity - 1)
            return -1;
        quint8 byte = wire[i];
        if (byte == EscapeByte) {
            // The code byte must come before the closing delimiter, which cannot serve as one.
            if (i + 1 >= length - 1)
                return -1;
            const quint8 code = wire[++i];
            if (code == 0x00)
                byte = EscapeByte;
            else if (code == 0x0C)
                byte = StartByte;
            else if (code == 0x0D)
                byte = EndByte;
            else
                return -1;
        }
        frame[out++] = byte;
    }
    frame[out++] = wire[length - 1];
    return out;
}

bool IsValid(const quint8 *frame, int length)
{
    if (length < Overhead || frame[0] != StartByte || frame[length - 1] != EndByte)
        return false;
    // The length less 4 leaves out both delimiters and the two checksum bytes, matching the range
    // Seal covered.
    return Checksum(frame + 1, length - 4) == StoredChecksum(frame, length);
}

} // namespace FrameCodec
