#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TController;
class TDevice;
class TPousFAT;

// The hardware table: what hardware the controller has and, per task list,
// which modules it serves. This writer checks the composition and writes
// the table's header with the serial-port and rack sections; the per-task
// module sections are empty (their slots hold 0xFFFFFFFF).
class THardwareFAT {
public:
    static constexpr int BufferSize = 31748;

    uint32_t FInitialAddress = 0;
    uint32_t FTotalSize = 0;
    QString FFileName;

    // Raises K7Exception for a composition without CPU or power supply,
    // or one the table cannot hold.
    void Build(TController *controller, uint32_t initialAddress, const TPousFAT &pousFat);
    // The table `Build` made, for the file `FFileName`.
    QByteArray TableBytes() const { return FBuff.left(int(FTotalSize)); }
    const QByteArray &Buffer() const { return FBuff; }

    bool CheckForDevice(int deviceClass) const;
    static bool ChassisIsOneSlot(const TDevice &device);
    // The chip-select address of chassis 1 or 2 and slot 0 to 15; raises
    // K7Exception for any other.
    static uint16_t ChipSelectAddress(int chassis, int slot);

private:
    void ClearBuffer();
    void Put8(int offset, uint32_t value);
    void Put16(int offset, uint32_t value);
    void Put32(int offset, uint32_t value);
    int MountSerialPortsConfiguration(int offset);
    int MountRackConfiguration(int offset);

    TController *FController = nullptr;
    QByteArray FBuff;
};
