#pragma once

#include "hardware/devices/HardwareRacks.h"

#include <QtGlobal>
#include <array>

class TController;
class TControllerFamily;
class TDeviceProfile;
class TDevicesProfiles;

// The controller's racks beside the project's, and what the download makes
// of their differences: 0 the same (or not compared), 1 modules differ
// without a CPU involved (the user may continue), 2 a CPU differs, 3 the
// controller's one-slot CPU is missing from the project or of another
// model (2 and 3 stop the download).
struct THardwareComparison {
    THardwareRacks Real;
    THardwareRacks Project;
    int Result = 0;
    // A CPU alone in a one-slot rack with a bus.
    bool HasHardware1SlotWithBus = false;
};

// The racks of the 32 slot words a controller reports (words 1 to 16 rack
// 1, 17 to 32 rack 2; the low byte the module's type, the high byte its
// variant), each occupied rack with the best-fitting chassis of any family
// (of `family` alone with `familyChassis`). A lone module in rack 2 slot 16
// is a one-slot rack 1.
THardwareRacks ReadRacks(const std::array<quint16, 32> &words, const TDevicesProfiles &profiles,
                         const TControllerFamily *family, bool *oneSlotWithBus = nullptr, bool familyChassis = false);
// The one-slot CPU the controller reports when no rack has a chassis: the
// first rack 1 slot of that class.
const TDeviceProfile *GetExpertDevice(const THardwareRacks &racks);
// The racks the project composes for the controller.
THardwareRacks ProjectRacks(const TController &controller);
// Compares them as the download does.
int CompareRacks(const THardwareRacks &real, const THardwareRacks &project, const TController &controller);
