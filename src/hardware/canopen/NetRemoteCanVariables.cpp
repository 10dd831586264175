// A CANopen node's remote I/O variables: one per object mapped into an
// enabled PDO, outputs (%Q) for receive PDOs, inputs (%I) for transmit PDOs.
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetLocal.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/canopen/RelationPDOVariables.h"
#include "hardware/canopen/RemoteIECName.h"
#include "hardware/devices/VariableRenames.h"
#include "model/iec/Align.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <functional>

namespace {

// Every mapping of the enabled PDOs of one list, in order.
void ForEachEnabledMapping(int count, const std::function<TPDO *(int)> &pdo,
                           const std::function<void(TPDOMapping *)> &visit)
{
    // Mappings of disabled PDOs are passed over, so they get no variable and use up no number.
    for (int i = 0; i < count; ++i)
        if (pdo(i)->Enabled)
            for (int k = 0; k < pdo(i)->GetCount(); ++k)
                visit(pdo(i)->GetItem(k));
}

} // namespace

// The node must be joined to a port, as NetLocal is used without a test. Slot and position count
// from 0 in the model and from 1 in the name.
QString TNetRemoteCan::VariableIECName(const QString &prefix, int number) const
{
    const ICanPortDevice *device = NetLocal->Device;
    return RemoteIECName(prefix, device->ParentChassisNumber(), device->PhysicalSlot() + 1, Position() + 1, number);
}

// Computes names and addresses without changing the node, so it can serve as a trial and a throw
// leaves everything as it was. Numbers start at 1 and run on from the receive PDOs into the
// transmit PDOs.
std::vector<TNetRemoteCan::TPlannedVariable> TNetRemoteCan::PlanVariables(const ICanRemoteIO &io, int address) const
{
    std::vector<TPlannedVariable> plan;
    const auto place = [&](const QString &initialPrefix) {
        // The prefix is captured by copy because the parameter is gone when the inner function
        // runs; the running address and the plan are shared by reference across both lists.
        return [&, initialPrefix](TPDOMapping *mapping) {
            const QString type = CanDataType::Name(mapping->DataType);
            const int size = type.isEmpty() ? -1 : io.DataTypeSize(type);
            if (size <= 0)
                throw K7Exception(Format(_("The object \"%s\" (index %4.4X, sub-index %d) of remote device %s has "
                                           "no data type that a variable can take."),
                                         {mapping->Name, mapping->Index, mapping->SubIndex, Name}));
            // Each variable starts at a multiple of its size: from address 0, sizes 1, 4 and 2
            // land at 0, 4 and 8, and the next free byte is 10.
            address = int(AlignTo(uint32_t(address), uint32_t(size)));
            // The prefix follows the mapping's bit length, while the size above follows its data
            // type.
            const QString prefix = mapping->GetPrefix(initialPrefix);
            plan.push_back({mapping, prefix, VariableIECName(prefix, int(plan.size()) + 1), type, size, address});
            address += size;
        };
    };
    const TPDOCollection *pdos = FPDOCollection.get();
    ForEachEnabledMapping(
        pdos->CountReceive(), [pdos](int i) { return pdos->GetReceivePDO(i); }, place(QStringLiteral("%Q")));
    ForEachEnabledMapping(
        pdos->CountSend(), [pdos](int i) { return pdos->GetSendPDO(i); }, place(QStringLiteral("%I")));
    return plan;
}

