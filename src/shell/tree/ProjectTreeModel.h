#pragma once

#include "model/services/ProjectTree.h"
#include "model/task/Task.h"

#include <QAbstractItemModel>
#include <QList>
#include <map>
#include <memory>
#include <vector>

class QMimeData;
class TProject;

// Kinds of the nodes that stand for objects the model does not add itself
// (beside the TPrjNodeType kinds); a folder is tnkFolder.
enum TTreeNodeKind { tnkFolder = -1, tnkDevice = 100, tnkPort, tnkMemoryArea };

// A node of the project tree: caption, icon index (also when selected),
// the model object it stands for (none for most folders) and its kind.
class TTreeNode {
public:
    QString Caption;
    int Icon = -1;
    const void *Data = nullptr;
    int Kind = tnkFolder; // a TPrjNodeType or a TTreeNodeKind
    TTreeNode *Parent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> Children;

    int Row() const;
    // The model object, as the kind of the node says it is.
    template <class T> T *DataAs() const { return static_cast<T *>(const_cast<void *>(Data)); }
    TTreeNode *Add(const QString &caption, int icon, const void *data = nullptr, int kind = -1);
};

// The project manager's tree without its widget: the root "Configuration",
// one fixed subtree per controller, and the rebuilding of its folders from
// the model. It is the project tree the model talks to (IProjectTree).
class TProjectTreeModel : public QAbstractItemModel, public IProjectTree {
    Q_OBJECT

public:
    // Folder references of one controller's subtree.
    struct TFolders {
        TTreeNode *Controller = nullptr, *Application = nullptr, *DataTypes = nullptr, *Functions = nullptr,
                  *FunctionBlocks = nullptr, *Programs = nullptr, *NonPreemptive = nullptr, *TimePreemptive = nullptr,
                  *EventPreemptive = nullptr, *Subroutine = nullptr, *SimulatorScripts = nullptr,
                  *GlobalVariables = nullptr, *IOArea = nullptr, *RemoteIOArea = nullptr, *SystemArea = nullptr,
                  *UserArea = nullptr, *AccessPath = nullptr, *Hardware = nullptr, *Tasks = nullptr, *Recipes = nullptr,
                  *Graphs = nullptr, *OPC = nullptr;
    };

    explicit TProjectTreeModel(QObject *parent = nullptr);
    ~TProjectTreeModel() override;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Captions edit in place where the tree allows it; programs drag onto
    // tasks (TreeRename, TreeDrop).
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    QModelIndex IndexOf(const TTreeNode *node) const;
    TTreeNode *NodeOf(const QModelIndex &index) const;
    TTreeNode *Root() const { return FRoot.get(); }
    const TFolders *Folders(const TController *controller) const;

    // The project's whole tree: root, every controller with its subtree.
    void ShowProject(TProject &project);
    void InitializeTree(TProject &project);
    void CloseTree();
    // The nodes expanded after opening: the root and, per controller, the
    // controller, "Application", "Programs" and "Non-Preemptive".
    std::vector<const TTreeNode *> InitialNodes() const;
    // The controller above the node (or the node's own), else nullptr.
    TController *GetControllerOfNode(const TTreeNode *node) const;
    // Depth-first search from the root; the first node carrying `data`.
    TTreeNode *FindNode(const void *data) const;
    // The tree as indented lines "caption [icon]", for tests and reports.
    QString Dump(const TTreeNode *from = nullptr) const;
    // Shows the caption on that very node.
    void SetCaption(TTreeNode *node, const QString &caption);

    // IProjectTree.
    TTreeNode *AddItem(TTreeNode *father, TPrjNodeType type, const void *data, TController *ref) override;
    TTreeNode *FindItem(TTreeNode *father, const void *data) const override;
    void DeleteNode(const void *data) override;
    void RenameNode(const void *data, const QString &newName) override;
    void ChangeIconNode(const void *data, int newIconIndex) override;
    void FreeChildNodes(const void *data) override;
    void RefreshControllerNode(TController *controller) override;
    void RefreshTaskPlaces(TController *controller) override;

    // Re-translates the fixed captions (root and folders) after a language
    // change, then rebuilds each controller's hardware subtree.
    void TranslateTextNodes();

    // The rebuilds of one part of a controller's subtree.
    void RefreshDataTypesNode(TController &controller) override;
    void RefreshPouFolders(TController &controller) override;
    void RefreshProgramsNode(TController &controller) override;
    void RefreshTasksNode(TController &controller) override;
    void RefreshRecipesNode(TController &controller);
    void RefreshHardwareNode(TController &controller) override;
    void RefreshAccessPathNode(TController &controller) override;
    void RefreshGraphsNode(TController &controller);
    void RefreshScriptsNode(TController &controller) override;
    // Only while [debug] viewOPC shows the folder.
    void RefreshOPCNode(TController &controller);
    // The controller's screens with their fields, anew under the node
    // (a panel device or its "Screens" folder).
    void RefreshScreens(TTreeNode *father, TController &controller);
    // Asks the view to expand the node (ExpandRequested).
    void Expand(const TTreeNode *node);
    // Asks the view to show the node and make it the selected one
    // (SelectRequested); nothing for none.
    void Select(const TTreeNode *node);

signals:
    // A drop moved programs between tasks: the tasks' nodes are new.
    void TasksChanged(const QList<const TTask *> &tasks);
    // A command wants the node shown expanded.
    void ExpandRequested(const TTreeNode *node);
    // A command wants the node shown (its folders expanded) and selected.
    void SelectRequested(const TTreeNode *node);

private:
    // The node a drop at (row, parent) lands on.
    TTreeNode *DropTarget(int row, const QModelIndex &parent) const;
    TTreeNode *Insert(TTreeNode *father, const QString &caption, int icon, const void *data, int kind);
    void FreeChildren(TTreeNode *node);
    // The controller's folder emptied for its rebuild; nullptr when the
    // tree does not show it.
    TTreeNode *EmptiedFolder(const TController &controller, TTreeNode *TFolders::*folder);
    void AddControllerSubtree(TTreeNode *node, TController &controller);
    void AddScreens(TTreeNode *father, TController &controller);
    void Changed(TTreeNode *node);

    std::unique_ptr<TTreeNode> FRoot; // an invisible holder of the "Configuration" node
    std::map<const TController *, TFolders> FFolders;
};
