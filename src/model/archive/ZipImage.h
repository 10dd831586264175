#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

    // The entries the central directory lists; -1 when the image reads no
    // directory.
    qint64 Count() const { return FRead ? qint64(FEntries.size()) : -1; }
    // An entry as the archive stores it, to be copied as it stands: its
    // local header with the data and the data descriptor that follow it,
    // its central directory record, and the name that record holds.
    struct TStored {
        QByteArrayView Local;
        QByteArrayView Central;
        QByteArrayView Name;
    };
    // False when the entry is not where and as the directory says, does not
    // agree with what the archive library says of it, or needs ZIP64.
    bool Stored(qint64 index, const TExpected &expected, TStored &stored) const;
    // The size of the central directory read.
    qsizetype DirectorySize() const { return FDirectorySize; }
    // The archive's comment.
    QByteArrayView Comment() const { return QByteArrayView(FBytes).sliced(FComment, FCommentSize); }

private:
    struct TEntry {
        uint64_t Offset = 0;
        uint64_t Directory = 0; // where its central directory record starts
        uint32_t DirectorySize = 0;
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
    // The length of the data descriptor after the entry's data (none, with
    // or without its signature); -1 when it is not there as the directory
    // says.
    int DescriptorSize(const TEntry &entry, uint64_t dataEnd) const;

    QByteArray FBytes;
    std::vector<TEntry> FEntries;
    bool FRead = false;
    qsizetype FComment = 0;
    qsizetype FCommentSize = 0;
    qsizetype FDirectorySize = 0;
};
