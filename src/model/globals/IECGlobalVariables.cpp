/*
 * Stores the variables of one group and finds them by offset, IEC name or symbolic name. In a
 * fixed group the offset times VarLength gives a variable's place, which the address, Modbus and
 * length calculations all build on; a free group leaves its layout to the base class.
 * SetVariablesAddresses must therefore have run with the current offsets before ModbusAddressOf
 * gives meaningful results.
 */
#include "model/globals/IECGlobalVariables.h"

#include "model/globals/GlobalTypeLookup.h"
#include "model/iec/IECDataTypes.h"

// The unchecked cast relies on CreateItem making nothing but TIECGlobalVariable objects for this
// collection.
TIECGlobalVariable *TIECGlobalVariables::GetItem(int index) const
{
    return static_cast<TIECGlobalVariable *>(TIECReferences::GetItem(index));
}

std::unique_ptr<TIECReference> TIECGlobalVariables::CreateItem() const
{
    return std::make_unique<TIECGlobalVariable>();
}

void TIECGlobalVariables::SetProperties(int length, uint32_t initialAddress, int rack, int slot, const QString &prefix,
                                        bool isFree, int varLength)
{
    Length = length;
    InitialAddress = initialAddress;
    Rack = rack;
    Slot = slot;
    Prefix = prefix;
    IsFree = isFree;
    VarLength = varLength;
}

TIECGlobalVariable *TIECGlobalVariables::Add(const TGlobalVariableProperties &properties)
{
    return Add(properties, Find(properties.Offset));
}

// Keeps the first variable at a repeated offset, so the map gives the same answer as Find.
TIECGlobalVariables::TOffsets TIECGlobalVariables::FirstAtOffsets() const
{
    TOffsets offsets;
    for (int i = 0; i < Count(); ++i)
        if (!offsets.contains(GetItem(i)->Offset))
            offsets.insert(GetItem(i)->Offset, GetItem(i));
    return offsets;
}

// Spares the linear search of Find when many variables are added. An unknown offset yields nullptr
// from the map, which makes the other Add create a variable; storing the result keeps the map in
// step for the next call.
TIECGlobalVariable *TIECGlobalVariables::Add(const TGlobalVariableProperties &properties, TOffsets &offsets)
{
    TIECGlobalVariable *variable = Add(properties, offsets.value(properties.Offset));
    offsets.insert(properties.Offset, variable);
    return variable;
}

// An unnamed, undescribed variable at the offset is reused and overwritten, so pointers to it stay
// valid. The values are stored as given, without the cut to the STRING length that SetProperties
// makes.
TIECGlobalVariable *TIECGlobalVariables::Add(const TGlobalVariableProperties &properties, TIECGlobalVariable *atOffset)
{
    TIECGlobalVariable *variable = atOffset;
    if (variable && (!variable->Name().isEmpty() || !variable->Description.isEmpty()))
        return variable;
    if (!variable)
        variable = static_cast<TIECGlobalVariable *>(TIECReferences::Add());
    variable->SetName(properties.Name);
    variable->SetVarType(properties.VarType);
    variable->SetDataType(properties.DataType);
    variable->SetAttribute(properties.Attribute);
    variable->SetInitialValue(properties.InitialValue);
    variable->SetIOAddress(properties.Address);
    variable->Offset = properties.Offset;
    variable->IECName = properties.IECName;
    variable->Description = properties.Description;
    variable->SetVarLength(properties.Length);
    variable->SetFirstIndex(properties.FirstIndex);
    variable->SetLastIndex(properties.LastIndex);
    return variable;
}

// Ownership moves from the base-class pointer to the derived one, and the caller becomes the sole
// owner.
std::unique_ptr<TIECGlobalVariable> TIECGlobalVariables::Unheld(const TGlobalVariableProperties &properties)
{
    std::unique_ptr<TIECGlobalVariable> variable(static_cast<TIECGlobalVariable *>(CreateUnheld().release()));
    variable->SetProperties(properties);
    return variable;
}

// The offset is searched for because it need not match the position in the list.
TIECGlobalVariable *TIECGlobalVariables::Find(int offset) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Offset == offset)
            return GetItem(i);
    return nullptr;
}

// A "%" name finds whole variables only, not their elements or members.
TIECReference *TIECGlobalVariables::FindVariable(const QString &name) const
{
    if (!name.startsWith(QLatin1Char('%')))
        return TIECReferences::FindVariable(name);
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->IECName == name)
            return GetItem(i);
    return nullptr;
}

// Types are compared by pointer, so an equal name on another type object does not count. A null
// type is refused.
bool TIECGlobalVariables::SupportsDataType(const TIECDataType *type) const
{
    return type && std::find(DataTypes.begin(), DataTypes.end(), type) != DataTypes.end();
}

bool TIECGlobalVariables::SupportsDataType(const QString &typeName) const
{
    return SupportsDataType(IECDataTypes().Find(typeName));
}

void TIECGlobalVariables::AddDataType(TIECDataType *type)
{
    DataTypes.push_back(type);
}

bool TIECGlobalVariables::IsDeclared(const TIECGlobalVariable &variable) const
{
    return !variable.Name().isEmpty() || !variable.InitialValue().isEmpty() || !variable.Description.isEmpty() ||
           (variable.DataType() && variable.DataType() != DefaultDataType());
}

