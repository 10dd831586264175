/*
 * Owns the flat list of devices in a project, finds devices by id, slot, jumpers or variable set,
 * and passes variable renames on to the host. The chassis tree exists just as Parent pointers and
 * ParentId values between list items. Lookups scan in list order and hand out raw pointers that
 * stay valid until the device is deleted, with null for no match. The host is optional: without
 * one, family properties take their defaults and notifications are dropped.
 */
#include "hardware/devices/Devices.h"

#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/IOVariableArea.h"
#include "hardware/devices/VariableRenames.h"
#include "platform/Dialogs.h"

#include <algorithm>

TDevices::TDevices(IDeviceHost *host) : FHost(host)
{
}

TDevices::~TDevices() = default;

const TControllerFamily *TDevices::Family() const
{
    return FHost ? FHost->Family() : nullptr;
}

QString TDevices::FamilyProperty(const QString &key, const QString &defaultValue) const
{
    const TControllerFamily *f = Family();
    return f ? f->GetProperty(key, defaultValue) : defaultValue;
}

// Configuration 1 also applies when the property is absent or there is no host or family.
bool TDevices::BuildConfig1() const
{
    return FamilyProperty(QStringLiteral("build_config"), QStringLiteral("1")) == QLatin1String("1");
}

TDevice *TDevices::Add()
{
    auto device = std::make_unique<TDevice>(this);
    device->Id = GenerateDeviceId();
    FItems.push_back(std::move(device));
    SetModified(true);
    return FItems.back().get();
}

TDevice *TDevices::Add(TDeviceProfile *profile)
{
    TDevice *d = Add();
    d->Profile = profile;
    return d;
}

int TDevices::IndexOf(const TDevice *device) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i) == device)
            return i;
    return -1;
}

// Destroys the device, so pointers to it are dead afterwards. A device that is not in the list
// removes nothing, yet the list still counts as modified.
void TDevices::Delete(TDevice *device)
{
    std::erase_if(FItems, [device](const auto &d) { return d.get() == device; });
    SetModified(true);
}

// Takes the smallest free id, so with 1, 2 and 4 in use the result is 3, and ids of deleted
// devices come back into use. Counting starts at 1 because ArrangeDevicesParents reads a ParentId
// of 0 as no parent.
int TDevices::GenerateDeviceId() const
{
    int id = 1;
    while (Find(id))
        ++id;
    return id;
}

void TDevices::SetModified(bool value)
{
    FModified = value;
    if (FHost)
        FHost->SetUnsaved();
}

TDevice *TDevices::GetFirst(int deviceClass) const
{
    for (const auto &d : FItems)
        if (d->DeviceClass() == deviceClass && d->Profile)
            return d.get();
    const bool comboStandsIn =
        deviceClass == DC_CPU ||
        (deviceClass == DC_HMI && FamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) == "false");
    return comboStandsIn ? GetFirst(DC_COMBO) : nullptr;
}

TDevice *TDevices::GetNext(const TDevice *device) const
{
    // An unknown device has index -1, so i starts at 0 and the i > 0 test ends the search at once.
    for (int i = IndexOf(device) + 1; i > 0 && i < Count(); ++i)
        if (GetItem(i)->Profile && GetItem(i)->DeviceClass() == device->DeviceClass())
            return GetItem(i);
    return nullptr;
}

TDevice *TDevices::GetChassis(int chassisNumber) const
{
    // A chassis without a CHASSIS_NR property counts as number 1.
    for (const auto &d : FItems)
        if (d->DeviceClass() == DC_CHASSIS && d->GetPropertyInteger(QStringLiteral("CHASSIS_NR"), 1) == chassisNumber)
            return d.get();
    return nullptr;
}

// A free slot is a child without a profile. The lowest PhysicalSlot wins, wherever it stands in
// the list.
TDevice *TDevices::GetFirstFreeSlot(const TDevice *chassis) const
{
    TDevice *best = nullptr;
    for (const auto &d : FItems)
        if (!d->Profile && d->Parent == chassis && (!best || d->PhysicalSlot < best->PhysicalSlot))
            best = d.get();
    return best;
}

TDevice *TDevices::GetSlotDevice(const TDevice *chassis, int slot) const
{
    for (const auto &d : FItems)
        if (d->Parent == chassis && d->PhysicalSlot == slot)
            return d.get();
    return nullptr;
}

TDevice *TDevices::GetDeviceBySlot(int slot) const
{
    // A combo device matches slots 0 and 1 whatever its own virtual slot is.
    for (const auto &d : FItems)
        if (d->VirtualSlot == slot || ((slot == 0 || slot == 1) && d->DeviceClass() == DC_COMBO))
            return d.get();
    return nullptr;
}

TDevice *TDevices::Find(int id) const
{
    for (const auto &d : FItems)
        if (d->Id == id)
            return d.get();
    return nullptr;
}

TDevice *TDevices::Find(int group, int sel) const
{
    for (const auto &d : FItems)
        if (d->GroupJumper == group && d->SelJumper == sel)
            return d.get();
    return nullptr;
}

// Tries selectors upwards from sel: sel 4 with qty 3 tests 4, 5 and 6, and the lowest one in use
// wins.
TDevice *TDevices::Find(int group, int sel, int qty) const
{
    for (int i = 0; i < qty; ++i)
        if (TDevice *d = Find(group, sel + i))
            return d;
    return nullptr;
}

