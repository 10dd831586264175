/*
 * Answers what a controller's global data block, devices, access path and CANopen nodes ask of it,
 * and carries their changes back. The adapters hold a reference to the controller and look up its
 * parts at call time, so they follow it when those parts change. Renames from devices and nodes
 * end in the controller's RenameUses, and a Remote I/O group is forgotten by the controller before
 * it is deleted. The device host also keeps the access path in step as device ports come and go.
 */
#include "project/controller/ControllerHosts.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "model/archive/SaveState.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECDataTypes.h"
#include "model/pou/PouSearch.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/controller/RemoteIOGroup.h"
#include "project/project/Project.h"

#include <algorithm>

// Global data block host.

const TController *TControllerGlobalDBHost::Controller() const
{
    return &C;
}

QString TControllerGlobalDBHost::ControllerName() const
{
    return C.Name();
}

bool TControllerGlobalDBHost::BuildConfigurationIsOne() const
{
    return C.BuildConfig == 1;
}

bool TControllerGlobalDBHost::UnusedVariablesWarning() const
{
    return Settings().compilerWarnings.unusedVariables;
}

void TControllerGlobalDBHost::SetUnsaved()
{
    C.SetProjectUnsaved();
}

int TControllerGlobalDBHost::DeviceIndexBySlot(int slot) const
{
    return C.Devices()->IndexOf(C.Devices()->GetDeviceBySlot(slot));
}

// Goes through the variable sets of every device until the I/O area adapter maps one to this very
// group; the comparison is by address, not by name. A group that belongs to no device gives -1.
int TControllerGlobalDBHost::DeviceClassOf(const TIECGlobalVariables *group) const
{
    const TDevices &devices = *C.Devices();
    for (int i = 0; i < devices.Count(); ++i)
        for (const IIOVariableSet *set : devices[i]->Variables)
            if (C.DeviceHost().IOAreaAdapter().Group(set) == group)
                return devices[i]->DeviceClass();
    return -1;
}

// The groups come in device order, then in the order of each device's variable sets. Sets for
// which the adapter has no group are left out, so the result holds no null pointers.
std::vector<const TIECGlobalVariables *> TControllerGlobalDBHost::DeviceIOGroups() const
{
    std::vector<const TIECGlobalVariables *> groups;
    const TDevices &devices = *C.Devices();
    for (int i = 0; i < devices.Count(); ++i)
        for (const IIOVariableSet *set : devices[i]->Variables)
            if (const TIECGlobalVariables *group = C.DeviceHost().IOAreaAdapter().Group(set))
                groups.push_back(group);
    return groups;
}

// Device and access-path host.

TControllerDeviceHost::TControllerDeviceHost(TController &controller, TMemoryArea &ioArea)
    : C(controller),
      FIOArea(ioArea, [&controller](const TIECGlobalVariables &group) { controller.ForgetVariables(group); })
{
}

TGlobalDataBlock *TControllerDeviceHost::GlobalDB()
{
    return C.GlobalDB();
}

ICanRemoteIO *TControllerDeviceHost::RemoteIO()
{
    return C.RemoteIO();
}

// The caller's rename list is handed on by reference. Without an access path there are no remote
// variables to change and the call does nothing.
void TControllerDeviceHost::NetRemoteVariablesChanged(const TDevice *device, TVariableRenames &renames)
{
    if (C.AccessPath())
        C.AccessPath()->ChangeNetRemoteVariables(device, renames);
}

const TControllerFamily *TControllerDeviceHost::Family() const
{
    return C.Family();
}

int TControllerDeviceHost::InputDevicesAddress() const
{
    return C.MemoryInitialInputDevicesAddress;
}

int TControllerDeviceHost::OutputDevicesAddress() const
{
    return C.MemoryInitialOutputDevicesAddress;
}

void TControllerDeviceHost::SetUnsaved()
{
    C.SetProjectUnsaved();
}

void TControllerDeviceHost::ReplaceVariable(const QString &oldName, const QString &newName)
{
    C.RenameUses(oldName, newName);
}

void TControllerDeviceHost::SetSaveEverything()
{
    // Without a save state there is nothing to mark, and the request is dropped.
    if (TSaveState *state = C.SaveState())
        state->SetSaveEverything(true);
}

