/*
 * Shows the variable lines of a POU as a tree whose top lines can have member lines, and handles
 * keys, editing and dragging itself where Qt's behaviour does not fit. Cell editors come from
 * TGridCellDelegate; when a key ends an edit, its signal leads to MoveAfterEdit, which commits
 * first and then moves the focus. Movement follows the visible column order and skips hidden
 * columns and the row header. Before rows are used for opening or moving, a stale model is
 * refilled or left to Qt's default handling. Changes to the lines themselves go through the model.
 */
#include "ladder/ui/PouGridView.h"

#include "ladder/ui/GridCellDelegate.h"
#include "ladder/ui/UiGuard.h"
#include "ladder/variables/PouGridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

using namespace PouGrid;

namespace {

// Column 0: a raised button face with the line's state: a confirmed line,
// an unconfirmed one, a member line.
class TRowHeaderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // One pixel wider and taller than the cell, so that neighbouring faces overlap at their
        // edges.
        const QRect face = option.rect.adjusted(0, 0, 1, 1);
        const QPalette &palette = option.palette;
        painter->save();
        painter->fillRect(face, palette.button());
        painter->setPen(palette.light().color());
        painter->drawLine(face.topLeft(), face.topRight());
        painter->drawLine(face.topLeft(), face.bottomLeft());
        painter->setPen(palette.dark().color());
        painter->drawLine(face.bottomLeft(), face.bottomRight());
        painter->drawLine(face.topRight(), face.bottomRight());
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(face).center();
        switch (index.data(Qt::UserRole).toInt()) {
        case 1: { // confirmed: a dark arrow head
            const QPointF head[] = {centre + QPointF(-2.5, -4), centre + QPointF(2.5, 0), centre + QPointF(-2.5, 4)};
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x20, 0x20, 0x20));
            painter->drawPolygon(head, 3);
            break;
        }
        case 2: // unconfirmed: a red cross
            painter->setPen(QPen(QColor(0xC0, 0x10, 0x10), 1.6));
            painter->drawLine(centre + QPointF(-3, -3), centre + QPointF(3, 3));
            painter->drawLine(centre + QPointF(-3, 3), centre + QPointF(3, -3));
            break;
        default: // member: a small grey dot
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x70, 0x70, 0x70));
            painter->drawEllipse(centre, 2, 2);
            break;
        }
        painter->restore();
    }
};

} // namespace

TPouGridView::TPouGridView(TPouGridModel &model, QWidget *parent) : QTreeView(parent), FModel(model)
{
    setModel(&model);
    FDelegate = new TGridCellDelegate(model, this);
    setItemDelegate(FDelegate);
    // The column delegate takes precedence over the general one, so column 0 gets the button face
    // and no grid lines.
    setItemDelegateForColumn(0, new TRowHeaderDelegate(this));
    setIndentation(10);
    // The expand arrows go into column 1, because column 0 is the row header.
    setTreePosition(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(false);
    // Typing a character is not among the triggers; GridKey opens the editor for that and passes
    // the character on.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setTabKeyNavigation(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(true);
    const QFontMetrics captions(header()->font());
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString caption = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // A column is at least as wide as its caption plus 12 pixels: a model width of 60 with a
        // caption of 70 gives 82. The row header is fixed at 16.
        setColumnWidth(column,
                       column == 0 ? 16 : qMax(model.ColumnWidth(column), captions.horizontalAdvance(caption) + 12));
        setColumnHidden(column, model.ColumnHidden(column));
    }
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int column = 0; column < model.columnCount(); ++column)
        header()->moveSection(header()->visualIndex(column), model.VisualColumn(column));
    // The correction is queued so that the current cell is not changed from inside its own change
    // signal. By the time it runs the row may be gone or the focus elsewhere, which the persistent
    // index and the comparison detect.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // The row header never takes the focus.
        if (current.isValid() && current.column() == 0)
            QMetaObject::invokeMethod(
                this,
                [this, at = QPersistentModelIndex(current)] {
                    if (at.isValid() && currentIndex() == at)
                        selectionModel()->setCurrentIndex(at.sibling(at.row(), 1), QItemSelectionModel::NoUpdate);
                },
                Qt::QueuedConnection);
    });
    connect(FDelegate, &TGridCellDelegate::EditKeyCommit, this,
            [this](int key) { GuardUi([&] { MoveAfterEdit(key); }); });
    // A refused edit ends here: the rows are rebuilt and the user has to open the cell again.
    connect(FDelegate, &TGridCellDelegate::RowsStale, this, [this] { GuardUi([this] { FModel.Refill(); }); });
}

// A member line counts as the top line it belongs to, at whatever depth. Returns -1 when no cell
// is current.
int TPouGridView::FocusedTopRow() const
{
    QModelIndex at = currentIndex();
    if (!at.isValid())
        return -1;
    while (at.parent().isValid())
        at = at.parent();
    return at.row();
}

