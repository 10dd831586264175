#pragma once

#include <QString>

// What the CANopen model needs of the objects around it: the placed module
// that has a master port, the controller that owns the module, and the
// controller's Remote I/O variable groups. The hardware and project models
// implement these; the CANopen model never owns what they return.

// One remote I/O variable of a node's group.
class ICanRemoteVariable {
public:
    virtual ~ICanRemoteVariable() = default;
    virtual QString IECName() const = 0;
    virtual void SetIECName(const QString &name) = 0;
    virtual QString Name() const = 0;
    virtual QString Description() const = 0;
    virtual int IOAddress() const = 0;
};

// What a node asks its group to add: one variable, free layout.
struct TRemoteVariableSpec {
    QString Name;
    QString DataType; // IEC type name, such as "UINT"
    QString Description;
    QString IECName;
    int Offset = 0;
    int IOAddress = 0;
    int VarLength = 0; // the data type's size
};

// A node's group of remote I/O variables in the controller's Remote I/O area
// (variables non-retentive, single, without initial value).
class ICanRemoteGroup {
public:
    virtual ~ICanRemoteGroup() = default;
    // Unique within the area; the node's document stores it.
    virtual int Id() const = 0;
    virtual int Count() const = 0;
    virtual ICanRemoteVariable *Item(int index) const = 0;
    // By IEC name when the name begins with "%", else by variable name.
    virtual ICanRemoteVariable *FindVariable(const QString &name) const = 0;
    virtual void Add(const TRemoteVariableSpec &variable) = 0;
    // The chassis and physical slot of the master module, which direct
    // addresses of the group's variables are looked up by.
    virtual void SetRackSlot(int rack, int slot) = 0;
};

// A global variable of the controller as a relation list records it.
struct TFoundGlobalVariable {
    QString Name;
    QString Description;
    QString IECName;
};

// What node variables need of the controller that owns a master port.
class ICanRemoteIO {
public:
    virtual ~ICanRemoteIO() = default;
    // The first address of the Remote I/O area, in steps of 128, at which no
    // group starts.
    virtual int GetNextAddressForRemotes() const = 0;
    // A new empty free group (empty prefix, variable length 0) with a new id.
    virtual ICanRemoteGroup *AddVariables(int length, int address, int rack, int slot) = 0;
    virtual ICanRemoteGroup *FindGlobalVariables(int id) const = 0;
    // Removes and frees the group and marks the area modified.
    virtual void DeleteGlobalVariables(ICanRemoteGroup *group) = 0;
    // The size in bytes of the loaded data type of that name; -1 when none.
    virtual int DataTypeSize(const QString &typeName) const = 0;
    // The controller's global variable of that name or direct address.
    virtual bool FindGlobalVariable(const QString &name, TFoundGlobalVariable &found) const = 0;
    // A direct address moved: every use throughout the controller that
    // writes the old one writes the new one (uses by a symbolic name stay),
    // and the next save writes every document.
    virtual void ReplaceVariable(const QString &oldName, const QString &newName) = 0;
};

// The placed communication module that has a CANopen master port.
class ICanPortDevice {
public:
    virtual ~ICanPortDevice() = default;
    // The device's catalog id (the access path's "deviceId").
    virtual int Id() const = 0;
    virtual bool HasProfile() const = 0;
    virtual QString ProfileModel() const = 0;
    virtual QString SlotDescription() const = 0;
    // Such as "CAN_PORT_A".
    virtual QString CanPortName() const = 0;
    virtual int SelJumper() const = 0;
    // The profile's variant byte.
    virtual int VarByte() const = 0;
    virtual int ParentChassisNumber() const = 0;
    virtual int PhysicalSlot() const = 0;
    // The controller that owns the device; nullptr when none.
    virtual ICanRemoteIO *RemoteIO() const = 0;
};
