#pragma once

#include <vector>

class TController;
class TProjectTreeModel;
class TTreeNode;

// A popup entry run on the project tree: the node the menu opened on, the
// nodes selected with it (the node among them) and the entry's fixed id.
struct TTreeCommand {
    TProjectTreeModel &Model;
    TController &Controller;
    TTreeNode *Node;
    const std::vector<TTreeNode *> &Selection;
    const char *Id;

    bool Is(const char *name) const;
    // The selected nodes of the node's kind, the node itself when the
    // selection does not hold it.
    std::vector<TTreeNode *> SelectedOfKind() const;
};

// Runs the entries that add, move, copy and paste the objects of a
// controller beside the edit commands: data types and their members, new
// tasks, screens and their fields, recipe frames, access-path frames and
// OPC entries. False for an entry that is none of these.
bool RunTreeObjectCommand(const TTreeCommand &command);
