/*
 * Gives each kind of part that needs something from its controller a narrow interface, so that the
 * part does not depend on TController itself. Calls arrive through the interfaces and are
 * forwarded to the controller, its devices or its memory areas. The views hold the controller by
 * reference and must not outlive it. Two of them keep state of their own: the device view has its
 * I/O area adapter, the Remote I/O view its group wrappers.
 */
#pragma once

#include "hardware/accesspath/AccessPathHost.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/devices/DeviceHost.h"
#include "model/globals/GlobalDataBlockHost.h"
#include "project/controller/IOAreaAdapter.h"

#include <memory>
#include <vector>

class TController;
class TRemoteIOGroup;

// The controller as its global data block sees it.
class TControllerGlobalDBHost : public IGlobalDataBlockHost {
public:
    explicit TControllerGlobalDBHost(TController &controller) : C(controller) {}

    const TController *Controller() const override;
    QString ControllerName() const override;
    bool BuildConfigurationIsOne() const override;
    bool UnusedVariablesWarning() const override;
    void SetUnsaved() override;
    int DeviceIndexBySlot(int slot) const override;
    int DeviceClassOf(const TIECGlobalVariables *group) const override;
    std::vector<const TIECGlobalVariables *> DeviceIOGroups() const override;

private:
    TController &C;
};

// The controller as its devices and its access path see it.
class TControllerDeviceHost : public IDeviceHost, public IAccessPathHost {
public:
    // The adapter gets the area together with a callback by which it can make the controller
    // forget a group's variables.
    TControllerDeviceHost(TController &controller, TMemoryArea &ioArea);

    TIOAreaAdapter &IOAreaAdapter() { return FIOArea; }
    const TIOAreaAdapter &IOAreaAdapter() const { return FIOArea; }

    TGlobalDataBlock *GlobalDB() override;
    ICanRemoteIO *RemoteIO() override;
    const TControllerFamily *Family() const override;
    int InputDevicesAddress() const override;
    int OutputDevicesAddress() const override;
    // The same adapter that IOAreaAdapter() returns, seen through the devices' interface.
    IIOVariableArea *IOArea() override { return &FIOArea; }
    void SetUnsaved() override;
    void ReplaceVariable(const QString &oldName, const QString &newName) override;
    void SetSaveEverything() override;
    void AdjustDisplay(int newRows, int newColumns, int oldColumns, int oldRows) override;
    void DevicePortsAdded(TDevice *device) override;
    void DeviceEmptied(TDevice *device) override;
    void NetRemoteVariablesChanged(const TDevice *device, TVariableRenames &renames) override;

    std::unique_ptr<INetLocalPort> CreateNetLocalCan(TDevice *device, const QString &portName) override;
    const TDevice *FindDevice(int id) const override;

private:
    TController &C;
    TIOAreaAdapter FIOArea;
};

// The controller's Remote I/O area as the CANopen nodes see it.
class TControllerRemoteIO : public ICanRemoteIO {
public:
    explicit TControllerRemoteIO(TController &controller);
    // Defined in the source file, because destroying the wrappers needs the full TRemoteIOGroup
    // and only a forward declaration is visible here.
    ~TControllerRemoteIO() override;

    int GetNextAddressForRemotes() const override;
    ICanRemoteGroup *AddVariables(int length, int address, int rack, int slot) override;
    ICanRemoteGroup *FindGlobalVariables(int id) const override;
    void DeleteGlobalVariables(ICanRemoteGroup *group) override;
    int DataTypeSize(const QString &typeName) const override;
    bool FindGlobalVariable(const QString &name, TFoundGlobalVariable &found) const override;
    void ReplaceVariable(const QString &oldName, const QString &newName) override;

private:
    ICanRemoteGroup *Wrap(TIECGlobalVariables *group) const;

    TController &C;
    // The wrappers handed out so far, owned here. A pointer to one stays valid until
    // DeleteGlobalVariables removes it or this object goes. Mutable because the const lookup adds
    // a wrapper the first time it meets a group.
    mutable std::vector<std::unique_ptr<TRemoteIOGroup>> FGroups;
};
