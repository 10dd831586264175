#pragma once

#include <QtEndian>
#include <QtGlobal>
#include <cstdint>

// The records of a ZIP file as the format's note lays them out: their
// signatures, fixed sizes and the general-purpose bits read or written
// here, little-endian throughout.
namespace ZipRecords {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kDirectorySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
// A size, an offset or a count kept in the ZIP64 records instead.
constexpr uint32_t kInZip64 = 0xFFFFFFFF;
constexpr uint16_t kCountInZip64 = 0xFFFF;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kDirectoryHeaderSize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kMostCommentSize = 0xFFFF;

// General-purpose bits.
constexpr uint16_t kEncrypted = 0x0001;
constexpr uint16_t kDataDescriptor = 0x0008;
constexpr uint16_t kStrongEncryption = 0x0040;
constexpr uint16_t kUtf8Name = 0x0800;

// The version needed to extract data deflated or under the traditional
// encryption.
constexpr uint16_t kVersionDeflate = 20;

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

inline uint16_t Le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

inline uint32_t Le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

inline void PutLe16(char *p, uint16_t value)
{
    qToLittleEndian<quint16>(value, p);
}

inline void PutLe32(char *p, uint32_t value)
{
    qToLittleEndian<quint32>(value, p);
}

} // namespace ZipRecords
