#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TBuildResult;
class TController;
class TDevice;

// A device that gets access-path files: a communication module (one file)
// or the CPU (one file per serial port, whether written or not).
class TConfigurableDevice {
public:
    TConfigurableDevice(TDevice *device, QString firmware) : FDevice(device), FFirmware(std::move(firmware)) {}

    TDevice *Device() const { return FDevice; }
    const QString &Firmware() const { return FFirmware; }
    int Count() const { return int(FBinFiles.size()); }
    // Full names of the device's files in the order built.
    const QString &GetBinFile(int index) const { return FBinFiles.at(size_t(index)).Name; }
    // The CPU port (0 or 1) a file belongs to; -1 for a module file.
    int PortOf(int index) const { return FBinFiles.at(size_t(index)).Port; }
    void AddBinFile(const QString &name, int port = -1) { FBinFiles.push_back({name, port}); }
    // The module's address when its file is sent, and its profile's byte.
    uint8_t SlaveId() const;
    uint8_t SlaveVarType() const;

private:
    struct TBinFile {
        QString Name;
        int Port = -1;
    };
    TDevice *FDevice;
    QString FFirmware;
    std::vector<TBinFile> FBinFiles;
};

// Turns a controller's access path into the configuration files of its
// CPU ports and its communication modules, among the build's outputs. A
// module's file is also recorded as the module's configuration, which the
// hardware table of the chassis line carries. The CANopen master ports'
// files follow the modules' (TNetworkBuilder).
class TAccessPathBuilder {
public:
    TAccessPathBuilder() = default;
    explicit TAccessPathBuilder(TController *controller) : FController(controller) {}

    TController *Controller() const { return FController; }
    void SetController(TController *controller) { FController = controller; }

    // Raises K7Exception at the first check a frame or port fails.
    void Build(TBuildResult &result);
    void Clear() { FList.clear(); }

    int Count() const { return int(FList.size()); }
    TConfigurableDevice *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    TConfigurableDevice *Find(const TDevice *device) const;
    // The first device of that class; for the CPU or the panel class, a CPU
    // with panel when there is none.
    TConfigurableDevice *FindFirst(int deviceClass) const;

    // `<controller>.` in the bin folder, followed by the file's own part.
    QString BinFileName(const QString &name) const;

private:
    void CollectDevices();
    void BuildDevice(TConfigurableDevice &device, TBuildResult &result);

    TController *FController = nullptr;
    std::vector<std::unique_ptr<TConfigurableDevice>> FList;
};
