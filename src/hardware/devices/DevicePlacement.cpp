/*
 * Places devices into a controller's composition, swaps them and empties them. Add compares the
 * number of like devices with the family's limit: at the limit ReplaceAtLimit may only exchange a
 * profile in place, below it the device class decides between a new chassis with its slots, a new
 * panel or combo, and an existing slot. PlaceInSlot sets the old device aside, has FillAddress
 * find an address, and puts the old one back when refused. The host, when there is one, hears of
 * display, port and emptied-device changes.
 */
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <optional>

namespace {

// Applies only to families whose build_config is "2".
constexpr int MAX_MODULES_CFG2 = 16;

// What an emptied slot device looked like before; put back when the new
// profile is refused.
struct TSavedDevice {
    TDeviceProfile *Profile;
    QStringList Metadata;
    uint8_t GroupJumper, SelJumper, VirtualSlot, PhysicalSlot;
    int SlotsQty;
    // Pointers only: the sets stay in the I/O area meanwhile, so Restore can hand them back
    // without creating them again.
    std::vector<IIOVariableSet *> Variables;
    int UnknownProfileCode;
    std::vector<int> UnknownVariableIds;

    explicit TSavedDevice(TDevice *d)
        : Profile(d->Profile), Metadata(d->Metadata), GroupJumper(d->GroupJumper), SelJumper(d->SelJumper),
          VirtualSlot(d->VirtualSlot), PhysicalSlot(d->PhysicalSlot), SlotsQty(d->SlotsQty), Variables(d->Variables),
          UnknownProfileCode(d->UnknownProfileCode), UnknownVariableIds(d->UnknownVariableIds)
    {
    }
    // Leaves the slot empty while the new device is checked; its variables
    // stay in the I/O area until then.
    static void Clear(TDevice *d)
    {
        // Empties the device's list only. FreeVariables would also delete the sets from the area,
        // and Restore would then bring back pointers to deleted sets.
        d->Variables.clear();
        d->Profile = nullptr;
        d->Metadata.clear();
        d->GroupJumper = d->SelJumper = d->VirtualSlot = 0;
        d->UnknownProfileCode = 0;
        d->UnknownVariableIds.clear();
    }
    void Restore(TDevice *d) const
    {
        d->Profile = Profile;
        d->Metadata = Metadata;
        d->GroupJumper = GroupJumper;
        d->SelJumper = SelJumper;
        d->VirtualSlot = VirtualSlot;
        d->PhysicalSlot = PhysicalSlot;
        d->SlotsQty = SlotsQty;
        d->Variables = Variables;
        d->UnknownProfileCode = UnknownProfileCode;
        d->UnknownVariableIds = UnknownVariableIds;
    }
};

} // namespace

// The family's DEVICE_PROFILE setting selects the column of limits.
int TDevices::GetMaxDeviceClass(const TDeviceProfile *profile) const
{
    return MaxDeviceClass(profile, FamilyProperty(QStringLiteral("DEVICE_PROFILE"), QString()));
}

// The limit depends on column, class and, for some classes, subclass. A column other than "1" to
// "5" gives 0, which sends Add to ReplaceAtLimit even in an empty composition.
int TDevices::MaxDeviceClass(const TDeviceProfile *profile, const QString &column)
{
    const int c = profile->DeviceClass;
    const bool multiplex = c == 3 && profile->DeviceSubClass == 8;
    const bool canopen = profile->IsCanopenMaster();
    const bool expansionSub = profile->DeviceSubClass >= 18 && profile->DeviceSubClass <= 20;
    if (column == QLatin1String("1")) {
        // Indexed by device class, 0 to 12; a higher class is turned away before the lookup. Class
        // 3 gives 15 here, but 1 when its subclass is 8.
        static const int max[] = {0, 1, 2, 15, 15, 8, 8, 8, 1, 1, 1, 0, 0};
        return c > 12 ? 0 : (multiplex ? 1 : max[c]);
    }
    if (column == QLatin1String("2")) {
        static const int max[] = {0, 1, 2, 31, 31, 31, 8, 8, 1, 1, 1, 0, 0};
        // Decided ahead of the table, because CANopen masters have a smaller limit of their own: 2
        // instead of 8.
        if (c == 6)
            return canopen ? 2 : 8;
        // Only subclasses 18 to 20 of class 12 are allowed in this column.
        if (c == 12)
            return expansionSub ? 31 : 0;
        return c > 12 ? 0 : (multiplex ? 1 : max[c]);
    }
    if (column == QLatin1String("3")) {
        static const int max[] = {0, 1, 1, 20, 20, 20, 4, 0, 1, 1, 0, 0, 0};
        if (c == 6)
            return canopen ? 2 : 4;
        if (c == 12)
            return expansionSub ? 31 : 0;
        return c > 12 ? 0 : (multiplex ? 1 : max[c]);
    }
    if (column == QLatin1String("4"))
        return c == 11 ? 1 : 0;
    if (column == QLatin1String("5"))
        return c == 8 || c == 11 ? 1 : 0;
    return 0;
}

