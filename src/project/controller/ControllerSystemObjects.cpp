// Network-related system objects of the controller (remote CANopen nodes
// and CAN ports) and the Remote I/O addresses of new nodes.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetLocal.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Devices.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"

// Rebuilds the set of upper-case names from the access path's remote nodes and the CAN ports. The
// set is a snapshot: names added or changed later are not seen until this runs again.
void TController::RefreshSysObjectsNames()
{
    FSysObjectsNames.clear();
    QStringList names;
    FAccessPath->FillNetRemoteNames(names);
    TDevices::FillCanPortNames(names);
    for (const QString &name : std::as_const(names))
        FSysObjectsNames << name.toUpper();
}

// Ignores case by comparing in upper case, as the set is stored, and knows only what the last
// RefreshSysObjectsNames collected.
bool TController::SysObjectNameExists(const QString &name) const
{
    return FSysObjectsNames.contains(name.toUpper());
}

// The answer comes back in two ways: a CAN device is returned as its remote node, whereas a CAN
// network returns nullptr and puts its number in networkIndex. That index, if asked for, is -1 for
// other kinds.
TNetRemote *TController::GetSystemObject(const QString &name, TSystemObjectType kind, int *networkIndex) const
{
    if (networkIndex)
        *networkIndex = -1;
    if (kind == sobjCanDevice)
        return FAccessPath->FindNetRemote(name);
    if (kind == sobjCanNetwork && networkIndex)
        *networkIndex = FDevices->GetCanNetworkIndex(name);
    return nullptr;
}

// Counts the CANopen masters that come before the remote's own device in the list, so ids start at
// 0. With a CPU and then masters A and B, a remote on B gets 1. A remote whose device cannot be
// determined or is not listed gets the number of all masters, here 2.
int TController::GetNetworkId(const TNetRemote *remote) const
{
    const auto *module =
        remote && remote->NetLocal ? dynamic_cast<const TCanPortDevice *>(remote->NetLocal->Device) : nullptr;
    const TDevice *network = module ? module->Device() : nullptr;
    int id = 0;
    for (int i = 0; i < FDevices->Count(); ++i) {
        const TDevice *device = FDevices->GetItem(i);
        if (device == network)
            return id;
        if (device->Profile && device->Profile->IsCanopenMaster())
            ++id;
    }
    return id;
}

bool TController::BinaryValueOfSystemObject(const QString &name, TSystemObjectType kind, QByteArray &value) const
{
    if (kind == sobjCanDevice) {
        const auto *remote = dynamic_cast<const TNetRemoteCan *>(GetSystemObject(name, kind));
        if (!remote)
            return false;
        // Network id first, then node id, each cut to one byte.
        value = QByteArray(2, '\0');
        value[0] = char(GetNetworkId(remote) & 0xFF);
        value[1] = char(remote->NodeId & 0xFF);
        return true;
    }
    if (kind == sobjCanNetwork) {
        int index = -1;
        GetSystemObject(name, kind, &index);
        value = QByteArray(2, '\0');
        // Low byte first: index 258 is stored as 02 01.
        value[0] = char(index & 0xFF);
        value[1] = char((index >> 8) & 0xFF);
        return true;
    }
    return false;
}

// Tests against the names gathered by RefreshSysObjectsNames, so that has to run first. Clashes in
// the user and I/O areas are logged as errors and nothing is renamed; unnamed variables are
// skipped.
void TController::ValidateVariablesNames() const
{
    for (const TMemoryArea *area : {&FGlobalDB->UserArea, &FGlobalDB->IOArea})
        for (int g = 0; g < area->Count(); ++g) {
            const TIECGlobalVariables *group = area->GetItem(g);
            for (int v = 0; v < group->Count(); ++v) {
                const QString &name = group->GetItem(v)->Name();
                if (!name.isEmpty() && SysObjectNameExists(name) && LogManager())
                    LogManager()->Add(
                        Name(), Format(_("Global variable %s has the same name of a network related object"), {name}),
                        0, nullptr, esError);
            }
        }
}

// Tries addresses from the start of the area in steps of 128 until no group begins there. The
// groups need not be sorted, as all are searched again after each step, and gaps are reused: with
// a start of 1000 and groups at 1000 and 1256, the result is 1128.
int TController::GetNextAddressForRemotes() const
{
    const TMemoryArea &area = FGlobalDB->RemoteIOArea;
    int address = area.Address;
    for (bool taken = true; taken;) {
        taken = false;
        for (int g = 0; g < area.Count() && !taken; ++g)
            taken = int(area.GetItem(g)->InitialAddress) == address;
        if (taken)
            address += 128;
    }
    return address;
}
