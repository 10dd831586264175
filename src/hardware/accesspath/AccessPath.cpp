/*
 * Keeps the framesets and network ports of one controller: creates them from a device's catalog
 * profile, finds them by device or port, re-points them and removes them. The lists own their
 * entries through unique_ptr, so a pointer handed out stays valid while a list grows and ends when
 * its entry is deleted or the lists are cleared. Devices are only referred to, so a replaced
 * device object has to be passed through ChangeDevice. Elements kept as text for devices with an
 * unknown profile live beside the lists, under the device id, and give way once the device is
 * added with a profile.
 */
#include "hardware/accesspath/AccessPath.h"

#include "hardware/accesspath/AccessPathHost.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"

#include <algorithm>

TAccessPath::TAccessPath(IAccessPathHost *host) : FHost(host)
{
}

TAccessPath::~TAccessPath() = default;

void TAccessPath::SetModified(bool value)
{
    FModified = value;
    if (value && FHost)
        FHost->SetUnsaved();
}

TFramesetContainer *TAccessPath::Add()
{
    FList.push_back(std::make_unique<TFramesetContainer>(this));
    return FList.back().get();
}

INetLocalPort *TAccessPath::AddNetLocal(std::unique_ptr<INetLocalPort> port)
{
    // Add(TDevice *) hands in the host's result unchecked. Dropping a null here keeps empty
    // pointers out of the list, whose entries the loops below use without a test.
    if (!port)
        return nullptr;
    FNetLocalList.push_back(std::move(port));
    return FNetLocalList.back().get();
}

namespace {

QString Key(const char *key)
{
    return QLatin1String(key);
}

// A missing property counts as false, and the comparison is exact: "True" is not true.
bool IsTrue(const TComm &comm, const char *key)
{
    return comm.GetProperty(Key(key), QStringLiteral("false")) == QLatin1String("true");
}

// The port's catalog settings decide the protocols; the last one allowed
// becomes the active one.
void ApplyPortSettings(TFramesetContainer &frameset, const TComm &comm)
{
    // With both "frames_modbus" and "frames_lnk05" set, both protocols are acceptable and appLnk05
    // ends up active, so the order of these blocks matters.
    if (IsTrue(comm, "frames_modbus")) {
        frameset.AcceptableProtocols.insert(appModbus);
        frameset.SetActiveProtocol(appModbus);
    }
    if (IsTrue(comm, "frames_lnk05")) {
        frameset.AcceptableProtocols.insert(appLnk05);
        frameset.SetActiveProtocol(appLnk05);
    }
    if (IsTrue(comm, "frames_profibusDP")) {
        frameset.AcceptableProtocols.insert(appProfibusDP);
        frameset.SetActiveProtocol(appProfibusDP);
        // Only this protocol also sets the communication mode; the other two leave the container's
        // default.
        frameset.ActivityCommMode = acmMaster;
    }
}

} // namespace

void TAccessPath::Add(TDevice *device)
{
    // Returning before DropKept matters: a device without a profile must not lose the elements
    // kept for it.
    if (!device || !device->Profile || device->Profile->Comms.empty())
        return;
    // Whatever was kept for the device's id gives way to what it has now.
    DropKept(device->Id);
    const TDeviceProfile *profile = device->Profile;
    // Three cases follow. "no", also the default, leads to framesets; "canopen" gives one network
    // port per communication port, provided there is a host; another fieldbus adds nothing.
    const QString fieldbus = profile->GetProperty(Key("fieldbus"), QStringLiteral("no"));
    if (fieldbus == QLatin1String("canopen") && FHost)
        for (const auto &comm : profile->Comms)
            AddNetLocal(FHost->CreateNetLocalCan(device, comm->Name));
    if (fieldbus != QLatin1String("no"))
        return;
    CreateFramesets(device);
}

// Called by Add(TDevice *) once the profile is known to exist. For a device with two communication
// ports, "none" creates no frameset, "shared" creates one with the first port's settings and no
// port name assigned, and another value creates two, each named after its port.
void TAccessPath::CreateFramesets(TDevice *device)
{
    const TDeviceProfile *profile = device->Profile;
    const QString activity = profile->GetProperty(Key("comm_activity"), QStringLiteral("none"));
    if (activity == QLatin1String("none"))
        return;
    const bool shared = activity == QLatin1String("shared");
    for (const auto &comm : profile->Comms) {
        TFramesetContainer *frameset = Add();
        frameset->Device = device;
        if (!shared)
            frameset->PortName = comm->Name;
        ApplyPortSettings(*frameset, *comm);
        if (shared)
            return;
    }
}

// Returns the first match in list order; a null portName accepts whichever port of the device
// comes first. Entries without a device are passed over. The two branches exist because a frameset
// exposes fields where a network port has accessor methods.
template <typename T>
T *TAccessPath::FindIn(const std::vector<std::unique_ptr<T>> &list, int deviceId, const QString *portName)
{
    for (const auto &item : list) {
        const TDevice *device = nullptr;
        QString port;
        if constexpr (std::is_same_v<T, TFramesetContainer>) {
            device = item->Device;
            port = item->PortName;
        } else {
            device = item->Device();
            port = item->PortName();
        }
        if (device && device->Id == deviceId && (!portName || port == *portName))
            return item.get();
    }
    return nullptr;
}

