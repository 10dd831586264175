/*
 * Offers a tree command to the data type, screen, access path, recipe and OPC handlers in turn
 * until one takes it, and finds the selected nodes it applies to.
 */
#include "shell/commands/TreeObjectCommands.h"

#include "shell/commands/AccessPathCommands.h"
#include "shell/commands/DataTypeCommands.h"
#include "shell/commands/MenuId.h"
#include "shell/commands/OpcCommands.h"
#include "shell/commands/ScreenCommands.h"
#include "shell/tree/ProjectTreeModel.h"

#include <algorithm>

bool TTreeCommand::Is(const char *name) const
{
    return ::Is(Id, name);
}

std::vector<TTreeNode *> TTreeCommand::SelectedOfKind() const
{
    std::vector<TTreeNode *> nodes;
    for (TTreeNode *selected : Selection)
        if (selected && selected->Kind == Node->Kind)
            nodes.push_back(selected);
    // When the command's own node is not among the selected ones, the selection is dropped and the
    // command applies to that node alone.
    if (std::ranges::find(nodes, Node) == nodes.end())
        nodes = {Node};
    return nodes;
}

bool RunTreeObjectCommand(const TTreeCommand &command)
{
    return RunDataTypeCommand(command) || RunScreenCommand(command) || RunAccessPathCommand(command) ||
           RunRecipeCommand(command) || RunOpcCommand(command);
}
