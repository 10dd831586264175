#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <memory>
#include <vector>

class TController;
class TIECGlobalVariables;
class TMemoryArea;

// How a quantity of the memory tree is edited.
enum TValueType { vtNone, vtNumberEven, vtNumberEvenFour };

// A node of the memory tree: an area, a device, a group or one half of a
// group's retentive split.
struct TMemConfigNode {
    TValueType ValueType = vtNone;
    QString Value;   // the quantity shown
    QString Caption; // the region's text
    bool Changed = false;
    TIECGlobalVariables *Data = nullptr; // the group edited
    // For the halves of a split: the group node whose total they make up;
    // an edit of a half keeps that total (Save).
    TMemConfigNode *DependencyNode = nullptr;
    TMemConfigNode *Parent = nullptr;
    std::vector<std::unique_ptr<TMemConfigNode>> Children;
};

// The tree of the "Memory Config" dialog: the I/O, System and User areas of
// a controller with the quantity of variables of every group, of which the
// User area's quantities and retentive splits edit. Edits stay in the
// nodes until Apply writes them into the User area.
class TMemConfigModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TMemConfigModel(TController &controller, QObject *parent = nullptr);
    ~TMemConfigModel() override;

    // Nothing edits while the controller programs online.
    bool Editable() const;
    TMemConfigNode *Root(int index) const { return FRoots.at(size_t(index)).get(); }
    TMemConfigNode *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TMemConfigNode *node, int column = 1) const;
    // The User area's node of the group, the group node of a split.
    TMemConfigNode *GroupNode(const TIECGlobalVariables *group) const;

    // Ends an edit of a quantity: an even number for a half, a multiple of
    // four for a group; an empty text keeps the previous value. A refusal
    // shows its message.
    void EndEdit(TMemConfigNode &node, const QString &text);
    // A half's new text: the group node's quantity becomes the sum of its
    // halves. Always allows the value.
    bool Save(TMemConfigNode &node, const QString &newText);
    // The wanted lengths from the User area's quantities, validated; a
    // failure shows its message.
    bool ValidateChanging();
    // Validates and applies the wanted lengths; the global-variables
    // window then redraws. False when nothing was applied.
    bool MakeChange();
    // The defaults of every User group into the nodes (not applied).
    void DefaultValues();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TMemConfigNode &AddRoot(const QString &caption);
    void BuildIOArea();
    void BuildGroups(TMemConfigNode &root, const TMemoryArea &area, bool editable);
    void NodeChanged(const TMemConfigNode &node);
    bool ReadQuantity(const TMemConfigNode &node, int &quantity) const;

    TController &FController;
    std::vector<std::unique_ptr<TMemConfigNode>> FRoots;
};