// Counts what shares a limit with the profile: masters for a CANopen master, the same class and
// subclass when SUBCLASS_IS_SIGNIFICANT is "1", otherwise the whole class. Empty slots do not
// count.
int TDevices::GetDeviceQty(const TDeviceProfile *profile) const
{
    const bool canopen = profile->IsCanopenMaster();
    const bool bySubclass = profile->GetProperty(QStringLiteral("SUBCLASS_IS_SIGNIFICANT"), "0") == QLatin1String("1");
    int qty = 0;
    for (int i = 0; i < Count(); ++i) {
        const TDeviceProfile *p = GetItem(i)->Profile;
        if (!p)
            continue;
        if (canopen)
            qty += p->IsCanopenMaster();
        else if (bySubclass)
            qty += p->DeviceClass == profile->DeviceClass && p->DeviceSubClass == profile->DeviceSubClass;
        else
            qty += p->DeviceClass == profile->DeviceClass;
    }
    return qty;
}

// The first chassis is accepted as it is. A further one needs both itself and the first to be
// expansible, and a profile without the setting counts as not expansible.
bool TDevices::CheckForChassisExpansible(const TDeviceProfile *profile) const
{
    const TDevice *first = GetFirst(DC_CHASSIS);
    if (!first)
        return true;
    const auto expansible = [](const TDeviceProfile *p) {
        return p->GetProperty(QStringLiteral("expansible"), QStringLiteral("false")) != QLatin1String("false");
    };
    return expansible(profile) && expansible(first->Profile);
}

bool TDevices::AreEquivalent(const TDeviceProfile *a, const TDeviceProfile *b)
{
    // Unequal group counts end here, so one index serves both lists below.
    if (a->DeviceClass != b->DeviceClass || a->DeviceSubClass != b->DeviceSubClass || a->IOs.size() != b->IOs.size())
        return false;
    for (size_t i = 0; i < a->IOs.size(); ++i) {
        const TIO &x = *a->IOs[i];
        const TIO &y = *b->IOs[i];
        if (x.IOClass == y.IOClass && x.Direction == y.Direction && x.Quantity == y.Quantity && x.Prefix == y.Prefix)
            return true;
    }
    return false;
}

// Asks only when rows would be lost: going from 4 to 2 ends the question with "2?". A profile
// without "rows" counts as 4. The question arrives untranslated and is translated here.
bool TDevices::ConfirmRowsShrink(const TDeviceProfile *oldProfile, const TDeviceProfile *newProfile,
                                 const char *question)
{
    const int newRows = newProfile->GetPropertyInteger(QStringLiteral("rows"), 4);
    if (newRows >= oldProfile->GetPropertyInteger(QStringLiteral("rows"), 4))
        return true;
    return ConfirmYesNo(_(question) + QString::number(newRows) + QLatin1Char('?'));
}

// Returns nullptr on each path, even after a successful exchange: no device was added, and the
// exchange has already marked the collection modified.
TDevice *TDevices::ReplaceAtLimit(TDevice *slot, TDeviceProfile *profile, int max)
{
    const int c = profile->DeviceClass;
    if (c == DC_HMI || c == DC_COMBO) {
        TDevice *existing = GetFirst(c);
        // With a limit of 0 this point is reached although no such device is placed.
        if (!existing)
            return nullptr;
        const QString question =
            c == DC_HMI ? _("Confirm to replace HMI %s to %s ?") : _("Confirm to replace Combo %s to %s ?");
        if (!ConfirmYesNo(Format(question, {existing->Profile->Model, profile->Model})))
            return nullptr;
        // A combo leaves the display alone when the family's hmi_split is not "false"; a separate
        // HMI always sets it.
        const bool panelFollows = c == DC_HMI || FamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) ==
                                                     QLatin1String("false");
        if (panelFollows) {
            const char *rowsQuestion =
                c == DC_HMI
                    ? N_("New HMI has less rows than actual. Confirm to erase texts and objects beyond row ")
                    : N_("New Combo HMI has less rows than actual. Confirm to erase texts and objects beyond row ");
            if (!ConfirmRowsShrink(existing->Profile, profile, rowsQuestion))
                return nullptr;
            // Must come before the profile is exchanged, since the old size is read from the
            // existing device's profile.
            if (FHost)
                FHost->AdjustDisplay(profile->GetPropertyInteger(QStringLiteral("rows"), 4),
                                     profile->GetPropertyInteger(QStringLiteral("columns"), 20),
                                     existing->Profile->GetPropertyInteger(QStringLiteral("columns"), 20),
                                     existing->Profile->GetPropertyInteger(QStringLiteral("rows"), 4));
        }
        existing->Profile = profile;
        SetModified(true);
        return nullptr;
    }
    // An equivalent module takes over the slot by its profile alone; address, metadata and
    // variables stay as they are.
    if (c != DC_CHASSIS && slot && slot->Profile && AreEquivalent(slot->Profile, profile)) {
        slot->Profile = profile;
        SetModified(true);
        return nullptr;
    }
    Dialogs().ShowMessage(Format(_("Maximum of %d allowed"), {max}));
    return nullptr;
}

