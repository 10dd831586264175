/*
 * Lays out a binary table of the controller's hardware: a header of addresses, followed by the
 * sections they point to. Build first refuses a composition it cannot use, then writes the
 * serial-port and rack sections, the module sections of the scan and those of the event and time
 * tasks. A single cursor holds the absolute address of the next section; Mount turns it into a
 * table offset for the section's writer, stores the address in a header slot and moves the cursor
 * on. The module sections work through FRules, which Build creates, so their writers cannot be
 * called before it.
 */
#include "build/hardware/HardwareFAT.h"

#include "build/driver/BinWriter.h"
#include "build/driver/BuildConfig.h"
#include "build/driver/PousFAT.h"
#include "build/hardware/CpuIOTable.h"
#include "build/hardware/HardwareRules.h"
#include "build/hardware/IOSections.h"
#include "build/hardware/SlaveSections.h"
#include "build/hardware/SpecialSections.h"
#include "build/result/BuildResult.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/iec/Align.h"
#include "model/log/LogManager.h"
#include "model/services/StoredTexts.h"
#include "model/task/Task.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

constexpr uint32_t Absent = 0xFFFFFFFF;

// False for a device without a profile, so code that runs after a true answer may read Profile
// directly.
bool HasClass(const TDevice &device, int deviceClass)
{
    return device.Profile && device.Profile->DeviceClass == deviceClass;
}

// Even, Odd or none, whatever language the workbench showed when the text
// was stored and shows now.
int ParityCode(const QString &text)
{
    const QString normal = NormalizeParityText(text);
    // The normalised text is compared with the English word and the stored text with the current
    // translation; either match is enough. Text that matches neither word gives 0.
    auto is = [&](const char *word) { return normal == QLatin1String(word) || text == _(word); };
    if (is("Even"))
        return 2;
    if (is("Odd"))
        return 1;
    return 0;
}

} // namespace

THardwareFAT::THardwareFAT() = default;
THardwareFAT::~THardwareFAT() = default;

void THardwareFAT::ClearBuffer()
{
    FBuff.Clear();
}

// Asks what can serve as the class, not only what belongs to it. A combo passes as a CPU, and a
// CPU or combo whose profile has power_supply "true" passes as a power supply; other classes must
// match exactly. A missing device list gives false.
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

// A combo always counts as one-slot. Any other device does when its parent is a chassis whose
// first I/O group has a quantity of 1; a device without a parent does not.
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
    // Each slot spans 0x800 and each chassis 16 slots, so chassis 1, slot 3 gives 0x1800. The
    // highest allowed pair, chassis 2 and slot 15, gives 31 * 0x800 = 0xF800, which still fits in
    // 16 bits; one slot more would wrap to 0.
    return uint16_t(((chassis - 1) * 16 + slot) * 0x800);
}

void THardwareFAT::CheckComposition() const
{
    // This check has to come first: it also throws when there is no device list, so the lines
    // below and the section writers can use Devices() without testing it.
    if (!CheckForDevice(DC_CPU))
        throw K7Exception(_("No CPU found."));
    if (!CheckForDevice(DC_POWER))
        throw K7Exception(_("No power supply found."));
    if (BuildConfigNumber(*FController) == 2 && FController->Devices()->GetTotalPassiveModules() > 16)
        throw K7Exception(_("This PLC family allows up to 16 modules in one composition"));
    // A power deficit is logged as an error but, unlike the cases above, does not stop the table
    // from being built.
    if (!FController->Devices()->GetPowerStatus(nullptr) && LogManager())
        LogManager()->Add(NameOf(FController), _("Current hardware configuration has a power deficit."), 0, nullptr,
                          esError);
}

void THardwareFAT::Mount(int slot, uint32_t &cursor, const TWriter &writer)
{
    // The writer gets an offset from the start of the table, while the slot gets the absolute
    // address: with an initial address of 0x1000 and a cursor of 0x1080 the section is written at
    // 0x80. An empty section returns 0 and leaves the aligned cursor in place, so the next section
    // starts there.
    const int size = writer(int(cursor - FInitialAddress));
    FBuff.Put32(slot, size > 0 ? cursor : Absent);
    cursor = AlignTo4(cursor + uint32_t(size));
}

