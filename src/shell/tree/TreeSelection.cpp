/*
 * Answers whether tree nodes may be selected together, moved or dragged, without changing
 * anything. The answers come from a node's kind, parent and icon, and for a device also from its
 * device class.
 */
#include "shell/tree/TreeSelection.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "model/services/ProjectTree.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

constexpr int SubroutineFolderIcon = 31;

} // namespace

bool IsMovableDevice(const TTreeNode *node, bool emptySlot)
{
    if (!node || node->Kind != tnkDevice || !node->Data)
        return false;
    const int kind = static_cast<const TDevice *>(node->Data)->DeviceClass();
    // Class 0 stands for an empty slot. CanDragNode passes false for emptySlot, so a slot with no
    // device cannot be dragged.
    if (kind == 0)
        return emptySlot;
    return kind != DC_CHASSIS && kind != DC_HMI && kind != DC_COMBO;
}

bool AllowsMultiSelection(const TTreeNode *node)
{
    return node && (node->Kind == pntScreen || node->Kind == pntAccessPathFrame);
}

bool SelectableTogether(const TTreeNode *a, const TTreeNode *b)
{
    // The kinds are already known to be equal here, so testing one node covers both.
    return a && b && a->Parent == b->Parent && a->Kind == b->Kind && AllowsMultiSelection(a);
}

bool CanDragNode(const TProjectTreeModel &model, const TTreeNode *node)
{
    if (node && node->Kind == tnkDevice)
        return IsMovableDevice(node, false) && model.GetControllerOfNode(node);
    if (!node || node->Kind != pntProgram || !node->Parent || !model.GetControllerOfNode(node))
        return false;
    const TTreeNode *parent = node->Parent;
    return parent->Kind == pntTask || (parent->Kind == tnkFolder && parent->Icon == SubroutineFolderIcon);
}
