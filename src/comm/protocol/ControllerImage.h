#pragma once

#include <QtGlobal>

// What a controller reads of the image a download leaves at user flash 0:
// an 8-byte header (image length, image checksum; little-endian) and the
// image, whose main table at offset 0 holds the offsets of its sections.
namespace ControllerImage {

inline constexpr int HeaderSize = 8;
inline constexpr int MainTableSize = 92;
inline constexpr quint32 NoSection = 0xFFFFFFFF;

// Offsets of section addresses in the main table.
inline constexpr int HardwareTable = 16;
inline constexpr int FileSystemTable = 28;
inline constexpr int ProjectNameBlock = 68;
inline constexpr int GlobalInitialValues = 72;

// In the hardware table: the address of its rack section.
inline constexpr int RackSection = 12;
inline constexpr int RackRecordSize = 6;
// In the file table: the entry count, then entries from offset 12.
inline constexpr int FileTableCount = 8;
inline constexpr int FileTableEntries = 12;
inline constexpr int FileTableEntrySize = 20;
// In the global initial values: the record count, then the records.
inline constexpr int GlobalRecordCount = 8;
inline constexpr int GlobalRecords = 10;
// The name block: the project name in its first 32 characters.
inline constexpr int ProjectNameLength = 32;

} // namespace ControllerImage
