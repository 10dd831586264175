/*
 * Presents a group of global variables as CANopen remote variables, making a TVariable adapter for
 * a variable when it is first asked for and caching it in FVariables. Lookups by index and by name
 * both end in Item, which drops the adapters of variables that have left the group and then wraps
 * the wanted one. Repeated requests for a variable that stays in the group therefore return the
 * same pointer.
 */
#include "project/controller/RemoteIOGroup.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataTypes.h"

class TRemoteIOGroup::TVariable : public ICanRemoteVariable {
public:
    explicit TVariable(TIECGlobalVariable *variable) : V(variable) {}
    TIECGlobalVariable *V;
    QString IECName() const override { return V->IECName; }
    void SetIECName(const QString &name) override { V->IECName = name; }
    QString Name() const override { return V->Name(); }
    QString Description() const override { return V->Description; }
    int IOAddress() const override { return int(V->IOAddress()); }
};

TRemoteIOGroup::TRemoteIOGroup(TIECGlobalVariables &group) : FGroup(group)
{
}

TRemoteIOGroup::~TRemoteIOGroup() = default;

int TRemoteIOGroup::Id() const
{
    return FGroup.Id;
}

int TRemoteIOGroup::Count() const
{
    return FGroup.Count();
}

TRemoteIOGroup::TVariable *TRemoteIOGroup::Wrap(TIECGlobalVariable *variable) const
{
    if (!variable)
        return nullptr;
    // An adapter is recognised by the address of its variable. Growing the vector moves only the
    // owning pointers, so adapters handed out earlier stay where they are.
    for (const auto &wrapped : FVariables)
        if (wrapped->V == variable)
            return wrapped.get();
    FVariables.push_back(std::make_unique<TVariable>(variable));
    return FVariables.back().get();
}

ICanRemoteVariable *TRemoteIOGroup::Item(int index) const
{
    if (index < 0 || index >= FGroup.Count())
        return nullptr;
    // Variables deleted from the group leave adapters that nothing reaches:
    // drop them before wrapping.
    std::erase_if(FVariables, [this](const auto &wrapped) {
        // Compares addresses without dereferencing wrapped->V, since that variable may already be
        // freed. The scan runs for each cached adapter: 50 adapters over 50 variables can take up
        // to 2500 steps per Item call.
        for (int i = 0; i < FGroup.Count(); ++i)
            if (FGroup.GetItem(i) == wrapped->V)
                return false;
        return true;
    });
    return Wrap(FGroup.GetItem(index));
}

ICanRemoteVariable *TRemoteIOGroup::FindVariable(const QString &name) const
{
    // A leading '%' selects the IEC address: "%MW10" is compared with IECName, "Level" with
    // Name(). The first match wins.
    const bool byAddress = name.startsWith(QLatin1Char('%'));
    for (int i = 0; i < FGroup.Count(); ++i) {
        TIECGlobalVariable *variable = FGroup.GetItem(i);
        if ((byAddress ? variable->IECName : variable->Name()).compare(name, Qt::CaseInsensitive) == 0)
            return Item(i);
    }
    return nullptr;
}

void TRemoteIOGroup::Add(const TRemoteVariableSpec &variable)
{
    TGlobalVariableProperties p;
    p.Name = variable.Name;
    p.DataType = IECDataTypes().Find(variable.DataType);
    p.Description = variable.Description;
    p.IECName = variable.IECName;
    p.Offset = variable.Offset;
    p.Address = uint32_t(variable.IOAddress);
    // Fixed here for every variable added this way; the specification is not asked for it.
    p.Attribute = atbNonRetain;
    p.Length = variable.VarLength;
    FGroup.Add(p);
}

void TRemoteIOGroup::SetRackSlot(int rack, int slot)
{
    FGroup.Rack = rack;
    FGroup.Slot = slot;
}
