// The controller's devices: emptying slots and migrating the hardware to
// another family through the catalog's compatibility table.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/log/LogManager.h"
#include "project/controller/Controller.h"
#include "project/controller/ControllerHosts.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

bool IsCombo(const TControllerFamily *family)
{
    // No family, or a family without the property, counts as not combo.
    return family && family->GetProperty(QStringLiteral("combo"), QStringLiteral("false")) == QLatin1String("true");
}

TDeviceProfile *Compatible(const TControllerFamily *oldFamily, const TControllerFamily *newFamily,
                           const TDeviceProfile *profile)
{
    // Gives nullptr without a catalog or a profile as well as without a counterpart; the callers
    // take all three as nothing to migrate.
    TGlobalHardware *hardware = GlobalHardware();
    return hardware && profile ? hardware->GetCompatibleDevice(oldFamily, newFamily, profile) : nullptr;
}

// The slot count of a chassis profile: the quantity of its first I/O group.
int SlotCount(const TDeviceProfile *chassis)
{
    // A missing chassis or one without I/O groups has 0 slots, so the loops over slots make no
    // pass.
    return chassis && !chassis->IOs.empty() ? chassis->IOs.front()->Quantity : 0;
}

} // namespace

void TController::DeleteDevice(TDevice *device)
{
    bool deleted = false;
    // A device can have several framesets and ports, so each loop searches again until none is
    // found. They go before the device is emptied, while it can still be looked up by them.
    while (TFramesetContainer *frameset = FAccessPath->Find(device)) {
        FAccessPath->Delete(frameset);
        deleted = true;
    }
    while (INetLocalPort *port = FAccessPath->FindNetLocal(device)) {
        FAccessPath->Delete(port);
        deleted = true;
    }
    // The shell hears of it once, after both loops, and only if something was removed.
    if (deleted && OnAccessPathChanged)
        OnAccessPathChanged();
    // The device is emptied but stays in the list; DestroyDeviceChildren removes it from there
    // itself.
    FDevices->EmptyDevice(device);
    SetModified(true);
}

void TController::DestroyDeviceChildren(TDevice *device)
{
    // Deleting changes the list being walked, so the scan starts again from 0 after each child.
    // With children at 2 and 3, going on to index 3 after deleting the first would skip the
    // second, which has moved to 2. The scan ends with a pass that finds none.
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < FDevices->Count(); ++i) {
            TDevice *child = FDevices->GetItem(i);
            if (child->Parent == device) {
                DeleteDevice(child);
                FDevices->Delete(child);
                found = true;
                break;
            }
        }
    }
}

// The new device takes variables of its own, the old device's user names
// (the controller's uses of the old addresses follow them), and the old
// device's place in the access path.
TDevice *TController::MigrateDevice(TDevice *target, TDevice *source, const TControllerFamily *oldFamily)
{
    (void)oldFamily;
    // The target must have its variables before names can be copied onto them. The source must
    // still be alive here; ChangeFamily keeps the old list until the migration is over.
    FDevices->CreateDeviceVariables(target, true);
    target->CloneVariables(*source);
    FAccessPath->ChangeDevice(source, target);
    return target;
}

TDevice *TController::MigrateCpu(TDevices &old, int deviceClass, const TControllerFamily *oldFamily)
{
    // The first device of the class that has a counterpart is migrated and ends the search; one
    // without a counterpart is passed over. FFamily is already the new family, set by
    // ChangeFamily.
    for (int i = 0; i < old.Count(); ++i) {
        TDevice *source = old.GetItem(i);
        if (source->DeviceClass() != deviceClass)
            continue;
        TDeviceProfile *profile = Compatible(oldFamily, FFamily, source->Profile);
        if (!profile)
            continue;
        TDevice *target = FDevices->Add(profile);
        target->Metadata = QStringList{QStringLiteral("CHASSIS_NR=0")};
        return MigrateDevice(target, source, oldFamily);
    }
    return nullptr;
}

void TController::MigrateComboToSplit(TDevices &old, const TControllerFamily *oldFamily)
{
    TGlobalHardware *hardware = GlobalHardware();
    TDeviceProfile *chassisProfile = hardware ? hardware->DevicesProfiles.FindChassis(4, FFamily) : nullptr;
    // Without a chassis in the new family there is nowhere to put the processor, so nothing is
    // migrated.
    if (!chassisProfile)
        return;
    for (int i = 0; i < old.Count(); ++i) {
        TDevice *source = old.GetItem(i);
        TDeviceProfile *profile =
            source->DeviceClass() == DC_COMBO ? Compatible(oldFamily, FFamily, source->Profile) : nullptr;
        if (!profile)
            continue;
        TDevice *chassis = FDevices->Add(chassisProfile);
        chassis->Metadata = QStringList{QStringLiteral("CHASSIS_NR=1")};
        chassis->SetModified(true);
        // Each slot gets a child device, even when nothing fills it. With a quantity of 4 the
        // children take slots 0 to 3, and only slot 0 receives the old combo's counterpart and its
        // variables.
        for (int slot = 0; slot < SlotCount(chassisProfile); ++slot) {
            TDevice *child = FDevices->Add();
            child->Parent = chassis;
            child->ParentId = chassis->Id;
            child->PhysicalSlot = uint8_t(slot);
            child->SetModified(true);
            if (slot == 0) {
                child->Profile = profile;
                MigrateDevice(child, source, oldFamily);
            }
        }
        // Only the first combo with a counterpart is split, so a single chassis is made.
        return;
    }
}

