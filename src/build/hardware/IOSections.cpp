/*
 * Writes the digital, analog and turn-off sections of the hardware table into the table buffer
 * shared through the rules object. A section walks the I/O groups of all profiled devices, drops
 * those whose class, direction or enable setting does not fit, and appends a record at offset +
 * written for what remains, so records follow each other without gaps. The build configuration
 * picks one of two record layouts; when neither test holds, no record is written. Each record
 * writer returns its length, which the section adds up before EndSection closes it, so a wrong
 * length would shift every record behind it.
 */
#include "build/hardware/IOSections.h"

#include "build/driver/BuildConfig.h"
#include "build/hardware/HardwareRules.h"
#include "build/hardware/JumperTables.h"
#include "build/hardware/TableBuffer.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/iec/Literals.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// These numbers belong to three different scales: DigitalClass and LedClass are compared with a
// group's IOClass, the two subclasses with a profile's DeviceSubClass, and AnalogClass and
// TemperatureClass with a profile's DeviceClass.
constexpr uint8_t DigitalClass = 1;
constexpr uint8_t LedClass = 7;
constexpr uint8_t MultiplexSubclass = 8;
constexpr uint8_t LedSubclass = 18;
constexpr uint8_t AnalogClass = 4;
constexpr uint8_t TemperatureClass = 5;

bool OneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Inputs of 8, 16 and 32 points get 0, 1 and 2, outputs the same code plus 3, so a 16-point output
// gives 1 + 3 = 4. The codes stay within 0 to 5, which lets DigitalRecord1 add 6 for hot swap
// without a clash.
int DigitalSizeCode(int points, bool output)
{
    const int code = points == 8 ? 0 : points == 16 ? 1 : points == 32 ? 2 : -1;
    if (code < 0)
        return 0;
    return output ? code + 3 : code;
}

} // namespace

// Only multiplexed modules can be skipped. Build configuration 1 has no record for them at all;
// configuration 2 drops the direction whose quantity setting is 0. An unset quantity counts as 32,
// so the module is then kept.
bool TIOSections::SkipsDigital(const TDevice &device, TKind kind) const
{
    if (device.Profile->DeviceSubClass != MultiplexSubclass)
        return false;
    const int config = BuildConfigNumber(FRules.Controller());
    if (config == 1)
        return true;
    const QString key =
        kind == TKind::Input ? QStringLiteral("multiplexButtonsQty") : QStringLiteral("multiplexLedsQty");
    return config == 2 && THardwareRules::Integer(device, key, device.GetProperty(key, QStringLiteral("32"))) == 0;
}

int TIOSections::DigitalInputs(int offset, const TTaskList &list)
{
    return Digital(offset, list, TKind::Input);
}

int TIOSections::DigitalOutputs(int offset, const TTaskList &list)
{
    return Digital(offset, list, TKind::Output);
}

// Shared by both directions. The filters run from device to group to enable setting, and a group
// that fails one adds nothing to `written`, so it leaves no hole in the section.
int TIOSections::Digital(int offset, const TTaskList &list, TKind kind)
{
    TController &c = FRules.Controller();
    const bool input = kind == TKind::Input;
    const bool config1 = BuildConfigIsText1(c);
    const bool config2 = BuildConfigIsText2(c);
    int written = 0;
    FRules.ForEachGroup([&](const TDevice &device, int g, const TIO &io) {
        const int deviceClass = device.Profile->DeviceClass;
        // Device class 12 is accepted for outputs only; the other three classes can serve both
        // directions.
        if (!(input ? OneOf(deviceClass, {1, 3, 11}) : OneOf(deviceClass, {1, 3, 11, 12})) ||
            SkipsDigital(device, kind))
            return;
        if (io.Direction != (input ? iodInput : iodOutput))
            return;
        if (input ? io.IOClass != DigitalClass : !OneOf(io.IOClass, {DigitalClass, LedClass}))
            return;
        // A digital group is enabled as a whole: the setting is read once with number 0 instead of
        // once per channel, as Analog does it.
        if (!FRules.ChannelEnabled(device, input ? QStringLiteral("in") : QStringLiteral("out"), 0, list))
            return;
        const IIOVariableSet *set = THardwareRules::VariableSet(device, g);
        if (config1)
            written += DigitalRecord1(offset + written, device, io, set, kind);
        else if (config2)
            written += DigitalRecord2(offset + written, device, io, set, kind);
    });
    return FRules.EndSection(offset, written);
}

