/*
 * Produces the configuration files for the devices on a controller's access path. Build empties
 * the device list, collects each device once, then builds the files device by device into the
 * result's outputs, and last runs the network builder. The file names stay on the list's entries,
 * where other code can look them up until the next Build or Clear.
 */
#include "build/accesspath/AccessPathBuilder.h"

#include "build/accesspath/CpuPortFile.h"
#include "build/accesspath/ModuleImage.h"
#include "build/accesspath/NetworkBuilder.h"
#include "build/accesspath/ProfibusModuleFile.h"
#include "build/accesspath/SerialModuleFile.h"
#include "build/result/BuildResult.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "project/controller/Controller.h"

namespace {

constexpr int CpuPorts = 2;

// Gives 0 for a device without a profile, so callers can compare classes without testing for one.
int ClassOf(const TConfigurableDevice &device)
{
    return device.Device()->Profile ? device.Device()->Profile->DeviceClass : 0;
}

} // namespace

uint8_t TConfigurableDevice::SlaveId() const
{
    return FDevice->SelJumper;
}

uint8_t TConfigurableDevice::SlaveVarType() const
{
    return FDevice->Profile ? FDevice->Profile->VarByte : 0;
}

QString TAccessPathBuilder::BinFileName(const QString &name) const
{
    return FController->GetBaseCompiledFileName() + name;
}

TConfigurableDevice *TAccessPathBuilder::Find(const TDevice *device) const
{
    for (const auto &item : FList)
        if (item->Device() == device)
            return item.get();
    return nullptr;
}

TConfigurableDevice *TAccessPathBuilder::FindFirst(int deviceClass) const
{
    for (const auto &item : FList)
        if (ClassOf(*item) == deviceClass)
            return item.get();
    // A combined device stands in for either half. The recursion goes one level deep, since
    // DC_COMBO does not meet this condition itself.
    if (deviceClass == DC_CPU || deviceClass == DC_HMI)
        return FindFirst(DC_COMBO);
    return nullptr;
}

// Clearing destroys the entries, so pointers obtained earlier from GetItem, Find or FindFirst are
// no longer valid. A K7Exception on the way leaves the list and the outputs partly filled.
void TAccessPathBuilder::Build(TBuildResult &result)
{
    Clear();
    CollectDevices();
    for (const auto &item : FList) {
        BuildDevice(*item, result);
        // Entries count by their file names, not by written files: a CPU has both port names and
        // is listed with its first, even if neither port needed a file.
        if (item->Count() > 0)
            result.AddSlaveFile({ClassOf(*item), item->Device()->Profile ? item->Device()->Profile->Model : QString(),
                                 item->SlaveId(), item->SlaveVarType(), item->GetBinFile(0)});
    }
    TNetworkBuilder(FController, result).Build();
}

void TAccessPathBuilder::CollectDevices()
{
    const TAccessPath *path = FController->AccessPath();
    for (int i = 0; path && i < path->Count(); ++i) {
        TDevice *device = path->GetFrameset(i)->Device;
        // Several framesets can name the same device, one for each of its ports; the list takes it
        // once, in the order of first appearance.
        if (device && !Find(device))
            FList.push_back(
                std::make_unique<TConfigurableDevice>(device, device->GetProperty(QStringLiteral("firmware"), {})));
    }
}

void TAccessPathBuilder::BuildDevice(TConfigurableDevice &entry, TBuildResult &result)
{
    const TDevice &device = *entry.Device();
    const int deviceClass = ClassOf(entry);
    if (deviceClass == DC_CPU || deviceClass == DC_COMBO) {
        TCpuPortFile ports(*FController, device);
        for (int port = 0; port < CpuPorts; ++port) {
            const QString name = BinFileName(QStringLiteral("background%1.bin").arg(port + 1));
            entry.AddBinFile(name, port);
            // Written again only for a port that needs one.
            result.Outputs().Remove(name);
            // No bytes means the port needs no file, and the removal above has already dropped one
            // left from an earlier build.
            if (const std::optional<QByteArray> bytes = ports.Build(port))
                result.Outputs().Put(name, *bytes);
        }
        return;
    }
    if (deviceClass != DC_COMM)
        return;
    const QString model = device.Profile->Model;
    QByteArray bytes;
    QString name;
    if (model == QLatin1String("7130.15R") || model == QLatin1String("7130.15M")) {
        name = BinFileName(QStringLiteral("slaveDevice%1.bin").arg(device.SelJumper));
        const auto protocol = model == QLatin1String("7130.15R") ? TModuleImage::Lnk05Image : TModuleImage::ModbusImage;
        entry.AddBinFile(name);
        bytes = TModuleImage(*FController, device, protocol).Build();
    } else if (model == QLatin1String("8250.15") || model == QLatin1String("8250.15P")) {
        name = BinFileName(QStringLiteral("slaveDevice") + device.GetSlotDescription() + QStringLiteral(".bin"));
        entry.AddBinFile(name);
        // Removed before the new bytes are built, so that a failed check does not leave the old
        // file among the outputs.
        result.Outputs().Remove(name);
        bytes = model == QLatin1String("8250.15") ? TSerialModuleFile(*FController, device).Build()
                                                  : TProfibusModuleFile(*FController, device).Build();
    } else {
        return;
    }
    result.Outputs().Put(name, bytes);
    // Only communication modules get here, as the CPU branch returns earlier. Index 0 is the name
    // just added.
    result.SetModuleConfiguration(device.Id, entry.GetBinFile(0));
}
