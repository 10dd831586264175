#pragma once

#include <QString>

class TController;

// The kinds of project-tree node the model adds.
enum TPrjNodeType {
    pntApplicationInstance,
    pntControllerInstance,
    pntLibrary,
    pntFunctionBlockInstance,
    pntFunction,
    pntProgram,
    pntTask,
    pntDataType,
    pntLibraries,
    pntGlobalDataBlock,
    pntScreen,
    pntScreenWidget,
    pntDataTypeMember,
    pntSimulatorScript,
    pntRecipeFrame,
    pntFramesetContainer,
    pntAccessPathFrame,
    pntGraph,
    pntGraphItem,
    pntOPC,
    pntOPCItem,
    pntOPCGroup,
    pntNetLocal,
    pntNetRemote,
};

// A node of the project tree, opaque to the model.
class TTreeNode;

// How the model keeps the project tree a mirror of itself: the project
// manager implements it; without one (batch build, core tests) nothing is
// shown. Nodes are found by the model object they carry, compared by
// address only.
class IProjectTree {
public:
    virtual ~IProjectTree() = default;

    // Adds a child of that kind carrying `data` under `father` (the root
    // for nullptr); `ref` is the controller for program icons. A controller
    // node brings its whole fixed subtree. nullptr for a kind not shown.
    virtual TTreeNode *AddItem(TTreeNode *father, TPrjNodeType type, const void *data, TController *ref) = 0;
    // The direct child of `father` carrying `data`, or nullptr.
    virtual TTreeNode *FindItem(TTreeNode *father, const void *data) const = 0;
    // Deletes every node carrying `data`.
    virtual void DeleteNode(const void *data) = 0;
    virtual void RenameNode(const void *data, const QString &newName) = 0;
    virtual void ChangeIconNode(const void *data, int newIconIndex) = 0;
    // Deletes the children of the first node carrying `data`.
    virtual void FreeChildNodes(const void *data) = 0;
    // Rebuilds the controller's subtree from the model.
    virtual void RefreshControllerNode(TController *controller) = 0;
    // After a task's type or trigger changed: the program folders are
    // rebuilt and the task nodes show their triggers; the task nodes stay.
    virtual void RefreshTaskPlaces(TController *controller) = 0;
    // Rebuild one folder of the controller's subtree from the model.
    virtual void RefreshDataTypesNode(TController &controller) = 0;
    // "Functions" and "Function Blocks".
    virtual void RefreshPouFolders(TController &controller) = 0;
    // The four program folders.
    virtual void RefreshProgramsNode(TController &controller) = 0;
    // Every task with its programs.
    virtual void RefreshTasksNode(TController &controller) = 0;
    virtual void RefreshHardwareNode(TController &controller) = 0;
    virtual void RefreshAccessPathNode(TController &controller) = 0;
    virtual void RefreshScriptsNode(TController &controller) = 0;
};

// The installed tree, or nullptr.
IProjectTree *ProjectTree();
void SetProjectTree(IProjectTree *tree);