// Writes the 10-byte record of build configuration 1. The first byte joins size, direction and hot
// swap: a 32-point output with hot swap gives 2 + 3 + 6 = 11. The point count comes from the
// profile, which is enough here because SkipsDigital has already dropped the multiplexed modules
// whose count is a device setting.
int TIOSections::DigitalRecord1(int at, const TDevice &device, const TIO &, const IIOVariableSet *set, TKind kind)
{
    const bool input = kind == TKind::Input;
    const TDeviceProfile &profile = *device.Profile;
    int code = DigitalSizeCode(profile.GetIOPointsQty(DigitalClass, input ? iodInput : iodOutput), !input);
    if (profile.GetProperty(QStringLiteral("hotswap"), QStringLiteral("0")) == QLatin1String("1"))
        code += 6;
    const bool keep =
        device.GetProperty(QStringLiteral("keepHotSwap"), QStringLiteral("false")) == QLatin1String("true");
    TTableBuffer &b = FRules.Buffer();
    b.Put8(at, uint32_t(code));
    // The keep flag is the top bit of this byte and is written for inputs only; an output has 0
    // here whatever its setting says.
    b.Put8(at + 1, input && keep ? 0x80 : 0);
    b.Put16(at + 2, FRules.JumperAddress(device));
    b.Put16(at + 4, THardwareRules::SetAddress(set));
    b.Put16(at + 6, FRules.BoardWord(device, QStringLiteral("boardAbsence")));
    b.Put16(at + 8, 0xFFFF);
    return 10;
}

// Writes the 16-byte record of build configuration 2. Unlike DigitalRecord1 it names the module by
// the profile's two type bytes and stores the size as a byte count.
int TIOSections::DigitalRecord2(int at, const TDevice &device, const TIO &io, const IIOVariableSet *set, TKind kind)
{
    const bool input = kind == TKind::Input;
    const TDeviceProfile &profile = *device.Profile;
    int points = 0;
    // The point count has three sources: the device's own quantity setting for a multiplexed
    // module, the LED points for the outputs of an LED module, and the digital points of that
    // direction for the rest.
    if (profile.DeviceSubClass == MultiplexSubclass) {
        const QString key = input ? QStringLiteral("multiplexButtonsQty") : QStringLiteral("multiplexLedsQty");
        points = THardwareRules::Integer(device, key, device.GetProperty(key, QStringLiteral("32")));
    } else if (!input && profile.DeviceSubClass == LedSubclass) {
        points = profile.GetIOPointsQty(LedClass, iodOutput);
    } else {
        points = profile.GetIOPointsQty(DigitalClass, input ? iodInput : iodOutput);
    }
    const bool keep =
        device.GetProperty(QStringLiteral("keepHotSwap"), QStringLiteral("false")) == QLatin1String("true");
    TTableBuffer &b = FRules.Buffer();
    b.Put8(at, profile.VarByte);
    b.Put8(at + 1, profile.TypeByte);
    // The position at + 2 is passed along because ModuleWord may defer the value and have this
    // very word patched later. Table file and buffer share their offsets, so the same number
    // serves both; if the field moves, both must change.
    b.Put16(at + 2,
            FRules.ModuleWord(device, input ? QStringLiteral("cs_digital_input") : QStringLiteral("cs_digital_output"),
                              FRules.FileName(), at + 2));
    b.Put16(at + 4, input ? THardwareRules::SetAddress(set) : OutputDataAddress(device, io, set));
    b.Put16(at + 6, FRules.BoardWord(device, QStringLiteral("boardAbsence")));
    b.Put16(at + 8, FRules.BoardWord(device, QStringLiteral("boardStatus")));
    b.Put16(at + 10, input ? (keep ? 0x8000 : 0) : 0xFFFF);
    // Rounds up to whole bytes: 12 points give (12 + 7) / 8 = 2, and 0 points give 0.
    b.Put16(at + 12, uint32_t((points + 7) / 8));
    b.Put16(at + 14, 0xFFFF);
    return 16;
}

