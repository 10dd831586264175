#pragma once

#include "hardware/accesspath/NetLocalPort.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetLocalCan.h"

class TDevice;

// A placed device as the CANopen model sees the module of a master port.
class TCanPortDevice : public ICanPortDevice {
public:
    explicit TCanPortDevice(TDevice *device) : FDevice(device) {}

    TDevice *Device() const { return FDevice; }
    void SetDevice(TDevice *device) { FDevice = device; }

    int Id() const override;
    bool HasProfile() const override;
    QString ProfileModel() const override;
    QString SlotDescription() const override;
    QString CanPortName() const override;
    int SelJumper() const override;
    int VarByte() const override;
    int ParentChassisNumber() const override;
    int PhysicalSlot() const override;
    ICanRemoteIO *RemoteIO() const override;

private:
    TDevice *FDevice;
};

// A CANopen master port as the access path keeps it: owns the port with its
// nodes; the port's nodes reach the controller through the device.
class TNetLocalCanPort : public INetLocalPort {
public:
    TNetLocalCanPort(TDevice *device, const QString &portName);
    ~TNetLocalCanPort() override;

    TNetLocalCan &Port() { return FPort; }
    const TNetLocalCan &Port() const { return FPort; }

    TDevice *Device() const override { return FDevice.Device(); }
    void SetDevice(TDevice *device) override { FDevice.SetDevice(device); }
    QString PortName() const override { return FPort.PortName; }
    void GetAsXmlStream(TXmlWriter &writer) const override { FPort.GetAsXmlStream(writer); }
    void SetFromXmlStream(TXmlStreamParser &parser) override { FPort.SetFromXmlStream(parser); }
    int RemoteCount() const override { return FPort.Count(); }
    TNetRemote *Remote(int index) const override { return FPort.GetItem(index); }
    QString RemoteName(int index) const override;

private:
    // Declared before the port: the nodes free their variables through the
    // device when the port goes.
    TCanPortDevice FDevice;
    TNetLocalCan FPort;
};
