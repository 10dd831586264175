#pragma once

#include "model/iec/IECAttribute.h"
#include "model/iec/IECDataType.h"

#include <QString>
#include <cstdint>
#include <memory>

class TIECReferences;
class TXmlWriter;

// A declared item of a controller: a variable, parameter, instance, global
// variable or literal. An array or structure reference owns one member
// reference per element or structure member, built from its type.
class TIECReference {
public:
    TIECReference();
    virtual ~TIECReference();
    TIECReference(const TIECReference &) = delete;
    TIECReference &operator=(const TIECReference &) = delete;

    const QString &Name() const { return FName; }
    // Also renames the elements of an array.
    void SetName(const QString &name);
    const QString &InitialValue() const { return FInitialValue; }
    void SetInitialValue(const QString &value) { FInitialValue = value; }
    bool Valid() const { return FValid; }
    void SetValid(bool valid) { FValid = valid; }
    uint32_t IOAddress() const { return FIOAddress; }
    // Also lays out the members after the address.
    void SetIOAddress(uint32_t address);
    int ModbusAddress() const { return FModbusAddress; }
    void SetModbusAddress(int address) { FModbusAddress = address; }
    TIECDataType *DataType() const { return FDataType; }
    void SetDataType(TIECDataType *type) { FDataType = type; }
    TIECVarType VarType() const { return FVarType; }
    void SetVarType(TIECVarType varType) { FVarType = varType; }
    int VarLength() const { return FVarLength; }
    void SetVarLength(int length) { FVarLength = length; }
    int FirstIndex() const { return FFirstIndex; }
    void SetFirstIndex(int index) { FFirstIndex = index; }
    int LastIndex() const { return FLastIndex; }
    // Rebuilds the members: write FirstIndex first.
    void SetLastIndex(int index);
    TIECReferences &Members() const { return *FMembers; }
    TIECReference *Parent() const { return FParent; }
    uint32_t DataBlockOffset() const { return FDataBlockOffset; }
    void SetDataBlockOffset(uint32_t offset) { FDataBlockOffset = offset; }
    // The stored attribute, or NON RETAIN for a BOOL and RETAIN for other
    // types when none is stored.
    TIECAttribute Attribute() const;
    TIECAttribute StoredAttribute() const { return FAttribute; }
    // Sets it on every member too; RETAIN clears the initial values.
    void SetAttribute(TIECAttribute attribute);
    bool IsMotorola() const { return FIsMotorola; }
    void SetIsMotorola(bool motorola) { FIsMotorola = motorola; }
    QString Description;

    // The collection that holds the reference, or nullptr.
    TIECReferences *Owner() const { return FOwner; }

    int ArrayQty() const { return FLastIndex - FFirstIndex + 1; }
    uint32_t Size() const;
    uint32_t ElementLength() const;
    TElementaryDataType ElementaryDataType() const;
    bool IsString() const { return ElementaryDataType() == edtString; }
    bool IsStructure() const { return FDataType && FDataType->Kind == dtkUserDefined; }

    QString GetDefaultInitValue() const;
    bool IsInitialized() const;
    QString GetFullName() const;
    TIECReference *GetFirstParent();
    // Whether this is the variable itself or one of its members, at any
    // depth: whatever goes with the variable when it is deleted.
    bool IsPartOf(const TIECReference *variable) const;
    QString GetDefinitionString() const;
    TIECReference *FindMember(const QString &name) const;
    TIECReference *GetMember(int index) const;
    void ClearMembers();
    void DeleteMember(int index);
    void RefreshMembers();
    void BuildMembers();
    int CalcModbusAddress() const;
    // Writes the clipboard element of the reference.
    void GetAsXmlStream(TXmlWriter &writer) const;
    // Its children alone, for an owner that adds its own after them.
    void WriteClipboardFields(TXmlWriter &writer) const;

    // What the value encoder puts in front of its messages: the full name
    // and ':'. A global variable also names its IEC address.
    virtual QString MessagePrefix() const;

private:
    friend class TIECReferences;

    void LayoutMembers();
    void BuildElements(int count);
    void BuildStructureMembers(int count);
    void RenameElements();
    int IndexOfMember(const QString &name) const;

    QString FName;
    QString FInitialValue;
    bool FValid = false;
    uint32_t FIOAddress = 0;
    int FModbusAddress = 0;
    TIECDataType *FDataType = nullptr;
    TIECVarType FVarType = ivtSingle;
    int FVarLength = 0;
    int FFirstIndex = 0;
    int FLastIndex = 0;
    std::unique_ptr<TIECReferences> FMembers;
    TIECReference *FParent = nullptr;
    uint32_t FDataBlockOffset = 0;
    TIECAttribute FAttribute = atbNone;
    bool FIsMotorola = false;
    TIECReferences *FOwner = nullptr;
};
