/*
 * Computes a table-driven CRC-32 variant over a buffer or a stretch of a stream. Both build the
 * table afresh and pass a running value through Update, so data read in chunks give the same
 * result as in one piece.
 */
#include "model/checksum/Crc32.h"

#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr quint32 kPolynomial = 0xEDB88320u;
constexpr quint32 kStart = 0xFFFFFFFFu;

quint32 Update(const TCRC32Table &table, quint32 crc, const char *data, qint64 length)
{
    for (qint64 i = 0; i < length; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFFu] ^ (crc >> 8);
    return crc;
}

[[noreturn]] void RangeOutside()
{
    throw K7Exception(_("The checksum range lies outside the data."));
}

} // namespace

TCRC32Table BuildCRC32Table()
{
    TCRC32Table table{};
    for (quint32 i = 0; i < table.size(); ++i) {
        // Starting from 2*i is what the controller does; it is not the
        // common CRC-32 table.
        quint32 value = 2 * i;
        // The first round only shifts 2*i back to i: for 1, the value goes from 2 to 1, then to
        // 0xEDB88320, and six more rounds follow.
        for (int round = 0; round < 8; ++round)
            value = (value & 1u) ? (value >> 1) ^ kPolynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

quint32 BufferCRC32(const void *buffer, qint64 length)
{
    const TCRC32Table table = BuildCRC32Table();
    return Update(table, kStart, static_cast<const char *>(buffer), length);
}

quint32 StreamCRC32(QIODevice &stream, qint64 start, qint64 count, qint64 writeAt)
{
    if (start < 0 || count < 0 || !stream.seek(start))
        RangeOutside();
    const TCRC32Table table = BuildCRC32Table();
    quint32 crc = kStart;
    char chunk[4096];
    for (qint64 left = count; left > 0;) {
        const qint64 got = stream.read(chunk, qMin<qint64>(left, sizeof chunk));
        // A short read is fine and the loop goes on; no bytes while some are still due means the
        // range runs past the end or reading failed.
        if (got <= 0)
            RangeOutside();
        crc = Update(table, crc, chunk, got);
        left -= got;
    }
    // Written only after the whole range is read, so the stored bytes cannot affect this result.
    if (writeAt >= 0) {
        char bytes[4];
        qToLittleEndian(crc, bytes);
        if (!stream.seek(writeAt) || stream.write(bytes, 4) != 4)
            RangeOutside();
    }
    return crc;
}
