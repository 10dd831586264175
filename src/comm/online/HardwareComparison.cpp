/*
 * Turns the slot words a controller reports into racks of device profiles, builds the same picture
 * from the project, and grades how far the two differ. Both sides hold pointers to profiles, with
 * null for an empty slot or absent chassis, so equality is a pointer comparison. The grade decides
 * whether a download may go on: 0 is equal, 1 a difference without a CPU, 2 one that involves a
 * CPU, and 3 a one-slot CPU that does not match.
 */
#include "comm/online/HardwareComparison.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace {

constexpr int SlotsPerRack = 16;

int ClassOf(const TDeviceProfile *profile)
{
    // An empty slot yields 0, which lets callers compare classes without testing for null.
    return profile ? profile->DeviceClass : 0;
}

// Counts from 1, with 0 for an empty rack: a single module at index 4 gives 5.
int HighestSlot(const std::array<const TDeviceProfile *, 16> &rackSlots)
{
    for (int slot = SlotsPerRack; slot > 0; --slot)
        if (rackSlots[size_t(slot - 1)])
            return slot;
    return 0;
}

int OccupiedCount(const std::array<const TDeviceProfile *, 16> &rackSlots)
{
    return int(std::count_if(rackSlots.begin(), rackSlots.end(), [](const TDeviceProfile *p) { return p != nullptr; }));
}

bool HoldsCpu(const std::array<const TDeviceProfile *, 16> &rackSlots)
{
    for (const TDeviceProfile *profile : rackSlots)
        if (ClassOf(profile) == DC_CPU)
            return true;
    return false;
}

// The one-slot CPU check: 0 when the project's first one-slot CPU is the
// controller's, 3 when it is another or missing, -1 when the controller
// has none.
int CompareOneSlotCpu(const THardwareRacks &real, const TController &controller)
{
    // Applies only when rack 1 has a chassis and rack 2 has none.
    if (!real.Chassis[0] || real.Chassis[1])
        return -1;
    for (const TDeviceProfile *profile : real.Slots[0]) {
        if (ClassOf(profile) != DC_COMBO)
            continue;
        const TDevice *own = controller.Devices() ? controller.Devices()->GetFirst(DC_COMBO) : nullptr;
        // The first combo device found decides, even if more slots are filled.
        return own && own->Profile == profile ? 0 : 3;
    }
    return -1;
}

// A power supply on one side against nothing or a power supply is no
// difference.
bool SupplyOnly(const TDeviceProfile *a, const TDeviceProfile *b)
{
    const int ca = ClassOf(a), cb = ClassOf(b);
    return (ca == DC_POWER && (!b || cb == DC_POWER)) || (cb == DC_POWER && (!a || ca == DC_POWER));
}

} // namespace

THardwareRacks ReadRacks(const std::array<quint16, 32> &words, const TDevicesProfiles &profiles,
                         const TControllerFamily *family, bool *oneSlotWithBus, bool familyChassis)
{
    THardwareRacks racks;
    // The low byte of a word is the first key of the lookup and the high byte the second. Word 17
    // lands in rack index 1, slot index 1, since 17 / 16 = 1 and 17 % 16 = 1.
    for (int i = 0; i < 32; ++i)
        racks.Slots[size_t(i / SlotsPerRack)][size_t(i % SlotsPerRack)] =
            profiles.FindProfile(quint8(words[size_t(i)] & 0xFF), quint8(words[size_t(i)] >> 8), family);
    // Taken before any module is moved, because the chassis choice and the special cases below
    // both rest on the slots as reported.
    const int highest[2] = {HighestSlot(racks.Slots[0]), HighestSlot(racks.Slots[1])};
    for (int rack = 0; rack < 2; ++rack)
        if (highest[rack] > 0)
            racks.Chassis[size_t(rack)] =
                familyChassis ? profiles.FindChassis(highest[rack], family) : profiles.FindChassis(highest[rack]);
    if (oneSlotWithBus)
        *oneSlotWithBus = false;
    // A lone module in the last slot of rack 2, with rack 1 empty, is taken as a one-slot chassis:
    // it moves to the first slot of rack 1 and rack 2 is cleared.
    if (highest[0] == 0 && highest[1] == SlotsPerRack && OccupiedCount(racks.Slots[1]) == 1) {
        racks.Chassis[0] = profiles.FindChassis(1);
        racks.Slots[0][0] = racks.Slots[1][SlotsPerRack - 1];
        racks.Slots[1][SlotsPerRack - 1] = nullptr;
        racks.Chassis[1] = nullptr;
    } else if (highest[0] == 1 && highest[1] == 0 && ClassOf(racks.Slots[0][0]) == DC_CPU && oneSlotWithBus) {
        *oneSlotWithBus = true;
    }
    return racks;
}

const TDeviceProfile *GetExpertDevice(const THardwareRacks &racks)
{
    // Looks for a combo device only when neither rack has a chassis; otherwise the answer is null.
    if (racks.Chassis[0] || racks.Chassis[1])
        return nullptr;
    for (const TDeviceProfile *profile : racks.Slots[0])
        if (ClassOf(profile) == DC_COMBO)
            return profile;
    return nullptr;
}

THardwareRacks ProjectRacks(const TController &controller)
{
    THardwareRacks racks;
    const TDevices *devices = controller.Devices();
    if (!devices)
        return racks;
    for (int rack = 0; rack < 2; ++rack) {
        if (const TDevice *chassis = devices->GetChassis(rack + 1))
            racks.Chassis[size_t(rack)] = chassis->Profile;
        // Racks are numbered from 1 in the project but slots from 0, so only the rack index is
        // shifted.
        for (int slot = 0; slot < SlotsPerRack; ++slot)
            if (const TDevice *device = devices->FindByPosition(rack + 1, slot))
                racks.Slots[size_t(rack)][size_t(slot)] = device->Profile;
    }
    return racks;
}

int CompareRacks(const THardwareRacks &real, const THardwareRacks &project, const TController &controller)
{
    // A one-slot CPU settles the matter alone, with 0 or 3; only -1 leads on to the slot
    // comparison.
    if (const int oneSlot = CompareOneSlotCpu(real, controller); oneSlot >= 0)
        return oneSlot;
    int result = 0;
    for (size_t rack = 0; rack < 2; ++rack) {
        const bool realRack = real.Chassis[rack] != nullptr, projectRack = project.Chassis[rack] != nullptr;
        // Only the presence of a chassis is compared, not its model. A rack found on one side
        // alone is graded once, by whether it holds a CPU, and its slots are not compared.
        if (realRack != projectRack) {
            const bool cpu = HoldsCpu(realRack ? real.Slots[rack] : project.Slots[rack]);
            result = qMax(result, cpu ? 2 : 1);
            continue;
        }
        if (!realRack)
            continue;
        for (size_t slot = 0; slot < SlotsPerRack; ++slot) {
            const TDeviceProfile *a = real.Slots[rack][slot], *b = project.Slots[rack][slot];
            if (a == b || SupplyOnly(a, b))
                continue;
            // The worst difference wins: a differing digital module gives 1, a differing CPU in
            // another slot raises it to 2, and later slots cannot lower it.
            result = qMax(result, ClassOf(a) == DC_CPU || ClassOf(b) == DC_CPU ? 2 : 1);
        }
    }
    return result;
}
