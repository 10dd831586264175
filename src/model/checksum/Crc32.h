#pragma once

#include <QtGlobal>
#include <array>

class QIODevice;

// The checksum that protects the controller image and its tables. The
// controller checks it, so it must match bit for bit: the reflected CRC-32
// polynomial, but a table built from 2*i instead of i, a start value of
// 0xFFFFFFFF and no final XOR. Stored as 4 bytes, least significant first.

using TCRC32Table = std::array<quint32, 256>;

// The table of the checksum, built anew on every call (no global state).
TCRC32Table BuildCRC32Table();

// The checksum of the first `length` bytes of a buffer.
quint32 BufferCRC32(const void *buffer, qint64 length);

// Reads `count` bytes of the stream from `start` and returns their checksum.
// When `writeAt` is 0 or more, the 4 bytes of the checksum then overwrite
// the stream there (the build passes (stream, 4, size - 4, 0)). A range
// that does not lie inside the stream raises a K7Exception.
quint32 StreamCRC32(QIODevice &stream, qint64 start, qint64 count, qint64 writeAt);
