/*
 * Picks the inspector page for a selected tree node by the node's kind, and for folders by their
 * icon. The special cases are tested first: the root, folders, data types, nodes with an empty
 * page and ports. KindOfNode then settles the rest from a plain table, and the node's data goes
 * along as the inspected object.
 */
#include "shell/tree/InspectedNode.h"

#include "model/iec/IECDataType.h"
#include "project/controller/Controller.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

// Tree nodes hold their objects as const pointers while TInspected takes mutable ones, so the
// const is dropped here.
TInspected Of(TInspectedKind kind, const void *data)
{
    return {kind, const_cast<void *>(data)};
}

// A folder: the hardware folder shows the controller's devices, the
// recipes folder its recipes, the OPC folder its export; others nothing.
TInspected FolderPage(const TProjectTreeModel &model, const TTreeNode *node)
{
    TController *controller = model.GetControllerOfNode(node);
    if (!controller)
        return {};
    // 13, 47 and 54 are the icons ProjectTreeModel.cpp gives the Hardware, Recipes and OPC
    // folders. An icon changed there must be changed here too, or the folder loses its page.
    switch (node->Icon) {
    case 13:
        return Of(TInspectedKind::Devices, controller->Devices());
    case 47:
        return Of(TInspectedKind::Recipes, controller->Recipes());
    case 54:
        return Of(TInspectedKind::OPC, controller->OPC());
    default:
        return {};
    }
}

// A port is inspected with the device of the nearest device node above.
std::optional<TInspected> PortOfNode(const TTreeNode *node)
{
    // The climb starts at the parent and passes over grouping nodes such as the Ports folder.
    for (const TTreeNode *up = node->Parent; up; up = up->Parent)
        if (up->Kind == tnkDevice && up->Data)
            return TInspected{TInspectedKind::Comm, const_cast<void *>(node->Data), const_cast<void *>(up->Data)};
    return std::nullopt;
}

std::optional<TInspectedKind> KindOfNode(const TTreeNode *node)
{
    using K = TInspectedKind;
    switch (node->Kind) {
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
        return K::Pou;
    case pntTask:
        return K::Task;
    case pntControllerInstance:
        return K::Controller;
    case pntDataTypeMember:
        return K::DataTypeMember;
    case pntRecipeFrame:
        return K::RecipeFrame;
    case pntGraph:
        return K::Graph;
    case pntGraphItem:
        return K::GraphItem;
    case pntOPCGroup:
        return K::OPCGroup;
    case pntOPCItem:
        return K::OPCItem;
    case pntFramesetContainer:
        return K::FramesetContainer;
    case pntAccessPathFrame:
        return K::AccessPathFrame;
    case pntNetLocal:
        return K::NetLocal;
    case pntNetRemote:
        return K::NetRemote;
    case pntScreen:
        return K::Screen;
    case pntScreenWidget:
        return K::ScreenWidget;
    case tnkDevice:
        return K::Device;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<TInspected> InspectedOfNode(const TProjectTreeModel &model, const TTreeNode *node)
{
    if (!node)
        return std::nullopt;
    // The root "Configuration" empties the inspector.
    if (node->Parent == model.Root())
        return TInspected();
    if (node->Kind == tnkFolder)
        return FolderPage(model, node);
    if (node->Kind == pntDataType) {
        const auto *type = static_cast<const TIECDataType *>(node->Data);
        // Only user-defined types have a page; for others the inspector stays as it is.
        if (type->Kind != dtkUserDefined)
            return std::nullopt;
        return Of(TInspectedKind::DataType, type);
    }
    // These nodes have no page of their own, so the inspector is emptied and does not go on
    // showing the previous object.
    if (node->Kind == pntGlobalDataBlock || node->Kind == pntSimulatorScript || node->Kind == tnkMemoryArea)
        return TInspected();
    if (node->Kind == tnkPort)
        return PortOfNode(node);
    if (const std::optional<TInspectedKind> kind = KindOfNode(node))
        return Of(*kind, node->Data);
    return std::nullopt;
}