// Slot numbers restart in each chassis, so the chassis number is needed to tell equal slots apart.
TDevice *TDevices::FindByPosition(int chassisNumber, int slot) const
{
    for (const auto &d : FItems)
        if (d->PhysicalSlot == slot && d->GetParentChassisNumber() == chassisNumber)
            return d.get();
    return nullptr;
}

TDevice *TDevices::GetDevice(const IIOVariableSet *set) const
{
    for (const auto &d : FItems)
        if (std::find(d->Variables.begin(), d->Variables.end(), set) != d->Variables.end())
            return d.get();
    return nullptr;
}

int TDevices::GetTotalPassiveModules() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto &d) {
        const int c = d->DeviceClass();
        return d->Profile && c != DC_CHASSIS && c != DC_POWER && c != DC_COMBO;
    }));
}

// Parents must be resolved from the ids first, since the numbering below matches children by
// pointer. Children are then numbered from 0 in list order, which overwrites PhysicalSlot and
// closes gaps; Exchange swaps list places as well as slots, so its result agrees with this.
void TDevices::ArrangeDevicesParents()
{
    for (const auto &d : FItems)
        d->Parent = d->ParentId > 0 ? Find(d->ParentId) : nullptr;
    for (const auto &top : FItems) {
        if (!top->Profile || top->Parent)
            continue;
        int slot = 0;
        for (const auto &d : FItems)
            if (d->Parent == top.get())
                d->PhysicalSlot = uint8_t(slot++);
    }
}

QString TDevices::GetCanPortName(const TDevice *device)
{
    return QStringLiteral("CAN_PORT_") + QChar('A' + device->GetPropertyInteger(QStringLiteral("canNetwork"), 0));
}

void TDevices::FillCanPortNames(QStringList &list)
{
    list << QStringLiteral("CAN_PORT_A") << QStringLiteral("CAN_PORT_B");
}

// The result is a position among the CANopen masters in list order, not the network number: if the
// first master has canNetwork=1 and the second canNetwork=0, CAN_PORT_A gives 1.
int TDevices::GetCanNetworkIndex(const QString &portName) const
{
    const QString name = portName.toUpper();
    QString wanted = QStringLiteral("canNetwork=-1");
    if (name == QLatin1String("CAN_PORT_A"))
        wanted = QStringLiteral("canNetwork=0");
    else if (name == QLatin1String("CAN_PORT_B"))
        wanted = QStringLiteral("canNetwork=1");
    int index = 0;
    for (const auto &d : FItems) {
        if (!d->Profile || !d->Profile->IsCanopenMaster())
            continue;
        if (d->Metadata.contains(wanted, Qt::CaseInsensitive))
            return index;
        ++index;
    }
    return -1;
}

int TDevices::GetNextCanopenFreeNetwork() const
{
    return GetNextCanopenFreeNetwork(*this);
}

int TDevices::GetNextCanopenFreeNetwork(const TDevices &devices)
{
    bool taken[32] = {};
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice *d = devices[i];
        if (!d->Profile || !d->Profile->IsCanopenMaster())
            continue;
        // A master without the property reads as -1 and reserves nothing.
        const int n = d->GetPropertyInteger(QStringLiteral("canNetwork"), -1);
        if (n >= 0 && n < 32)
            taken[n] = true;
    }
    for (int n = 0; n < 32; ++n)
        if (!taken[n])
            return n;
    // Reached when all 32 networks are taken; the caller then gets 1 although it is in use.
    return 1;
}

// Metadata lines are key=value. The whole value must match, ignoring case, and the new one is
// stored in upper case: replacing di0 by di5 turns start=DI0 into start=DI5.
void TDevices::ReplaceVariable(const QString &origin, const QString &target)
{
    const QString from = origin.toUpper();
    const QString to = target.toUpper();
    for (const auto &d : FItems) {
        if (!d->Profile)
            continue;
        bool changed = false;
        for (QString &line : d->Metadata) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0 && line.mid(eq + 1).toUpper() == from) {
                line = line.left(eq + 1) + to;
                changed = true;
            }
        }
        if (changed)
            d->SetModified(true);
    }
}

// Consumes the old=new lines left by CreateDeviceVariables. The list is emptied even without a
// host, so old entries cannot leak into a later exchange.
void TDevices::ChangeVariables(std::initializer_list<const TDevice *> moved)
{
    TVariableRenames renames;
    for (const QString &line : std::as_const(ChangeList)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            renames.Add(line.left(eq), line.mid(eq + 1));
    }
    ChangeList.clear();
    if (!FHost)
        return;
    // Moved CANopen masters are reported before the empty check, so the host hears of the move
    // even when no name changed.
    for (const TDevice *device : moved)
        if (device->Profile && device->Profile->IsCanopenMaster())
            FHost->NetRemoteVariablesChanged(device, renames);
    if (renames.IsEmpty())
        return;
    renames.Apply([this](const QString &from, const QString &to) { FHost->ReplaceVariable(from, to); });
    FHost->SetSaveEverything();
}

// Any answer other than Yes, such as closing the dialog, counts as a refusal.
bool TDevices::ConfirmYesNo(const QString &question)
{
    return Dialogs().MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}
