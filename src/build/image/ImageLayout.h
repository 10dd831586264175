#pragma once

// The layout of a controller image, shared by the build that writes it and
// by the simulator that loads it. Header only and free of the project
// model, so that any program can include it.
//
// `<ctrl>.bin` is the image itself; `<ctrl>.image.bin` is a u32 image
// length and a u32 checksum (Crc32.h's BufferCRC32 over the image) followed
// by the image. All numbers are little-endian; an absent section is
// 0xFFFFFFFF; bytes that no section covers are 0xFF.

#include <cstdint>

namespace ImageLayout {

// The largest image: the controller's user flash.
inline constexpr uint32_t ImageCapacity = 0x80000;
inline constexpr uint32_t AbsentAddress = 0xFFFFFFFF;
inline constexpr uint8_t FillByte = 0xFF;
inline constexpr uint32_t ImageFileHeaderSize = 8;

// The main table at offset 0: 23 u32 fields in this order; the bytes from
// MainTableSize to MainTableArea stay 0xFF.
inline constexpr uint32_t MainTableSize = 92;
inline constexpr uint32_t MainTableArea = 128;
enum MainTableOffset : uint32_t {
    UserAreaInfoAddress = 0,
    ProgramsTableAddress = 4,
    FunctionsTableAddress = 8,
    FunctionBlocksTableAddress = 12,
    HardwareTableAddress = 16,
    PanelAddress = 20,
    RecipesAddress = 24,
    FileSystemTableAddress = 28,
    BigEndianListAddress = 32,
    Reserved36 = 36,
    FBCounterGroup22 = 40,
    FBCounterGroup0 = 44,
    FBCounterGroup1 = 48,
    FBCounterGroup21 = 52,
    WatchdogTime = 56,
    MasterAAddress = 60,
    MasterBAddress = 64,
    ProjectNameAddress = 68,
    GlobalsInitializationAddress = 72,
    UsedBooleanAddress = 76,
    ForcesAddress = 80,
    CpuIOAddress = 84,
    WarnDiffHardware = 88,
};

// User-area information: 24 bytes at MainTableArea.
inline constexpr uint32_t UserAreaInfoSize = 24;

// Programs table: u16 version 1, u16 size (16 + 4 n), u32 0, u16 counts of
// the non-preemptive, time-preemptive and event-preemptive programs,
// u16 0xFFFF, then n u32 header addresses.
inline constexpr uint32_t ProgramsTableHeadSize = 16;

// Program header: u16 header + code size, u16 header size - 2, 32 bytes of
// GUID (16 UTF-16LE characters), u16 0, u16 data-block address, u16
// data-block size, u16 trigger type, u16 trigger value, u16 time offset,
// u16 record count, records (u16 address, u16 n, n bytes, pad to even).
inline constexpr uint32_t ProgramHeaderFixedSize = 50;

// Hardware table: u16 1, u16 header size H, u32 0, u32 serial-port section,
// u32 rack section, then the task lists. Serial-port records are 28 bytes,
// rack records 6 bytes ended by u16 0xFFFF.
inline constexpr uint32_t HardwareTableCapacity = 31748;
inline constexpr uint32_t SerialPortRecordSize = 28;
inline constexpr uint32_t RackRecordSize = 6;
// Where the hardware table keeps the address of its rack section.
inline constexpr uint32_t HardwareRackSectionField = 12;

// Project name block: 32 characters of project name, 32 of controller GUID.
inline constexpr uint32_t ProjectNameSize = 64;
inline constexpr uint32_t ProjectNameTextSize = 32;

// Global initial values: u32 0, u16 size - 6, u16 1, u16 record count, then
// the records (u16 address, u16 n, n bytes, 0xFF after an odd n).
inline constexpr uint32_t GlobalsCountField = 8;
inline constexpr uint32_t GlobalsHeadSize = 10;

// Used-boolean table: u16 1, u16 n, n u16 data addresses.
// File-system table: 128 bytes reserved; u32 0, u16 122, u16 1, u16 count,
// u16 0xFFFF, then 20-byte entries.
inline constexpr uint32_t FileSystemTableArea = 128;
inline constexpr uint32_t FileSystemTableHeadSize = 12;
inline constexpr uint32_t FileSystemCountField = 8;
inline constexpr uint32_t FileSystemEntrySize = 20;

// Code words of a POU end with this word.
inline constexpr uint16_t EndOfCode = 0xFFFF;

} // namespace ImageLayout
