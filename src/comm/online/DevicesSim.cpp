/*
 * Builds the simulator's list of devices and points from a controller's hardware configuration.
 * Parse walks the devices, MakeGrid pairs each chosen device's I/O groups with its variable sets,
 * and AddGroup makes one point per variable, with a tag obtained from the caller's addTag.
 * Captions and analog scales come from the device profile's groups, the unit suffix possibly from
 * the device itself.
 */
#include "comm/online/DevicesSim.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "project/controller/Controller.h"

namespace {

constexpr uint8_t DigitalIOClass = 1;
constexpr uint8_t SkippedIOClass = 6;

int IntegerOr(const QString &text, int defaultValue)
{
    // Surrounding blanks are accepted, but empty text or a fraction such as "4.5" gives the
    // default.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// The point's scale from its group's keys: with a `suffixes` list, the
// keys of the suffix the device chose for the group's direction.
void ReadScale(TSimPoint &point, const TDevice &device, const TIO &group)
{
    QString minKey = QStringLiteral("min"), maxKey = QStringLiteral("max");
    QString divisionsKey = QStringLiteral("divisions");
    QString suffix = group.GetProperty(QStringLiteral("suffix"), QString());
    if (!group.GetProperty(QStringLiteral("suffixes"), QString()).isEmpty()) {
        // An input point on a device whose simulSuffixIn is "mA" reads the keys min[mA], max[mA]
        // and divisions[mA]; without that property the suffix is V.
        const QString key = point.IsInput() ? QStringLiteral("simulSuffixIn") : QStringLiteral("simulSuffixOut");
        suffix = device.GetProperty(key, QStringLiteral("V"));
        const QString bracketed = QLatin1Char('[') + suffix + QLatin1Char(']');
        minKey += bracketed;
        maxKey += bracketed;
        divisionsKey += bracketed;
    }
    // A missing key reads as empty text, which IntegerOr turns into the point's default.
    point.SetScale(IntegerOr(group.GetProperty(minKey, QString()), TSimPoint::DefaultMin),
                   IntegerOr(group.GetProperty(maxKey, QString()), TSimPoint::DefaultMax),
                   IntegerOr(group.GetProperty(divisionsKey, QString()), TSimPoint::DefaultDivisions), suffix);
}

QString PointCaption(const TIO &group, const IIOVariableSet &set, int index)
{
    // A group with fewer labels than points falls back to the index, so the third point without a
    // label starts with "P2".
    const QString label = index < group.Labels.size() ? group.Labels.at(index) : QStringLiteral("P%1").arg(index);
    return label + QStringLiteral("  (") + set.IECName(index) + QStringLiteral(") ") + set.Name(index);
}

} // namespace

QString TDeviceSim::Caption() const
{
    return FProfile.Name;
}

TSimPoint &TDeviceSim::Add(std::unique_ptr<TSimPoint> point)
{
    FPointList.push_back(std::move(point));
    // The list holds pointers, so the returned reference stays valid when later points make the
    // list grow.
    return *FPointList.back();
}

bool TDevicesSim::IsSimulated(const TDeviceProfile &profile)
{
    switch (profile.DeviceClass) {
    case DC_CPU:
    case 3: // digital
    case 4: // analog
    case 5: // temperature
    case DC_COMBO:
        return true;
    // This class is simulated for one subclass only.
    case 12:
        return profile.DeviceSubClass == 20;
    default:
        return false;
    }
}

void TDevicesSim::Parse(const TController &controller, const TAddTag &addTag)
{
    // Starting from a cleared list lets Parse be repeated after the configuration changes without
    // doubling the devices.
    Clear();
    const TDevices *devices = controller.Devices();
    for (int i = 0; devices && i < devices->Count(); ++i) {
        const TDevice &device = *devices->GetItem(i);
        if (device.Profile && IsSimulated(*device.Profile))
            MakeGrid(controller, device, addTag);
    }
}

void TDevicesSim::MakeGrid(const TController &controller, const TDevice &device, const TAddTag &addTag)
{
    // The device is added before its groups are looked at, so it is listed even when no group
    // yields a point.
    FDevices.push_back(std::make_unique<TDeviceSim>(*device.Profile));
    TDeviceSim &sim = *FDevices.back();
    const auto &groups = device.Profile->IOs;
    // Groups and variable sets correspond by index, so a skipped group must still use up its
    // index; whatever the longer list has beyond the shorter is ignored.
    for (size_t g = 0; g < groups.size() && g < device.Variables.size(); ++g)
        if (groups[g]->IOClass != SkippedIOClass && device.Variables[g])
            AddGroup(controller, device, *groups[g], *device.Variables[g], sim, addTag);
}

void TDevicesSim::AddGroup(const TController &controller, const TDevice &device, const TIO &group,
                           const IIOVariableSet &set, TDeviceSim &sim, const TAddTag &addTag)
{
    // A set without global variables in the I/O area adds no points.
    const TIECGlobalVariables *variables = controller.GlobalDB()->IOArea.FindGlobalVariables(set.Id());
    if (!variables)
        return;
    // Every class but the digital one counts as analog here; MakeGrid has already left out
    // SkippedIOClass.
    const TSimPointStyle style = group.IOClass == DigitalIOClass ? spsDigital : spsAnalog;
    const TIECDirection direction = group.Direction == iodInput ? dirIn : dirOut;
    // Stops at the shorter of the two: a set of 8 with 6 variables gives points 0 to 5.
    for (int i = 0; i < set.Count() && i < variables->Count(); ++i) {
        TIECReference *reference = variables->GetItem(i);
        auto point = std::make_unique<TSimPoint>(addTag(reference), style, direction);
        point->SetCaption(PointCaption(group, set, i));
        // A variable without a data type leaves the point's own value size in place.
        if (reference->DataType())
            point->SetValueSize(reference->DataType()->Size);
        // ReadScale asks the point for its direction, which the constructor has already been
        // given.
        if (style == spsAnalog)
            ReadScale(*point, device, group);
        sim.Add(std::move(point));
    }
}
