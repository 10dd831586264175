#pragma once

#include <QStyledItemDelegate>

class TMemConfigModel;

// The quantity editor of the memory tree: at most five digits. Enter, Up
// and Down end the edit and then move the tree as if pressed there.
class TMemConfigDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TMemConfigDelegate(TMemConfigModel &model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TMemConfigModel &FModel;
};
