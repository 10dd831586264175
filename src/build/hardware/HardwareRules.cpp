/*
 * Gives the section writers their common means: walking the I/O groups, reading the enable
 * settings, closing a section, and turning modules, variables and jumpers into 16-bit words. Most
 * lookups that find nothing yield 0xFFFF, so a writer can store the word without a special case.
 * Problems with a module's settings are either logged, with the build going on, or thrown as
 * K7Exception when no usable number exists.
 */
#include "build/hardware/HardwareRules.h"

#include "build/hardware/HardwareFAT.h"
#include "build/hardware/JumperTables.h"
#include "build/hardware/TableBuffer.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

// A module with no stored setting is thus served by the scan and left out of every preemptive task
// until it is enabled there.
QString TTaskList::EnableDefault() const
{
    return Type == ttPreemptive ? QStringLiteral("false") : QStringLiteral("true");
}

// For the list named Scan and an empty suffix the key is enableScan. Renaming a task therefore
// changes the key under which its settings are sought.
QString TTaskList::EnableSetting(const QString &suffix) const
{
    return QStringLiteral("enable") + Name + suffix;
}

THardwareRules::THardwareRules(TController &controller, TTableBuffer &buffer, TBuildResult &result, QString fileName)
    : FController(controller), FBuffer(buffer), FResult(result), FFileName(std::move(fileName))
{
}

void THardwareRules::ForEachGroup(const std::function<void(const TDevice &, int, const TIO &)> &visit) const
{
    const TDevices &devices = *FController.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice &device = *devices.GetItem(i);
        if (!device.Profile)
            continue;
        const auto &groups = device.Profile->IOs;
        for (int g = 0; g < int(groups.size()); ++g)
            visit(device, g, *groups[size_t(g)]);
    }
}

int THardwareRules::EndSection(int offset, int written, int words) const
{
    // An empty section gets no closing words and stays at 0, which lets THardwareFAT::Mount mark
    // it as absent. Otherwise 18 bytes and one word put 0xFFFF at offset + 18 and return 20.
    if (written == 0)
        return 0;
    for (int k = 0; k < words; ++k)
        FBuffer.Put16(offset + written + 2 * k, 0xFFFF);
    return written + 2 * words;
}

bool THardwareRules::DeviceEnabled(const TDevice &device, const TTaskList &list) const
{
    return IsTrue(device.GetProperty(list.EnableSetting(), list.EnableDefault()));
}

bool THardwareRules::ChannelEnabled(const TDevice &device, const QString &group, int number, const TTaskList &list,
                                    const QString &suffix) const
{
    return IsTrue(device.GetProperty(group, number, list.EnableDefault(), list.EnableSetting(suffix)));
}

uint16_t THardwareRules::JumperAddress(const TDevice &device) const
{
    return TableWord(device, JumperTables::ModuleAddress(device.GroupJumper, device.SelJumper), _("jumper address"));
}

uint16_t THardwareRules::ChipSelect(const TDevice &device, int slot)
{
    return THardwareFAT::ChipSelectAddress(device.GetParentChassisNumber(), slot);
}

uint16_t THardwareRules::ModuleWord(const TDevice &device, const QString &class11Key, const QString &file,
                                    int fileOffset) const
{
    // Combos must be handled before the one-slot test, because ChassisIsOneSlot is true for them
    // too. Their word comes from the profile, with 0 if the key is missing.
    if (device.DeviceClass() == DC_COMBO)
        return uint16_t(Integer(device, class11Key, device.Profile->GetProperty(class11Key, QStringLiteral("0"))));
    if (!THardwareFAT::ChassisIsOneSlot(device))
        return ChipSelect(device, device.PhysicalSlot);
    // In a one-slot chassis the word written is 0xF800, and the address of the real slot goes into
    // a patch record: chassis 1, slot 2 gives a wordOption of 0x1000. The record is tied to the
    // file and offset the caller passes, so the caller must store the returned word exactly there.
    TAuxBinModifier patch;
    patch.offset = fileOffset;
    patch.wordSaved = 0xF800;
    patch.wordOption = ChipSelect(device, device.PhysicalSlot);
    patch.fileName = file;
    FResult.AddBinModifier(std::move(patch));
    return 0xF800;
}

uint16_t THardwareRules::BoardWord(const TDevice &device, const QString &key, const QString &unknown) const
{
    // An unset name gives 0xFFFF silently. A name with no global variable gives the same word, and
    // an error only if the caller passed a message for it.
    const QString name = device.GetProperty(key, QString());
    if (name.isEmpty())
        return 0xFFFF;
    if (const TIECReference *variable = FController.GlobalDB()->FindVariable(name))
        return uint16_t(variable->IOAddress() & 0xFFFF);
    if (!unknown.isEmpty())
        Error(Format(unknown, {name, device.GetSlotDescription()}));
    return 0xFFFF;
}

// Returns null for an index the device does not have; SetAddress and ChannelAddress accept that
// null and answer 0xFFFF.
IIOVariableSet *THardwareRules::VariableSet(const TDevice &device, int index)
{
    return index >= 0 && index < int(device.Variables.size()) ? device.Variables[size_t(index)] : nullptr;
}

uint16_t THardwareRules::SetAddress(const IIOVariableSet *set)
{
    return set ? uint16_t(set->InitialAddress() & 0xFFFF) : uint16_t(0xFFFF);
}

uint16_t THardwareRules::ChannelAddress(const IIOVariableSet *set, int n)
{
    // Channels count from 1: with a start of 0x100 and a length of 2, channel 3 lies at 0x104.
    // Only the low 16 bits are kept.
    return set ? uint16_t((set->InitialAddress() + (n - 1) * set->VarLength()) & 0xFFFF) : uint16_t(0xFFFF);
}

QString THardwareRules::ChannelType(const IIOVariableSet *set, int n)
{
    // A missing set, a channel outside 1 to Count and an empty type all end as UINT.
    const QString type = set && n >= 1 && n <= set->Count() ? set->DataType(n - 1) : QString();
    return type.isEmpty() ? QStringLiteral("UINT") : type;
}

int THardwareRules::Integer(const TDevice &device, const QString &key, const QString &text)
{
    bool ok = false;
    // Only decimal text is accepted; an empty text or 0x10 throws, naming the key and the module.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw K7Exception(
            Format(_("The setting %s of module %s is not a number: \"%s\"."), {key, ModuleName(device), text}));
    return value;
}

uint16_t THardwareRules::TableWord(const TDevice &device, std::optional<uint16_t> word, const QString &what) const
{
    if (word)
        return *word;
    Error(Format(_("Module %s: its settings give no %s."), {ModuleName(device), what}));
    return 0xFFFF;
}

void THardwareRules::Error(const QString &message) const
{
    if (LogManager())
        LogManager()->Add(NameOf(&FController), message, 0, nullptr, esError);
}

QString THardwareRules::ModuleName(const TDevice &device)
{
    const QString model = device.Profile ? device.Profile->Model : QString();
    return model + QStringLiteral(" (") + device.GetSlotDescription() + QLatin1Char(')');
}

uint8_t BaudRateCode(int baudRate)
{
    // The code's two hex digits repeat the first two digits of the rate: 9600 gives 0x96 and 19200
    // gives 0x19. A rate not listed gets 0x57, the code of 57600.
    switch (baudRate) {
    case 1200:
        return 0x12;
    case 2400:
        return 0x24;
    case 4800:
        return 0x48;
    case 9600:
        return 0x96;
    case 19200:
        return 0x19;
    case 28800:
        return 0x28;
    default:
        return 0x57;
    }
}
