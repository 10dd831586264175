/*
 * Writes the communication modules of a task list into the hardware table. Members picks the
 * modules; build configuration 1 then writes records behind a two-byte head, and any other number
 * takes the second layout, where the records point to configuration bytes stored behind them.
 * Those bytes are looked up among the build's outputs, so they must have been produced before this
 * section is written: a file not found there is treated as no configuration.
 */
#include "build/hardware/SlaveSections.h"

#include "build/driver/BuildConfig.h"
#include "build/hardware/HardwareRules.h"
#include "build/hardware/TableBuffer.h"
#include "build/result/BuildResult.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/checksum/Crc32.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Align.h"
#include "model/iec/IECReference.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"

namespace {

// The largest size that fits the 16-bit size field of a record in the second layout.
constexpr int MaxBufferSize = 0xFFFF;

// Gives nullptr past the module's last port; the record writers turn that into 0xFF fields.
const TComm *Port(const TDevice &device, int index)
{
    const auto &comms = device.Profile->Comms;
    return index < int(comms.size()) ? comms[size_t(index)].get() : nullptr;
}

} // namespace

int TSlaveSections::Slaves(int offset, const TTaskList &list)
{
    return BuildConfigNumber(FRules.Controller()) == 1 ? SlavesBuildConfig1(offset, list)
                                                       : SlavesBuildConfig2(offset, list);
}

// Keeps the device order, which becomes the order of the records. Devices without a profile are
// dropped here, and the record writers rely on that when they use Profile unchecked.
std::vector<const TDevice *> TSlaveSections::Members(const TTaskList &list) const
{
    std::vector<const TDevice *> members;
    const TDevices &devices = *FRules.Controller().Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice *device = devices.GetItem(i);
        if (device->Profile && device->Profile->DeviceClass == DC_COMM && FRules.DeviceEnabled(*device, list))
            members.push_back(device);
    }
    return members;
}

// The head is the module count in one byte and then 0xFF, so records start at offset + 2. Without
// members nothing is written, not even the head.
int TSlaveSections::SlavesBuildConfig1(int offset, const TTaskList &list)
{
    const std::vector<const TDevice *> members = Members(list);
    if (members.empty())
        return 0;
    for (size_t k = 0; k < members.size(); ++k)
        Record1(offset + 2 + Record1Size * int(k), *members[k]);
    FRules.Buffer().Put8(offset, uint32_t(members.size()));
    FRules.Buffer().Put8(offset + 1, 0xFF);
    return 2 + Record1Size * int(members.size());
}

void TSlaveSections::Record1(int at, const TDevice &device)
{
    const TComm *port0 = Port(device, 0);
    const TComm *port1 = Port(device, 1);
    TTableBuffer &b = FRules.Buffer();
    b.Put8(at, device.SelJumper);
    b.Put8(at + 1, device.Profile->VarByte);
    // A module with fewer ports has 0xFF in the missing port's fields.
    auto portFields = [&](int fieldAt, const TComm *port) {
        if (!port) {
            b.Put8(fieldAt, 0xFF);
            b.Put8(fieldAt + 1, 0xFF);
            return;
        }
        // Port settings are stored under the port's name, as in <name>.netId. An unset baud rate
        // of 57600 is written as code 0x57.
        b.Put8(fieldAt, uint32_t(device.GetPropertyInteger(port->Name + QStringLiteral(".netId"), 1)));
        b.Put8(fieldAt + 1, BaudRateCode(device.GetPropertyInteger(port->Name + QStringLiteral(".baud"), 57600)));
    };
    portFields(at + 2, port0);
    portFields(at + 4, port1);
    // Both variants fill exactly 8 bytes from at + 6, so the record has one length whichever is
    // chosen.
    if (THardwareRules::IsTrue(device.Profile->GetProperty(QStringLiteral("generic"), QStringLiteral("false"))))
        GenericPart(at + 6, device);
    else
        StandardPart(at + 6, device, port0, port1);
}

void TSlaveSections::GenericPart(int at, const TDevice &device)
{
    const bool configured =
        device.Profile->GetProperty(QStringLiteral("generic_config"), QStringLiteral("true")) != QLatin1String("false");
    TTableBuffer &b = FRules.Buffer();
    // These two addresses are stored high byte first, unlike the other words of the record. With
    // generic_config set to "false" the variables are not looked up, so their absence raises no
    // error.
    b.Put16BigEndian(at, configured ? GenericVariable(device, "firstVar", false) : 0xFFFF);
    b.Put16BigEndian(at + 2, configured ? GenericVariable(device, "firstFlag", true) : 0xFFFF);
    b.Put16(at + 4, 0xFFFF);
    b.Put16(at + 6, 0xFFFF);
}

// An empty or unknown name, or a flag that is not Boolean, is reported as an error. If the
// variable exists its address is still returned. For an array the address lies 4 bytes further on:
// one at 0x0200 gives 0x0204.
uint16_t TSlaveSections::GenericVariable(const TDevice &device, const char *key, bool flag)
{
    const QString name = device.GetProperty(QLatin1String(key), QString());
    const TIECReference *variable = name.isEmpty() ? nullptr : FRules.Controller().GlobalDB()->FindVariable(name);
    const bool typed = variable && variable->DataType();
    if (!typed || (flag && variable->ElementaryDataType() != edtBool))
        FRules.Error(Format(flag ? _("First Boolean for Generic Slave %s must be a boolean variable")
                                 : _("First Variable for Generic Slave %s must be a global variable"),
                            {device.Profile->Model}));
    if (!variable)
        return 0xFFFF;
    return uint16_t((variable->IOAddress() + (variable->VarType() == ivtArray ? 4 : 0)) & 0xFFFF);
}

