#pragma once

#include "hardware/accesspath/AccessPathHost.h"
#include "hardware/accesspath/NetLocalPort.h"
#include "hardware/devices/Devices.h"

#include <QStringList>
#include <memory>

class TNetRemote;

// Stand-ins for the controller around an access path and for a network
// port: the port's nodes are names, and it writes and reads one value.
namespace K7Test {

class TNetLocalPortStub : public INetLocalPort {
public:
    TDevice *FDevice = nullptr;
    QString FPortName;
    QStringList Nodes;
    int NodeId = 127;

    TDevice *Device() const override { return FDevice; }
    void SetDevice(TDevice *device) override { FDevice = device; }
    QString PortName() const override { return FPortName; }
    void GetAsXmlStream(TXmlWriter &writer) const override;
    void SetFromXmlStream(TXmlStreamParser &parser) override;
    int RemoteCount() const override { return int(Nodes.size()); }
    // Node i is identified by the address of its name.
    TNetRemote *Remote(int index) const override;
    QString RemoteName(int index) const override { return Nodes.at(index); }
};

class TAccessPathHostStub : public IAccessPathHost {
public:
    TDevices *Devices = nullptr;
    int Unsaved = 0;

    void SetUnsaved() override { ++Unsaved; }
    std::unique_ptr<INetLocalPort> CreateNetLocalCan(TDevice *device, const QString &portName) override;
    const TDevice *FindDevice(int id) const override { return Devices ? Devices->Find(id) : nullptr; }
};

} // namespace K7Test
