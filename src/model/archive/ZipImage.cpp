/*
 * Reads ZIP entries straight from archive bytes held in memory. The constructor parses the central
 * directory once into a table; after that Read and Stored only look entries up in it and change no
 * member. Both compare the entry with the caller's figures first and then find its data through
 * the local header. Read goes on to decrypt, expand and check the CRC, while Stored hands out
 * views of the raw bytes. Whatever does not fit is answered with false.
 */
#include "model/archive/ZipImage.h"

#include "model/archive/PkwareKeys.h"
#include "model/archive/ZipRecords.h"

#include <algorithm>
#include <zlib.h>

namespace {

using namespace ZipRecords;

constexpr uint64_t kEncryptionHeaderSize = TPkwareKeys::HeaderSize;

// One inflating stream a thread, set up once and reset between entries:
// setting one up allocates its state and window, which on a worker thread
// come from memory of that thread's own, page after fresh page.
class TInflateStream {
public:
    // Runs when the thread ends, since the one instance is thread_local, and frees the state only
    // if the setup succeeded.
    ~TInflateStream()
    {
        if (FReady)
            inflateEnd(&FStream);
    }

    // Null when zlib cannot set up or reset the stream. A failed setup leaves FReady false, so the
    // next call tries again.
    z_stream *Get()
    {
        if (FReady)
            return inflateReset(&FStream) == Z_OK ? &FStream : nullptr;
        FStream = z_stream{};
        // Negative window bits select raw deflate data, which is what ZIP stores: no zlib header
        // and no checksum, so the CRC test is left to Read.
        FReady = inflateInit2(&FStream, -MAX_WBITS) == Z_OK;
        return FReady ? &FStream : nullptr;
    }

private:
    z_stream FStream{};
    bool FReady = false;
};

thread_local TInflateStream InflateStream;

// Inflates the raw deflate stream, decrypting it on the way when there are
// keys, into exactly `size` bytes, in the room `data` holds when it holds
// enough.
bool Inflate(const char *in, uint64_t inSize, TPkwareKeys *keys, uint64_t size, QByteArray &data)
{
    z_stream *stream = InflateStream.Get();
    if (!stream)
        return false;
    // One byte more than the entry's size shows a stream that runs longer.
    data.resize(qsizetype(size + 1));
    stream->next_out = reinterpret_cast<Bytef *>(data.data());
    stream->avail_out = uInt(size + 1);
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK && inSize > 0) {
        // Encrypted input is decrypted in `chunk`, so that the shared archive bytes stay
        // unchanged: 40000 bytes go in steps of 16384, 16384 and 7232. Plain input is passed in
        // place, at most 1 GiB a step, because avail_in is narrower than inSize.
        const auto take = uInt(std::min<uint64_t>(inSize, keys ? sizeof chunk : 1u << 30));
        if (keys) {
            std::copy(in, in + take, chunk);
            keys->Decrypt(chunk, take);
        }
        stream->next_in = reinterpret_cast<Bytef *>(keys ? chunk : const_cast<char *>(in));
        stream->avail_in = take;
        // When the output room is used up, inflate reports Z_BUF_ERROR, which ends both loops.
        while (result == Z_OK && stream->avail_in > 0)
            result = inflate(stream, Z_NO_FLUSH);
        in += take;
        inSize -= take;
    }
    // Both tests are needed: for a size of 100, a stream ending after 101 bytes fits the room but
    // has the wrong total, and one cut off at 100 has no end mark.
    const bool whole = result == Z_STREAM_END && stream->total_out == size;
    data.resize(whole ? qsizetype(size) : 0);
    return whole;
}

// For stored entries the two sizes must be equal, the encryption header already taken off.
// Decryption works on the copy, not on the archive's bytes.
bool Copy(const char *in, uint64_t inSize, TPkwareKeys *keys, uint64_t size, QByteArray &data)
{
    if (inSize != size)
        return false;
    data.resize(qsizetype(size));
    std::copy(in, in + size, data.data());
    if (keys)
        keys->Decrypt(data.data(), size_t(size));
    return true;
}

} // namespace

