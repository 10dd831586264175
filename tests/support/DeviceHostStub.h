#pragma once

#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/IOVariableArea.h"

#include <QStringList>
#include <memory>
#include <vector>

// In-memory stand-ins for the controller's I/O area and for the controller
// and project around a device composition.
namespace K7Test {

class TIOVariableSetStub : public IIOVariableSet {
public:
    struct TVar {
        TIOPoint Point;
        QString Name;
        int ModbusAddress = -1;
    };
    QString FPrefix;
    int FVarLength = 1, FInitialAddress = 0, FSlot = 0, FRack = 0, FModbus = -1, Length = 0;
    QStringList FDataTypes;
    std::vector<TVar> Vars;

    int FId = 0;
    int Id() const override { return FId; }
    QString Prefix() const override { return FPrefix; }
    int VarLength() const override { return FVarLength; }
    int InitialAddress() const override { return FInitialAddress; }
    int Slot() const override { return FSlot; }
    void SetSlot(int slot) override { FSlot = slot; }
    int Rack() const override { return FRack; }
    void SetRack(int rack) override { FRack = rack; }
    int ModbusAddress() const override { return FModbus; }
    void SetModbusAddress(int address) override { FModbus = address; }
    void SetVariablesAddresses(int initialAddress) override;
    void SetModified() override {}
    int Count() const override { return int(Vars.size()); }
    QString IECName(int i) const override { return Vars.at(size_t(i)).Point.IECName; }
    void SetIECName(int i, const QString &n) override { Vars.at(size_t(i)).Point.IECName = n; }
    QString Name(int i) const override { return Vars.at(size_t(i)).Name; }
    void SetName(int i, const QString &n) override { Vars.at(size_t(i)).Name = n; }
    QString Description(int i) const override { return Vars.at(size_t(i)).Point.Description; }
    void SetDescription(int i, const QString &d) override { Vars.at(size_t(i)).Point.Description = d; }
    QString InitialValue(int i) const override { return Vars.at(size_t(i)).Point.InitialValue; }
    void SetInitialValue(int i, const QString &v) override { Vars.at(size_t(i)).Point.InitialValue = v; }
    void SetVariableModbusAddress(int i, int a) override { Vars.at(size_t(i)).ModbusAddress = a; }
    QStringList DataTypes() const override { return FDataTypes; }
    QString DataType(int i) const override { return Vars.at(size_t(i)).Point.DataType; }
    void SetDataType(int i, const QString &t) override { Vars.at(size_t(i)).Point.DataType = t; }
};

class TIOAreaStub : public IIOVariableArea {
public:
    std::vector<std::unique_ptr<TIOVariableSetStub>> Sets;
    int LastId = 0;

    IIOVariableSet *AddVariables(int length, int initialAddress, int rack, int slot, const QString &prefix,
                                 int varLength) override;
    void AddVariable(IIOVariableSet *set, const TIOPoint &point) override;
    void AddDataType(IIOVariableSet *set, const QString &typeName) override;
    void DeleteGlobalVariables(IIOVariableSet *set) override;
    bool DataTypeSize(const QString &typeName, int &size, bool &isBool) const override;
};

class TDeviceHostStub : public IDeviceHost {
public:
    const TControllerFamily *FFamily = nullptr;
    int IA = 0, OA = 512;
    TIOAreaStub Area;
    // The project's uses of variables; ReplaceVariable renames whole entries.
    QStringList Uses;
    QStringList Renames;
    QStringList Displays;
    int Unsaved = 0;
    bool SaveEverything = false;

    TGlobalDataBlock *GlobalDB() override { return nullptr; }
    ICanRemoteIO *RemoteIO() override { return nullptr; }
    const TControllerFamily *Family() const override { return FFamily; }
    int InputDevicesAddress() const override { return IA; }
    int OutputDevicesAddress() const override { return OA; }
    IIOVariableArea *IOArea() override { return &Area; }
    void SetUnsaved() override { ++Unsaved; }
    void ReplaceVariable(const QString &oldName, const QString &newName) override;
    void SetSaveEverything() override { SaveEverything = true; }
    void AdjustDisplay(int newRows, int newColumns, int oldColumns, int oldRows) override;
    void DevicePortsAdded(TDevice *) override {}
    void DeviceEmptied(TDevice *) override {}
    void NetRemoteVariablesChanged(const TDevice *, TVariableRenames &) override {}
};

} // namespace K7Test
