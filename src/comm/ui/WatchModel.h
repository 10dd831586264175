#pragma once

#include <QAbstractItemModel>

class IWatchServices;
class TWatchController;
class TWatchList;
class TWatchVariable;

// The watch list as the watch window's tree shows it: controllers at the
// top, their variables below, elements and members of arrays and structures
// below those; the columns "Variable" and "Value". The Value of a variable
// is edited in place while its controller is online.
class TWatchModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TWatchModel(QObject *parent = nullptr);

    void SetList(TWatchList *list);
    TWatchList *List() const { return FList; }
    // Tells the views that the whole list changed (added or removed rows).
    void Reset();

    TWatchController *ControllerOf(const QModelIndex &index) const;
    // nullptr for a controller row.
    TWatchVariable *VariableOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TWatchVariable *variable, int column = 1) const;
    QModelIndex IndexOf(const TWatchController *group) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // A variable's value text changed.
    void ValueChanged(const TWatchVariable *variable);

private:
    TWatchController *GroupOfTop(const TWatchVariable *variable) const;

    TWatchList *FList = nullptr;
};