void TNetRemoteCan::CreateVariables(const TRelationPDOVariables *relations)
{
    ICanRemoteIO *io = RemoteIO();
    if (!io)
        return;
    // Laid out from a group boundary first: data beyond the group's bytes
    // would overlap the next node's group.
    const std::vector<TPlannedVariable> trial = PlanVariables(*io, 0);
    // Addresses only grow, so the end of the last variable is the space used, alignment gaps
    // included.
    const int used = trial.empty() ? 0 : trial.back().Address + trial.back().Size;
    if (used > VariablesGroupLength)
        throw K7Exception(Format(_("The mapped objects of remote device %s take %d bytes, but its remote I/O "
                                   "variables hold at most %d bytes. Map fewer objects or disable a PDO."),
                                 {Name, used, VariablesGroupLength}));

    // The trial has passed, so the old group may go. The names and descriptions to keep must
    // already be in relations.
    FreeVariables();
    const int address = io->GetNextAddressForRemotes();
    const ICanPortDevice *device = NetLocal->Device;
    Variables = io->AddVariables(VariablesGroupLength, address, device->ParentChassisNumber(), device->PhysicalSlot());
    const std::vector<TPlannedVariable> plan = PlanVariables(*io, address);
    for (size_t n = 0; n < plan.size(); ++n) {
        const TPlannedVariable &planned = plan[n];
        // The mapping remembers the address name because later lookups between mappings and
        // variables go by it.
        planned.Mapping->IECName = planned.IECName;
        TRemoteVariableSpec variable;
        variable.DataType = planned.DataType;
        variable.Description = planned.Mapping->Name;
        variable.IECName = planned.IECName;
        // The offset counts from 0, while the number in the IEC name counts from 1.
        variable.Offset = int(n);
        variable.IOAddress = planned.Address;
        variable.VarLength = planned.Size;
        const TRelationPDOVariable *relation =
            relations
                ? relations->Find(planned.Mapping->Index, planned.Mapping->SubIndex, planned.Prefix, planned.IECName)
                : nullptr;
        // An unnamed relation still carries its description over.
        if (relation && (relation->VarName.isEmpty() || !Variables->FindVariable(relation->VarName))) {
            // A name already used in the new group is not given twice, as when one relation
            // matches two mappings. The later variable then keeps the mapping's name as its
            // description.
            variable.Name = relation->VarName;
            variable.Description = relation->Description;
        }
        Variables->Add(variable);
    }
}

void TNetRemoteCan::ReplacePDOs(std::unique_ptr<TPDOCollection> collection, const TRelationPDOVariables *relations)
{
    // The variables plan their layout before they change anything: a
    // refusal leaves the old group, which still matches the old PDOs.
    std::swap(FPDOCollection, collection);
    try {
        CreateVariables(relations);
    } catch (...) {
        std::swap(FPDOCollection, collection);
        throw;
    }
}

// Renames the existing variables after a change of rack, slot or position, and reports each
// changed pair to the caller. It relies on the group listing its variables in the order they were
// created, since i + 1 must give the same number as the plan did.
void TNetRemoteCan::ChangeVariables(TVariableRenames &renames)
{
    if (!RemoteIO() || !Variables)
        return;
    // The master may have moved: the group follows it, so that the new
    // addresses find their variables.
    const ICanPortDevice *device = NetLocal->Device;
    Variables->SetRackSlot(device->ParentChassisNumber(), device->PhysicalSlot());
    for (int i = 0; i < Variables->Count(); ++i) {
        ICanRemoteVariable *variable = Variables->Item(i);
        const QString oldName = variable->IECName();
        const QString newName = VariableIECName(RemoteIECPrefix(oldName), i + 1);
        if (newName == oldName)
            continue;
        variable->SetIECName(newName);
        // The mapping still carries the old name at this point, so the search must use that one.
        if (TPDOMapping *mapping = GetMapping(oldName))
            mapping->IECName = newName;
        renames.Add(oldName, newName);
    }
}

// Collects the names and descriptions by object, for CreateVariables to reapply. Call it before
// the variables are rebuilt, because it finds them through the IEC names stored in the current
// mappings.
std::unique_ptr<TRelationPDOVariables> TNetRemoteCan::GetRelationPDOVariables(const ICanRemoteIO &io) const
{
    auto relations = std::make_unique<TRelationPDOVariables>();
    const auto add = [&](TPDOMapping *mapping) {
        relations->Add(mapping->Index, mapping->SubIndex, io, mapping->IECName);
    };
    const TPDOCollection *pdos = FPDOCollection.get();
    ForEachEnabledMapping(
        pdos->CountReceive(), [pdos](int i) { return pdos->GetReceivePDO(i); }, add);
    ForEachEnabledMapping(
        pdos->CountSend(), [pdos](int i) { return pdos->GetSendPDO(i); }, add);
    return relations;
}

int TNetRemoteCan::GetVariablesAddress(const TPDO *pdo) const
{
    // The address of a PDO is that of its first mapping's variable; -1 stands for no PDO, no
    // mapping, no group or no matching variable.
    if (!pdo || pdo->GetCount() == 0 || !Variables)
        return -1;
    const ICanRemoteVariable *variable = Variables->FindVariable(pdo->GetItem(0)->IECName);
    return variable ? variable->IOAddress() : -1;
}
