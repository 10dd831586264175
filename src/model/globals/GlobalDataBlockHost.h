#pragma once

#include <QString>
#include <vector>

class TController;
class TIECGlobalVariables;
class TIECReference;

// What the global data block needs of the controller, the project, the
// settings and the devices around it. The controller implements it; tests
// use a small stand-in.
class IGlobalDataBlockHost {
public:
    virtual ~IGlobalDataBlockHost() = default;

    virtual const TController *Controller() const = 0;
    // The name its messages give the controller.
    virtual QString ControllerName() const = 0;
    // The controller's build configuration is "1": I/O slots count from 0
    // and racks are not compared.
    virtual bool BuildConfigurationIsOne() const = 0;
    // compilerWarnings.unusedVariables of the configuration.
    virtual bool UnusedVariablesWarning() const = 0;
    // The project's save-everything flag.
    virtual bool SaveEverything() const = 0;
    virtual void SetUnsaved() = 0;

    // The position of the device in that slot, -1 when none.
    virtual int DeviceIndexBySlot(int slot) const = 0;
    // The device class of the profile of the device owning the group; -1
    // when no device owns it.
    virtual int DeviceClassOf(const TIECGlobalVariables *group) const = 0;
    // Every device's I/O groups, device by device, in order.
    virtual std::vector<const TIECGlobalVariables *> DeviceIOGroups() const = 0;
};
