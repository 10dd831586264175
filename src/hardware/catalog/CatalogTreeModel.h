#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <memory>
#include <vector>

class TDeviceProfile;

// One node of the catalog tree: a class, a subclass or a device.
class TCatalogNode {
public:
    QString Caption;
    // The catalog's code of a class or subclass: it names the node in every
    // language, where the caption does not.
    QString Code;
    int ImageIndex = -1;
    TDeviceProfile *Profile = nullptr; // device nodes only
    TCatalogNode *Parent = nullptr;
    std::vector<std::unique_ptr<TCatalogNode>> Children;

    TCatalogNode *AddChild(const QString &caption, int imageIndex, TDeviceProfile *profile = nullptr);
    void DeleteChild(TCatalogNode *child);
    int Row() const;
};

// The catalog as a tree for the catalog window: classes at the top,
// subclasses below them, devices as leaves. The caption is the display
// role; ImageRole carries the image index, ProfileRole the profile and
// CodeRole the code of a class or subclass.
class TCatalogTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum { ImageRole = Qt::UserRole, ProfileRole, CodeRole };

    explicit TCatalogTreeModel(QObject *parent = nullptr);
    ~TCatalogTreeModel() override;

    // Replaces every node with the children of the given root.
    void SetRoot(std::unique_ptr<TCatalogNode> root);
    const TCatalogNode *Root() const { return FRoot.get(); }
    TDeviceProfile *ProfileAt(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    TCatalogNode *Node(const QModelIndex &index) const;
    std::unique_ptr<TCatalogNode> FRoot;
};