void THardwareFAT::MountLists(int firstSlot, uint32_t &cursor, std::initializer_list<TListWriter> writers,
                              const QString &taskName, TTaskType taskType)
{
    // The order of the writers is the file layout: the first gets firstSlot, the next firstSlot +
    // 4 and so on. Reordering or inserting one moves every slot after it.
    int slot = firstSlot;
    for (TListWriter writer : writers) {
        Mount(slot, cursor, [&](int offset) { return (this->*writer)(offset, taskName, taskType); });
        slot += 4;
    }
}

void THardwareFAT::Build(TController *controller, uint32_t initialAddress, const TPousFAT &pousFat,
                         TBuildResult &result)
{
    FController = controller;
    FInitialAddress = initialAddress;
    // Reset before the checks, so that if CheckComposition throws, TableBytes asks for zero bytes
    // instead of the size of an earlier table.
    FTotalSize = 0;
    FFileName = controller->GetBaseCompiledFileName() + QStringLiteral("hardware.bin");
    CheckComposition();

    ClearBuffer();
    // The rules keep references to FBuff and to this build's result, so they are made anew for
    // each run, before the first section that uses them.
    FRules = std::make_unique<THardwareRules>(*controller, FBuff, result, FFileName);
    FRules->SetInitialAddress(initialAddress);
    const auto &events = pousFat.FPreemptiveEventPous;
    const auto &times = pousFat.FPreemptiveTimePous;
    const bool config1 = BuildConfigIsText1(*controller);
    // The header must be sized before any section is placed, because the sections start right
    // behind it. An event task takes five slots (20 bytes) and a time task six (24 bytes). With
    // one event and two time tasks the header is 76 + 48 = 124 bytes in the first layout and 60 +
    // 20 + 48 = 128 in the other.
    const int headerSize =
        config1 ? 76 + 24 * int(times.size()) : 60 + 20 * int(events.size()) + 24 * int(times.size());
    FBuff.Put16(0, 1);
    FBuff.Put16(2, uint32_t(headerSize));
    FBuff.Put32(4, 0);

    uint32_t cursor = AlignTo4(FInitialAddress + uint32_t(headerSize));
    // The serial-port and rack addresses are stored without going through Mount, so they never get
    // the absent mark. If no port is written, slots 8 and 12 hold the same address.
    FBuff.Put32(8, cursor);
    cursor = AlignTo4(cursor + uint32_t(MountSerialPortsConfiguration(int(cursor - FInitialAddress))));
    FBuff.Put32(12, cursor);
    cursor = AlignTo4(cursor + uint32_t(MountRackConfiguration(int(cursor - FInitialAddress))));

    const QString scan = QStringLiteral("Scan");
    MountLists(16, cursor,
               {&THardwareFAT::MountDigitalInputsConfiguration, &THardwareFAT::MountDigitalOutputsConfiguration,
                &THardwareFAT::MountAnalogInputsConfiguration, &THardwareFAT::MountAnalogOutputsConfiguration},
               scan, ttNonPreemptive);
    // This section belongs to no task list, so it is mounted on its own; its slot 32 sits between
    // the two groups of scan lists.
    Mount(32, cursor, [&](int offset) { return MountAnalogOutputsTurnOffConfiguration(offset); });
    MountLists(36, cursor,
               {&THardwareFAT::MountTemperature, &THardwareFAT::MountSlaves,
                &THardwareFAT::MountSpeedCounterConfiguration, &THardwareFAT::MountMultiplexConfiguration},
               scan, ttNonPreemptive);

    // The lengths of these two lists must agree with the 20 and 24 bytes per task used for
    // headerSize and for the slot positions below. A longer list would run into the next task's
    // slots.
    const std::initializer_list<TListWriter> eventLists = {
        &THardwareFAT::MountDigitalInputsConfiguration, &THardwareFAT::MountDigitalOutputsConfiguration,
        &THardwareFAT::MountAnalogInputsConfiguration, &THardwareFAT::MountAnalogOutputsConfiguration,
        &THardwareFAT::MountSpeedCounterConfiguration};
    const std::initializer_list<TListWriter> timeLists = {&THardwareFAT::MountDigitalInputsConfiguration,
                                                          &THardwareFAT::MountDigitalOutputsConfiguration,
                                                          &THardwareFAT::MountAnalogInputsConfiguration,
                                                          &THardwareFAT::MountAnalogOutputsConfiguration,
                                                          &THardwareFAT::MountSlaves,
                                                          &THardwareFAT::MountSpeedCounterConfiguration};
    int timeSlots = 0;
    if (config1) {
        // Only the first event program gets lists in this layout.
        if (events.empty())
            for (int slot = 52; slot < 72; slot += 4)
                FBuff.Put32(slot, Absent);
        else
            MountLists(52, cursor, eventLists, events.front().Task->Name(), ttPreemptive);
        // The five event slots take bytes 52 to 71 whether or not there is an event task, so the
        // time count is always at 72 and the time slots start at 76.
        FBuff.Put32(72, uint32_t(times.size()));
        timeSlots = 76;
    } else {
        // Here both counts come first, and the time slots start only after the slots of all
        // events: with two events they begin at 60 + 40 = 100.
        FBuff.Put32(52, uint32_t(events.size()));
        FBuff.Put32(56, uint32_t(times.size()));
        for (size_t i = 0; i < events.size(); ++i)
            MountLists(60 + 20 * int(i), cursor, eventLists, events[i].Task->Name(), ttPreemptive);
        timeSlots = 60 + 20 * int(events.size());
    }
    for (size_t i = 0; i < times.size(); ++i)
        MountLists(timeSlots + 24 * int(i), cursor, timeLists, times[i].Task->Name(), ttPreemptive);

    // The cursor is an absolute address, so the start is taken off. The size includes the header
    // and the padding that aligns each section to 4 bytes.
    FTotalSize = cursor - FInitialAddress;
    if (FTotalSize > uint32_t(BufferSize))
        throw K7Exception(Format(_("The hardware table is larger than %d bytes."), {BufferSize}));
}

