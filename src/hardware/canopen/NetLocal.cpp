/*
 * Keeps the ordered, owning list of nodes behind a network port. A node's place in the list
 * matters beyond order: Position() in the node comes from IndexOf, and SortRemoteList has the
 * nodes renumber their variables after it. Add sets the back pointer through which a node reaches
 * the module and its controller, so a node has no controller before that call.
 */
#include "hardware/canopen/NetLocal.h"

#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/devices/VariableRenames.h"

#include <algorithm>

TNetLocal::~TNetLocal()
{
    Clear();
}

QString TNetLocal::ToString() const
{
    if (!Device || !Device->HasProfile())
        return QStringLiteral("????");
    return Device->ProfileModel() + QLatin1Char(' ') + Device->SlotDescription() + QLatin1Char(' ') +
           Device->CanPortName();
}

TNetRemote *TNetLocal::Add(std::unique_ptr<TNetRemote> node)
{
    node->NetLocal = this;
    FNodes.push_back(std::move(node));
    return FNodes.back().get();
}

std::unique_ptr<TNetRemote> TNetLocal::Remove(TNetRemote *node)
{
    const auto found = std::find_if(FNodes.begin(), FNodes.end(),
                                    [node](const std::unique_ptr<TNetRemote> &owned) { return owned.get() == node; });
    if (found == FNodes.end())
        return nullptr;
    // Moved out before the erase, which would otherwise free the node. The node's NetLocal still
    // points to this port afterwards, and its destructor goes through that pointer.
    std::unique_ptr<TNetRemote> taken = std::move(*found);
    FNodes.erase(found);
    return taken;
}

void TNetLocal::Clear()
{
    // Free the nodes from the last one; each still knows its port and device
    // while it removes its variables.
    while (!FNodes.empty()) {
        const std::unique_ptr<TNetRemote> node = std::move(FNodes.back());
        FNodes.pop_back();
    }
}

int TNetLocal::IndexOf(const TNetRemote *node) const
{
    for (size_t i = 0; i < FNodes.size(); ++i)
        if (FNodes[i].get() == node)
            return int(i);
    return -1;
}

void TNetLocal::SortRemoteList()
{
    // Renames are collected from all nodes before the first is applied, so the controller is
    // handed them as one set after the numbering is complete. Without a module or controller the
    // nodes still renumber.
    TVariableRenames renames;
    for (const auto &node : FNodes)
        node->ChangeVariables(renames);
    if (ICanRemoteIO *io = Device ? Device->RemoteIO() : nullptr)
        renames.Apply([io](const QString &from, const QString &to) { io->ReplaceVariable(from, to); });
}

int TNetLocal::GetSlaveId() const
{
    return Device ? Device->SelJumper() : 0;
}

int TNetLocal::GetSlaveVarType() const
{
    return Device ? Device->VarByte() : 0;
}
