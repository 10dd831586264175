#pragma once

#include <QAbstractItemModel>

class TInspector;
class TPropertyItem;
class QString;

// A value as the grid shows it: the operator panel's filled-cell character
// (0x81) drawn as a full block. The stored text keeps the panel's code.
QString PanelCellsShown(QString text);

// The inspector's page as two columns, captions and values: categories at
// the top, their items below. Committing a value hands it to the
// inspector; a refused value shows the item's previous text again.
class TPropertyGridModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TPropertyGridModel(TInspector &inspector, QObject *parent = nullptr);

    TInspector &Inspector() const { return FInspector; }
    // The item of a row, or nullptr for a category.
    TPropertyItem *ItemOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TPropertyItem *item, int column = 1) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Another suffix picked for the item of the row: the inspector commits
    // its text again; false when refused.
    bool SetSuffix(const QModelIndex &index, const QString &suffix);

private:
    TInspector &FInspector;
    // A refusal's message box takes the focus from the editor, which then
    // commits again: one commit at a time.
    bool FCommitting = false;
};
