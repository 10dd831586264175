#pragma once

#include <QtGlobal>

class QIODevice;

// The checksum of a whole firmware image, as the controller computes it
// (the same CRC-32 as the image checksum of the build).
class TCRC32 {
public:
    // The checksum of every byte of the stream, kept in CRC(); the stream's
    // position is 0 before and after.
    quint32 Execute(QIODevice &stream);
    quint32 CRC() const { return FCRC; }

private:
    quint32 FCRC = 0;
};
