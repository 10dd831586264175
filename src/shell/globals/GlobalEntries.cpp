/*
 * Builds the second list of the global-variables window for one memory area of a controller, and
 * finds the place of a variable group in such a list. GlobalEntries picks a builder by area:
 * devices for I/O, nodes on the access path for Remote I/O, and the groups of a memory area for
 * System and User. The entries hold plain pointers to the controller's own objects, so a list can
 * be used only while those objects live.
 */
#include "shell/globals/GlobalEntries.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/NetLocalPort.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetLocal.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/GroupCaption.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/ControllerHosts.h"
#include "project/controller/IOAreaAdapter.h"

namespace {

// Chassis, communication modules, operator panels and power supplies have
// no variables of their own to show.
bool ShowsDevice(const TDevice &device)
{
    const int deviceClass = device.DeviceClass();
    // The Profile test also serves AddDevices, which reads the profile's Model and Name with no
    // check of its own.
    return device.Profile && deviceClass != 2 && deviceClass != 6 && deviceClass != 8 && deviceClass != 9 &&
           !device.Variables.empty();
}

void AddDevices(const TController &controller, std::vector<TGlobalEntry> &entries)
{
    const TDevices &devices = *controller.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        TDevice *device = devices[i];
        if (!ShowsDevice(*device))
            continue;
        TGlobalEntry entry;
        entry.Text = device->GetSlotString() + QStringLiteral(" / ") + device->Profile->Model + QStringLiteral(" / ") +
                     device->Profile->Name;
        entry.Device = device;
        // A set for which the adapter has no group is skipped, so Groups can be shorter than
        // Variables or even empty; FirstGroup then returns null.
        for (const IIOVariableSet *set : device->Variables)
            if (TIECGlobalVariables *group = controller.DeviceHost().IOAreaAdapter().Group(set))
                entry.Groups.push_back(group);
        entries.push_back(std::move(entry));
    }
}

void AddRemoteNodes(const TController &controller, std::vector<TGlobalEntry> &entries)
{
    const TAccessPath *path = controller.AccessPath();
    if (!path)
        return;
    for (int p = 0; p < path->CountNetLocal(); ++p) {
        const INetLocalPort *port = path->GetNetLocal(p);
        for (int j = 0; j < port->RemoteCount(); ++j) {
            TNetRemote *remote = port->Remote(j);
            TGlobalEntry entry;
            const QString portText = remote->NetLocal ? remote->NetLocal->ToString() : QString();
            // The number in brackets is the node's position on its own port, so it restarts at 0
            // for each port.
            entry.Text = portText + QStringLiteral(" / ") + remote->Name + QStringLiteral("(") + QString::number(j) +
                         QStringLiteral(")");
            entry.Remote = remote;
            // A node without variables, or whose group is not found, still gets an entry, with
            // Groups left empty.
            if (remote->Variables)
                if (TIECGlobalVariables *group =
                        controller.GlobalDB()->RemoteIOArea.FindGlobalVariables(remote->Variables->Id()))
                    entry.Groups.push_back(group);
            entries.push_back(std::move(entry));
        }
    }
}

void AddGroups(const TMemoryArea &area, std::vector<TGlobalEntry> &entries)
{
    for (int i = 0; i < area.Count(); ++i) {
        TGlobalEntry entry;
        entry.Text = GroupCaption(*area.GetItem(i));
        // Groups without a caption are left out, so a list position can differ from the position
        // in the area. GlobalEntryOf leads from a group to its entry.
        if (entry.Text.isEmpty())
            continue;
        entry.Groups.push_back(area.GetItem(i));
        entries.push_back(std::move(entry));
    }
}

} // namespace

std::vector<TGlobalEntry> GlobalEntries(const TController &controller, TGlobalMemGroup area)
{
    std::vector<TGlobalEntry> entries;
    switch (area) {
    case mgIO:
        AddDevices(controller, entries);
        break;
    case mgRemoteIO:
        AddRemoteNodes(controller, entries);
        break;
    case mgSystem:
        AddGroups(controller.GlobalDB()->SystemArea, entries);
        break;
    case mgUser:
        AddGroups(controller.GlobalDB()->UserArea, entries);
        break;
    }
    return entries;
}

QString GlobalEntriesCaption(TGlobalMemGroup area)
{
    switch (area) {
    case mgIO:
        return _("Expansion Board");
    case mgRemoteIO:
        return _("Remote Device");
    default:
        return _("Data Type Area");
    }
}

int GlobalEntryOf(const std::vector<TGlobalEntry> &entries, const TIECGlobalVariables *group)
{
    // Compares pointers, not captions, so two groups with the same text stay distinct.
    for (size_t i = 0; i < entries.size(); ++i)
        for (const TIECGlobalVariables *own : entries[i].Groups)
            if (own == group)
                return int(i);
    return -1;
}
