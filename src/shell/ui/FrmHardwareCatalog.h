#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QTreeView;
class TCatalogTreeModel;
class TControllerFamily;
class TDevice;
class TDeviceProfile;
class TGlobalHardware;
class TProjectTreeModel;

// The docked "Hardware Catalog": the devices of the current controller's
// family by class and subclass, the features of the one clicked, placing
// a device by double click, and dragging devices onto the project tree.
class TFrmHardwareCatalog : public QWidget {
    Q_OBJECT

public:
    TFrmHardwareCatalog(TGlobalHardware &catalog, TProjectTreeModel &projectTree, QWidget *parent = nullptr);
    ~TFrmHardwareCatalog() override;

    QComboBox *FamilyBox() const { return FFamilies; }
    QTreeView *Tree() const { return FTree; }
    QLabel *InfoLabel() const { return FInfo; }
    const TCatalogTreeModel &Model() const { return *FModel; }

    // The family list, then the tree, for the current controller's family;
    // both empty without an open project.
    void RebuildTree();
    // Empty family list and tree (the project closes).
    void Clear();
    // Rebuilds when shown and the current family is not the one shown.
    void RefreshIfVisible();
    // Places the device of a tree index (a double click).
    void PlaceDevice(const QModelIndex &index);

    // Before a placement (the project tree's panel is shown) and after one
    // (the placed device, to select it).
    std::function<void()> BeforePlacing;
    std::function<void(TDevice *)> Placed;

protected:
    void showEvent(QShowEvent *event) override;
    // A language switch: the captions, and the devices' translated names in
    // a tree built anew.
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    static const TControllerFamily *CurrentFamily();
    void ShowInformation(const QModelIndex &index);
    TDeviceProfile *ProfileAt(const QModelIndex &index) const;

    TGlobalHardware &FCatalog;
    TProjectTreeModel &FProjectTree;
    TCatalogTreeModel *FModel;
    QLabel *FFamilyLabel;
    QComboBox *FFamilies;
    QTreeView *FTree;
    QLabel *FInfo;
    const TControllerFamily *FShownFamily = nullptr;
};