// Finds where an output group's values lie. Unless the group's create_variables property is
// something other than "true", that is its own variable set; otherwise it is the global variable
// named by the device's outputVariable setting. An empty or unknown name is reported and gives
// 0xFFFF.
uint16_t TIOSections::OutputDataAddress(const TDevice &device, const TIO &io, const IIOVariableSet *set)
{
    if (THardwareRules::IsTrue(io.GetProperty(QStringLiteral("create_variables"), QStringLiteral("true"))))
        return THardwareRules::SetAddress(set);
    TController &c = FRules.Controller();
    const QString model = device.Profile->Model;
    const QString name = device.GetProperty(QStringLiteral("outputVariable"), QString());
    TIECReference *variable = name.isEmpty() ? nullptr : c.GlobalDB()->FindVariable(name);
    if (!variable) {
        FRules.Error(Format(_("Board %s must have an UINT variable associated to it."), {model}));
        return 0xFFFF;
    }
    // Both checks only report. The address is returned even when the range is too short or already
    // in use, so one build can show both errors.
    QString message;
    if (!c.GlobalDB()->CheckRangeOfVariables(variable, io.Quantity, message, edtUint))
        FRules.Error(Format(_("Board %s must have %d UINT variables associated to it."), {model, io.Quantity}));
    if (!c.Devices()->CheckCoincidentVariables(&device, &io))
        FRules.Error(Format(_("Variables associated to module %s are in use by another module"), {model}));
    return uint16_t(variable->IOAddress() & 0xFFFF);
}

int TIOSections::AnalogInputs(int offset, const TTaskList &list)
{
    return Analog(offset, list, TKind::Input);
}

int TIOSections::AnalogOutputs(int offset, const TTaskList &list)
{
    return Analog(offset, list, TKind::Output);
}

// Build configuration 1 writes a record for each enabled channel, configuration 2 one record for
// the whole group, enabled through the device setting. A section with records ends with three
// words 0xFFFF, where the digital sections end with one.
int TIOSections::Analog(int offset, const TTaskList &list, TKind kind)
{
    TController &c = FRules.Controller();
    const bool input = kind == TKind::Input;
    const bool config1 = BuildConfigIsText1(c);
    const bool config2 = BuildConfigIsText2(c);
    const QString group = input ? QStringLiteral("in") : QStringLiteral("out");
    int written = 0;
    FRules.ForEachGroup([&](const TDevice &device, int g, const TIO &io) {
        if (io.Direction != (input ? iodInput : iodOutput))
            return;
        // Inputs may come from I/O classes 2, 8 and 9, outputs from class 2 alone.
        if (input ? !OneOf(io.IOClass, {2, 8, 9}) : io.IOClass != 2)
            return;
        const IIOVariableSet *set = THardwareRules::VariableSet(device, g);
        if (config1) {
            for (int n = 1; n <= io.Quantity; ++n)
                if (FRules.ChannelEnabled(device, group, n, list))
                    written += AnalogChannel1(offset + written, device, set, n, kind);
        } else if (config2 && FRules.DeviceEnabled(device, list)) {
            written += AnalogGroup2(offset + written, device, io, set, kind);
        }
    });
    return FRules.EndSection(offset, written, 3);
}

// Reads the type code that selects the rows in JumperTables. The key is built from direction and
// data type, for example "analog_input_UINT_type". A profile without the key gives 0 for inputs
// and 4 for outputs; a value that is no number raises K7Exception.
int TIOSections::AnalogType(const TDevice &device, const QString &dataType, TKind kind) const
{
    const bool input = kind == TKind::Input;
    const QString key = (input ? QStringLiteral("analog_input_") : QStringLiteral("analog_output_")) + dataType +
                        QStringLiteral("_type");
    return THardwareRules::Integer(device, key,
                                   device.Profile->GetProperty(key, input ? QStringLiteral("0") : QStringLiteral("4")));
}