int THardwareFAT::BuildCpuIO(TController *controller, TBuildResult &result)
{
    // Uses a temporary object with a buffer of its own, so it needs no earlier Build and leaves
    // the hardware table alone.
    return TCpuIOTable(*controller, result).Build();
}

int THardwareFAT::MountDigitalInputsConfiguration(int offset, const QString &taskName, TTaskType taskType)
{
    // The task name and type travel together as a TTaskList, which decides the enable setting that
    // is looked up and its default. The other list writers below do the same.
    return TIOSections(*FRules).DigitalInputs(offset, TTaskList{taskName, taskType});
}

int THardwareFAT::MountDigitalOutputsConfiguration(int offset, const QString &taskName, TTaskType taskType)
{
    return TIOSections(*FRules).DigitalOutputs(offset, TTaskList{taskName, taskType});
}

int THardwareFAT::MountAnalogInputsConfiguration(int offset, const QString &taskName, TTaskType taskType)
{
    return TIOSections(*FRules).AnalogInputs(offset, TTaskList{taskName, taskType});
}

int THardwareFAT::MountAnalogOutputsConfiguration(int offset, const QString &taskName, TTaskType taskType)
{
    return TIOSections(*FRules).AnalogOutputs(offset, TTaskList{taskName, taskType});
}

int THardwareFAT::MountAnalogOutputsTurnOffConfiguration(int offset)
{
    return TIOSections(*FRules).TurnOff(offset);
}

int THardwareFAT::MountTemperature(int offset, const QString &taskName, TTaskType taskType)
{
    // The temperature modules are served by the scan alone.
    if (taskType == ttPreemptive)
        return 0;
    return TSpecialSections(*FRules).Temperature(offset, TTaskList{taskName, taskType});
}

int THardwareFAT::MountSpeedCounterConfiguration(int offset, const QString &taskName, TTaskType taskType)
{
    return TSpecialSections(*FRules).SpeedCounters(offset, TTaskList{taskName, taskType});
}

// The task name is ignored, since the section is written for the scan only; a preemptive task gets
// 0, which Mount records as absent.
int THardwareFAT::MountMultiplexConfiguration(int offset, const QString &, TTaskType taskType)
{
    if (taskType == ttPreemptive)
        return 0;
    return TSpecialSections(*FRules).Multiplex(offset);
}

