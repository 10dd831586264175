#pragma once

#include "model/services/LibraryWindow.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
struct TLibraryNode;

// The docked "Library": the data types, functions and function blocks the
// controller can use, from its system libraries and its application.
// Display only: the tree keeps captions and icons, nothing else.
class TFrmLibrary : public QWidget, public ILibraryWindow {
    Q_OBJECT

public:
    explicit TFrmLibrary(QWidget *parent = nullptr);
    ~TFrmLibrary() override;

    QTreeWidget *Tree() const { return FTree; }
    const TController *Controller() const { return FController; }

    // Rebuilds the whole tree for the controller; nullptr empties it. While
    // the panel is hidden the tree stays empty until it shows.
    void Build(const TController *controller);

    // ILibraryWindow.
    bool IsVisible() const override { return isVisible(); }
    void RefreshUser(const TController *controller, bool force) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *ApplicationItem() const;
    static void AddChildren(QTreeWidgetItem *item, const TLibraryNode &node);

    QTreeWidget *FTree;
    const TController *FController = nullptr;
    bool FPending = false; // built for FController once shown
};
