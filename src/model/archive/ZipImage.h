#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// An archive's bytes held in memory with the place of each entry, from its
// central directory: entries read from it cost no file access and no
// archive handle, so any thread may read them at once. Only the plain
// cases read here (stored or deflated, without or with the traditional
// encryption, no ZIP64); anything else, and any doubt, answers false for
// the archive library to read and report as it always does.
class TZipImage {
public:
    // What the archive library says of the entry, which the central
    // directory read here must agree with.
    struct TExpected {
        uint32_t Crc = 0;
        uint64_t Size = 0;
        uint64_t CompressedSize = 0;
    };

    // An image that reads nothing when the bytes hold no central directory
    // it understands.
    explicit TZipImage(QByteArray bytes);

    // The entry at that central-directory position, decrypted with the
    // password when it is encrypted, inflated and checked against its CRC;
    // false, with `data` empty, when it does not read so. The data go into
    // the room `data` holds when it is enough (a worker thread then
    // allocates nothing). Safe on any thread: the image does not change
    // once made.
    bool Read(qint64 index, const TExpected &expected, const QByteArray &password, QByteArray &data) const;

private:
    struct TEntry {
        uint64_t Offset = 0;
        uint32_t Crc = 0;
        uint32_t CompressedSize = 0;
        uint32_t Size = 0;
        uint16_t Flags = 0;
        uint16_t Method = 0;
    };
    bool ReadDirectory();
    // Where the entry's data start, past its local header; 0 when the
    // header is not where the directory says.
    uint64_t DataStart(const TEntry &entry) const;

    QByteArray FBytes;
    std::vector<TEntry> FEntries;
};
