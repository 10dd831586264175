#pragma once

#include <QString>

class ICanRemoteIO;
class TControllerFamily;
class TDevice;
class TGlobalDataBlock;
class TVariableRenames;
class IIOVariableArea;

// What a device composition needs of the controller and project that own
// it. The controller implements it; tests use a small stand-in.
class IDeviceHost {
public:
    virtual ~IDeviceHost() = default;

    // The controller's global variables; nullptr when absent.
    virtual TGlobalDataBlock *GlobalDB() = 0;
    // The controller's Remote I/O area as its CAN nodes see it; nullptr
    // when absent.
    virtual ICanRemoteIO *RemoteIO() = 0;
    virtual const TControllerFamily *Family() const = 0;
    // First bytes of the device input and output images.
    virtual int InputDevicesAddress() const = 0;
    virtual int OutputDevicesAddress() const = 0;
    // The I/O area of the controller's global data; nullptr when absent.
    virtual IIOVariableArea *IOArea() = 0;

    // The project is unsaved.
    virtual void SetUnsaved() = 0;
    // An I/O variable's address moved: every use throughout the controller
    // that writes the old one writes the new one (uses by a symbolic name
    // stay).
    virtual void ReplaceVariable(const QString &oldName, const QString &newName) = 0;
    // The next save rewrites every document.
    virtual void SetSaveEverything() = 0;

    // The panel screens take a new display size.
    virtual void AdjustDisplay(int newRows, int newColumns, int oldColumns, int oldRows) = 0;
    // A device with ports was placed, or a device was emptied in place: the
    // access path follows.
    virtual void DevicePortsAdded(TDevice *device) = 0;
    virtual void DeviceEmptied(TDevice *device) = 0;
    // The variables of a CANopen master changed: its nodes' variables in
    // the access path follow, their renames added for the caller to apply.
    virtual void NetRemoteVariablesChanged(const TDevice *device, TVariableRenames &renames) = 0;
};
