#pragma once

#include <array>

class TDeviceProfile;

// Two racks of 16 slots: the module profile of each slot (nullptr for an
// empty slot) and the chassis of each rack (nullptr for no rack).
struct THardwareRacks {
    std::array<std::array<const TDeviceProfile *, 16>, 2> Slots{};
    std::array<const TDeviceProfile *, 2> Chassis{};
};
