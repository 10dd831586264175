#pragma once

#include "model/archive/Deflater.h"
#include "model/archive/ZipImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <ctime>
#include <deque>

// The general-purpose bits that tell how hard an entry was deflated at the
// level (1 fastest .. 9 best): "fast" at 1 and 2, "maximum" at 8 and 9.
quint16 DeflateFlags(int level);

// The bytes of a ZIP file built entry after entry, then closed by its
// central directory: entries another archive holds, copied as they are
// stored (their encryption, compression and fields untouched), and entries
// deflated here, with the header fields the archive library writes for a
// new entry, so that the file reads the same whichever of the two wrote
// it. Only what fits the plain format: an entry or a file that would need
// ZIP64 (4 GB, 65,535 entries) fails the build, and the archive library
// writes that file.
//
// The file is not put together in memory: it is the list of its pieces,
// which point at the stored entries' and the deflated streams' bytes where
// they are (those must stay as they are until the pieces are written), and
// at the few bytes made here. Entries that follow each other in the
// archive they come from make one piece.
class TZipBuilder {
public:
    // Takes room for a central directory of this many bytes at once.
    void Reserve(qsizetype directorySize) { FDirectory.reserve(directorySize); }

    // An entry as another archive stores it; under `name` (bytes as
    // written) when it is not null, else under its own.
    bool Copy(const TZipImage::TStored &stored, const QByteArray &name);
    // A new entry: the deflated stream (encrypted when it says so), dated
    // `written`, deflated at the level.
    bool Add(const QByteArray &name, const TDeflated &deflated, std::time_t written, int level);
    // Closes the file by the directory and an end record carrying the
    // comment; false when the file would need ZIP64.
    bool Finish(QByteArrayView comment);
    // The file's bytes, piece after piece, once finished.
    const QList<QByteArrayView> &Pieces() const { return FPieces; }
    // The same in one block.
    QByteArray Joined() const;

private:
    // Whether the next entry's local header can be placed at the end.
    bool Room() const;
    // Bytes of the file that are held elsewhere, or made here.
    void Append(QByteArrayView bytes);
    char *Made(qsizetype size);

    QList<QByteArrayView> FPieces;
    // The bytes made here, each block where it was made until the end.
    std::deque<QByteArray> FMade;
    qint64 FSize = 0;
    QByteArray FDirectory;
    qint64 FCount = 0;
};