void TControllerDeviceHost::AdjustDisplay(int newRows, int newColumns, int oldColumns, int oldRows)
{
    // The old size arrives columns first and is handed on rows first.
    C.HMI()->HMIScreens().AdjustDisplay(newRows, newColumns, oldRows, oldColumns);
}

void TControllerDeviceHost::DevicePortsAdded(TDevice *device)
{
    C.AccessPath()->Add(device);
}

// Takes the device itself off the access path, then its local ports one at a time: each pass looks
// up a port of the device and deletes it, until none is found. The loop relies on a deleted port
// no longer being found.
void TControllerDeviceHost::DeviceEmptied(TDevice *device)
{
    TAccessPath &path = *C.AccessPath();
    path.Delete(device);
    while (INetLocalPort *port = path.FindNetLocal(device))
        path.Delete(port);
}

std::unique_ptr<INetLocalPort> TControllerDeviceHost::CreateNetLocalCan(TDevice *device, const QString &portName)
{
    return std::make_unique<TNetLocalCanPort>(device, portName);
}

const TDevice *TControllerDeviceHost::FindDevice(int id) const
{
    return C.Devices()->Find(id);
}

// Remote I/O.

TControllerRemoteIO::TControllerRemoteIO(TController &controller) : C(controller)
{
}

TControllerRemoteIO::~TControllerRemoteIO() = default;

int TControllerRemoteIO::GetNextAddressForRemotes() const
{
    return C.GetNextAddressForRemotes();
}

// Gives one wrapper per group: a group seen before gets its earlier wrapper back, so callers may
// keep and compare the pointers. The wrappers are separate heap objects, so they stay in place
// when the vector grows. A null group gives nullptr, which lets callers pass in the result of a
// failed lookup.
ICanRemoteGroup *TControllerRemoteIO::Wrap(TIECGlobalVariables *group) const
{
    if (!group)
        return nullptr;
    for (const auto &wrapped : FGroups)
        if (&wrapped->Group() == group)
            return wrapped.get();
    FGroups.push_back(std::make_unique<TRemoteIOGroup>(*group));
    return FGroups.back().get();
}

ICanRemoteGroup *TControllerRemoteIO::AddVariables(int length, int address, int rack, int slot)
{
    TMemoryArea &area = C.GlobalDB()->RemoteIOArea;
    return Wrap(area.AddVariables(length, uint32_t(address), rack, slot, QString(), true, 0));
}

ICanRemoteGroup *TControllerRemoteIO::FindGlobalVariables(int id) const
{
    return Wrap(C.GlobalDB()->RemoteIOArea.FindGlobalVariables(id));
}

void TControllerRemoteIO::DeleteGlobalVariables(ICanRemoteGroup *group)
{
    // Matches on the wrapper's address, so a pointer that Wrap did not hand out is ignored.
    auto it = std::find_if(FGroups.begin(), FGroups.end(), [group](const auto &g) { return g.get() == group; });
    if (it == FGroups.end())
        return;
    TMemoryArea &area = C.GlobalDB()->RemoteIOArea;
    // The order matters: the controller is told while the group still exists, and the wrapper goes
    // last because the group is reached through it. After the erase the caller's pointer is no
    // longer valid.
    C.ForgetVariables((*it)->Group());
    area.DeleteGlobalVariables(&(*it)->Group());
    FGroups.erase(it);
    area.SetModified(true);
}

int TControllerRemoteIO::DataTypeSize(const QString &typeName) const
{
    const TIECDataType *type = IECDataTypes().Find(typeName);
    // An unknown type gives -1, so callers can tell it from a size.
    return type ? type->Size : -1;
}

bool TControllerRemoteIO::FindGlobalVariable(const QString &name, TFoundGlobalVariable &found) const
{
    const TIECReference *variable = C.GlobalDB()->FindVariable(name);
    if (!variable)
        return false;
    // Only a global variable has an IECName; any other kind of reference is still reported as
    // found, with that text empty.
    const auto *global = dynamic_cast<const TIECGlobalVariable *>(variable);
    found = {variable->Name(), variable->Description, global ? global->IECName : QString()};
    return true;
}

// Also asks for a full save, which the device host leaves to a separate SetSaveEverything call.
void TControllerRemoteIO::ReplaceVariable(const QString &oldName, const QString &newName)
{
    C.RenameUses(oldName, newName);
    if (TSaveState *state = C.SaveState())
        state->SetSaveEverything(true);
}
