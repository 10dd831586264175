#include "build/hardware/HardwareFAT.h"

#include "build/driver/BinWriter.h"
#include "build/driver/BuildConfig.h"
#include "build/driver/PousFAT.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/controller/Controller.h"
#include "model/iec/Align.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace {

constexpr uint32_t Absent = 0xFFFFFFFF;

bool HasClass(const TDevice &device, int deviceClass)
{
    return device.Profile && device.Profile->DeviceClass == deviceClass;
}

// Even, Odd or none, whatever language the workbench shows: the stored text
// is compared with the English word and with its translation.
int ParityCode(const QString &text)
{
    auto is = [&](const char *word) { return text == QLatin1String(word) || text == _(word); };
    if (is("Even"))
        return 2;
    if (is("Odd"))
        return 1;
    return 0;
}

} // namespace

void THardwareFAT::ClearBuffer()
{
    FBuff = QByteArray(BufferSize, char(0xFF));
}

void THardwareFAT::Put8(int offset, uint32_t value)
{
    if (offset < 0 || offset + 1 > BufferSize)
        throw K7Exception(Format(_("The hardware table is larger than %d bytes."), {BufferSize}));
    FBuff[offset] = char(value & 0xFF);
}

void THardwareFAT::Put16(int offset, uint32_t value)
{
    Put8(offset + 1, value >> 8);
    Put8(offset, value);
}

void THardwareFAT::Put32(int offset, uint32_t value)
{
    Put16(offset + 2, value >> 16);
    Put16(offset, value & 0xFFFF);
}

bool THardwareFAT::CheckForDevice(int deviceClass) const
{
    TDevices *devices = FController->Devices();
    for (int i = 0; devices && i < devices->Count(); ++i) {
        const TDevice &device = *devices->GetItem(i);
        if (deviceClass == DC_CPU && (HasClass(device, DC_CPU) || HasClass(device, DC_COMBO)))
            return true;
        if (deviceClass == DC_POWER &&
            (HasClass(device, DC_POWER) ||
             ((HasClass(device, DC_CPU) || HasClass(device, DC_COMBO)) &&
              device.Profile->GetProperty(QStringLiteral("power_supply"), QStringLiteral("false")) ==
                  QLatin1String("true"))))
            return true;
        if (deviceClass != DC_CPU && deviceClass != DC_POWER && HasClass(device, deviceClass))
            return true;
    }
    return false;
}

bool THardwareFAT::ChassisIsOneSlot(const TDevice &device)
{
    if (HasClass(device, DC_COMBO))
        return true;
    const TDevice *parent = device.Parent;
    return parent && HasClass(*parent, DC_CHASSIS) && !parent->Profile->IOs.empty() &&
           parent->Profile->IOs.front()->Quantity == 1;
}

uint16_t THardwareFAT::ChipSelectAddress(int chassis, int slot)
{
    if ((chassis != 1 && chassis != 2) || slot < 0 || slot > 15)
        throw K7Exception(Format(_("Chassis %d, slot %d has no chip-select address."), {chassis, slot}));
    return uint16_t(((chassis - 1) * 16 + slot) * 0x800);
}

void THardwareFAT::Build(TController *controller, uint32_t initialAddress, const TPousFAT &pousFat)
{
    FController = controller;
    FInitialAddress = initialAddress;
    FTotalSize = 0;
    FFileName = controller->GetBaseCompiledFileName() + QStringLiteral("hardware.bin");

    if (!CheckForDevice(DC_CPU))
        throw K7Exception(_("No CPU found."));
    if (!CheckForDevice(DC_POWER))
        throw K7Exception(_("No power supply found."));
    if (BuildConfigNumber(*controller) == 2 && controller->Devices()->GetTotalPassiveModules() > 16)
        throw K7Exception(_("This PLC family allows up to 16 modules in one composition"));
    if (!controller->Devices()->GetPowerStatus(nullptr) && LogManager())
        LogManager()->Add(NameOf(controller), _("Current hardware configuration has a power deficit."), 0, nullptr,
                          esError);

    ClearBuffer();
    const int events = int(pousFat.FPreemptiveEventPous.size());
    const int times = int(pousFat.FPreemptiveTimePous.size());
    const bool config1 = BuildConfigIsText1(*controller);
    const int headerSize = config1 ? 76 + 24 * times : 60 + 20 * events + 24 * times;
    Put16(0, 1);
    Put16(2, uint32_t(headerSize));
    Put32(4, 0);

    uint32_t cursor = AlignTo4(FInitialAddress + uint32_t(headerSize));
    Put32(8, cursor);
    cursor = AlignTo4(cursor + uint32_t(MountSerialPortsConfiguration(int(cursor - FInitialAddress))));
    Put32(12, cursor);
    cursor = AlignTo4(cursor + uint32_t(MountRackConfiguration(int(cursor - FInitialAddress))));

    // The module sections of the scan and of every preemptive task: empty.
    for (int offset = 16; offset < 52; offset += 4)
        Put32(offset, Absent);
    if (config1) {
        for (int offset = 52; offset < 72; offset += 4)
            Put32(offset, Absent);
        Put32(72, uint32_t(times));
        for (int offset = 76; offset < headerSize; offset += 4)
            Put32(offset, Absent);
    } else {
        Put32(52, uint32_t(events));
        Put32(56, uint32_t(times));
        for (int offset = 60; offset < headerSize; offset += 4)
            Put32(offset, Absent);
    }
    FTotalSize = cursor - FInitialAddress;
    if (FTotalSize > uint32_t(BufferSize))
        throw K7Exception(Format(_("The hardware table is larger than %d bytes."), {BufferSize}));
}

