#pragma once

#include <QtGlobal>

// The memory areas of a controller that protocol operations address.
enum TMemoryDevice {
    mdSDRAM,
    mdSDRAMComm,
    mdFlash,
    mdUserFlash,
    mdRAM,
    mdSimulationIO,
    mdSlaveFlash,
    mdSlaveRAM,
    mdOnlineProg
};

// The controller's state as its information record reports it.
enum TPlcRunningStatus { prsRun, prsProg, prsSecurityMode };

// Base addresses of the controller's memory map.
namespace MemoryMap {
inline constexpr quint32 SDRAM = 0;
inline constexpr quint32 CommBuffer = 0x00200000;
inline constexpr quint32 Flash = 0x20000000;
inline constexpr quint32 UserFlash = 0x20100000;
inline constexpr quint32 SRAM = 0x20100000;
inline constexpr quint32 SimulationIO = 0x20300000;
inline constexpr quint32 FirstSlave = 0x20340000;
// User flash begins this far into the controller's flash.
inline constexpr qint64 UserFlashOffset = qint64(UserFlash) - qint64(Flash);
// Where the controller keeps the address of its file table.
inline constexpr quint32 FileTablePointer = 0x1C;
} // namespace MemoryMap
