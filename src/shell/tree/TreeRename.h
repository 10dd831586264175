#pragma once

#include <QString>

class TProjectTreeModel;
class TTreeNode;

// Renaming project-tree nodes in place.

// Whether the node's caption may be edited in place: the root, a
// controller, a POU, a simulator script and the OPC nodes.
bool CanRenameInPlace(const TProjectTreeModel &model, const TTreeNode *node);
// Ends an in-place edit with the typed text. A POU, a simulator script or
// a controller is renamed through the project, which renames its nodes; a
// refusal is shown and the node shows the object's name again. Any other
// node only takes the text. A text equal to the caption changes nothing.
// False when the name was refused.
bool RenameInPlace(TProjectTreeModel &model, TTreeNode *node, const QString &text);