// Writes the 16-byte record of one channel: scale, type code, value address, then the jumper
// address and channel words. The data type of the channel's own variable decides the type code, so
// two channels of one module can use different table rows.
int TIOSections::AnalogChannel1(int at, const TDevice &device, const IIOVariableSet *set, int n, TKind kind)
{
    const bool input = kind == TKind::Input;
    const QString range = device.GetProperty(input ? QStringLiteral("in") : QStringLiteral("out"), n,
                                             QStringLiteral("4000"), QStringLiteral("range"));
    const int type = AnalogType(device, THardwareRules::ChannelType(set, n), kind);
    const int g = device.GroupJumper;
    const int s = device.SelJumper;
    TTableBuffer &b = FRules.Buffer();
    // The scale is the configured range over 4000: the default range of 4000 gives 1.0, a range of
    // 2000 gives 0.5.
    b.PutFloat(at, float(StrToRealDef(range, 100) / 4000));
    b.Put16(at + 4, uint32_t(type));
    b.Put16(at + 6, THardwareRules::ChannelAddress(set, n));
    if (input) {
        b.Put16(at + 8,
                FRules.TableWord(device, JumperTables::AnalogInputAddress(type, g, s), _("analog input address")));
        // Channels count from 1 but the table columns from 0, hence n - 1. A lookup without a
        // value becomes 0xFFFF with an error, so the record keeps its length.
        b.Put16(at + 10,
                FRules.TableWord(device, JumperTables::AnalogInputChannel(type, n - 1), _("analog input channel")));
    } else {
        b.Put16(at + 8,
                FRules.TableWord(device, JumperTables::AnalogOutputAddress(type, g, s), _("analog output address")));
        b.Put16(at + 10,
                FRules.TableWord(device, JumperTables::AnalogOutputChannel(type, n - 1), _("analog output channel")));
    }
    b.Put16(at + 12, 0xFFFF);
    b.Put16(at + 14, 0xFFFF);
    return 16;
}

// Writes a 14-byte head followed by 6 bytes per channel, so a group of 4 channels takes 14 + 6 * 4
// = 38 bytes. All channels of the group are written, whether or not they have a variable.
int TIOSections::AnalogGroup2(int at, const TDevice &device, const TIO &io, const IIOVariableSet *set, TKind kind)
{
    const bool input = kind == TKind::Input;
    const TDeviceProfile &profile = *device.Profile;
    bool ok = false;
    const int slotIndex = io.GetProperty(QStringLiteral("slot_index"), QStringLiteral("0")).toInt(&ok);
    // A slot_index of 1 or more in the profile's group overrides the device's slot. A missing,
    // unreadable, zero or negative one falls back to PhysicalSlot.
    const int slot = ok && slotIndex >= 1 ? slotIndex : device.PhysicalSlot;
    const QString prefix = input ? QStringLiteral("in") : QStringLiteral("out");
    const QString defaultRange =
        profile.GetProperty(prefix + QStringLiteral("_default_max_scale"), QStringLiteral("4000"));
    const int maxScale = profile.GetPropertyInteger(prefix + QStringLiteral("_max_scale"), 4095);
    TTableBuffer &b = FRules.Buffer();
    b.Put8(at, profile.VarByte);
    b.Put8(at + 1, profile.TypeByte);
    b.Put16(at + 2, THardwareRules::ChipSelect(device, slot));
    b.Put16(at + 4, THardwareRules::SetAddress(set));
    b.Put16(at + 6, FRules.BoardWord(device, QStringLiteral("boardAbsence")));
    b.Put16(at + 8, FRules.BoardWord(device, QStringLiteral("boardStatus")));
    // Temperature modules keep their hot-swap settings under "inanalog"; the range settings below
    // still use the plain direction prefix.
    const QString keepGroup =
        profile.DeviceClass == TemperatureClass ? QStringLiteral("inanalog") : QStringLiteral("in");
    b.Put16(at + 10, input ? HotSwapKeepMask(FRules, device, keepGroup, io.Quantity) : 0xFFFF);
    b.Put16(at + 12, uint32_t(io.Quantity));
    for (int n = 1; n <= io.Quantity; ++n) {
        // Channel 3 starts at at + 14 + 6 * 2 = at + 26, with the filter word first and the 4-byte
        // scale behind it.
        const int channel = at + 14 + 6 * (n - 1);
        const QString range = device.GetProperty(prefix, n, defaultRange, QStringLiteral("range"));
        b.Put16(channel, FilterWord(device, set, n, kind));
        b.PutFloat(channel + 2, float(StrToRealDef(range, 100) / maxScale));
    }
    return 14 + 6 * io.Quantity;
}