// The port's frameset is found in the access path by device id and port name. With no access path,
// port or frameset, its fields stay 0xFF. Each port has its own master byte, 0 for a master, while
// register order and decode mode are taken from the first port alone.
void TSlaveSections::StandardPart(int at, const TDevice &device, const TComm *port0, const TComm *port1)
{
    const TAccessPath *path = FRules.Controller().AccessPath();
    auto frameset = [&](const TComm *port) -> const TFramesetContainer * {
        return path && port ? path->Find(device.Id, port->Name) : nullptr;
    };
    auto master = [&](const TComm *port) -> uint32_t {
        const TFramesetContainer *f = frameset(port);
        return f && f->ActivityCommMode == acmMaster ? 0 : 0xFF;
    };
    const TFramesetContainer *first = frameset(port0);
    uint32_t order = 0xFF;
    if (first && first->RealCommMode == rdtModcom)
        order = 1;
    else if (first && first->RealCommMode == rdtSwappedModcom)
        order = 2;
    TTableBuffer &b = FRules.Buffer();
    b.Put16(at, 0xFFFF);
    b.Put16(at + 2, 0xFFFF);
    b.Put8(at + 4, master(port0));
    b.Put8(at + 5, master(port1));
    b.Put8(at + 6, order);
    b.Put8(at + 7, first && first->DecodeMode == mdaPosition ? 0 : 0xFF);
}

// Lays out a count word, the records, and then each module's configuration bytes. `buffer` runs
// ahead of the records as the next free position for those bytes.
int TSlaveSections::SlavesBuildConfig2(int offset, const TTaskList &list)
{
    const std::vector<const TDevice *> members = Members(list);
    if (members.empty())
        return 0;
    const int count = int(members.size());
    TTableBuffer &b = FRules.Buffer();
    b.Put16(offset, uint32_t(count));
    // The configuration area starts 32 bytes per module into the section, for 2 modules at offset
    // + 64. Count word and records must end before it.
    int buffer = offset + 32 * count;
    for (int k = 0; k < count; ++k) {
        const TDevice &device = *members[size_t(k)];
        const int at = offset + 2 + Record2Size * k;
        b.Put8(at, device.Profile->VarByte);
        b.Put8(at + 1, device.Profile->TypeByte);
        b.Put16(at + 2, THardwareRules::ChipSelect(device, device.PhysicalSlot));
        b.Put16(at + 4, FRules.BoardWord(device, QStringLiteral("boardAbsence"),
                                         _("Board absence variable %s configured at board %s was not found.")));
        b.Put16(at + 6, FRules.BoardWord(device, QStringLiteral("boardStatus"),
                                         _("Board status variable %s configured at board %s was not found.")));
        // The bytes are placed first because the record needs their size and checksum. The record
        // holds an image address, so the table's initial address is added to the buffer position
        // and must be set before this call.
        const TBufferInfo info = MountSlave2CommBuffer(device, buffer);
        b.Put32(at + 8, FRules.InitialAddress() + uint32_t(buffer));
        b.Put16(at + 12, uint32_t(info.Size));
        b.Put32(at + 14, info.Checksum);
        // Each configuration starts on a multiple of 4: one of 5 bytes at 100 ends at 105 and the
        // next begins at 108. The padding counts towards the section size but not towards the size
        // in the record.
        buffer = int(AlignTo4(uint32_t(buffer + info.Size)));
    }
    const int size = buffer - offset;
    TController &c = FRules.Controller();
    // Copied only after the loop, so the file holds finished records together with their
    // configuration bytes.
    FRules.Result().Outputs().Put(c.BuildConfig2SlavesFileName(), b.Mid(offset, size));
    return size;
}

// Copies a module's configuration to `offset` and returns its size and checksum. The module's own
// configuration file comes first; the network's compiled file is tried only when there is none. If
// neither gives bytes, nothing is written and the default info is returned.
TSlaveSections::TBufferInfo TSlaveSections::MountSlave2CommBuffer(const TDevice &device, int offset)
{
    TBufferInfo info;
    QString file = FRules.Result().ModuleConfiguration(device.Id);
    // A CANopen master module carries its network's configuration.
    const TAccessPath *path = FRules.Controller().AccessPath();
    // The cast gives nullptr for a local network that is not a CAN port, which leaves `file`
    // empty.
    if (const auto *port =
            file.isEmpty() && path ? dynamic_cast<const TNetLocalCanPort *>(path->FindNetLocal(device.Id)) : nullptr)
        file = port->Port().CompiledFileName;
    const QByteArray *bytes = file.isEmpty() ? nullptr : FRules.Result().Outputs().Find(file);
    if (!bytes)
        return info;
    // Tested before the copy, so an oversized configuration stops the build with an exception
    // instead of having its size cut to 16 bits.
    if (bytes->size() > MaxBufferSize)
        throw K7Exception(Format(_("The configuration of module %s has %d bytes; a module takes at most %d."),
                                 {THardwareRules::ModuleName(device), int(bytes->size()), MaxBufferSize}));
    FRules.Buffer().PutBytes(offset, *bytes);
    info.Size = int(bytes->size());
    info.Checksum = BufferCRC32(bytes->constData(), bytes->size());
    return info;
}
