// The hardware document: a controller's devices as stored in the project.

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "hardware/devices/SavedIOArea.h"
#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <array>
#include <utility>

using namespace XmlValues;

// One `device` element: its values and the texts of the variable set ids
// of its first `variables`.
struct TDeviceRecord {
    TXmlRecord Fields;
    // Kept as text: ReadProfile turns the ids into numbers only when the catalog lacks the profile
    // code. Under a known profile they are not used.
    QStringList VariableIds;
};

namespace {

// ReadDevice and ReadProfile look their values up by these names in the record, so a new stored
// value needs its name here as well as in WriteDevice.
constexpr QLatin1StringView DeviceFields[] = {
    QLatin1StringView("id"),           QLatin1StringView("parent_id"),    QLatin1StringView("physical_slot"),
    QLatin1StringView("profile_code"), QLatin1StringView("group_jumper"), QLatin1StringView("sel_jumper"),
    QLatin1StringView("virtual_slot"), QLatin1StringView("metadata")};

QString HardwareCorrupted(const QString &controllerName)
{
    return Format(_("%s hardware data corrupted."), {controllerName});
}

// The parser hands line ends back as LF alone.
QStringList MetadataLines(const QString &text)
{
    // Splitting "a\nb\n" gives a, b and an empty last piece. That one piece is dropped, so a
    // closing line end adds no line and empty text gives an empty list.
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteDevice(TXmlWriter &writer, const TDevice &d)
{
    writer.Start(u"device");
    writer.Integer(u"id", d.Id);
    // 0 stands for no parent; ReadDevice looks a parent up only for ids above 0.
    writer.Integer(u"parent_id", d.Parent ? d.Parent->Id : 0);
    writer.Integer(u"physical_slot", d.PhysicalSlot);
    // An unknown code is written back, so saving a project does not lose a device that this
    // catalog cannot resolve.
    writer.Integer(u"profile_code", d.Profile ? d.Profile->Code : d.UnknownProfileCode);
    // A plain empty slot ends after the four values above; jumpers, metadata and variables are
    // written only for a device with a known or remembered profile.
    if (d.Profile || d.UnknownProfileCode) {
        writer.Integer(u"group_jumper", d.GroupJumper);
        writer.Integer(u"sel_jumper", d.SelJumper);
        writer.Integer(u"virtual_slot", d.VirtualSlot);
        writer.Text(u"metadata", JoinLines(d.Metadata));
        writer.Start(u"variables");
        // A device without a profile repeats the ids read from the project. With a profile the ids
        // come from the live sets, and a null set is written as 0.
        if (d.Profile)
            for (const IIOVariableSet *set : d.Variables)
                writer.Integer(u"variables_id", set ? set->Id() : 0);
        else
            for (int id : d.UnknownVariableIds)
                writer.Integer(u"variables_id", id);
        writer.End();
    }
    writer.End();
}

// The devices of a `devices` document, up to its first child of another
// name; `devicesRoot` false when the root is another. False when the text
// is no whole document, with the parser's reason and position.
bool ReadDeviceRecords(const QByteArray &xml, std::vector<TDeviceRecord> &records, bool &devicesRoot, QString &error,
                       int &line, int &column)
{
    TXmlStreamParser parser(xml);
    devicesRoot = parser.ReadRoot() && parser.IsNamed(QLatin1StringView("devices"));
    while (devicesRoot && parser.NextChild(1) && parser.IsNamed(QLatin1StringView("device"))) {
        TDeviceRecord &record = records.emplace_back();
        ReadFieldsAndList(parser, record.Fields, DeviceFields, QLatin1StringView("variables"), [&] {
            if (parser.IsNamed(QLatin1StringView("variables_id")))
                record.VariableIds << parser.Text();
        });
    }
    // Finish is reached for a foreign root too, so broken text is reported as an error before the
    // caller looks at devicesRoot.
    return parser.Finish(&error, &line, &column);
}

} // namespace

int TDevices::MapOldProfileCode(int code, int buildVersion)
{
    static constexpr std::array<std::pair<int, int>, 6> Map{
        {{802, 108}, {803, 109}, {804, 706}, {805, 410}, {806, 411}, {807, 412}}};
    // The old numbers are translated only for builds below 300: 804 from build 250 becomes 706,
    // while 804 from build 300 stays 804.
    if (buildVersion >= 300)
        return code;
    for (const auto &[stored, current] : Map)
        if (stored == code)
            return current;
    return code;
}

bool TDevices::GetAsXmlStream(QByteArray &text, bool saveEverything)
{
    ChangeList.clear();
    // Taken before SetModified(false), which would otherwise erase the reason to write. The change
    // list is emptied and the flag reset even when nothing is written; text is then left as it
    // was.
    const bool store = FModified || saveEverything;
    SetModified(false);
    if (!store)
        return false;
    TXmlWriter writer(false);
    writer.Start(u"devices");
    for (const auto &d : FItems)
        WriteDevice(writer, *d);
    text = writer.Finish();
    return true;
}

void TDevices::SetFromXmlStream(const QByteArray &xml, const THardwareReadContext &context)
{
    // Whatever happens, the composition is unchanged for the project and
    // the saved I/O variables go: the devices hold what they needed of them.
    struct TFinally {
        TDevices &Devices;
        const THardwareReadContext &Context;
        // As a destructor this runs on the normal end, on the early return for a foreign root and
        // when an exception leaves the function.
        ~TFinally()
        {
            Devices.SetModified(false);
            if (!Context.SavedArea)
                return;
            // Devices with an unknown profile have no live sets built from the saved ones, only
            // ids that WriteDevice will store again. Those ids are handed over as the ones to
            // keep.
            std::vector<int> keep;
            for (const auto &d : Devices.FItems)
                keep.insert(keep.end(), d->UnknownVariableIds.begin(), d->UnknownVariableIds.end());
            Context.SavedArea->DestroyVariables(keep);
        }
    } finally{*this, context};

    std::vector<TDeviceRecord> records;
    bool devicesRoot = false;
    QString error;
    int line = 0;
    int column = 0;
    // The whole text is parsed into records before the first device is added, so malformed XML
    // leaves the composition without new devices. A bad number shows up only later, in ReadDevice,
    // after earlier records have become devices.
    if (!ReadDeviceRecords(xml, records, devicesRoot, error, line, column))
        throw K7Exception(HardwareCorrupted(context.ControllerName) + QStringLiteral("\r\n") +
                          Format(QStringLiteral("%s (%d:%d)"), {error, line, column}));
    if (!devicesRoot) {
        ReportDamagedEntry(HardwareCorrupted(context.ControllerName));
        return;
    }
    for (const TDeviceRecord &record : records)
        ReadDevice(record, context);
    // Runs after the loop because ReadDevice can find only parents that are already in the list; a
    // child stored before its parent has no Parent until then.
    ArrangeDevicesParents();
}

// The order matters: jumpers, slots, metadata, profile and parent are set before the variables are
// created, the saved attributes need those variables, and the Modbus addresses come last.
void TDevices::ReadDevice(const TDeviceRecord &record, const THardwareReadContext &context)
{
    const TBadValue where = InContext(HardwareCorrupted(context.ControllerName));
    const TXmlRecord &fields = record.Fields;
    TDevice *d = Add();
    const auto readByte = [&](const char *name, uint8_t &field) {
        int value = 0;
        // Only the low byte is stored: 258 becomes 2 and -1 becomes 255. When no value is read,
        // the field keeps what the new device started with.
        if (ReadInteger(fields, QLatin1StringView(name), value, where))
            field = uint8_t(value & 0xFF);
    };
    readByte("group_jumper", d->GroupJumper);
    readByte("sel_jumper", d->SelJumper);
    readByte("virtual_slot", d->VirtualSlot);
    readByte("physical_slot", d->PhysicalSlot);
    ReadInteger(fields, QLatin1StringView("id"), d->Id, where);
    ReadInteger(fields, QLatin1StringView("parent_id"), d->ParentId, where);
    QString metadata;
    if (ChildText(fields, QLatin1StringView("metadata"), metadata))
        d->Metadata = MetadataLines(metadata);
    ReadProfile(d, record, context);
    d->Parent = d->ParentId > 0 ? Find(d->ParentId) : nullptr;
    CreateDeviceVariables(d, true);
    if (context.SavedArea)
        SearchProjectVariableNames(d, *context.SavedArea);
    AdjustModbusAddress(d);
}

void TDevices::ReadProfile(TDevice *d, const TDeviceRecord &record, const THardwareReadContext &context)
{
    const QString where = HardwareCorrupted(context.ControllerName);
    int code = 0;
    if (!ReadInteger(record.Fields, QLatin1StringView("profile_code"), code, InContext(where)))
        return;
    // Mapping comes before the lookup, so an unresolved code is remembered in its current form:
    // 802 from build 250 is kept, and later written, as 108.
    code = MapOldProfileCode(code, context.BuildVersion);
    // Without a catalog every code other than 0 takes the unknown path below.
    d->Profile = context.Profiles ? context.Profiles->FindProfile(code) : nullptr;
    if (d->Profile) {
        d->SlotsQty = d->Profile->GetPropertyInteger(QStringLiteral("fixed_slots"), 1);
        if (FHost)
            FHost->DevicePortsAdded(d);
        return;
    }
    // Code 0 is what WriteDevice stores for an empty slot, so it gives no message.
    if (code == 0)
        return;
    // Kept as an empty slot that remembers what the project said of it.
    d->UnknownProfileCode = code;
    // An id that is not a number throws here, with the device already in the list.
    for (const QString &id : record.VariableIds)
        d->UnknownVariableIds.push_back(ToInteger(id, where));
    ShowMessageLine(Format(_("%s: device %d has the profile code %d, which the hardware catalog does not know. "
                             "It is kept as an empty slot with its settings."),
                           {context.ControllerName, d->Id, code}));
}

namespace {

// The variable takes the saved attributes; its type only when the set
// allows it, and not as its default type.
void TakeSaved(IIOVariableSet *set, int i, const TSavedIOVariable &saved, bool withIECName, bool withType)
{
    if (withIECName)
        set->SetIECName(i, saved.IECName);
    set->SetName(i, saved.Name);
    set->SetDescription(i, saved.Description);
    // An empty saved value leaves the initial value the new variable already has.
    if (!saved.InitialValue.isEmpty())
        set->SetInitialValue(i, saved.InitialValue);
    // indexOf gives -1 for a type the set does not allow and 0 for its default. With the types INT
    // and WORD, a saved WORD (1) is set, while INT (0) and REAL (-1) change nothing.
    if (withType && set->DataTypes().indexOf(saved.DataType) > 0)
        set->SetDataType(i, saved.DataType);
}

// Matches each variable on its own by IEC name. The names are equal by then, so they are not set
// again; a variable without a match keeps its fresh attributes.
void TakeSavedByIECName(IIOVariableSet *set, const ISavedIOArea &area, bool withType)
{
    for (int i = 0; i < set->Count(); ++i) {
        TSavedIOVariable saved;
        if (area.FindVariable(set->IECName(i), saved))
            TakeSaved(set, i, saved, false, withType);
    }
}

} // namespace

void TDevices::SearchProjectVariableNames(TDevice *device, const ISavedIOArea &area)
{
    // Sets are looked up below by prefix, slot and rack. Two neighbours with one prefix in the
    // same slot and rack would get the same saved group, so one such pair switches the whole
    // device to matching by IEC name, without types.
    bool repeatedPrefix = false;
    QString previous;
    for (const IIOVariableSet *set : device->Variables) {
        if (set->Prefix() == previous)
            repeatedPrefix = true;
        previous = set->Prefix();
    }
    for (IIOVariableSet *set : device->Variables) {
        if (repeatedPrefix) {
            TakeSavedByIECName(set, area, false);
            continue;
        }
        const ISavedIOSet *saved = area.FindGlobalVariables(set->Prefix(), set->Slot(), set->Rack());
        if (!saved) {
            // With no saved group for this prefix and place, single variables may still be found
            // by name, and here their types are taken too.
            TakeSavedByIECName(set, area, true);
            continue;
        }
        // Variables are paired by position and take over the saved IEC names. The shorter set ends
        // the loop: 8 saved against 16 new fills the first 8.
        for (int i = 0; i < saved->Count() && i < set->Count(); ++i)
            TakeSaved(set, i, saved->Item(i), true, true);
    }
}