// Returns the last device added: the last slot, or the chassis itself when its profile has no
// slots. Nothing is added when a check refuses.
TDevice *TDevices::AddChassis(TDevice *parent, TDeviceProfile *profile, int qty)
{
    // The family's setting blocks only further chassis; the first one passes.
    if (GetFirst(DC_CHASSIS) &&
        FamilyProperty(QStringLiteral("expansible"), QStringLiteral("true")) == QLatin1String("false")) {
        Dialogs().ShowMessage(_("This PLC family does not allow expanding chassis."));
        return nullptr;
    }
    if (!CheckForChassisExpansible(profile)) {
        Dialogs().ShowMessage(_("New and existing chassis must be expansible."));
        return nullptr;
    }
    TDevice *chassis = Add(profile);
    chassis->Parent = parent;
    chassis->ParentId = parent ? parent->Id : 0;
    // qty was counted before this chassis was added, so the first gets CHASSIS_NR=1.
    chassis->Metadata.append(QStringLiteral("CHASSIS_NR=%1").arg(qty + 1));
    TDevice *last = chassis;
    // The quantity of the first I/O group is the number of slots: 8 creates eight empty devices
    // with physical slots 0 to 7.
    const int slotCount = profile->IOs.empty() ? 0 : profile->IOs.front()->Quantity;
    for (int s = 0; s < slotCount; ++s) {
        last = Add();
        last->Parent = chassis;
        last->ParentId = chassis->Id;
        last->PhysicalSlot = uint8_t(s);
    }
    return last;
}

TDevice *TDevices::PlaceInSlot(TDevice *slot, TDevice *parent, TDeviceProfile *profile, int physicalSlot)
{
    if (!slot)
        return nullptr;
    if (slot->Profile && !ConfirmYesNo(_("Target slot is already busy. Confirm to replace existing hardware?")))
        return nullptr;
    // The old device (or what a project said of a device the catalog does
    // not know) leaves only once the new one is accepted.
    std::optional<TSavedDevice> before;
    // A device unknown to the catalog is replaced without a question, but its data is saved too,
    // so that a refusal loses nothing of it.
    if (slot->Profile || slot->UnknownProfileCode) {
        before.emplace(slot);
        TSavedDevice::Clear(slot);
    }
    // With nothing saved, only the profile is taken back, which makes the slot empty again.
    const auto refuse = [&]() -> TDevice * {
        if (before)
            before->Restore(slot);
        else
            slot->Profile = nullptr;
        return nullptr;
    };
    // Checked after the old device was cleared, so the module being replaced no longer has a
    // profile when the modules are counted.
    if (FamilyProperty(QStringLiteral("build_config"), QStringLiteral("1")) == QLatin1String("2") &&
        GetTotalPassiveModules() >= MAX_MODULES_CFG2) {
        Dialogs().ShowMessage(_("This PLC family allows up to 16 modules in one composition."));
        return refuse();
    }
    // Set before the address is sought, because FillAddress reads the profile from the device.
    slot->Profile = profile;
    slot->Parent = parent;
    slot->ParentId = parent ? parent->Id : 0;
    if (!FillDeviceProperties(slot, physicalSlot))
        return refuse();
    // The placement is now certain, so the old sets can go. They are taken from the saved copy,
    // since the slot's own list is now the new device's. The host hears of the old device's
    // leaving before it hears of new ports.
    if (before && before->Profile) {
        IIOVariableArea *area = FHost ? FHost->IOArea() : nullptr;
        for (IIOVariableSet *set : before->Variables)
            if (area)
                area->DeleteGlobalVariables(set);
        if (FHost)
            FHost->DeviceEmptied(slot);
    }
    // Added only once the address is accepted: a refusal with nothing saved does not clear
    // metadata, and the line would stay behind.
    if (profile->IsCanopenMaster())
        slot->Metadata.append(QStringLiteral("canNetwork=%1").arg(GetNextCanopenFreeNetwork()));
    if (!profile->Comms.empty() && FHost)
        FHost->DevicePortsAdded(slot);
    return slot;
}

