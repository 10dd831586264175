/*
 * Fills three parts of the hardware table by putting fixed-layout records into the buffer that
 * FRules gives, at the offset the caller names. Temperature picks one of two layouts from the
 * build configuration: a 1024-byte block that depends on the task list, or a run of group records
 * whose length varies with the channel count. Both walk the modules with ForEachGroup and take
 * their addresses from THardwareRules; the first also consults JumperTables. The speed-counter and
 * multiplex writers serve at most one module each.
 */
#include "build/hardware/SpecialSections.h"

#include "build/driver/BuildConfig.h"
#include "build/hardware/HardwareRules.h"
#include "build/hardware/IOSections.h"
#include "build/hardware/JumperTables.h"
#include "build/hardware/TableBuffer.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/iec/Literals.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

constexpr uint8_t TemperatureModuleClass = 5;
constexpr uint8_t CounterClass = 10;
constexpr uint8_t TemperatureIOClass = 3;

// Both temperature layouts use this test for the group, while each chooses its own module classes.
bool IsTemperatureGroup(const TIO &io)
{
    return io.Direction == iodInput && io.IOClass == TemperatureIOClass;
}

// The text keeps the case the profile stores. Temperature1 compares it with PT100 exactly, whereas
// TemperatureGroup2 lowers it first.
QString SensorType(const TDevice &device, const char *byDefault)
{
    return device.Profile->GetProperty(QStringLiteral("sensor_type"), QLatin1String(byDefault));
}

// The analog type code of the device's sensor.
int SensorTypeCode(const TDevice &device, const QString &sensor)
{
    // The sensor name is part of the key, so PT100 looks up analog_type_PT100; a profile without
    // that key gives 7.
    const QString key = QStringLiteral("analog_type_") + sensor;
    return THardwareRules::Integer(device, key, device.Profile->GetProperty(key, QStringLiteral("7")));
}

} // namespace

uint8_t MultiplexCountCode(int count)
{
    // Only the low 16 bits count, so 65544 (65536 + 8) is coded like 8.
    switch (count & 0xFFFF) {
    case 8:
        return 0;
    case 16:
        return 1;
    case 24:
        return 2;
    default:
        return 3;
    }
}

int TSpecialSections::Temperature(int offset, const TTaskList &list)
{
    TController &c = FRules.Controller();
    if (BuildConfigIsText1(c))
        return Temperature1(offset, list);
    // This layout does not filter by task, so the list is not passed on.
    if (BuildConfigIsText2(c))
        return Temperature2(offset);
    return 0;
}

// Sub-block k gathers channel k of the temperature modules, so the groups are walked once for each
// of the eight channel numbers. Channel 3, for example, has its records from offset + 256 on.
// Within a sub-block the records follow one another in the order ForEachGroup visits the groups.
int TSpecialSections::Temperature1(int offset, const TTaskList &list)
{
    // The same task name with the non-preemptive type. This list decides whether a channel gets a
    // record; the caller's list decides whether the section is in use and which channels a
    // thermocouple record may name as next.
    const TTaskList scan{list.Name, ttNonPreemptive};
    bool any = false;
    int position = offset;
    for (int k = 1; k <= 8; ++k) {
        // Each sub-block starts at its fixed place however full the one before it is; the room
        // left over keeps what the buffer held, 0xFF after Clear.
        position = offset + (k - 1) * SubBlockSize;
        const int end = position + SubBlockSize;
        FRules.ForEachGroup([&](const TDevice &device, int g, const TIO &io) {
            if (device.Profile->DeviceClass != TemperatureModuleClass || !IsTemperatureGroup(io) || io.Quantity < k)
                return;
            std::vector<int> enabled;
            for (int n = 1; n <= io.Quantity; ++n)
                if (FRules.ChannelEnabled(device, QStringLiteral("in"), n, list))
                    enabled.push_back(n);
            any = any || !enabled.empty();
            if (!FRules.ChannelEnabled(device, QStringLiteral("in"), k, scan))
                return;
            // Sub-block 8 keeps room for the end word after its records.
            if (position + RecordSize > end - (k == 8 ? 2 : 0)) {
                FRules.Error(Format(_("Too many temperature channels %d: module %s does not fit the table."),
                                    {k, THardwareRules::ModuleName(device)}));
                return;
            }
            const QString sensor = SensorType(device, "PT100");
            const int type = SensorTypeCode(device, sensor);
            if (sensor == QLatin1String("PT100"))
                PlatinumRecord(position, device, THardwareRules::VariableSet(device, g), k, type);
            else
                ThermocoupleRecord(position, device, g, io, k, type, enabled);
            position += RecordSize;
        });
    }
    if (!any)
        return 0;
    // Here position stands behind the last record of sub-block 8, or at its start when it has
    // none. Seven records end at byte 112 of the sub-block; an eighth would end at 128, past the
    // limit of 126, and leave no room for this word.
    FRules.Buffer().Put16(position, 0xFFFF);
    // The block is claimed whole, however few records it holds.
    return TemperatureBlockSize;
}

