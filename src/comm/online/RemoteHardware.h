#pragma once

#include "hardware/devices/HardwareRacks.h"

#include <QString>

class TController;
class TDeviceProfile;

// The slots of a chassis profile: the quantity of its first I/O group.
int ChassisSlotCount(const TDeviceProfile *chassis);

// Replaces the controller's devices by the racks a controller reported (or
// by its one-slot CPU `expert`): a chassis per rack with a slot device for
// each of its slots; a module at a place the project already used takes over
// the old device's variables and access-path place. The inspector and the
// tree let go of the old devices before they go.
void OverwriteConfig(TController &controller, const THardwareRacks &racks, const TDeviceProfile *expert);

// What the "Remote Hardware" window reads from a controller over its
// configured interface: its racks, each with the chassis of the
// controller's family that fits, and whether the project may take them.
class TRemoteHardware {
public:
    explicit TRemoteHardware(TController &controller) : FController(controller) {}

    // Reads the racks; the message to show when that failed, else the null
    // string.
    QString GetHardware();
    const THardwareRacks &Racks() const { return FRacks; }
    const TDeviceProfile *ExpertDevice() const;
    // A rack holds modules but the family has no chassis for them.
    bool Unsupported() const;
    // What refuses "Use this config" (a second rack without a first), or
    // the null string.
    QString UseRefusal() const;
    // The project's devices become the racks read.
    void OverwriteConfig();

private:
    QString ReadRacks();

    TController &FController;
    THardwareRacks FRacks;
};
