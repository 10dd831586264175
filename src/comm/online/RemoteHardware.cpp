/*
 * Reads the racks of a connected controller and can rebuild the project's device list from them.
 * GetHardware runs the protocol steps and leaves the result in FRacks, which the queries and
 * OverwriteConfig then work on. The rebuild notes the old devices first, adds the new ones beside
 * them, hands over variables and access-path places, and only then deletes the old ones. That
 * order matters because the handover reads from devices that must still exist.
 */
#include "comm/online/RemoteHardware.h"

#include "comm/interface/CommInterface.h"
#include "comm/link/CommLink.h"
#include "comm/online/Download.h"
#include "comm/online/HardwareComparison.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/catalog/IO.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/services/InspectorHooks.h"
#include "model/services/ProjectTree.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <map>
#include <vector>

// A null profile or one without I/O groups counts as 0 slots, so AddRack would create no slot
// devices for it.
int ChassisSlotCount(const TDeviceProfile *chassis)
{
    return chassis && !chassis->IOs.empty() ? chassis->IOs.front()->Quantity : 0;
}

namespace {

// The catalog's profiles are shared: devices point at them, never change
// them.
TDeviceProfile *Shared(const TDeviceProfile *profile)
{
    return const_cast<TDeviceProfile *>(profile);
}

// Builds the new devices beside the old ones, which leave at the end.
class TOverwrite {
public:
    TOverwrite(TController &controller) : FController(controller), FDevices(*controller.Devices())
    {
        // The list is copied before anything is added, so Release deletes exactly the devices that
        // were there at the start.
        for (int i = 0; i < FDevices.Count(); ++i)
            FOld.push_back(FDevices.GetItem(i));
        for (int rack = 1; rack <= 2; ++rack)
            for (int slot = 0; slot < 16; ++slot)
                if (TDevice *device = FDevices.FindByPosition(rack, slot))
                    FPlaced[{rack, slot}] = device;
        FOldCombo = FDevices.GetFirst(DC_COMBO);
        // A one-slot CPU stands in for the panel where the family does not
        // split it; it is no panel to copy.
        const TDevice *panel = FDevices.GetFirst(DC_HMI);
        FOldPanel = panel && panel->DeviceClass() == DC_HMI ? panel : nullptr;
    }

    void Run(const THardwareRacks &racks, const TDeviceProfile *expert)
    {
        // A one-slot CPU replaces the whole composition: no rack is added, and it inherits from
        // the project's first combo device, whatever position that had.
        if (expert) {
            TDevice *device = FDevices.Add(Shared(expert));
            device->SetModified(true);
            device->PhysicalSlot = 0;
            device->Metadata = QStringList{QStringLiteral("CHASSIS_NR=0")};
            TakeOver(device, FOldCombo);
        } else {
            for (int rack = 1; rack <= 2; ++rack)
                if (racks.Chassis[size_t(rack - 1)])
                    AddRack(racks, rack);
        }
        // The panel is not among the reported modules, so it is carried over as a new device with
        // the old profile and metadata before Release deletes the original.
        if (FOldPanel)
            FDevices.Add(FOldPanel->Profile)->Metadata = FOldPanel->Metadata;
        Release();
    }

private:
    void AddRack(const THardwareRacks &racks, int rack)
    {
        TDevice *chassis = FDevices.Add(Shared(racks.Chassis[size_t(rack - 1)]));
        chassis->SetModified(true);
        chassis->Metadata = QStringList{QStringLiteral("CHASSIS_NR=") + QString::number(rack)};
        const auto &modules = racks.Slots[size_t(rack - 1)];
        // The chassis sets the number of slot devices, not the modules: 10 slots with 4 modules
        // give 10 devices, 6 of them without a profile. Modules beyond the last slot are left out.
        for (int slot = 0; slot < ChassisSlotCount(chassis->Profile); ++slot) {
            TDevice *device = FDevices.Add();
            device->SetModified(true);
            device->Parent = chassis;
            device->ParentId = chassis->Id;
            device->PhysicalSlot = uint8_t(slot);
            device->VirtualSlot = uint8_t(slot);
            device->GroupJumper = 0;
            device->SelJumper = uint8_t(slot);
            const TDeviceProfile *module = slot < int(modules.size()) ? modules[size_t(slot)] : nullptr;
            // An empty slot keeps its bare device but gets no variables and no access-path entry.
            if (!module)
                continue;
            device->Profile = Shared(module);
            // Networks are numbered in rack and slot order across both racks: one such module in
            // rack 1 and one in rack 2 get 0 and 1.
            if (module->DeviceClass == DC_COMM &&
                module->GetProperty(QStringLiteral("fieldbus"), QString()) == QLatin1String("canopen"))
                device->Metadata << QStringLiteral("canNetwork=") + QString::number(FNextCanNetwork++);
            // Matching goes by position alone: the module now in rack 1 slot 3 inherits from the
            // old device of rack 1 slot 3, even if its model differs.
            const auto placed = FPlaced.find({rack, slot});
            TakeOver(device, placed == FPlaced.end() ? nullptr : placed->second);
        }
    }