void TSpecialSections::PlatinumRecord(int at, const TDevice &device, const IIOVariableSet *set, int k, int type)
{
    const QString range = device.Profile->GetProperty(QStringLiteral("range"), QStringLiteral("2000"));
    TTableBuffer &b = FRules.Buffer();
    // A range of 2000 gives the factor 0.5, which is also the result when the profile has no
    // range.
    b.PutFloat(at, float(StrToRealDef(range, 2000) / 4000));
    b.Put16(at + 4, uint32_t(type));
    b.Put16(at + 6, THardwareRules::ChannelAddress(set, k));
    b.Put16(at + 8,
            FRules.TableWord(device, JumperTables::AnalogInputAddress(type, device.GroupJumper, device.SelJumper),
                             _("analog input address")));
    // The jumper tables count channels from 0, while k counts from 1.
    b.Put16(at + 10,
            FRules.TableWord(device, JumperTables::AnalogInputChannel(type, k - 1), _("analog input channel")));
    b.Put16(at + 12, 0xFFFF);
    b.Put16(at + 14, 0xFFFF);
}

void TSpecialSections::ThermocoupleRecord(int at, const TDevice &device, int group, const TIO &io, int k, int type,
                                          const std::vector<int> &enabled)
{
    // The next enabled channel after k, wrapping round to the lowest.
    int next = enabled.empty() ? k : enabled.front();
    // The numbers were collected in ascending order, so the first one above k is the nearest. With
    // channels 1, 3 and 6 enabled, 3 is followed by 6, and 6 by 1.
    for (int n : enabled)
        if (n > k) {
            next = n;
            break;
        }
    auto selector = [&](int channel) -> uint32_t {
        const auto byte = JumperTables::ThermocoupleSelector(type, channel - 1);
        if (!byte)
            FRules.Error(Format(_("Module %s: its sensor type %d has no thermocouple selector."),
                                {THardwareRules::ModuleName(device), type}));
        // When the type has no selector and Error returns, 0xFF fills the byte, so the record
        // keeps its length.
        return byte ? *byte : 0xFF;
    };
    const IIOVariableSet *own = THardwareRules::VariableSet(device, group);
    // The cold-junction variables are taken from the set directly after the group's own, so the
    // order of a device's variable sets matters.
    const IIOVariableSet *cold = THardwareRules::VariableSet(device, group + 1);
    if (!cold)
        FRules.Error(Format(_("Module %s: a thermocouple group needs the cold-junction variables after it."),
                            {THardwareRules::ModuleName(device)}));
    TTableBuffer &b = FRules.Buffer();
    b.Put32(at, 0);
    b.Put16(at + 4, uint32_t(type));
    b.Put16(at + 6, THardwareRules::ChannelAddress(own, k));
    b.Put16(at + 8,
            FRules.TableWord(device, JumperTables::AnalogInputAddress(type, device.GroupJumper, device.SelJumper),
                             _("analog input address")));
    b.Put8(at + 10, selector(k));
    b.Put8(at + 11, selector(next));
    // Each channel uses two variables of the cold set, one group length apart: with eight
    // channels, channel 3 takes variables 3 and 11.
    b.Put16(at + 12, THardwareRules::ChannelAddress(cold, k));
    b.Put16(at + 14, cold ? THardwareRules::ChannelAddress(cold, io.Quantity + k) : uint16_t(0xFFFF));
}

int TSpecialSections::Temperature2(int offset)
{
    int written = 0;
    // The running total also places the next group, so TemperatureGroup2 must return exactly the
    // length of the record it laid out, or records would overlap or leave gaps.
    FRules.ForEachGroup([&](const TDevice &device, int g, const TIO &io) {
        const int deviceClass = device.Profile->DeviceClass;
        if ((deviceClass == TemperatureModuleClass || deviceClass == DC_COMBO) && IsTemperatureGroup(io))
            written += TemperatureGroup2(offset + written, device, g, io);
    });
    return FRules.EndSection(offset, written);
}

