#pragma once

class TControllerCommands;
class TProjectTreeModel;
class TTreeNode;

// Runs the project-tree popup entry `id` that adds, deletes or reorders a
// project object of the node: new programs, functions and function blocks,
// deleting a controller, POU, task, simulator script or remote node,
// a device, a screen or all of them, a screen field, taking a program out
// of its task and moving tasks. False for an entry that is none of these.
bool RunTreeEditCommand(TControllerCommands &commands, const TProjectTreeModel &model, const TTreeNode *node,
                        const char *id);