TFramesetContainer *TAccessPath::Find(int deviceId, const QString &portName) const
{
    return FindIn(FList, deviceId, &portName);
}

TFramesetContainer *TAccessPath::Find(int deviceId) const
{
    return FindIn(FList, deviceId, nullptr);
}

// Compares the device object itself, not its id, so a new object with the same id is found only
// after ChangeDevice.
TFramesetContainer *TAccessPath::Find(const TDevice *device) const
{
    for (const auto &frameset : FList)
        if (frameset->Device == device)
            return frameset.get();
    return nullptr;
}

INetLocalPort *TAccessPath::FindNetLocal(int deviceId, const QString &portName) const
{
    return FindIn(FNetLocalList, deviceId, &portName);
}

INetLocalPort *TAccessPath::FindNetLocal(int deviceId) const
{
    return FindIn(FNetLocalList, deviceId, nullptr);
}

INetLocalPort *TAccessPath::FindNetLocal(const TDevice *device) const
{
    for (const auto &port : FNetLocalList)
        if (port->Device() == device)
            return port.get();
    return nullptr;
}

void TAccessPath::Delete(TDevice *device)
{
    // Live network ports stay in place, but the kept elements of both kinds go, since they are
    // known only by the device id.
    std::erase_if(FList, [device](const auto &f) { return f->Device == device; });
    if (device)
        DropKept(device->Id);
    SetModified(true);
}

void TAccessPath::Delete(TFramesetContainer *frameset)
{
    std::erase_if(FList, [frameset](const auto &f) { return f.get() == frameset; });
    SetModified(true);
}

void TAccessPath::Delete(INetLocalPort *port)
{
    std::erase_if(FNetLocalList, [port](const auto &p) { return p.get() == port; });
    SetModified(true);
}

// Destroys the entries, so pointers from Add or Find are invalid afterwards. Modified keeps its
// value.
void TAccessPath::Clear()
{
    FList.clear();
    FNetLocalList.clear();
    FKeptFramesets.clear();
    FKeptNetLocals.clear();
}

void TAccessPath::ChangeDevice(const TDevice *oldDevice, TDevice *newDevice)
{
    // The old pointer is only compared here; port names and settings stay with their entries.
    for (const auto &frameset : FList)
        if (frameset->Device == oldDevice)
            frameset->Device = newDevice;
    for (const auto &port : FNetLocalList)
        if (port->Device() == oldDevice)
            port->SetDevice(newDevice);
}

void TAccessPath::SetDecodeMode(const TDevice *device, TModbusDecodeAdd mode)
{
    // Devices of another class, like a null device, are ignored without a report.
    if (!device || device->DeviceClass() != DC_COMM)
        return;
    for (const auto &frameset : FList)
        if (frameset->Device == device)
            frameset->DecodeMode = mode;
}

void TAccessPath::SetRealCommMode(const TDevice *device, TRealDtCommMode mode)
{
    if (!device || device->DeviceClass() != DC_COMM)
        return;
    for (const auto &frameset : FList)
        if (frameset->Device == device)
            frameset->RealCommMode = mode;
}

// Covers the framesets only, whatever their device, and marks the path modified even if no
// frameset used the name.
void TAccessPath::ReplaceVariable(const QString &oldName, const QString &newName)
{
    for (const auto &frameset : FList)
        frameset->ReplaceVariable(oldName, newName);
    SetModified(true);
}

void TAccessPath::ChangeNetRemoteVariables(const TDevice *device, TVariableRenames &renames)
{
    for (const auto &port : FNetLocalList)
        if (port->Device() == device)
            for (int i = 0; i < port->RemoteCount(); ++i)
                port->Remote(i)->ChangeVariables(renames);
}

// Appends to the list without clearing it. Names are put in upper case because they count as equal
// regardless of case.
void TAccessPath::FillNetRemoteNames(QStringList &list) const
{
    for (const auto &port : FNetLocalList)
        for (int i = 0; i < port->RemoteCount(); ++i)
            list << port->RemoteName(i).toUpper();
}

TNetRemote *TAccessPath::FindNetRemote(const QString &name) const
{
    for (const auto &port : FNetLocalList)
        for (int i = 0; i < port->RemoteCount(); ++i)
            if (port->RemoteName(i).compare(name, Qt::CaseInsensitive) == 0)
                return port->Remote(i);
    return nullptr;
}

bool TAccessPath::NetRemoteNameExists(const TNetRemote *node, const QString &name) const
{
    // Leaving out the node itself lets it keep its own name, or change only its case, without
    // clashing with itself.
    for (const auto &port : FNetLocalList)
        for (int i = 0; i < port->RemoteCount(); ++i)
            if (port->Remote(i) != node && port->RemoteName(i).compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// "My node" becomes "MY_NODE_1", or "MY_NODE_2" when the first is taken. The lowest free number
// wins, so gaps are filled again: with 1 and 3 in use the result ends in 2. The loop ends because
// the nodes are finite in number.
QString TAccessPath::GetNextFreeNetRemoteName(const QString &baseName) const
{
    const QString base = QString(baseName).replace(QLatin1Char(' '), QLatin1Char('_')).toUpper();
    for (int n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n);
        if (!NetRemoteNameExists(nullptr, candidate))
            return candidate;
    }
}