int THardwareFAT::MountSlaves(int offset, const QString &taskName, TTaskType taskType)
{
    return TSlaveSections(*FRules).Slaves(offset, TTaskList{taskName, taskType});
}

int THardwareFAT::MountSerialPortsConfiguration(int offset)
{
    // A plain CPU is preferred even when a combo stands earlier in the device list.
    TDevice *cpu = FController->Devices()->GetFirst(DC_CPU);
    if (!cpu)
        cpu = FController->Devices()->GetFirst(DC_COMBO);
    if (!cpu || !cpu->Profile)
        return 0;
    int written = 0;
    for (const auto &port : cpu->Profile->Comms) {
        // A port of another class is skipped without leaving a gap, so the records follow each
        // other closely.
        if (port->CommClass != 1 && port->CommClass != 2)
            continue;
        // Each record is 28 bytes long, so the second port written starts at offset + 28. All
        // positions below are relative to this.
        const int at = offset + written;
        // Settings are stored per port: for a port named COM1 the key is COM1.lnk05.baud. A
        // setting that was never stored falls back to the default given with it.
        auto key = [&](const char *name) { return port->Name + QLatin1Char('.') + QLatin1String(name); };
        auto number = [&](const char *name, int byDefault) {
            return uint32_t(cpu->GetPropertyInteger(key(name), byDefault));
        };
        auto parity = [&](const char *name) {
            return uint32_t(ParityCode(cpu->GetProperty(key(name), QStringLiteral("None"))));
        };
        FBuff.Put32(at, number("lnk05.baud", 57600));
        FBuff.Put8(at + 4, number("lnk05.netid", 1));
        FBuff.Put8(at + 5, number("lnk05.databits", 8));
        FBuff.Put8(at + 6, number("lnk05.stopbits", 1));
        FBuff.Put8(at + 7, parity("lnk05.parity"));
        FBuff.Put32(at + 8, number("modbus.baud", 57600));
        FBuff.Put8(at + 12, number("modbus.netid", 1));
        FBuff.Put8(at + 13, number("modbus.databits", 8));
        FBuff.Put8(at + 14, number("modbus.stopbits", 1));
        FBuff.Put8(at + 15, parity("modbus.parity"));
        FBuff.Put32(at + 16, number("print.baud", 57600));
        FBuff.Put8(at + 20, number("print.databits", 8));
        FBuff.Put8(at + 21, number("print.stopbits", 1));
        FBuff.Put8(at + 22, parity("print.parity"));
        // The print block has no netid and uses only 7 bytes; this byte brings it to 8 like the
        // two blocks before it.
        FBuff.Put8(at + 23, 0xFF);
        // Stays 0xFFFF when the controller has no access path, the port has no frameset, or the
        // frameset uses a mode other than the two tested.
        uint32_t order = 0xFFFF;
        if (TAccessPath *path = FController->AccessPath())
            if (TFramesetContainer *frameset = path->Find(cpu->Id, port->Name))
                order = frameset->RealCommMode == rdtModcom          ? 1
                        : frameset->RealCommMode == rdtSwappedModcom ? 2
                                                                     : 0xFFFF;
        FBuff.Put16(at + 24, order);
        FBuff.Put16(at + 26, 0xFFFF);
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
        FBuff.Put8(at, device.Profile->TypeByte);
        FBuff.Put8(at + 1, device.Profile->VarByte);
        // A device in a one-slot chassis, or a combo, is entered as chassis 2, slot 15 whatever
        // its real position. The chip-select address of that pair is 0xF800, the same word
        // ModuleWord returns for one-slot modules.
        FBuff.Put8(at + 2, uint32_t(oneSlot ? 2 : device.GetParentChassisNumber()));
        FBuff.Put8(at + 3, oneSlot ? 15 : device.PhysicalSlot);
        FBuff.Put8(at + 4, device.GroupJumper);
        FBuff.Put8(at + 5, device.SelJumper);
        written += 6;
    }
    // Closes the list of 6-byte records, so three devices give 18 bytes plus the closing words.
    return FRules->EndSection(offset, written);
}
