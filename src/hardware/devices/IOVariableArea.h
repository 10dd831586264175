#pragma once

#include <QString>
#include <QStringList>

// The device I/O variables live in the controller's I/O area as global
// variable groups. The device composition reaches them only through these
// two interfaces, which the global variables implement.

// One group of I/O variables (one I/O group of a device in one slot).
class IIOVariableSet {
public:
    virtual ~IIOVariableSet() = default;

    // Unique within the area; the hardware document records it.
    virtual int Id() const = 0;
    virtual QString Prefix() const = 0;
    virtual int VarLength() const = 0;      // bytes per point
    virtual int InitialAddress() const = 0; // I/O address of the first point
    virtual int Slot() const = 0;
    virtual void SetSlot(int slot) = 0;
    virtual int Rack() const = 0;
    virtual void SetRack(int rack) = 0;
    virtual int ModbusAddress() const = 0; // -1 while not set
    virtual void SetModbusAddress(int address) = 0;
    // Lays the variables out again from a new first address.
    virtual void SetVariablesAddresses(int initialAddress) = 0;
    virtual void SetModified() = 0;

    virtual int Count() const = 0;
    virtual QString IECName(int index) const = 0;
    virtual void SetIECName(int index, const QString &iecName) = 0;
    virtual QString Name(int index) const = 0;
    virtual void SetName(int index, const QString &name) = 0;
    virtual QString Description(int index) const = 0;
    virtual void SetDescription(int index, const QString &description) = 0;
    virtual QString InitialValue(int index) const = 0;
    virtual void SetInitialValue(int index, const QString &value) = 0;
    virtual void SetVariableModbusAddress(int index, int address) = 0;
    // The types the set's variables may take (the first is the default),
    // and the type of one variable.
    virtual QStringList DataTypes() const = 0;
    virtual QString DataType(int index) const = 0;
    virtual void SetDataType(int index, const QString &typeName) = 0;
};

// One point of a new set.
struct TIOPoint {
    QString DataType; // empty: no data type
    QString Description;
    QString IECName;
    int Offset = 0;
    int IOAddress = 0;
    QString InitialValue;
};

// The controller's I/O area.
class IIOVariableArea {
public:
    virtual ~IIOVariableArea() = default;

    // A new set of `length` bytes (not free) at the address, owned by the area.
    virtual IIOVariableSet *AddVariables(int length, int initialAddress, int rack, int slot, const QString &prefix,
                                         int varLength) = 0;
    virtual void AddVariable(IIOVariableSet *set, const TIOPoint &point) = 0;
    // Appends an allowed data type to the set (the first is its default).
    virtual void AddDataType(IIOVariableSet *set, const QString &typeName) = 0;
    // Removes a set from the area and frees it.
    virtual void DeleteGlobalVariables(IIOVariableSet *set) = 0;
    // Size in bytes of a data type and whether it is BOOL; false when the
    // type does not exist.
    virtual bool DataTypeSize(const QString &typeName, int &size, bool &isBool) const = 0;
};