TDevice *TDevices::Add(TDevice *slot, TDevice *parent, TDeviceProfile *profile, int physicalSlot)
{
    // A profile that does not say otherwise counts as available.
    if (profile->GetProperty(QStringLiteral("available"), QStringLiteral("true")) == QLatin1String("false")) {
        Dialogs().ShowMessage(_("Device still not available for sale."));
        return nullptr;
    }
    const int qty = GetDeviceQty(profile);
    const int max = GetMaxDeviceClass(profile);
    if (qty >= max)
        return ReplaceAtLimit(slot, profile, max);
    TDevice *result = nullptr;
    const auto rows = [&] { return profile->GetPropertyInteger(QStringLiteral("rows"), 4); };
    const auto columns = [&] { return profile->GetPropertyInteger(QStringLiteral("columns"), 20); };
    switch (profile->DeviceClass) {
    case DC_CHASSIS:
        result = AddChassis(parent, profile, qty);
        break;
    case DC_HMI:
        result = Add(profile);
        result->Parent = parent;
        result->ParentId = parent ? parent->Id : 0;
        result->Metadata.append(QStringLiteral("CHASSIS_NR=0"));
        // With no earlier panel to convert from, the new size is also passed as the old. The order
        // is new rows, new columns, old columns, old rows.
        if (FHost)
            FHost->AdjustDisplay(rows(), columns(), columns(), rows());
        break;
    case DC_COMBO:
        result = Add(profile);
        result->PhysicalSlot = 0;
        result->Metadata.append(QStringLiteral("CHASSIS_NR=0"));
        FillDeviceProperties(result, 0);
        if (FHost && FamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) == QLatin1String("false"))
            FHost->AdjustDisplay(rows(), columns(), columns(), rows());
        if (FHost && !profile->Comms.empty())
            FHost->DevicePortsAdded(result);
        break;
    default:
        result = PlaceInSlot(slot, parent, profile, physicalSlot);
        break;
    }
    // Refused placements return nullptr and leave the modified state alone.
    if (result)
        SetModified(true);
    return result;
}

bool TDevices::FillDeviceProperties(TDevice *device, int physicalSlot)
{
    QString message;
    const bool ok = FillAddress(device, physicalSlot, message, Family(), true);
    // Some refusals carry no message, and those stay silent.
    if (!ok && !message.isEmpty())
        Dialogs().ShowMessage(message);
    return ok;
}

// Tries the address against a given family: the message goes back to the caller and no variables
// are created.
bool TDevices::FillDeviceProperties(TDevice *device, int physicalSlot, QString &message,
                                    const TControllerFamily *family)
{
    return FillAddress(device, physicalSlot, message, family, false);
}

bool TDevices::VirtualSlotTaken(int v) const
{
    for (int i = 0; i < Count(); ++i) {
        const TDevice *d = GetItem(i);
        // Both ends count: a device at 4 with SlotsQty 2 takes 4 and 5.
        if (d->VirtualSlot <= v && v <= d->VirtualSlot + d->SlotsQty - 1)
            return true;
    }
    return false;
}

