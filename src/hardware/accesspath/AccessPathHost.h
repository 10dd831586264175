#pragma once

#include <QString>
#include <memory>

class INetLocalPort;
class TDevice;

// What an access path needs of the controller and project around it. The
// controller implements it; tests use a small stand-in.
class IAccessPathHost {
public:
    virtual ~IAccessPathHost() = default;

    // The project is unsaved.
    virtual void SetUnsaved() = 0;
    // A new CANopen master port with its defaults for a port of the device.
    virtual std::unique_ptr<INetLocalPort> CreateNetLocalCan(TDevice *device, const QString &portName) = 0;
    // The controller's device with that id, or nullptr.
    virtual const TDevice *FindDevice(int id) const = 0;
};