void TController::MigrateModules(TDevices &old, const TControllerFamily *oldFamily)
{
    // Builds each chassis with empty slots first; MigrateSlots fills them at the end, when every
    // new chassis is in the list.
    for (int i = 0; i < old.Count(); ++i) {
        const TDevice *source = old.GetItem(i);
        TDeviceProfile *profile =
            source->DeviceClass() == DC_CHASSIS ? Compatible(oldFamily, FFamily, source->Profile) : nullptr;
        if (!profile || profile->IOs.empty())
            continue;
        TDevice *chassis = FDevices->Add(profile);
        chassis->Metadata = source->Metadata;
        for (int slot = 0; slot < SlotCount(profile); ++slot) {
            TDevice *child = FDevices->Add();
            child->Parent = chassis;
            child->ParentId = chassis->Id;
            child->PhysicalSlot = uint8_t(slot);
        }
    }
    // The panel keeps its old profile, without a search for a compatible one.
    if (const TDevice *panel = old.GetFirst(DC_HMI))
        FDevices->Add(panel->Profile)->Metadata = panel->Metadata;
    MigrateSlots(old, oldFamily);
}

// Every slot of the new chassis takes the device at the same place.
void TController::MigrateSlots(TDevices &old, const TControllerFamily *oldFamily)
{
    // Every device takes its metadata before any variable moves: a device's
    // settings that name another device's address are renamed with it.
    std::vector<std::pair<TDevice *, TDevice *>> moves;
    // The new slots lead the search: chassis 1 slot 3 looks for the old device at chassis 1 slot
    // 3. Devices without a parent are skipped, an empty old slot leaves the new one empty, and old
    // modules beyond the end of a shorter new chassis are left behind.
    for (int i = 0; i < FDevices->Count(); ++i) {
        TDevice *target = FDevices->GetItem(i);
        TDevice *source =
            target->Parent ? old.FindByPosition(target->GetParentChassisNumber(), target->PhysicalSlot) : nullptr;
        if (!source || !source->Profile)
            continue;
        target->Metadata = source->Metadata;
        target->GroupJumper = source->GroupJumper;
        target->SelJumper = source->SelJumper;
        target->VirtualSlot = source->VirtualSlot;
        // Without a counterpart the profile becomes nullptr and the slot is not queued for the
        // second pass.
        target->Profile = Compatible(oldFamily, FFamily, source->Profile);
        if (target->Profile)
            moves.emplace_back(target, source);
    }
    for (auto [target, source] : moves) {
        QString message;
        // A module the slot does not accept loses its profile again and its message is shown,
        // while the remaining moves go on. Its variables are never created, as MigrateDevice runs
        // only after success.
        if (FDevices->FillDeviceProperties(target, target->PhysicalSlot, message, FFamily)) {
            MigrateDevice(target, source, oldFamily);
        } else {
            target->Profile = nullptr;
            ShowMessageLine(message);
        }
    }
}

// The pair of families decides what moves: from split to combo only the processor, from combo to
// split the processor into slot 0 of a new chassis, and between split families the chassis with
// their modules and the panel.
void TController::MigrateHardware(const TControllerFamily *oldFamily, const TControllerFamily *newFamily, TDevices &old)
{
    const bool oldCombo = IsCombo(oldFamily);
    const bool newCombo = IsCombo(newFamily);
    if (!oldCombo && newCombo)
        MigrateCpu(old, DC_CPU, oldFamily);
    else if (oldCombo && !newCombo)
        MigrateComboToSplit(old, oldFamily);
    else if (!oldCombo && !newCombo)
        MigrateModules(old, oldFamily);
}

void TController::ChangeFamily(const TControllerFamily *oldFamily, const TControllerFamily *newFamily)
{
    // Must come first: the migration reads the new family from FFamily.
    SetFamily(newFamily);
    SetModified(true);
    // The old devices are set aside, not freed, because the migration copies from them into the
    // new list and the access path still refers to them.
    std::unique_ptr<TDevices> old = std::move(FDevices);
    FDevices = std::make_unique<TDevices>(FDeviceHost.get());
    MigrateHardware(oldFamily, newFamily, *old);
    // What the access path still holds of the old devices goes with them:
    // their framesets, and their network ports, whose nodes would otherwise
    // outlive the device they reach the controller through.
    for (int i = 0; i < old->Count(); ++i) {
        TDevice *device = old->GetItem(i);
        // Devices that were migrated have already handed their place to the new ones through
        // ChangeDevice, so this removes what belongs to those left behind.
        FAccessPath->Delete(device);
        while (INetLocalPort *port = FAccessPath->FindNetLocal(device))
            FAccessPath->Delete(port);
    }
    // Freed only now that the access path has let go of them, and while the global data block
    // still exists to take back their variables.
    old.reset();
    FDevices->SetModified(true);
}
