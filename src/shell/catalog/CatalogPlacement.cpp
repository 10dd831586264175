/*
 * Turns a catalog profile into a device of a controller in two ways: PlaceCatalogDevice finds the
 * place itself through PlacementOf, while DropCatalogDevice takes it from the tree node under the
 * drop. Both refuse a controller in online programming or of another family, and both end by
 * refreshing the windows that show the hardware. A drag carries the profile only as text, which is
 * looked up again in the current catalog.
 */
#include "shell/catalog/CatalogPlacement.h"

#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "model/globals/GlobalDBEditor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

// Devices of these classes are added without slot or parent; all others need a slot in a chassis.
bool IsTopLevelClass(int deviceClass)
{
    return deviceClass == DC_CHASSIS || deviceClass == DC_HMI || deviceClass == DC_COMBO;
}

// The slot count of a chassis: its profile's first I/O group; 0 without.
int SlotCount(const TDevice &chassis)
{
    return chassis.Profile && !chassis.Profile->IOs.empty() ? chassis.Profile->IOs.front()->Quantity : 0;
}

TPlacement EmptySlot(TDevice *slot, TDevice *chassis)
{
    // A slot is a device itself, and one that has a profile is taken. A missing slot and a taken
    // one both give the default placement, meaning no place.
    if (!slot || slot->Profile)
        return {};
    return {TPlacement::InSlot, slot, chassis};
}

bool InControllerFamily(const TController &controller, const TDeviceProfile &profile)
{
    // A controller without a family accepts no profile at all.
    return controller.Family() && profile.InFamily(controller.Family()->Code);
}

void RefreshWindows(TController &controller, TProjectTreeModel *tree, const TDevice *device)
{
    if (tree) {
        tree->RefreshHardwareNode(controller);
        tree->RefreshAccessPathNode(controller);
    }
    // The editor is refreshed only while it is the active page and there is a device to show.
    if (IGlobalDBEditor *editor = GlobalDBEditor(); editor && device && editor->IsActivePage())
        editor->RefreshInfo(device);
}

} // namespace

// A CPU fits only slot 0 and a power supply only the last slot, both in the first chassis; if that
// slot is taken there is no place. With 8 slots the power supply goes into slot 7. Other modules
// take the first free slot.
TPlacement PlacementOf(int deviceClass, const TDevices &devices)
{
    if (IsTopLevelClass(deviceClass))
        return {TPlacement::TopLevel, nullptr, nullptr};
    TDevice *chassis = devices.GetFirst(DC_CHASSIS);
    if (!chassis || SlotCount(*chassis) <= 0)
        return {};
    if (deviceClass == DC_CPU)
        return EmptySlot(devices.GetSlotDevice(chassis, 0), chassis);
    if (deviceClass == DC_POWER)
        return EmptySlot(devices.GetSlotDevice(chassis, SlotCount(*chassis) - 1), chassis);
    if (TDevice *slot = devices.GetFirstFreeSlot(chassis))
        return {TPlacement::InSlot, slot, chassis};
    // Only the next chassis is tried.
    if (TDevice *next = devices.GetNext(chassis))
        return EmptySlot(devices.GetFirstFreeSlot(next), next);
    return {};
}

// Returns null when nothing was placed. A missing controller and online programming are told to
// the user; a wrong family or a lack of room gives null without a message.
TDevice *PlaceCatalogDevice(TController *controller, TDeviceProfile &profile, TProjectTreeModel *tree)
{
    if (!controller) {
        Dialogs().ShowMessage(_("No controller selected"));
        return nullptr;
    }
    if (controller->IsProgrammingOnline()) {
        Dialogs().ShowMessage(_("Modify hardware configuration during online programming is not allowed."));
        return nullptr;
    }
    if (!InControllerFamily(*controller, profile))
        return nullptr;
    TDevices &devices = *controller->Devices();
    const TPlacement placement = PlacementOf(profile.DeviceClass, devices);
    TDevice *placed = nullptr;
    if (placement.Kind == TPlacement::TopLevel)
        placed = devices.Add(nullptr, nullptr, &profile, 0);
    else if (placement.Kind == TPlacement::InSlot)
        placed = devices.Add(placement.Slot, placement.Parent, &profile, placement.Slot->PhysicalSlot);
    if (placed)
        RefreshWindows(*controller, tree, placed);
    return placed;
}

// Writes the two codes as decimal numbers with a space between: profile 101 and family 3 give "101
// 3".
QByteArray CatalogDragData(const TDeviceProfile &profile, int familyCode)
{
    return QByteArray::number(profile.Code) + ' ' + QByteArray::number(familyCode);
}

TDeviceProfile *CatalogDragProfile(const QByteArray &data)
{
    bool ok = false;
    // Only the first number is read back; the family code is not used, as the drop checks the
    // profile against the target's controller. Empty or non-numeric data leaves `ok` false and
    // gives null.
    const int code = data.split(' ').value(0).toInt(&ok);
    TGlobalHardware *hardware = GlobalHardware();
    return ok && hardware ? hardware->DevicesProfiles.FindProfile(code) : nullptr;
}

namespace {

TDevice *TargetDevice(const TTreeNode *target)
{
    // `Data` is untyped, so the cast is valid only after the node's kind has been tested.
    return target && target->Kind == tnkDevice ? static_cast<TDevice *>(const_cast<void *>(target->Data)) : nullptr;
}

bool IsHardwareFolder(const TProjectTreeModel &model, const TTreeNode *target, const TController &controller)
{
    const TProjectTreeModel::TFolders *folders = model.Folders(&controller);
    return folders && folders->Hardware == target;
}

} // namespace

// The hardware folder takes only top-level devices. On a device node, a top-level profile needs a
// device of its own class, so a chassis can go onto a chassis but not onto a panel; a module goes
// onto any device that is not top-level.
bool AcceptsCatalogDrop(const TProjectTreeModel &model, const TTreeNode *target, const TDeviceProfile &profile)
{
    TController *controller = target ? model.GetControllerOfNode(target) : nullptr;
    if (!controller || controller->IsProgrammingOnline() || !InControllerFamily(*controller, profile))
        return false;
    const bool topLevel = IsTopLevelClass(profile.DeviceClass);
    if (IsHardwareFolder(model, target, *controller))
        return topLevel;
    const TDevice *device = TargetDevice(target);
    if (!device)
        return false;
    if (topLevel)
        return device->DeviceClass() == profile.DeviceClass;
    return !IsTopLevelClass(device->DeviceClass());
}

TDevice *DropCatalogDevice(TProjectTreeModel &model, const TTreeNode *target, TDeviceProfile &profile)
{
    // This test also guarantees that the target and its controller exist, which the dereference
    // below relies on.
    if (!AcceptsCatalogDrop(model, target, profile))
        return nullptr;
    TController &controller = *model.GetControllerOfNode(target);
    TDevices &devices = *controller.Devices();
    TDevice *device = TargetDevice(target);
    TDevice *placed = nullptr;
    // An accepted target that is no device can only be the hardware folder, so the profile is
    // top-level and needs no slot.
    if (!device) {
        placed = devices.Add(nullptr, nullptr, &profile, 0);
    } else if (IsTopLevelClass(profile.DeviceClass)) {
        // A top-level device is replaced rather than added beside the old one, and the target
        // device is the result.
        devices.Replace(device, &profile);
        placed = device;
    } else {
        // The target itself serves as the slot, whether or not it has a profile, unlike
        // PlacementOf, which picks only empty ones.
        placed = devices.Add(device, device->Parent, &profile, device->PhysicalSlot);
    }
    RefreshWindows(controller, &model, placed);
    return placed;
}