// Finds the device's jumpers and virtual slot by family and class. The profile must be set.
// SlotsQty is overwritten even when the search then fails, so a caller that backs out has to
// restore it.
bool TDevices::FillAddress(TDevice *device, int physicalSlot, QString &message, const TControllerFamily *family,
                           bool createVariables)
{
    const auto familyKey = [family](const char *key, const char *fallback) {
        return family ? family->GetProperty(QLatin1String(key), QLatin1String(fallback))
                      : QString::fromLatin1(fallback);
    };
    const TDeviceProfile *profile = device->Profile;
    // Stores the complete address before the device is handed on to have its variables created.
    const auto place = [&](int group, int sel, int virtualSlot) {
        device->GroupJumper = uint8_t(group);
        device->SelJumper = uint8_t(sel);
        device->VirtualSlot = uint8_t(virtualSlot);
        device->PhysicalSlot = uint8_t(physicalSlot);
        if (createVariables)
            CreateDeviceVariables(device, true);
        return true;
    };
    device->SlotsQty = profile->GetPropertyInteger(QStringLiteral("fixed_slots"), 1);
    // Without automatic recognition the physical slot is the address: no search, and no refusal by
    // class.
    if (familyKey("auto_recognize", "false") != QLatin1String("true"))
        return place(0, physicalSlot, physicalSlot);

    bool ok = false;
    int n = familyKey("virtual_slots", "16").toInt(&ok);
    if (!ok)
        n = 16;
    const int g = profile->GetPropertyInteger(QStringLiteral("fixed_group"), -1);
    const int s = profile->GetPropertyInteger(QStringLiteral("fixed_sel"), -1);
    const QString deviceProfile = family ? family->GetProperty(QStringLiteral("DEVICE_PROFILE"), QString()) : QString();
    const QString noAddress = _("There is no free hardware address for this device");
    // Both values are needed for a fixed address. Group 1 with sel 2 becomes virtual slot 1 * 8 +
    // 2 = 10, shown as "B / C" when busy.
    if (g >= 0 && s >= 0) {
        if (Find(g, s, device->SlotsQty)) {
            message =
                Format(_("Hardware address %s / %s is busy."), {QString(QChar('A' + g)), QString(QChar('A' + s))});
            return false;
        }
        return place(g, s, uint8_t(g * 8 + s));
    }
    const auto firstFree = [this](int from, int to) {
        for (int v = from; v <= to; ++v)
            if (!VirtualSlotTaken(v))
                return v;
        return -1;
    };
    switch (profile->DeviceClass) {
    case 1:
        return place(0, 0, 0);
    // Accepted without an address or variables; only SlotsQty has been set.
    case 9:
        return true;
    case 3: {
        if (deviceProfile != QLatin1String("1"))
            return false;
        // Starts at 1 because class 1 sits at 0. A profile fixed to group 0 cannot go past 7.
        // Otherwise 5 becomes group 0, sel 5, and 10 becomes group 1, sel 2.
        const int v = firstFree(1, n - 1);
        if (v < 0 || (g == 0 && v > 7)) {
            message = noAddress;
            return false;
        }
        return v <= 7 ? place(0, v, v) : place(1, v - 8, v);
    }
    case 4:
    case 5: {
        if (deviceProfile != QLatin1String("1"))
            return false;
        // Group 1 is tried first, from 8 up. Only when it is full, and the profile fixes no group,
        // does the search turn to 0 to 7: with 0 to 2 taken, the device gets group 0, sel 3.
        int v = firstFree(8, n - 1);
        if (v >= 0)
            return place(1, v - 8, v);
        v = g >= 0 ? -1 : firstFree(0, 7);
        if (v < 0) {
            message = noAddress;
            return false;
        }
        return place(0, v, v);
    }
    case 6: {
        // These modules are numbered among themselves, from 0 up to the class limit, and the
        // lowest free SelJumper wins. The device is left out of the comparison, as it already
        // bears its new profile.
        const int max = MaxDeviceClass(profile, deviceProfile);
        for (int j = 0; j < max; ++j) {
            bool used = false;
            for (int i = 0; i < Count(); ++i)
                used = used ||
                       (GetItem(i) != device && GetItem(i)->DeviceClass() == DC_COMM && GetItem(i)->SelJumper == j);
            if (!used) {
                device->GroupJumper = 0;
                device->SelJumper = uint8_t(j);
                // With the default 16 virtual slots, 255 lies beyond the numbers searched above,
                // so this module blocks none of them.
                device->VirtualSlot = 255;
                device->PhysicalSlot = uint8_t(physicalSlot);
                return true;
            }
        }
        message = noAddress;
        return false;
    }
    // Other classes are refused without a message.
    default:
        return false;
    }
}

void TDevices::EmptyDevice(TDevice *device)
{
    // Goes first, while the list still names the sets to delete from the I/O area. Parent and
    // PhysicalSlot are kept, so the device remains as an empty slot in its place, and the host is
    // told once the profile is gone.
    device->FreeVariables();
    device->Metadata.clear();
    device->GroupJumper = device->SelJumper = device->VirtualSlot = 0;
    device->Profile = nullptr;
    device->UnknownProfileCode = 0;
    device->UnknownVariableIds.clear();
    if (FHost)
        FHost->DeviceEmptied(device);
    SetModified(true);
}
