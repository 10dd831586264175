#pragma once

#include "model/archive/Deflater.h"
#include "model/archive/ZipImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <ctime>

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
class TZipBuilder {
public:
    // Room for this many bytes is taken at once.
    explicit TZipBuilder(qsizetype expectedSize);

    // An entry as another archive stores it; under `name` (bytes as
    // written) when it is not null, else under its own.
    bool Copy(const TZipImage::TStored &stored, const QByteArray &name);
    // A new entry: the deflated stream (encrypted when it says so), dated
    // `written`, deflated at the level.
    bool Add(const QByteArray &name, const TDeflated &deflated, std::time_t written, int level);
    // The file's bytes, closed by the directory and an end record carrying
    // the comment; false, and nothing, when the file would need ZIP64.
    bool Finish(QByteArrayView comment, QByteArray &bytes);

private:
    // Whether the next entry's local header can be placed at the end.
    bool Room() const;

    QByteArray FEntries;
    QByteArray FDirectory;
    qint64 FCount = 0;
};
