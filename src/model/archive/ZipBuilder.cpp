#include "model/archive/ZipBuilder.h"

#include "model/archive/ZipRecords.h"

#include <algorithm>

namespace {

using namespace ZipRecords;

// What the archive library writes for a new entry: made by its version 6.3
// on Unix, a regular file readable and writable by everyone.
constexpr quint16 kMadeBy = (3 << 8) | 63;
constexpr quint32 kNewFileAttributes = 0100666u << 16;

bool IsAscii(QByteArrayView name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name's encoding bit: a name beyond ASCII is UTF-8, as every name
// written here is.
quint16 NameFlags(quint16 flags, QByteArrayView name)
{
    return quint16((flags & ~kUtf8Name) | (IsAscii(name) ? 0 : kUtf8Name));
}

// The MS-DOS date (high half) and time (low half) of the local time, the
// seconds halved; before 1980 the year is taken as 1980.
quint32 DosDateTime(std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return (1 << 5 | 1) << 16;
    const int year = std::max(local.tm_year, 80) - 80;
    const auto date = quint32((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto clock = quint32((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec >> 1));
    return date << 16 | clock;
}

// Appends `size` bytes to the block and gives where they start.
char *Grow(QByteArray &bytes, qsizetype size)
{
    const qsizetype at = bytes.size();
    bytes.resize(at + size);
    return bytes.data() + at;
}

} // namespace

quint16 DeflateFlags(int level)
{
    if (level < 3)
        return 2 << 1;
    return level > 7 ? 1 << 1 : 0;
}

bool TZipBuilder::Room() const
{
    return FSize < qint64(kInZip64) && FCount + 1 < kCountInZip64;
}

void TZipBuilder::Append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    FSize += bytes.size();
    // Right after the last piece in memory: the same piece, longer.
    if (!FPieces.isEmpty() && FPieces.back().data() + FPieces.back().size() == bytes.data()) {
        FPieces.back() = QByteArrayView(FPieces.back().data(), FPieces.back().size() + bytes.size());
        return;
    }
    FPieces.append(bytes);
}

char *TZipBuilder::Made(qsizetype size)
{
    FMade.emplace_back(size, Qt::Uninitialized);
    Append(FMade.back());
    return FMade.back().data();
}

QByteArray TZipBuilder::Joined() const
{
    QByteArray bytes;
    bytes.reserve(FSize);
    for (const QByteArrayView piece : FPieces)
        bytes.append(piece);
    return bytes;
}

bool TZipBuilder::Copy(const TZipImage::TStored &stored, const QByteArray &name)
{
    if (!Room())
        return false;
    const auto offset = quint32(FSize);
    if (name.isNull()) {
        Append(stored.Local);
        char *central = Grow(FDirectory, stored.Central.size());
        std::copy(stored.Central.begin(), stored.Central.end(), central);
        PutLe32(central + 42, offset);
        ++FCount;
        return true;
    }
    // Renamed: the headers take the new name, and keep every other field,
    // their extra fields and the data as they are.
    const QByteArrayView local = stored.Local;
    const qsizetype localName = Le16(local.data() + 26);
    char *header = Made(kLocalHeaderSize + name.size());
    std::copy(local.begin(), local.begin() + kLocalHeaderSize, header);
    PutLe16(header + 6, NameFlags(Le16(header + 6), name));
    PutLe16(header + 26, quint16(name.size()));
    std::copy(name.begin(), name.end(), header + kLocalHeaderSize);
    Append(local.sliced(kLocalHeaderSize + localName));

    const QByteArrayView old = stored.Central;
    char *central = Grow(FDirectory, kDirectoryHeaderSize);
    std::copy(old.begin(), old.begin() + kDirectoryHeaderSize, central);
    PutLe16(central + 8, NameFlags(Le16(central + 8), name));
    PutLe16(central + 28, quint16(name.size()));
    PutLe32(central + 42, offset);
    FDirectory.append(name);
    FDirectory.append(old.sliced(kDirectoryHeaderSize + stored.Name.size()));
    ++FCount;
    return true;
}

bool TZipBuilder::Add(const QByteArray &name, const TDeflated &deflated, std::time_t written, int level)
{
    if (!Room() || deflated.Size >= qint64(kInZip64) || deflated.Stream.size() >= qsizetype(kInZip64))
        return false;
    const auto offset = quint32(FSize);
    const quint16 flags = NameFlags(quint16((deflated.Encrypted ? kEncrypted : 0) | DeflateFlags(level)), name);
    const quint32 when = DosDateTime(written);
    // The fields from the version needed to the name's length, alike in
    // both headers.
    char fields[26] = {};
    PutLe16(fields, kVersionDeflate);
    PutLe16(fields + 2, flags);
    PutLe16(fields + 4, kDeflated);
    PutLe16(fields + 6, quint16(when));
    PutLe16(fields + 8, quint16(when >> 16));
    PutLe32(fields + 10, deflated.Crc);
    PutLe32(fields + 14, quint32(deflated.Stream.size()));
    PutLe32(fields + 18, quint32(deflated.Size));
    PutLe16(fields + 22, quint16(name.size()));

    char *local = Made(kLocalHeaderSize + name.size());
    PutLe32(local, kLocalSignature);
    std::copy(fields, fields + sizeof fields, local + 4);
    std::copy(name.begin(), name.end(), local + kLocalHeaderSize);
    Append(deflated.Stream);

    char *central = Grow(FDirectory, kDirectoryHeaderSize);
    std::fill(central, central + kDirectoryHeaderSize, '\0');
    PutLe32(central, kDirectorySignature);
    PutLe16(central + 4, kMadeBy);
    std::copy(fields, fields + sizeof fields, central + 6);
    PutLe32(central + 38, kNewFileAttributes);
    PutLe32(central + 42, offset);
    FDirectory.append(name);
    ++FCount;
    return true;
}

bool TZipBuilder::Finish(QByteArrayView comment)
{
    const qint64 directory = FSize;
    if (directory >= qint64(kInZip64) || FDirectory.size() >= qsizetype(kInZip64) || comment.size() > kMostCommentSize)
        return false;
    char end[kEndSize] = {};
    PutLe32(end, kEndSignature);
    PutLe16(end + 8, quint16(FCount));
    PutLe16(end + 10, quint16(FCount));
    PutLe32(end + 12, quint32(FDirectory.size()));
    PutLe32(end + 16, quint32(directory));
    PutLe16(end + 20, quint16(comment.size()));
    FMade.push_back(std::move(FDirectory));
    Append(FMade.back());
    std::copy(end, end + kEndSize, Made(kEndSize));
    Append(comment);
    FDirectory.clear();
    return true;
}
