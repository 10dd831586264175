#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QMenu;
class QTreeView;
class TControllerCommands;
class THMIEditorPages;
class QModelIndex;
class TProjectTreeModel;
class TTask;
class TTreeNode;

// The docked project manager: the project tree. Selecting a node makes the
// controller above it current; double-clicking opens the node's editor;
// captions are renamed in place and programs dragged between tasks.
class TManagerForm : public QWidget {
    Q_OBJECT

public:
    explicit TManagerForm(TProjectTreeModel &model, QWidget *parent = nullptr);

    QTreeView *Tree() const { return FTree; }
    TProjectTreeModel &Model() const { return FModel; }
    // Expands the root and each controller's first folders.
    void ExpandInitialNodes();
    TTreeNode *SelectedNode() const;
    // Shows the node, its folders expanded, and makes it the selected one.
    void SelectNode(const TTreeNode *node);
    // Every selected node (several only among sibling screens or frames).
    std::vector<TTreeNode *> SelectedNodes() const;
    // Starts editing the selected node's caption in place, where allowed.
    void RenameSelectedNode();
    // Opens the editor of the selected node (a POU's editor page, a
    // screen's panel editor).
    void OpenSelectedNode();
    void SetHMIEditorPages(THMIEditorPages *pages) { FHMIEditors = pages; }
    // The commands the popup menus run, and the main window's actions that
    // an entry may show (the online-programming submenu).
    void SetCommands(TControllerCommands *commands, std::function<QAction *(const QString &)> mainAction);
    // The entries that open the main window's project dialogs ("New
    // Controller", "Change Controllers Family..."): the handler answers
    // true for an entry it ran.
    void SetDialogCommands(std::function<bool(const char *id)> commands) { FDialogCommands = std::move(commands); }
    // The selected node's popup menu as it opens; nullptr when it has none.
    std::unique_ptr<QMenu> CreatePopupMenu();

signals:
    void CurrentControllerChanged();
    // A node was selected (the current controller already follows it).
    void NodeSelected(const TTreeNode *node);
    // A device node was opened: the hardware catalog shows.
    void DeviceOpened();

private:
    void SelectionChanged();
    // Multi-selection only among the nodes that allow it, siblings of the
    // current one.
    void LimitSelection();
    void ExpandTasks(const QList<const TTask *> &tasks);
    // Remembers which objects' nodes are open, to open them again when
    // their folder is built again.
    void KeepExpansion();
    QModelIndex ViewIndex(const TTreeNode *node) const;
    void ShowPopupMenu(const QPoint &position);

    TProjectTreeModel &FModel;
    QTreeView *FTree = nullptr;
    TControllerCommands *FCommands = nullptr;
    THMIEditorPages *FHMIEditors = nullptr;
    std::function<QAction *(const QString &)> FMainAction;
    std::function<bool(const char *id)> FDialogCommands;
    std::set<const void *> FExpanded;
};