// A record is a 16-byte head followed by 6 bytes for each channel, so four channels take 40 bytes.
// The sensor kind comes from the profile, the thermocouple type and cold junction from the
// device's own properties. The single type and range found from them are repeated for each channel
// of the group.
int TSpecialSections::TemperatureGroup2(int at, const TDevice &device, int group, const TIO &io)
{
    const TDeviceProfile &profile = *device.Profile;
    const QString sensor = SensorType(device, "pt100").toLower();
    const QString thermocouple = device.GetProperty(QStringLiteral("thermocoupleType"), QStringLiteral("J")).toUpper();
    // The stored word, whatever language the workbench shows now.
    const bool coldJunction = device.GetProperty(QStringLiteral("coldJunction"), QStringLiteral("true"))
                                  .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // Without a catalog the type and both limits are written as 0.
    const TGlobalHardware *catalog = GlobalHardware();
    const int type = catalog ? catalog->GetTemperatureType(sensor, thermocouple, coldJunction) : 0;
    const int minimum = catalog ? catalog->GetTemperatureMin(sensor, thermocouple, coldJunction) : 0;
    const int maximum = catalog ? catalog->GetTemperatureMax(sensor, thermocouple, coldJunction) : 0;
    // Variable set 1 is named as the cold set only for a sensor other than pt100 on a device with
    // more than one set; otherwise the word is 0xFFFF.
    const bool withColdSet = sensor != QLatin1String("pt100") && device.Variables.size() > 1;
    TTableBuffer &b = FRules.Buffer();
    b.Put8(at, profile.VarByte);
    b.Put8(at + 1, profile.TypeByte);
    b.Put16(at + 2, THardwareRules::ChipSelect(device, device.PhysicalSlot));
    b.Put16(at + 4, THardwareRules::SetAddress(THardwareRules::VariableSet(device, group)));
    b.Put16(at + 6,
            withColdSet ? THardwareRules::SetAddress(THardwareRules::VariableSet(device, 1)) : uint16_t(0xFFFF));
    b.Put16(at + 8, FRules.BoardWord(device, QStringLiteral("boardAbsence")));
    b.Put16(at + 10, FRules.BoardWord(device, QStringLiteral("boardStatus")));
    b.Put16(at + 12, HotSwapKeepMask(FRules, device, QStringLiteral("in"), io.Quantity));
    b.Put16(at + 14, uint32_t(io.Quantity));
    for (int n = 0; n < io.Quantity; ++n) {
        b.Put16(at + 16 + 6 * n, uint32_t(type));
        // A negative limit keeps its low 16 bits in two's complement: -200 is stored as 0xFF38.
        b.Put16(at + 18 + 6 * n, uint32_t(minimum));
        b.Put16(at + 20 + 6 * n, uint32_t(maximum));
    }
    return 16 + 6 * io.Quantity;
}

int TSpecialSections::SpeedCounters(int offset, const TTaskList &list)
{
    // Only the first device of this class is served. Its two channels take four bytes each, a
    // count word and an analog word, 0 for on and 0xFFFF for off. If channel 1 counts without
    // analog output and channel 2 is idle, the words are 0, 0xFFFF, 0xFFFF, 0xFFFF and the result
    // is 8.
    const TDevice *device = FRules.Controller().Devices()->GetFirst(CounterClass);
    if (!device || !device->Profile)
        return 0;
    const bool analogOutput = THardwareRules::IsTrue(
        device->Profile->GetProperty(QStringLiteral("has_analog_output"), QStringLiteral("false")));
    bool any = false;
    TTableBuffer &b = FRules.Buffer();
    for (int c = 1; c <= 2; ++c) {
        const bool counts = FRules.ChannelEnabled(*device, QStringLiteral("in"), c, list, QStringLiteral(".count"));
        // Analog output depends on counting, so a channel with only its .analog variable enabled
        // does not make the section non-empty.
        const bool analog = analogOutput && counts &&
                            FRules.ChannelEnabled(*device, QStringLiteral("in"), c, list, QStringLiteral(".analog"));
        any = any || counts;
        b.Put16(offset + 4 * (c - 1), counts ? 0 : 0xFFFF);
        b.Put16(offset + 4 * (c - 1) + 2, analog ? 0 : 0xFFFF);
    }
    if (any)
        return 8;
    // An empty section leaves its bytes as no record wrote them.
    for (int k = 0; k < 8; k += 2)
        b.Put16(offset + k, 0xFFFF);
    return 0;
}

int TSpecialSections::Multiplex(int offset)
{
    TController &c = FRules.Controller();
    if (BuildConfigNumber(c) != 1)
        return 0;
    const TDevices &devices = *c.Devices();
    // The first device that passes the tests writes the record and ends the search, so the section
    // holds one module at most.
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice &device = *devices.GetItem(i);
        if (!device.Profile || device.Profile->DeviceClass != 3 ||
            !THardwareRules::IsTrue(
                device.Profile->GetProperty(QStringLiteral("multiplex"), QStringLiteral("false"))) ||
            !THardwareRules::IsTrue(
                device.Profile->GetProperty(QStringLiteral("in0.enableScan"), QStringLiteral("true"))))
            continue;
        // A device without the property counts as 32, which is coded 3.
        auto code = [&](const char *key) {
            const QString name = QLatin1String(key);
            return MultiplexCountCode(
                THardwareRules::Integer(device, name, device.GetProperty(name, QStringLiteral("32"))));
        };
        TTableBuffer &b = FRules.Buffer();
        b.Put8(offset, code("multiplexLedsQty"));
        b.Put8(offset + 1, code("multiplexButtonsQty"));
        b.Put16(offset + 2, FRules.JumperAddress(device));
        // Set 1 goes before set 0 in the record.
        b.Put16(offset + 4, THardwareRules::SetAddress(THardwareRules::VariableSet(device, 1)));
        b.Put16(offset + 6, THardwareRules::SetAddress(THardwareRules::VariableSet(device, 0)));
        b.Put16(offset + 8, 0xFFFF);
        b.Put16(offset + 10, 0xFFFF);
        return 12;
    }
    return 0;
}