// Rows come in ascending order, which DropLines relies on when it takes the first. Selected member
// lines are not reported.
std::vector<int> TPouGridView::SelectedTopRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < FModel.TopCount(); ++row)
        if (selectionModel()->isRowSelected(row, QModelIndex()))
            rows.push_back(row);
    return rows;
}

void TPouGridView::FocusLine(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // An index in the row header is moved to column 1.
    const QModelIndex cell = index.siblingAtColumn(index.column() > 0 ? index.column() : 1);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell);
}

void TPouGridView::CommitEdit()
{
    FDelegate->CommitEdit();
}

void TPouGridView::OpenEditor(const QModelIndex &index, QKeyEvent *typed)
{
    if (!index.isValid() || index.column() < 1)
        return;
    // The edit may be refused, in which case TypeFirstKey finds no editor and drops the key.
    edit(index);
    if (typed)
        FDelegate->TypeFirstKey(*typed);
}

// From a top line this goes to the previous top line, passing over that line's members; from a
// first member it goes to its parent. The index must be valid, because its line is used unchecked.
QModelIndex TPouGridView::Above(const QModelIndex &index) const
{
    const TLine *line = FModel.LineOf(index);
    if (!line->Parent)
        return index.row() > 0 ? FModel.index(index.row() - 1, index.column()) : QModelIndex();
    return index.row() > 0 ? index.siblingAtRow(index.row() - 1) : FModel.IndexOf(line->Parent, index.column());
}

QModelIndex TPouGridView::Below(const QModelIndex &index) const
{
    const TLine *line = FModel.LineOf(index);
    if (!line->Parent)
        return index.row() + 1 < FModel.TopCount() ? FModel.index(index.row() + 1, index.column()) : QModelIndex();
    if (index.row() + 1 < int(line->Parent->Children.size()))
        return index.siblingAtRow(index.row() + 1);
    const TLine *top = line;
    while (top->Parent)
        top = top->Parent;
    const int next = FModel.TopIndex(top) + 1;
    return next < FModel.TopCount() ? FModel.index(next, index.column()) : QModelIndex();
}

// Steps through visual positions, as the user can reorder columns. If the columns stand in the
// order 0, 2, 1, going forward from column 2 gives column 1. Returns an invalid index when no
// visible cell is left in that direction.
QModelIndex TPouGridView::NextCell(const QModelIndex &index, bool forward) const
{
    const QHeaderView *columns = header();
    for (int visual = columns->visualIndex(index.column()) + (forward ? 1 : -1);
         visual >= 0 && visual < columns->count(); visual += forward ? 1 : -1) {
        const int column = columns->logicalIndex(visual);
        // The row header never takes the focus.
        if (column > 0 && !isColumnHidden(column))
            return index.siblingAtColumn(column);
    }
    return QModelIndex();
}

// Right and Left stay on the line; Tab and Shift+Tab go on to the next or
// previous line past its last or first cell (and leave the grid past the
// last or first line). An editor that Tab closes opens again on the next cell.
QModelIndex TPouGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Stale rows must not be looked up through LineOf, so the base class moves the cursor then.
    if (!current.isValid() || FModel.Stale())
        return QTreeView::moveCursor(action, modifiers);
    const bool forward = action == MoveRight || action == MoveNext;
    switch (action) {
    case MoveRight:
    case MoveLeft: {
        const QModelIndex next = NextCell(current, forward);
        return next.isValid() ? next : current;
    }
    case MoveNext:
    case MovePrevious: {
        const QModelIndex next = NextCell(current, forward);
        if (next.isValid())
            return next;
        const QModelIndex line = forward ? Below(current) : Above(current);
        if (!line.isValid())
            return QModelIndex();
        // Enters the new line at its outermost visual position. If that is the row header or a
        // hidden column, NextCell goes on from there in the same direction.
        const int visual = forward ? 0 : header()->count() - 1;
        const QModelIndex edge = line.siblingAtColumn(header()->logicalIndex(visual));
        return edge.column() > 0 && !isColumnHidden(edge.column()) ? edge : NextCell(edge, forward);
    }
    default:
        return QTreeView::moveCursor(action, modifiers);
    }
}

// Down on a last line that has a name appends a new line. Returns true when the key is used up,
// even if appending failed; false leaves the key to the tree view.
bool TPouGridView::DownOnLastLine()
{
    const QModelIndex at = currentIndex();
    const TLine *line = FModel.LineOf(at);
    // A last line without a name gets no further line after it, so empty lines do not pile up.
    if (!line || line->Parent || at.row() != FModel.TopCount() - 1 || line->Data.Name.isEmpty())
        return false;
    if (!FModel.AppendLine())
        return true;
    FocusLine(FModel.index(FModel.TopCount() - 1, 1));
    return true;
}