// A variable fits if it ends exactly at the limit: with VarLength 2 and length 10, offset 4 covers
// bytes 8 to 10 and fits, while offset 5 ends at 12 and does not. A free group is measured by data
// block offsets and sizes, so its layout must be up to date. If two start at the same byte, the
// earlier in the list is kept.
const TIECGlobalVariable *TIECGlobalVariables::FirstDeclaredBeyond(int length) const
{
    const TIECGlobalVariable *first = nullptr;
    qint64 firstStart = 0;
    for (int i = 0; i < Count(); ++i) {
        const TIECGlobalVariable *variable = GetItem(i);
        if (!IsFree && !IsDeclared(*variable))
            continue;
        const qint64 start = IsFree ? qint64(variable->DataBlockOffset()) : qint64(variable->Offset) * VarLength;
        const qint64 end = start + (IsFree ? qint64(variable->Size()) : qint64(VarLength));
        if (end > length && (!first || start < firstStart)) {
            first = variable;
            firstStart = start;
        }
    }
    return first;
}

// Names close up after the deletion: without %MA2, the former %MA3 becomes %MA2. The Offset values
// are left as they were.
void TIECGlobalVariables::DeleteVariable(int index)
{
    DeleteReference(index);
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->IECName = Prefix + QString::number(i + 1);
    SetModified();
}

void TIECGlobalVariables::AdjustIECName()
{
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->Offset = i + 1;
        GetItem(i)->IECName = Prefix + QString::number(i + 1);
    }
}

// Deletes from the end, so the positions of the remaining variables do not shift.
void TIECGlobalVariables::Clear()
{
    while (Count() > 0)
        DeleteReference(Count() - 1);
}

// In a fixed group each address follows from the offset and not from the list position: from 1000
// with VarLength 2, offset 3 gets address 1006 and data block offset 6. Negative lengths count as
// 0, since they would wrap to huge unsigned values.
void TIECGlobalVariables::SetVariablesAddresses(uint32_t initialAddress)
{
    if (IsFree) {
        TIECReferences::SetVariablesAddresses(initialAddress);
        return;
    }
    InitialAddress = initialAddress;
    for (int i = 0; i < Count(); ++i) {
        TIECGlobalVariable *variable = GetItem(i);
        const uint32_t offset = uint32_t(variable->Offset) * uint32_t(std::max(VarLength, 0));
        variable->SetIOAddress(InitialAddress + offset);
        variable->SetDataBlockOffset(offset);
    }
    SetDataBlockSize(uint32_t(std::max(Length, 0)));
}

// A VarLength of 0 or less would make the division fail or mean nothing, so the group's base
// address is returned. Four-byte variables take two 16-bit registers each: with InitialAddress
// 1000, address 1012 is variable 3 and lies 6 above the base. An address inside a variable is
// rounded down to its start.
int TIECGlobalVariables::ModbusAddressOf(const TIECReference &reference) const
{
    if (VarLength <= 0)
        return ModbusAddress;
    const int n = int(reference.IOAddress() - InitialAddress) / VarLength;
    return ModbusAddress + (VarLength == 4 ? 2 * n : n);
}

namespace {

// A STRING counts even when it has no initial text.
bool HasInitialRecord(const TIECReference &reference)
{
    const TIECAttribute attribute = reference.Attribute();
    return !reference.InitialValue().isEmpty() || attribute == atbNonRetain || attribute == atbConstant ||
           reference.IsString();
}

// Looks at direct members only; deeper levels are not entered.
int CountMemberRecords(const TIECReference &reference)
{
    int count = 0;
    for (int i = 0; i < reference.Members().Count(); ++i)
        count += HasInitialRecord(*reference.GetMember(i)) ? 1 : 0;
    return count;
}

} // namespace

// A variable can count once for itself and again for its parts. An array of INT without a text of
// its own, in which three elements have initial values and no other qualifies, gives 1 + 3 = 4;
// with its own text it gives just 1. A variable without a type, or a string of the %SA group,
// gives none.
int TIECGlobalVariables::GetInitValuesQty() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const TIECGlobalVariable &variable = *GetItem(i);
        const TIECDataType *type = variable.DataType();
        if (!type || (variable.IsString() && Prefix == QLatin1String("%SA")))
            continue;
        const bool array = variable.VarType() == ivtArray;
        const bool elementary = type->Kind == dtkElementary;
        // A single non-retentive BOOL without an initial value adds nothing here, unlike the other
        // elementary types.
        if (!variable.InitialValue().isEmpty() || array || variable.IsString() ||
            (variable.Attribute() == atbNonRetain && elementary && variable.ElementaryDataType() != edtBool))
            ++count;
        if (array && elementary && (variable.InitialValue().isEmpty() || variable.IsString()))
            count += CountMemberRecords(variable);
        else if (!array && variable.IsStructure())
            count += CountMemberRecords(variable);
        else if (array && variable.IsStructure())
            for (int e = 0; e < variable.Members().Count(); ++e) {
                // Within arrays of structures, a STRING member without text counts only if it is
                // non-retentive or constant, so HasInitialRecord cannot be used here without
                // changing the total.
                const TIECReference &element = *variable.GetMember(e);
                for (int m = 0; m < element.Members().Count(); ++m) {
                    const TIECReference &member = *element.GetMember(m);
                    const TIECAttribute attribute = member.Attribute();
                    if (!member.InitialValue().isEmpty() || attribute == atbNonRetain || attribute == atbConstant)
                        ++count;
                }
            }
    }
    return count;
}
