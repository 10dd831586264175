/*
 * Creates variable groups in a memory area and hands each one out wrapped in a TSet, which callers
 * hold as an opaque IIOVariableSet. Later calls bring that pointer back, and Find matches it
 * against FSets to reach the real group; a pointer that is not in the list makes the call do
 * nothing or return nullptr. Data types cross this boundary as names, looked up in IECDataTypes()
 * on the way in and read from the type on the way out. The area and FSets must stay in step,
 * because a wrapper refers to its group without owning it.
 */
#include "project/controller/IOAreaAdapter.h"

#include "model/globals/MemoryArea.h"
#include "model/iec/IECDataTypes.h"

// Keeps no state besides the reference, so an edit made through the set is at once an edit of the
// group. Indexes go straight to GetItem with no range check here; callers keep them from 0 to
// Count() - 1.
class TIOAreaAdapter::TSet : public IIOVariableSet {
public:
    explicit TSet(TIECGlobalVariables &group) : G(group) {}
    TIECGlobalVariables &G;

    int Id() const override { return G.Id; }
    QString Prefix() const override { return G.Prefix; }
    int VarLength() const override { return G.VarLength; }
    int InitialAddress() const override { return int(G.InitialAddress); }
    int Slot() const override { return G.Slot; }
    void SetSlot(int slot) override { G.Slot = slot; }
    int Rack() const override { return G.Rack; }
    void SetRack(int rack) override { G.Rack = rack; }
    int ModbusAddress() const override { return G.ModbusAddress; }
    void SetModbusAddress(int address) override { G.ModbusAddress = address; }
    // The interface uses int where the group takes uint32_t, so a negative address would wrap: -1
    // arrives as 4294967295.
    void SetVariablesAddresses(int initialAddress) override { G.SetVariablesAddresses(uint32_t(initialAddress)); }
    void SetModified() override { G.SetModified(); }
    int Count() const override { return G.Count(); }
    QString IECName(int index) const override { return G.GetItem(index)->IECName; }
    void SetIECName(int index, const QString &iecName) override { G.GetItem(index)->IECName = iecName; }
    QString Name(int index) const override { return G.GetItem(index)->Name(); }
    void SetName(int index, const QString &name) override { G.GetItem(index)->SetName(name); }
    QString Description(int index) const override { return G.GetItem(index)->Description; }
    void SetDescription(int index, const QString &text) override { G.GetItem(index)->Description = text; }
    QString InitialValue(int index) const override { return G.GetItem(index)->InitialValue(); }
    void SetInitialValue(int index, const QString &value) override { G.GetItem(index)->SetInitialValue(value); }
    void SetVariableModbusAddress(int index, int address) override { G.GetItem(index)->SetModbusAddress(address); }
    QStringList DataTypes() const override
    {
        QStringList names;
        for (const TIECDataType *type : G.DataTypes)
            names << type->Name;
        return names;
    }
    QString DataType(int index) const override
    {
        const TIECDataType *type = G.GetItem(index)->DataType();
        // A variable can be without a data type. The empty name stands for that, and SetDataType
        // turns an empty name back into nullptr.
        return type ? type->Name : QString();
    }
    void SetDataType(int index, const QString &typeName) override
    {
        G.GetItem(index)->SetDataType(typeName.isEmpty() ? nullptr : IECDataTypes().Find(typeName));
    }
};

TIOAreaAdapter::TIOAreaAdapter(TMemoryArea &area, std::function<void(const TIECGlobalVariables &)> deleting)
    : FArea(area), FDeleting(std::move(deleting))
{
}

TIOAreaAdapter::~TIOAreaAdapter() = default;

// Compares addresses only and does not dereference `set`, so nullptr or another adapter's set is
// simply not found.
TIOAreaAdapter::TSet *TIOAreaAdapter::Find(const IIOVariableSet *set) const
{
    for (const auto &candidate : FSets)
        if (candidate.get() == set)
            return candidate.get();
    return nullptr;
}

TIECGlobalVariables *TIOAreaAdapter::Group(const IIOVariableSet *set) const
{
    TSet *found = Find(set);
    return found ? &found->G : nullptr;
}

IIOVariableSet *TIOAreaAdapter::AddVariables(int length, int initialAddress, int rack, int slot, const QString &prefix,
                                             int varLength)
{
    TIECGlobalVariables *group =
        FArea.AddVariables(length, uint32_t(initialAddress), rack, slot, prefix, false, varLength);
    // The vector holds pointers, so the address returned below stays valid when FSets grows or
    // when another set is erased.
    FSets.push_back(std::make_unique<TSet>(*group));
    return FSets.back().get();
}

void TIOAreaAdapter::AddVariable(IIOVariableSet *set, const TIOPoint &point)
{
    TIECGlobalVariables *group = Group(set);
    if (!group)
        return;
    // Just the fields that a point supplies are filled in; the others, such as Name and Length,
    // keep their defaults.
    TGlobalVariableProperties p;
    p.DataType = point.DataType.isEmpty() ? nullptr : IECDataTypes().Find(point.DataType);
    p.Description = point.Description;
    p.IECName = point.IECName;
    p.Offset = point.Offset;
    p.Address = uint32_t(point.IOAddress);
    p.InitialValue = point.InitialValue;
    group->Add(p);
}

void TIOAreaAdapter::AddDataType(IIOVariableSet *set, const QString &typeName)
{
    TIECGlobalVariables *group = Group(set);
    TIECDataType *type = IECDataTypes().Find(typeName);
    // The support test keeps a repeated call from adding the same type to the group twice.
    if (group && type && !group->SupportsDataType(type))
        group->AddDataType(type);
}

void TIOAreaAdapter::DeleteGlobalVariables(IIOVariableSet *set)
{
    for (auto it = FSets.begin(); it != FSets.end(); ++it)
        if (it->get() == set) {
            // The order matters: the listener runs while the group is still alive, then the area
            // deletes the group, and the wrapper goes last because its G tells the area which
            // group to delete. Erasing invalidates `it`, hence the immediate return.
            if (FDeleting)
                FDeleting((*it)->G);
            FArea.DeleteGlobalVariables(&(*it)->G);
            FSets.erase(it);
            return;
        }
}

// `size` and `isBool` are written only when the result is true; for an unknown type name they keep
// the caller's values.
bool TIOAreaAdapter::DataTypeSize(const QString &typeName, int &size, bool &isBool) const
{
    const TIECDataType *type = IECDataTypes().Find(typeName);
    if (!type)
        return false;
    size = type->Size;
    isBool = type->ElementaryDataType() == edtBool;
    return true;
}
