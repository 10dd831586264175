#include "comm/firmware/CRC32.h"

#include "model/checksum/Crc32.h"

#include <QIODevice>

quint32 TCRC32::Execute(QIODevice &stream)
{
    // Covers the stream from offset 0, wherever its position was.
    FCRC = StreamCRC32(stream, 0, stream.size(), -1);
    stream.seek(0);
    return FCRC;
}
