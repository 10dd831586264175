#include "shell/tree/TreeSelection.h"

#include "model/services/ProjectTree.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

constexpr int SubroutineFolderIcon = 31;

} // namespace

bool AllowsMultiSelection(const TTreeNode *node)
{
    return node && (node->Kind == pntScreen || node->Kind == pntAccessPathFrame);
}

bool SelectableTogether(const TTreeNode *a, const TTreeNode *b)
{
    return a && b && a->Parent == b->Parent && a->Kind == b->Kind && AllowsMultiSelection(a);
}

bool CanDragNode(const TProjectTreeModel &model, const TTreeNode *node)
{
    if (!node || node->Kind != pntProgram || !node->Parent || !model.GetControllerOfNode(node))
        return false;
    const TTreeNode *parent = node->Parent;
    return parent->Kind == pntTask || (parent->Kind == tnkFolder && parent->Icon == SubroutineFolderIcon);
}