    // The target's own variables are created first, then the source's are cloned onto them. With a
    // source, its access-path entry passes to the target; without one, the target is added as new.
    void TakeOver(TDevice *target, TDevice *source)
    {
        FDevices.CreateDeviceVariables(target, true);
        if (source) {
            target->CloneVariables(*source);
            FController.AccessPath()->ChangeDevice(source, target);
        } else {
            FController.AccessPath()->Add(target);
        }
    }

    // The windows let go of each old device before it goes with what the
    // access path still holds of it.
    void Release()
    {
        IProjectTree *tree = ProjectTree();
        // FDevices.Delete comes last for each device because the inspector, the tree and the
        // controller are all still given its pointer.
        for (TDevice *device : FOld) {
            if (IInspector *inspector = Inspector())
                inspector->ClearIfComponentIsThis(device);
            if (tree)
                tree->DeleteNode(device);
            FController.DeleteDevice(device);
            FDevices.Delete(device);
        }
        FDevices.SetModified(true);
        FController.SetModified(true);
        if (tree) {
            tree->RefreshHardwareNode(FController);
            tree->RefreshAccessPathNode(FController);
        }
    }

    TController &FController;
    TDevices &FDevices;
    std::vector<TDevice *> FOld;
    std::map<std::pair<int, int>, TDevice *> FPlaced;
    TDevice *FOldCombo = nullptr;
    const TDevice *FOldPanel = nullptr;
    // The new composition numbers its CANopen networks from 0.
    int FNextCanNetwork = 0;
};

} // namespace

// Does nothing when the controller lacks a device list or an access path, since the rebuild
// dereferences both.
void OverwriteConfig(TController &controller, const THardwareRacks &racks, const TDeviceProfile *expert)
{
    if (controller.Devices() && controller.AccessPath())
        TOverwrite(controller).Run(racks, expert);
}

// A communication exception becomes a message here, so callers handle one kind of failure: a
// non-null string.
QString TRemoteHardware::GetHardware()
{
    try {
        return ReadRacks();
    } catch (const K7Exception &error) {
        return _("The following error was captured when trying to retrieve PLC info: ") + QStringLiteral("\r\n") +
               error.Message();
    }
}

QString TRemoteHardware::ReadRacks()
{
    // Emptied first, so that a read that fails midway does not leave the racks of an earlier one.
    FRacks = THardwareRacks();
    const TGlobalHardware *catalog = GlobalHardware();
    if (!FController.CommInterface() || !catalog)
        return _("Connection to controller is not available");
    TCommJob job(*FController.CommInterface());
    TLnk05pp &protocol = job.Link().Protocol();
    ConfigureLog(protocol, FController);
    const TLoadedProtocol loaded(protocol);
    if (!loaded.Loaded())
        return _("Connection to controller is not available");
    if (!protocol.ReadInfo())
        return _("Controller is not connected");
    // The racks are fitted with chassis of the project's family only, so a CPU of another family
    // is turned away before its slots are read.
    if (FController.GetFamilyProperty(QStringLiteral("spiid"), QStringLiteral("00")) != protocol.CpuFamily)
        return _("Connected CPU doesn't belong to the family of the controller project");
    std::array<quint16, 32> words{};
    if (!protocol.GetHardware(words))
        return _("The connected controller does't support hardware recognizing.");
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide; the final true limits the search to this family's chassis.
    FRacks = ::ReadRacks(words, catalog->DevicesProfiles, FController.Family(), nullptr, true);
    return QString();
}

const TDeviceProfile *TRemoteHardware::ExpertDevice() const
{
    return GetExpertDevice(FRacks);
}

// A one-slot CPU has no chassis by nature, so it is ruled out first. Otherwise one module in a
// rack without a chassis is enough for true.
bool TRemoteHardware::Unsupported() const
{
    if (ExpertDevice())
        return false;
    for (size_t rack = 0; rack < 2; ++rack)
        if (!FRacks.Chassis[rack])
            for (const TDeviceProfile *profile : FRacks.Slots[rack])
                if (profile)
                    return true;
    return false;
}

QString TRemoteHardware::UseRefusal() const
{
    if (!FRacks.Chassis[0] && FRacks.Chassis[1])
        return _("It's not allowed to have just Rack 2.");
    return QString();
}

// Needs a successful GetHardware before it, as it applies whatever FRacks holds.
void TRemoteHardware::OverwriteConfig()
{
    ::OverwriteConfig(FController, FRacks, ExpertDevice());
}