TZipImage::TZipImage(QByteArray bytes) : FBytes(std::move(bytes))
{
    FRead = ReadDirectory();
    // Parsing may fail after some entries were added. Dropping them makes Read and Stored refuse
    // every index and leaves Comment an empty view.
    if (!FRead) {
        FEntries.clear();
        FComment = FCommentSize = FDirectorySize = 0;
    }
}

bool TZipImage::ReadDirectory()
{
    const char *bytes = FBytes.constData();
    const qsizetype size = FBytes.size();
    // The end record is followed by a comment of unknown length, so its signature is sought
    // backwards: in 1000 bytes with a 10-byte comment, from 978 down to 968. With fewer than 22
    // bytes `end` is negative and below `lowest`, so nothing is read.
    qsizetype end = size - kEndSize;
    const qsizetype lowest = std::max<qsizetype>(0, end - kMostCommentSize);
    while (end >= lowest && Le32(bytes + end) != kEndSignature)
        --end;
    if (end < lowest)
        return false;
    // A ZIP64 archive keeps its true figures elsewhere.
    if (end >= 20 && Le32(bytes + end - 20) == kZip64LocatorSignature)
        return false;
    const uint16_t count = Le16(bytes + end + 10);
    const uint64_t directorySize = Le32(bytes + end + 12);
    const uint64_t directory = Le32(bytes + end + 16);
    // Only single-disk archives are taken, with a directory that ends before the end record. The
    // sum is made in 64 bits and cannot wrap.
    if (Le16(bytes + end + 4) != 0 || directory + directorySize > uint64_t(end))
        return false;
    FComment = end + kEndSize;
    FCommentSize = Le16(bytes + end + 20);
    if (FComment + FCommentSize > size)
        return false;
    FEntries.reserve(count);
    uint64_t at = directory;
    for (uint16_t i = 0; i < count; ++i) {
        // The fixed part must lie inside the directory before any of its fields is read; the full
        // length is tested once it is known.
        if (at + kDirectoryHeaderSize > directory + directorySize)
            return false;
        const char *header = bytes + at;
        if (Le32(header) != kDirectorySignature)
            return false;
        TEntry entry;
        entry.Flags = Le16(header + 8);
        entry.Method = Le16(header + 10);
        entry.Crc = Le32(header + 16);
        entry.CompressedSize = Le32(header + 20);
        entry.Size = Le32(header + 24);
        entry.Offset = Le32(header + 42);
        entry.Directory = at;
        // Name, extra field and comment follow the 46 fixed bytes: an 8-byte name and a 4-byte
        // extra field make 58, and the next record starts there.
        entry.DirectorySize =
            uint32_t(kDirectoryHeaderSize + Le16(header + 28) + Le16(header + 30) + Le16(header + 32));
        if (at + entry.DirectorySize > directory + directorySize)
            return false;
        FEntries.push_back(entry);
        at += entry.DirectorySize;
    }
    FDirectorySize = qsizetype(directorySize);
    return true;
}

uint64_t TZipImage::DataStart(const TEntry &entry) const
{
    const uint64_t size = uint64_t(FBytes.size());
    if (entry.Offset + kLocalHeaderSize > size)
        return 0;
    const char *header = FBytes.constData() + entry.Offset;
    if (Le32(header) != kLocalSignature)
        return 0;
    // The lengths come from the local header, whose extra field may differ from the directory's.
    // An entry at 1000 with an 8-byte name and no extra field has its data at 1038. A real start
    // is at least 30, which leaves 0 free to mean failure.
    const uint64_t start = entry.Offset + kLocalHeaderSize + Le16(header + 26) + Le16(header + 28);
    return start + entry.CompressedSize <= size ? start : 0;
}

