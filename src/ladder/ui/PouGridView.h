#pragma once

#include <QTreeView>

class QMimeData;
class TGridCellDelegate;
class TPouGridModel;

// One variable grid of a POU's editor: its model's lines with their
// row-state images, cell editors that open on a typed letter or digit,
// Enter, Up and Down that commit and move on after the editor closed,
// Right, Left, Tab and Shift+Tab that move from cell to cell,
// Down on the last declared line that opens a new one, the wheel turning
// an open combo box, and lines reordered by dragging.
class TPouGridView : public QTreeView {
    Q_OBJECT

public:
    TPouGridView(TPouGridModel &model, QWidget *parent = nullptr);

    TPouGridModel &Model() const { return FModel; }
    TGridCellDelegate &Delegate() const { return *FDelegate; }
    // The top-level line of the current index; -1 when none.
    int FocusedTopRow() const;
    // The selected top-level lines, in grid order.
    std::vector<int> SelectedTopRows() const;
    // Makes the line current in column 1, alone selected.
    void FocusLine(const QModelIndex &index);
    // Closes an open cell editor, its text applied.
    void CommitEdit();
    // After an editor closed on Enter (13), Up, Down, Right or Left.
    void MoveAfterEdit(int key);
    // Lines dropped at a point of the viewport: the first selected line
    // moves before the line there, when they were dragged from this grid.
    void DropLines(const QPoint &position, const QMimeData *data, Qt::KeyboardModifiers keys);

signals:
    // The grid took a key or a click: it is the one the commands act on.
    void Touched();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool GridKey(QKeyEvent *event);
    bool DownOnLastLine();
    void OpenEditor(const QModelIndex &index, QKeyEvent *typed);
    QModelIndex Above(const QModelIndex &index) const;
    QModelIndex Below(const QModelIndex &index) const;
    // The cell of the next (or previous) shown column of the line, in the
    // order the header shows them; invalid past the last (first) one.
    QModelIndex NextCell(const QModelIndex &index, bool forward) const;

    TPouGridModel &FModel;
    TGridCellDelegate *FDelegate = nullptr;
};
