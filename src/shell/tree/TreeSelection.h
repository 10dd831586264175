#pragma once

class TProjectTreeModel;
class TTreeNode;

// What selecting a node switches on in the project tree.

// Several nodes may be selected together (siblings only) while a screen or
// an access-path frame is selected.
bool AllowsMultiSelection(const TTreeNode *node);
// Whether two nodes may be selected together.
bool SelectableTogether(const TTreeNode *a, const TTreeNode *b);
// A device node whose device is neither a chassis nor a panel (nor a CPU
// with panel) and so may trade places with another; an empty slot counts
// when asked.
bool IsMovableDevice(const TTreeNode *node, bool emptySlot);
// A program under a task, or one that no task runs, can be dragged onto
// another task; a movable device onto another device's place.
bool CanDragNode(const TProjectTreeModel &model, const TTreeNode *node);