// Handles the key that ended an edit. Enter arrives as 13, matches none of the arrow keys and so
// keeps the focus on the edited cell.
void TPouGridView::MoveAfterEdit(int key)
{
    // Persistent because the commit can change the rows; if the edited line has vanished, there is
    // nowhere to move from.
    const QPersistentModelIndex edited = currentIndex();
    CommitEdit();
    if (!edited.isValid())
        return;
    const QModelIndex at = edited;
    if (key == Qt::Key_Up) {
        const QModelIndex target = Above(at);
        if (!target.isValid()) {
            // There is no line above, so the editor opens again and the user can go on typing.
            OpenEditor(at, nullptr);
            return;
        }
        FocusLine(target);
        return;
    }
    if (key == Qt::Key_Down) {
        const TLine *line = FModel.LineOf(at);
        // Below the last top line there is nothing to move to: an unnamed line reopens its editor,
        // a named one gets a new line after it.
        if (!line->Parent && at.row() == FModel.TopCount() - 1) {
            if (line->Data.Name.isEmpty()) {
                OpenEditor(at, nullptr);
            } else if (FModel.AppendLine()) {
                FocusLine(FModel.index(FModel.TopCount() - 1, 1));
            }
            return;
        }
        // Down from the last member of the last top line finds no target, and the focus stays.
        const QModelIndex target = Below(at);
        if (target.isValid())
            FocusLine(target);
        return;
    }
    const QModelIndex beside =
        key == Qt::Key_Right || key == Qt::Key_Left ? NextCell(at, key == Qt::Key_Right) : QModelIndex();
    FocusLine(beside.isValid() ? beside : at);
}

// Returns true when the key is used up. Combinations with Ctrl are left to the tree view.
bool TPouGridView::GridKey(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return false;
    const int key = event->key();
    const QModelIndex current = currentIndex();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenEditor(current, nullptr);
        return true;
    }
    if (key == Qt::Key_Down)
        return DownOnLastLine();
    // Qt key codes 0x30 to 0x5A cover the digits, the letters A to Z and the signs between them,
    // such as the colon. Other keys, the underscore at 0x5F for one, do not open an editor.
    if (key >= 0x30 && key <= 0x5A) {
        // After a refill the key is dropped, because the current cell may no longer be the one the
        // user meant.
        if (FModel.Stale())
            FModel.Refill();
        else
            OpenEditor(currentIndex(), event);
        return true;
    }
    return false;
}

void TPouGridView::keyPressEvent(QKeyEvent *event)
{
    emit Touched();
    bool consumed = false;
    // During an edit, keys reaching the grid, such as the Home and End posted by the delegate, go
    // straight to the tree view.
    if (state() != QAbstractItemView::EditingState)
        GuardUi([&] { consumed = GridKey(event); });
    if (!consumed)
        QTreeView::keyPressEvent(event);
}

void TPouGridView::wheelEvent(QWheelEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(FDelegate->Editor());
    // Without a focused combo box editor the wheel scrolls the grid as usual.
    if (!combo || !(combo->hasFocus() || combo->isAncestorOf(QApplication::focusWidget()))) {
        QTreeView::wheelEvent(event);
        return;
    }
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    const int next = combo->currentIndex() + step;
    // Stops at the ends instead of wrapping: with 3 items and index 2, a turn down gives 3 and
    // changes nothing.
    if (next >= 0 && next < combo->count())
        combo->setCurrentIndex(next);
    event->accept();
}

void TPouGridView::dropEvent(QDropEvent *event)
{
    // If the drop reported a move, Qt's drag source would remove the dragged rows afterwards,
    // although the model has already moved the line.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The base class's dropEvent is not called, so its closing steps are done here.
    stopAutoScroll();
    setState(NoState);
    GuardUi([&] { DropLines(event->position().toPoint(), event->mimeData(), event->modifiers()); });
}

void TPouGridView::DropLines(const QPoint &position, const QMimeData *data, Qt::KeyboardModifiers keys)
{
    // Ctrl alone asks for a copy, which does nothing.
    if (!FModel.IsOwnDrag(data) || ((keys & Qt::ControlModifier) && !(keys & Qt::AltModifier)))
        return;
    const QModelIndex target = indexAt(position);
    const TLine *over = FModel.LineOf(target);
    const std::vector<int> selected = SelectedTopRows();
    // A drop counts on a top line alone, not on a member line or the empty space.
    if (!over || over->Parent || selected.empty())
        return;
    // Moves the first selected line, even if several are selected. The target row was counted
    // before the move: dragging row 1 onto row 4 puts the focus on row 3, since taking out row 1
    // shifts the rest up, while dragging row 4 onto row 1 puts it on row 1.
    if (FModel.MoveLine(selected.front(), target.row()))
        FocusLine(FModel.index(target.row() > selected.front() ? target.row() - 1 : target.row(), 1));
}

void TPouGridView::focusInEvent(QFocusEvent *event)
{
    emit Touched();
    QTreeView::focusInEvent(event);
}

void TPouGridView::mousePressEvent(QMouseEvent *event)
{
    // Sent before the click is handled, so directly connected slots still see the old selection.
    emit Touched();
    QTreeView::mousePressEvent(event);
}
