#pragma once

#include "build/hardware/TableBuffer.h"
#include "model/task/TaskType.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBuildResult;
class TController;
class TDevice;
class THardwareRules;
class TPousFAT;

// The hardware table: what hardware the controller has and, for the scan
// and every preemptive task, which modules that task list serves. This
// class checks the composition, lays out the header and the sections in
// their order and writes the serial-port and rack sections; the module
// sections have writers of their own (digital and analog, temperature,
// speed counters and multiplex, slave modules). It also writes the CPU
// I/O table.
class THardwareFAT {
public:
    static constexpr int BufferSize = 31748;

    THardwareFAT();
    ~THardwareFAT();
    THardwareFAT(const THardwareFAT &) = delete;
    THardwareFAT &operator=(const THardwareFAT &) = delete;

    uint32_t FInitialAddress = 0;
    uint32_t FTotalSize = 0;
    QString FFileName;

    // Raises K7Exception for a composition without CPU or power supply,
    // or one the table cannot hold. Deferred patches and the slave
    // sections' copy go into `result`.
    void Build(TController *controller, uint32_t initialAddress, const TPousFAT &pousFat, TBuildResult &result);
    // The CPU I/O table among the result's outputs; its size, 0 when the
    // CPU has none.
    static int BuildCpuIO(TController *controller, TBuildResult &result);
    // The table `Build` made, for the file `FFileName`.
    QByteArray TableBytes() const { return FBuff.Mid(0, int(FTotalSize)); }

    bool CheckForDevice(int deviceClass) const;
    static bool ChassisIsOneSlot(const TDevice &device);
    // The chip-select address of chassis 1 or 2 and slot 0 to 15; raises
    // K7Exception for any other.
    static uint16_t ChipSelectAddress(int chassis, int slot);

    // The section writers: bytes written at that offset of the table for
    // the task list, 0 for an empty section.
    int MountDigitalInputsConfiguration(int offset, const QString &taskName, TTaskType taskType);
    int MountDigitalOutputsConfiguration(int offset, const QString &taskName, TTaskType taskType);
    int MountAnalogInputsConfiguration(int offset, const QString &taskName, TTaskType taskType);
    int MountAnalogOutputsConfiguration(int offset, const QString &taskName, TTaskType taskType);
    int MountAnalogOutputsTurnOffConfiguration(int offset);
    int MountTemperature(int offset, const QString &taskName, TTaskType taskType);
    int MountSpeedCounterConfiguration(int offset, const QString &taskName, TTaskType taskType);
    int MountMultiplexConfiguration(int offset, const QString &taskName, TTaskType taskType);
    int MountSlaves(int offset, const QString &taskName, TTaskType taskType);

private:
    using TWriter = std::function<int(int offset)>;
    using TListWriter = int (THardwareFAT::*)(int, const QString &, TTaskType);

    void ClearBuffer();
    void CheckComposition() const;
    // Writes a section at the cursor and its address (or 0xFFFFFFFF when
    // empty) into the header slot; the cursor moves past it.
    void Mount(int slot, uint32_t &cursor, const TWriter &writer);
    void MountLists(int firstSlot, uint32_t &cursor, std::initializer_list<TListWriter> writers,
                    const QString &taskName, TTaskType taskType);
    int MountSerialPortsConfiguration(int offset);
    int MountRackConfiguration(int offset);

    TController *FController = nullptr;
    TTableBuffer FBuff{BufferSize};
    std::unique_ptr<THardwareRules> FRules;
};
