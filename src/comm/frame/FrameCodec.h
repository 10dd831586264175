#pragma once

#include <QtGlobal>

// The wire form of the controller protocol, shared by the workbench and the
// simulator so that both sides agree byte for byte.
//
// A frame is 0x5C, net id, command, payload, a CRC-16 (high byte first) and
// 0x5D. Between the two delimiters the bytes 0x50, 0x5C and 0x5D travel as
// 0x50 followed by 0x00, 0x0C or 0x0D.
namespace FrameCodec {

inline constexpr quint8 StartByte = 0x5C;
inline constexpr quint8 EndByte = 0x5D;
inline constexpr quint8 EscapeByte = 0x50;
// Start, net id, command, two checksum bytes, end.
inline constexpr int Overhead = 6;
// Every frame buffer of a protocol object holds this many bytes.
inline constexpr int BufferSize = 1025;

// CRC-16/MODBUS over the bytes. The count travels as one byte in the
// controller: a count of 256 or more covers count mod 256 bytes, a multiple
// of 256 covers 256. Both sides follow that rule, so it stays.
quint16 Checksum(const quint8 *data, int count);

// Lays out the unescaped frame with its checksum; returns its length, or -1
// when it does not fit the capacity.
int Build(quint8 *frame, int capacity, quint8 netId, quint8 command, const quint8 *payload, int payloadLength);

// The same around a payload already in place from byte 3 of `frame`.
int Seal(quint8 *frame, int capacity, quint8 netId, quint8 command, int payloadLength);

// The checksum stored in an unescaped frame of `length` bytes.
quint16 StoredChecksum(const quint8 *frame, int length);

// Escapes an unescaped frame for the wire; -1 when the result would not fit.
int Escape(const quint8 *frame, int length, quint8 *wire, int capacity);

// Undoes the escapes of a frame read from the wire (delimiters included);
// -1 when an escape is broken (0x50 before any byte but 0x00, 0x0C, 0x0D,
// or last) or the result would not fit.
int Decode(const quint8 *wire, int length, quint8 *frame, int capacity);

// A decoded frame is whole: delimited, at least 6 bytes, checksum right.
bool IsValid(const quint8 *frame, int length);

} // namespace FrameCodec
