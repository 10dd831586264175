// The hardware document: a controller's devices as stored in the project.

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "hardware/devices/SavedIOArea.h"
#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDomDocument>
#include <QDomElement>
#include <array>
#include <utility>

using namespace XmlValues;

namespace {

QString Corrupted(const QString &controllerName)
{
    return Format(_("%s hardware data corrupted."), {controllerName});
}

void AppendInteger(QDomElement &parent, const char *name, int value)
{
    AppendIntegerElement(parent, QLatin1String(name), value);
}

// The parser hands line ends back as LF alone.
QStringList MetadataLines(const QString &text)
{
    QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteDevice(QDomElement &root, const TDevice &d)
{
    QDomElement e = root.ownerDocument().createElement(QStringLiteral("device"));
    root.appendChild(e);
    AppendInteger(e, "id", d.Id);
    AppendInteger(e, "parent_id", d.Parent ? d.Parent->Id : 0);
    AppendInteger(e, "physical_slot", d.PhysicalSlot);
    AppendInteger(e, "profile_code", d.Profile ? d.Profile->Code : d.UnknownProfileCode);
    if (!d.Profile && !d.UnknownProfileCode)
        return;
    AppendInteger(e, "group_jumper", d.GroupJumper);
    AppendInteger(e, "sel_jumper", d.SelJumper);
    AppendInteger(e, "virtual_slot", d.VirtualSlot);
    AppendTextElement(e, QStringLiteral("metadata"), JoinLines(d.Metadata));
    QDomElement variables = e.ownerDocument().createElement(QStringLiteral("variables"));
    e.appendChild(variables);
    if (d.Profile)
        for (const IIOVariableSet *set : d.Variables)
            AppendInteger(variables, "variables_id", set ? set->Id() : 0);
    else
        for (int id : d.UnknownVariableIds)
            AppendInteger(variables, "variables_id", id);
}

} // namespace

int TDevices::MapOldProfileCode(int code, int buildVersion)
{
    static constexpr std::array<std::pair<int, int>, 6> Map{
        {{802, 108}, {803, 109}, {804, 706}, {805, 410}, {806, 411}, {807, 412}}};
    if (buildVersion >= 300)
        return code;
    for (const auto &[stored, current] : Map)
        if (stored == code)
            return current;
    return code;
}

bool TDevices::GetAsXmlStream(QDomDocument &document, bool saveEverything)
{
    ChangeList.clear();
    document = QDomDocument();
    QDomElement root = document.createElement(QStringLiteral("devices"));
    document.appendChild(root);
    for (const auto &d : FItems)
        WriteDevice(root, *d);
    const bool store = FModified || saveEverything;
    SetModified(false);
    return store;
}

void TDevices::SetFromXmlStream(const QByteArray &xml, const THardwareReadContext &context)
{
    // Whatever happens, the composition is unchanged for the project and
    // the saved I/O variables go: the devices hold what they needed of them.
    struct TFinally {
        TDevices &Devices;
        const THardwareReadContext &Context;
        ~TFinally()
        {
            Devices.SetModified(false);
            if (!Context.SavedArea)
                return;
            std::vector<int> keep;
            for (const auto &d : Devices.FItems)
                keep.insert(keep.end(), d->UnknownVariableIds.begin(), d->UnknownVariableIds.end());
            Context.SavedArea->DestroyVariables(keep);
        }
    } finally{*this, context};

    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!ParseXml(xml, document, &error, &line, &column))
        throw K7Exception(Corrupted(context.ControllerName) + QStringLiteral("\r\n") +
                          Format(QStringLiteral("%s (%d:%d)"), {error, line, column}));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("devices")) {
        ReportDamagedEntry(Corrupted(context.ControllerName));
        return;
    }
    for (QDomElement e = root.firstChildElement(); !e.isNull() && e.tagName() == QLatin1String("device");
         e = e.nextSiblingElement())
        ReadDevice(e, context);
    ArrangeDevicesParents();
}

void TDevices::ReadDevice(const QDomElement &element, const THardwareReadContext &context)
{
    const QString where = Corrupted(context.ControllerName);
    TDevice *d = Add();
    const auto readByte = [&](const char *name, uint8_t &field) {
        int value = 0;
        if (ReadInteger(element, QLatin1String(name), value, where))
            field = uint8_t(value & 0xFF);
    };
    readByte("group_jumper", d->GroupJumper);
    readByte("sel_jumper", d->SelJumper);
    readByte("virtual_slot", d->VirtualSlot);
    readByte("physical_slot", d->PhysicalSlot);
    ReadInteger(element, QStringLiteral("id"), d->Id, where);
    ReadInteger(element, QStringLiteral("parent_id"), d->ParentId, where);
    QString metadata;
    if (ReadText(element, QStringLiteral("metadata"), metadata))
        d->Metadata = MetadataLines(metadata);
    ReadProfile(d, element, context);
    d->Parent = d->ParentId > 0 ? Find(d->ParentId) : nullptr;
    CreateDeviceVariables(d, true);
    if (context.SavedArea)
        SearchProjectVariableNames(d, *context.SavedArea);
    AdjustModbusAddress(d);
}

void TDevices::ReadProfile(TDevice *d, const QDomElement &element, const THardwareReadContext &context)
{
    const QString where = Corrupted(context.ControllerName);
    int code = 0;
    if (!ReadInteger(element, QStringLiteral("profile_code"), code, where))
        return;
    code = MapOldProfileCode(code, context.BuildVersion);
    d->Profile = context.Profiles ? context.Profiles->FindProfile(code) : nullptr;
    if (d->Profile) {
        d->SlotsQty = d->Profile->GetPropertyInteger(QStringLiteral("fixed_slots"), 1);
        if (FHost)
            FHost->DevicePortsAdded(d);
        return;
    }
    if (code == 0)
        return;
    // Kept as an empty slot that remembers what the project said of it.
    d->UnknownProfileCode = code;
    const QDomElement variables = element.firstChildElement(QStringLiteral("variables"));
    for (QDomElement v = variables.firstChildElement(QStringLiteral("variables_id")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("variables_id")))
        d->UnknownVariableIds.push_back(ToInteger(v.text(), where));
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
    if (!saved.InitialValue.isEmpty())
        set->SetInitialValue(i, saved.InitialValue);
    if (withType && set->DataTypes().indexOf(saved.DataType) > 0)
        set->SetDataType(i, saved.DataType);
}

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
            TakeSavedByIECName(set, area, true);
            continue;
        }
        for (int i = 0; i < saved->Count() && i < set->Count(); ++i)
            TakeSaved(set, i, saved->Item(i), true, true);
    }
}
