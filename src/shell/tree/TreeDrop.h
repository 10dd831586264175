#pragma once

#include <QByteArray>
#include <vector>

class TProjectTreeModel;
class TTask;
class TTreeNode;

// Dragging nodes of the project tree onto others. Each tree that nodes are
// dragged from has its own MIME type; this one's carries the dragged
// node's path of rows from the root.
inline constexpr char ProjectTreeMimeType[] = "application/x-k7soft-project-tree-node";

QByteArray NodePath(const TTreeNode *node);
// The node at the path, or nullptr when the tree has no such node.
TTreeNode *NodeAtPath(const TProjectTreeModel &model, const QByteArray &path);

// Whether the tree takes the dragged node on the target: a program under a
// task, or one that no task runs, dropped on a task or on a program of a
// task of the same controller, unless that controller programs online, the
// program is dropped on its own task, or the target task already runs it.
bool AcceptsDrop(const TProjectTreeModel &model, const TTreeNode *dragged, const TTreeNode *target);
// Moves the program: within its task to the target program's place; into
// another task before the target program, or at its end when dropped on
// the task. The task nodes and the program folders are rebuilt. The tasks
// that changed, for the view to expand; none when the drop is refused.
// Swaps a dragged device with the device (or empty slot) it was dropped on;
// the hardware and access-path subtrees are rebuilt. False when refused.
bool DropDevice(TProjectTreeModel &model, const TTreeNode *dragged, const TTreeNode *target);
std::vector<TTask *> DropNode(TProjectTreeModel &model, const TTreeNode *dragged, const TTreeNode *target);
