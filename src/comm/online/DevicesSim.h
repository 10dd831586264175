#pragma once

#include "comm/online/SimPoint.h"

#include <functional>
#include <memory>
#include <vector>

class TController;
class TDevice;
class TDeviceProfile;
class TIECReference;
class TIO;
class IIOVariableSet;

// One simulated device: a category of the I/O simulator, named after the
// device's profile, with a point per I/O variable.
class TDeviceSim {
public:
    explicit TDeviceSim(const TDeviceProfile &profile) : FProfile(profile) {}

    const TDeviceProfile &Profile() const { return FProfile; }
    // The category's caption: the profile's (translated) name.
    QString Caption() const;

    TSimPoint &Add(std::unique_ptr<TSimPoint> point);
    int Count() const { return int(FPointList.size()); }
    TSimPoint &Item(int index) const { return *FPointList.at(size_t(index)); }

private:
    const TDeviceProfile &FProfile;
    std::vector<std::unique_ptr<TSimPoint>> FPointList;
};

// The simulated devices of a controller: its CPUs, digital, analog and
// temperature modules, CPUs with panel and class 12 subclass 20 devices,
// each with one point per I/O variable of its groups but those of I/O
// class 6.
class TDevicesSim {
public:
    // Registers the tag of one device variable in the simulator's I/O
    // memory; the I/O simulator gives the supervision's AddTag.
    using TAddTag = std::function<TTag *(TIECReference *reference)>;

    // Empties the list and builds it again from the controller's devices.
    void Parse(const TController &controller, const TAddTag &addTag);
    void Clear() { FDevices.clear(); }

    int Count() const { return int(FDevices.size()); }
    TDeviceSim &Item(int index) const { return *FDevices.at(size_t(index)); }

    // Whether the device class (and subclass) takes part.
    static bool IsSimulated(const TDeviceProfile &profile);

private:
    void MakeGrid(const TController &controller, const TDevice &device, const TAddTag &addTag);
    void AddGroup(const TController &controller, const TDevice &device, const TIO &group, const IIOVariableSet &set,
                  TDeviceSim &sim, const TAddTag &addTag);

    std::vector<std::unique_ptr<TDeviceSim>> FDevices;
};
