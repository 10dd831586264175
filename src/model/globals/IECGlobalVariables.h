#pragma once

#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECReferences.h"

#include <QHash>
#include <QString>
#include <vector>

class TXmlRecord;
struct TGroupRecord;
struct TVariableRecord;

// One group of global variables of a memory area: the variables of one kind
// of direct address (%MW, %SA, %I ...) with their place in controller memory.
// A fixed group gives every variable a slot of its own, numbered from the
// prefix; a free group (a data block) packs the variables its user declares.
class TIECGlobalVariables : public TIECReferences {
public:
    TIECGlobalVariables() = default;

    int Id = 0;
    int Slot = 0;
    int Rack = 1;
    int NodeId = 0;
    QString Name;
    int DefaultLength = 0;
    int ChangingLength = 0;
    int Length = 0;
    int MaxLength = 0;
    int RetentiveChangingLength = 0;
    int RetentiveLength = 0;
    int RetentiveDefaultLength = 0;
    int ModbusAddress = 0;
    int MaxModbusAddress = 0;
    int VarLength = 0;
    // The types the group accepts, the first being its default (not owned).
    std::vector<TIECDataType *> DataTypes;
    bool IsFree = false;
    QString Prefix;

    TIECGlobalVariable *GetItem(int index) const;
    void SetProperties(int length, uint32_t initialAddress, int rack, int slot, const QString &prefix, bool isFree,
                       int varLength);
    // The variable at that offset when it already bears a name or a
    // description (left as it is); else that variable, or a new one, filled in.
    TIECGlobalVariable *Add(const TGlobalVariableProperties &properties);
    // The same with the variable at that offset found already (nullptr
    // when there is none).
    TIECGlobalVariable *Add(const TGlobalVariableProperties &properties, TIECGlobalVariable *atOffset);
    TIECGlobalVariable *Find(int offset) const;
    // A variable with those properties that names the group as its own
    // while the group does not hold it (a build's look-up makes one).
    std::unique_ptr<TIECGlobalVariable> Unheld(const TGlobalVariableProperties &properties);
    // A name beginning with "%" is compared exactly with the IEC names; any
    // other is a symbolic name (letter case ignored, members and elements).
    TIECReference *FindVariable(const QString &name) const;
    bool SupportsDataType(const TIECDataType *type) const;
    bool SupportsDataType(const QString &typeName) const;
    void AddDataType(TIECDataType *type);
    // The first accepted type, or nullptr.
    TIECDataType *DefaultDataType() const { return DataTypes.empty() ? nullptr : DataTypes.front(); }
    // A variable the user declared: one with a name, a description, an
    // initial value or a type other than the group's first.
    bool IsDeclared(const TIECGlobalVariable &variable) const;
    // The variable nearest the group's start among those that do not fit in
    // its first `length` bytes (in a fixed group, among the declared ones);
    // nullptr when all of them fit.
    const TIECGlobalVariable *FirstDeclaredBeyond(int length) const;
    // Deletes the variable and renames the rest prefix + position.
    void DeleteVariable(int index);
    // Moves a variable to another position of the collection.
    void MoveVariable(int from, int to) { Move(from, to); }
    // Offsets and IEC names become the positions counted from 1.
    void AdjustIECName();
    // The IEC name of a variable appended to a free group: the group's own
    // prefix and the next position.
    QString NewIECName() const { return Prefix + QString::number(Count() + 1); }
    void Clear();
    void SetVariablesAddresses(uint32_t initialAddress) override;
    int ModbusAddressOf(const TIECReference &reference) const override;
    // The initial-value records the build writes for the group.
    int GetInitValuesQty() const;

    // Reads one `global_variables` element of a memory-area document.
    void SetFromXmlStream(const TGroupRecord &group, bool loadDataTypes);
    // Reads the default names and descriptions of a family's variables
    // from its group in the family's system area document.
    void LoadDescriptions(const TGroupRecord &group);

protected:
    std::unique_ptr<TIECReference> CreateItem() const override;

private:
    // The first variable at each offset, kept while a document adds many.
    using TOffsets = QHash<int, TIECGlobalVariable *>;
    TOffsets FirstAtOffsets() const;
    TIECGlobalVariable *Add(const TGlobalVariableProperties &properties, TOffsets &offsets);
    void ReadVariable(const TVariableRecord &record, TOffsets &offsets);
    void ReadDescription(const TXmlRecord &item, TOffsets &offsets);
};