int THardwareFAT::MountSerialPortsConfiguration(int offset)
{
    TDevice *cpu = FController->Devices()->GetFirst(DC_CPU);
    if (!cpu)
        cpu = FController->Devices()->GetFirst(DC_COMBO);
    if (!cpu || !cpu->Profile)
        return 0;
    int written = 0;
    for (const auto &port : cpu->Profile->Comms) {
        if (port->CommClass != 1 && port->CommClass != 2)
            continue;
        const int at = offset + written;
        auto key = [&](const char *name) { return port->Name + QLatin1Char('.') + QLatin1String(name); };
        auto number = [&](const char *name, int byDefault) {
            return uint32_t(cpu->GetPropertyInteger(key(name), byDefault));
        };
        auto parity = [&](const char *name) {
            return uint32_t(ParityCode(cpu->GetProperty(key(name), QStringLiteral("None"))));
        };
        Put32(at, number("lnk05.baud", 57600));
        Put8(at + 4, number("lnk05.netid", 1));
        Put8(at + 5, number("lnk05.databits", 8));
        Put8(at + 6, number("lnk05.stopbits", 1));
        Put8(at + 7, parity("lnk05.parity"));
        Put32(at + 8, number("modbus.baud", 57600));
        Put8(at + 12, number("modbus.netid", 1));
        Put8(at + 13, number("modbus.databits", 8));
        Put8(at + 14, number("modbus.stopbits", 1));
        Put8(at + 15, parity("modbus.parity"));
        Put32(at + 16, number("print.baud", 57600));
        Put8(at + 20, number("print.databits", 8));
        Put8(at + 21, number("print.stopbits", 1));
        Put8(at + 22, parity("print.parity"));
        Put8(at + 23, 0xFF);
        uint32_t order = 0xFFFF;
        if (TAccessPath *path = FController->AccessPath())
            if (TFramesetContainer *frameset = path->Find(cpu->Id, port->Name))
                order = frameset->RealCommMode == rdtModcom          ? 1
                        : frameset->RealCommMode == rdtSwappedModcom ? 2
                                                                     : 0xFFFF;
        Put16(at + 24, order);
        Put16(at + 26, 0xFFFF);
        written += 28;
    }
    return written;
}

int THardwareFAT::MountRackConfiguration(int offset)
{
    TDevices *devices = FController->Devices();
    int written = 0;
    for (int i = 0; i < devices->Count(); ++i) {
        const TDevice &device = *devices->GetItem(i);
        if (!device.Profile)
            continue;
        const bool oneSlot = ChassisIsOneSlot(device);
        const int at = offset + written;
        Put8(at, device.Profile->TypeByte);
        Put8(at + 1, device.Profile->VarByte);
        Put8(at + 2, uint32_t(oneSlot ? 2 : device.GetParentChassisNumber()));
        Put8(at + 3, oneSlot ? 15 : device.PhysicalSlot);
        Put8(at + 4, device.GroupJumper);
        Put8(at + 5, device.SelJumper);
        written += 6;
    }
    if (written > 0) {
        Put16(offset + written, 0xFFFF);
        written += 2;
    }
    return written;
}
