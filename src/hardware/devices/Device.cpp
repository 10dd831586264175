/*
 * Answers questions about a placed device and looks after its I/O variables. Settings come from
 * the device's own metadata lines, while slot and rack names are worked out from its parent, its
 * physical slot and its place in the collection. The variable sets belong to the host's I/O area,
 * reached through the collection; the device holds pointers to them. Names and descriptions can be
 * saved and put back by IEC name, or copied from another device by position.
 */
#include "hardware/devices/Device.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

TDevice::~TDevice()
{
    // Reaches the I/O area through the collection, so the collection and its host must still be
    // usable here.
    FreeVariables();
}

IDeviceHost *TDevice::Host() const
{
    return FCollection ? FCollection->Host() : nullptr;
}

void TDevice::SetModified(bool value)
{
    FModified = value;
    if (FCollection)
        FCollection->SetModified(true);
}

int TDevice::DeviceClass() const
{
    return Profile ? Profile->DeviceClass : 0;
}

QString TDevice::GetProperty(const QString &key, const QString &defaultValue) const
{
    return MetadataValue(Metadata, key, defaultValue);
}

QString TDevice::GetProperty(const QString &group, int number, const QString &defaultValue,
                             const QString &setting) const
{
    // Group "COM", number 1 and setting "Parity" look up "COM1.Parity".
    return GetProperty(group + QString::number(number) + QLatin1Char('.') + setting, defaultValue);
}

int TDevice::GetPropertyInteger(const QString &key, int defaultValue) const
{
    return MetadataInteger(Metadata, key, defaultValue);
}

int TDevice::GetParentChassisNumber() const
{
    // A device in a chassis takes the chassis' number, 1 when it has none. Outside a chassis the
    // result is 1 for a combo and 0 otherwise.
    if (Parent && Parent->DeviceClass() == DC_CHASSIS)
        return Parent->GetPropertyInteger(QStringLiteral("CHASSIS_NR"), 1);
    return DeviceClass() == DC_COMBO ? 1 : 0;
}

QChar TDevice::GetParentChassisLetter() const
{
    // 64 is the code before 'A': chassis 1 gives "A", chassis 2 "B", and 0 gives "@".
    return QChar(64 + GetParentChassisNumber());
}

QString TDevice::GetSlotDescription() const
{
    return QString(GetParentChassisLetter()) + QString::number(PhysicalSlot + 1);
}

QString TDevice::GetRackName() const
{
    if (DeviceClass() == DC_HMI)
        return QString();
    if (DeviceClass() == DC_COMBO)
        return QStringLiteral("1");
    // The rack is found by counting the chassis that precede the anchor in the collection, not
    // from CHASSIS_NR: the second chassis and its slots get "2". Collection order therefore
    // matters.
    const TDevice *anchor = Parent ? Parent : this;
    int racks = 0;
    for (int i = 0; i < FCollection->Count() && FCollection->GetItem(i) != anchor; ++i)
        if (FCollection->GetItem(i)->DeviceClass() == DC_CHASSIS)
            ++racks;
    return QString::number(1 + racks);
}

QString TDevice::GetSlotString() const
{
    return Format(_("Slot %s.%d"), {GetRackName(), PhysicalSlot + 1});
}

QString TDevice::GetSlotPosition() const
{
    if (FCollection->BuildConfig1())
        return QString::number(PhysicalSlot);
    return QString::number(GetParentChassisNumber()) + QLatin1Char('.') + QString::number(PhysicalSlot + 1);
}

QString TDevice::GetSlotPosition(const TIO &group) const
{
    if (FCollection->BuildConfig1())
        return QString::number(PhysicalSlot);
    // A positive slot_index replaces the physical slot, both counted from zero: 4 in chassis 1
    // gives "1.5". Missing, zero or non-numeric values fall back to PhysicalSlot.
    bool ok = false;
    const int slotIndex = group.GetProperty(QStringLiteral("slot_index"), QStringLiteral("0")).toInt(&ok);
    const int slot = ok && slotIndex > 0 ? slotIndex + 1 : PhysicalSlot + 1;
    return QString::number(GetParentChassisNumber()) + QLatin1Char('.') + QString::number(slot);
}

QString TDevice::ToString() const
{
    if (!Profile)
        return _("Empty Slot");
    if (Profile->DeviceClass == DC_CHASSIS)
        return Format(QStringLiteral("Rack %s [%s]"), {GetRackName(), Profile->Model});
    // The model is padded or cut to 12 characters, so the names line up.
    return Format(QStringLiteral("%-12.12s %s"), {Profile->Model, Profile->Name});
}

IIOVariableSet *TDevice::FindVariable(const QString &name, int *index) const
{
    if (name.isEmpty())
        return nullptr;
    const bool byIEC = name.startsWith(QLatin1Char('%'));
    for (IIOVariableSet *set : Variables) {
        for (int i = 0; i < set->Count(); ++i) {
            const QString candidate = byIEC ? set->IECName(i) : set->Name(i);
            if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
                // Written only on a hit; after a miss the caller's index is unchanged.
                if (index)
                    *index = i;
                return set;
            }
        }
    }
    return nullptr;
}

std::vector<TVariableProperties> TDevice::GetVariableProperties() const
{
    std::vector<TVariableProperties> list;
    for (const IIOVariableSet *set : Variables)
        for (int i = 0; i < set->Count(); ++i)
            list.push_back({set->IECName(i), set->Name(i), set->Description(i)});
    return list;
}

void TDevice::SetVariableProperties(const std::vector<TVariableProperties> &list)
{
    for (const TVariableProperties &p : list) {
        int index = 0;
        // Entries whose IEC name the device no longer has are passed over.
        if (IIOVariableSet *set = FindVariable(p.iecName, &index)) {
            set->SetName(index, p.name);
            set->SetDescription(index, p.description);
        }
    }
}

void TDevice::CloneVariables(const TDevice &source)
{
    IDeviceHost *host = FCollection ? FCollection->Host() : nullptr;
    // Only positions present on both sides are copied; surplus sets and variables keep what they
    // have.
    const size_t sets = std::min(Variables.size(), source.Variables.size());
    for (size_t s = 0; s < sets; ++s) {
        IIOVariableSet *own = Variables[s];
        const IIOVariableSet *from = source.Variables[s];
        own->SetModified();
        for (int i = 0; i < std::min(own->Count(), from->Count()); ++i) {
            own->SetDescription(i, from->Description(i));
            own->SetInitialValue(i, from->InitialValue(i));
            own->SetName(i, from->Name(i));
            if (host && from->IECName(i) != own->IECName(i))
                host->ReplaceVariable(from->IECName(i), own->IECName(i));
        }
    }
}

void TDevice::FreeVariables()
{
    IIOVariableArea *area = FCollection && FCollection->Host() ? FCollection->Host()->IOArea() : nullptr;
    if (area)
        for (IIOVariableSet *set : Variables)
            area->DeleteGlobalVariables(set);
    // The pointers go even without an area to delete from, which makes a second call harmless.
    Variables.clear();
}

void TDevice::ChangeSlotVariablesTo(int physicalSlot)
{
    // The new slot is stored before the variables are created again, and ChangeList starts empty
    // so that ChangeVariables finds no leftovers of an earlier change. Needs a collection.
    PhysicalSlot = uint8_t(physicalSlot);
    VirtualSlot = PhysicalSlot;
    GroupJumper = 0;
    SelJumper = PhysicalSlot;
    FCollection->ChangeList.clear();
    FCollection->CreateDeviceVariables(this, false);
    FCollection->ChangeVariables({this});
}