int TZipImage::DescriptorSize(const TEntry &entry, uint64_t dataEnd) const
{
    if (!(entry.Flags & kDataDescriptor))
        return 0;
    // The CRC and both sizes, after a signature or without one.
    const auto holds = [&](uint64_t at) {
        const char *p = FBytes.constData() + at;
        return at + 12 <= uint64_t(FBytes.size()) && Le32(p) == entry.Crc && Le32(p + 4) == entry.CompressedSize &&
               Le32(p + 8) == entry.Size;
    };
    // The signature counts only if matching figures follow it. A CRC that happens to equal the
    // signature thus still falls through to the 12-byte form.
    if (dataEnd + 4 <= uint64_t(FBytes.size()) && Le32(FBytes.constData() + dataEnd) == kDescriptorSignature &&
        holds(dataEnd + 4))
        return 16;
    return holds(dataEnd) ? 12 : -1;
}

bool TZipImage::Stored(qint64 index, const TExpected &expected, TStored &stored) const
{
    if (index < 0 || uint64_t(index) >= FEntries.size())
        return false;
    const TEntry &entry = FEntries[size_t(index)];
    if (entry.Crc != expected.Crc || entry.Size != expected.Size || entry.CompressedSize != expected.CompressedSize ||
        entry.Size == kInZip64 || entry.CompressedSize == kInZip64 || entry.Offset == kInZip64)
        return false;
    const uint64_t start = DataStart(entry);
    if (start == 0)
        return false;
    const uint64_t end = start + entry.CompressedSize;
    const int descriptor = DescriptorSize(entry, end);
    if (descriptor < 0)
        return false;
    const QByteArrayView bytes(FBytes);
    // The views point into FBytes, so they must not outlive the image. With the header at 1000,
    // data from 1038 to 1238 and a 16-byte descriptor, Local is 254 bytes long.
    stored.Local = bytes.sliced(qsizetype(entry.Offset), qsizetype(end - entry.Offset) + descriptor);
    stored.Central = bytes.sliced(qsizetype(entry.Directory), entry.DirectorySize);
    stored.Name = stored.Central.sliced(kDirectoryHeaderSize, Le16(stored.Central.data() + 28));
    return true;
}

bool TZipImage::Read(qint64 index, const TExpected &expected, const QByteArray &password, QByteArray &data) const
{
    // Emptied, keeping the room it holds.
    data.resize(0);
    if (index < 0 || uint64_t(index) >= FEntries.size())
        return false;
    const TEntry &entry = FEntries[size_t(index)];
    const bool encrypted = entry.Flags & kEncrypted;
    if (entry.Crc != expected.Crc || entry.Size != expected.Size || entry.CompressedSize != expected.CompressedSize ||
        (entry.Flags & kStrongEncryption) || (entry.Method != kStored && entry.Method != kDeflated) ||
        (encrypted && (password.isEmpty() || entry.CompressedSize < kEncryptionHeaderSize)))
        return false;
    const uint64_t start = DataStart(entry);
    if (start == 0)
        return false;
    const char *in = FBytes.constData() + start;
    uint64_t inSize = entry.CompressedSize;
    TPkwareKeys keys(password);
    if (encrypted) {
        char header[kEncryptionHeaderSize];
        // The header is decrypted first because the keys change with each byte, and the data
        // continue from the state it leaves.
        std::copy(in, in + kEncryptionHeaderSize, header);
        keys.Decrypt(header, kEncryptionHeaderSize);
        // The check byte: the time's high byte when the CRC follows the
        // data, else the CRC's.
        const auto check = uint8_t(entry.Flags & kDataDescriptor ? Le16(FBytes.constData() + entry.Offset + 10) >> 8
                                                                 : entry.Crc >> 24);
        // A CRC of 0xA1B2C3D4 without a data descriptor asks for 0xA1 here. This refuses most
        // wrong passwords before any data are expanded.
        if (uint8_t(header[kEncryptionHeaderSize - 1]) != check)
            return false;
        in += kEncryptionHeaderSize;
        inSize -= kEncryptionHeaderSize;
    }
    TPkwareKeys *decrypt = encrypted ? &keys : nullptr;
    const bool read = entry.Method == kStored ? Copy(in, inSize, decrypt, entry.Size, data)
                                              : Inflate(in, inSize, decrypt, entry.Size, data);
    // The CRC covers the expanded data, so it also catches a wrong password that passed the check
    // byte.
    if (read &&
        uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size()))) == entry.Crc)
        return true;
    data.clear();
    return false;
}