// Gives 0xFFFF unless the input channel has a variable, the profile's special_build is
// "fir_low_pass" and a claim names that variable. Claims are lines of the form name=number; names
// match without regard to case and the first match wins. A matching line whose value is no number
// raises K7Exception.
uint16_t TIOSections::FilterWord(const TDevice &device, const IIOVariableSet *set, int n, TKind kind) const
{
    // This test must stay ahead of IECName, as the set may be null or hold fewer variables than
    // the group has channels.
    if (kind == TKind::Output || !set || n > set->Count())
        return 0xFFFF;
    if (device.Profile->GetProperty(QStringLiteral("special_build"), QString()) != QLatin1String("fir_low_pass"))
        return 0xFFFF;
    const QString name = set->IECName(n - 1).toUpper();
    for (const QString &line : FRules.Result().Claims().FirLowPass) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && line.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return uint16_t(THardwareRules::Integer(device, name, line.mid(equals + 1)));
    }
    return 0xFFFF;
}

// Exists in build configuration 1 only and takes no task list, since it covers the channels
// enabled in any task. A group gives up to two records, UINT before INT, each with type code,
// address, channel count and one word per channel: 3 channels take 6 + 2 * 3 = 12 bytes.
int TIOSections::TurnOff(int offset)
{
    if (!BuildConfigIsText1(FRules.Controller()))
        return 0;
    TTableBuffer &b = FRules.Buffer();
    int written = 0;
    FRules.ForEachGroup([&](const TDevice &device, int g, const TIO &io) {
        if (device.Profile->DeviceClass != AnalogClass || io.Direction != iodOutput || io.IOClass != 2)
            return;
        const IIOVariableSet *set = THardwareRules::VariableSet(device, g);
        for (const char *dataType : {"UINT", "INT"}) {
            const std::vector<int> channels = EnabledOutputs(device, set, dataType, io.Quantity);
            if (channels.empty())
                continue;
            const int type = AnalogType(device, dataType, TKind::Output);
            const int at = offset + written;
            b.Put16(at, uint32_t(type));
            b.Put16(at + 2, FRules.TableWord(
                                device, JumperTables::AnalogOutputAddress(type, device.GroupJumper, device.SelJumper),
                                _("analog output address")));
            b.Put16(at + 4, uint32_t(channels.size()));
            for (size_t k = 0; k < channels.size(); ++k)
                b.Put16(at + 6 + 2 * int(k),
                        FRules.TableWord(device, JumperTables::AnalogOutputChannel(type, channels[k] - 1),
                                         _("analog output channel")));
            written += 6 + 2 * int(channels.size());
        }
    });
    return FRules.EndSection(offset, written);
}

// Returns channel numbers counted from 1, in rising order. The task loop stops at the first task
// that enables the channel, so a channel served by several tasks is listed once. A channel without
// a variable of its own counts as "UINT".
std::vector<int> TIOSections::EnabledOutputs(const TDevice &device, const IIOVariableSet *set, const QString &dataType,
                                             int count) const
{
    const TTasks &tasks = *FRules.Controller().Tasks();
    std::vector<int> channels;
    for (int n = 1; n <= count; ++n) {
        bool enabled = false;
        for (int t = 0; t < tasks.Count() && !enabled; ++t) {
            const TTask &task = *tasks.GetItem(t);
            enabled = FRules.ChannelEnabled(device, QStringLiteral("out"), n, TTaskList{task.Name(), task.TaskType});
        }
        if (enabled && THardwareRules::ChannelType(set, n) == dataType)
            channels.push_back(n);
    }
    return channels;
}

// Uses the same selection as TurnOff, so the count agrees with the channel count in its record.
int TIOSections::GetEnabledOutputsQty(const TDevice &device, const IIOVariableSet *set, const QString &dataType,
                                      int count) const
{
    return int(EnabledOutputs(device, set, dataType, count).size());
}

// An unset setting counts as "keep". With 4 channels of which only channel 2 is set otherwise, the
// mask is 1 + 4 + 8 = 0x000D. Above 16 channels the error is logged and the mask still covers the
// first 16, which keeps the shift within the word.
uint16_t HotSwapKeepMask(const THardwareRules &rules, const TDevice &device, const QString &group, int quantity)
{
    if (quantity > 16)
        rules.Error(Format(_("Module %s has more than 16 channels: its hot-swap settings do not fit."),
                           {THardwareRules::ModuleName(device)}));
    uint16_t mask = 0;
    for (int n = 1; n <= std::min(quantity, 16); ++n)
        if (device.GetProperty(group, n, QStringLiteral("keep"), QStringLiteral("hotswapValue")) ==
            QLatin1String("keep"))
            mask = uint16_t(mask | (1u << (n - 1)));
    return mask;
}
