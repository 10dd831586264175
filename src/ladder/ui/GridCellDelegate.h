#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class IGridCells;
class QKeyEvent;

// The cell editors of a variable grid (a POU's or the global variables'):
// an edit box or an editable combo box over the cell, as the grid's model
// prepares them. An ended edit applies the text to the line and confirms
// it. Enter, Up and Down in an editor, and Right and Left past the end or
// the start of its text, end the edit through a queued call
// (EditKeyCommit); Home and End go to the grid.
class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TGridCellDelegate(IGridCells &cells, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The open editor, or nullptr.
    QWidget *Editor() const;
    // Gives the open editor the key that opened it as its first character.
    void TypeFirstKey(const QKeyEvent &typed) const;
    // Ends the open edit: applied and confirmed, or dropped.
    void CommitEdit();
    void CancelEdit();

signals:
    // Enter (13), Up, Down, Right or Left ended an edit; the grid moves on
    // after it.
    void EditKeyCommit(int key);
    // An edit was refused because the model changed under the rows.
    void RowsStale();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool EditorKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers);

    IGridCells &FCells;
    mutable QPointer<QWidget> FEditor;
};
