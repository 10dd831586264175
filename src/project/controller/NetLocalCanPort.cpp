/*
 * Answers the CANopen port's questions about its module from a TDevice that may be absent, in
 * which case the getters fall back to 0, false, nullptr or an empty string. TNetLocalCanPort holds
 * both this device view and the port, and links them once in its constructor. Replacing the device
 * later changes the view alone, and the port sees the new device through the same pointer.
 */
#include "project/controller/NetLocalCanPort.h"

#include "hardware/canopen/NetRemote.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "project/controller/Controller.h"

int TCanPortDevice::Id() const
{
    return FDevice ? FDevice->Id : 0;
}

bool TCanPortDevice::HasProfile() const
{
    return FDevice && FDevice->Profile;
}

QString TCanPortDevice::ProfileModel() const
{
    return HasProfile() ? FDevice->Profile->Model : QString();
}

QString TCanPortDevice::SlotDescription() const
{
    return FDevice ? FDevice->GetSlotDescription() : QString();
}

QString TCanPortDevice::CanPortName() const
{
    return FDevice ? TDevices::GetCanPortName(FDevice) : QString();
}

int TCanPortDevice::SelJumper() const
{
    return FDevice ? FDevice->SelJumper : 0;
}

int TCanPortDevice::VarByte() const
{
    return HasProfile() ? FDevice->Profile->VarByte : 0;
}

int TCanPortDevice::ParentChassisNumber() const
{
    return FDevice ? FDevice->GetParentChassisNumber() : 0;
}

int TCanPortDevice::PhysicalSlot() const
{
    return FDevice ? FDevice->PhysicalSlot : 0;
}

ICanRemoteIO *TCanPortDevice::RemoteIO() const
{
    // Either link can be missing: no device, or a device without a host.
    IDeviceHost *host = FDevice ? FDevice->Host() : nullptr;
    return host ? host->RemoteIO() : nullptr;
}

TNetLocalCanPort::TNetLocalCanPort(TDevice *device, const QString &portName) : FDevice(device)
{
    // The port keeps the address of a member, so it is good only while this object stays in place.
    FPort.Device = &FDevice;
    FPort.PortName = portName;
}

TNetLocalCanPort::~TNetLocalCanPort() = default;

QString TNetLocalCanPort::RemoteName(int index) const
{
    return FPort.GetItem(index)->Name;
}
