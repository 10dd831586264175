/*
 * Adds and deletes the OPC groups and variables of a controller from the tree. RunOpcCommand
 * matches entry and node, changes the OPC object together with its node, and finally marks both
 * the OPC data and the project as changed.
 */
#include "shell/commands/OpcCommands.h"

#include "model/opc/OPC.h"
#include "project/controller/Controller.h"
#include "shell/commands/TreeObjectCommands.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

void Modified(const TTreeCommand &c)
{
    c.Controller.OPC()->SetModified(true);
    c.Controller.SetProjectUnsaved();
}

// The node goes before its object: the selection moves on while it still is.
void DeleteItem(const TTreeCommand &c)
{
    // Item and group are read from the node first, because DeleteNode takes that node away. An
    // item whose parent is no group belongs to the OPC object itself.
    auto *item = c.Node->DataAs<TOPCItem>();
    const TTreeNode *father = c.Node->Parent;
    auto *group = father && father->Kind == pntOPCGroup ? father->DataAs<TOPCGroup>() : nullptr;
    c.Model.DeleteNode(item);
    if (group)
        group->Delete(item);
    else
        c.Controller.OPC()->Delete(item);
}

} // namespace

bool RunOpcCommand(const TTreeCommand &c)
{
    TOPC &opc = *c.Controller.OPC();
    if (c.Is("Add Group") && c.Node->Kind == tnkFolder && c.Node->Data == &opc) {
        c.Model.AddItem(c.Node, pntOPCGroup, opc.AddGroup(), &c.Controller);
    } else if (c.Is("Add Variable") && c.Node->Kind == pntOPCGroup) {
        c.Model.AddItem(c.Node, pntOPCItem, c.Node->DataAs<TOPCGroup>()->Add(), &c.Controller);
        c.Model.Expand(c.Node);
    } else if (c.Is("Delete") && c.Node->Kind == pntOPCGroup) {
        auto *group = c.Node->DataAs<TOPCGroup>();
        c.Model.DeleteNode(group);
        opc.Delete(group);
    } else if (c.Is("Delete") && c.Node->Kind == pntOPCItem) {
        DeleteItem(c);
    } else {
        return false;
    }
    // Reached only after a matching branch, since the last else has already returned.
    Modified(c);
    return true;
}
