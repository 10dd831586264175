#pragma once

#include <QWidget>

class QTreeView;
class TProjectTreeModel;
class TTreeNode;

// The docked project manager: the project tree. Selecting a node makes the
// controller above it current; double-clicking opens the node's editor.
class TManagerForm : public QWidget {
    Q_OBJECT

public:
    explicit TManagerForm(TProjectTreeModel &model, QWidget *parent = nullptr);

    QTreeView *Tree() const { return FTree; }
    TProjectTreeModel &Model() const { return FModel; }
    // Expands the root and each controller's first folders.
    void ExpandInitialNodes();
    TTreeNode *SelectedNode() const;
    // Opens the editor of the selected node (a POU's editor page).
    void OpenSelectedNode();

signals:
    void CurrentControllerChanged();

private:
    void SelectionChanged();

    TProjectTreeModel &FModel;
    QTreeView *FTree = nullptr;
};
