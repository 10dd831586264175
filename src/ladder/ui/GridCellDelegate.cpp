/*
 * Creates the edit box or combo box that a grid view asks for, fills it from what IGridCells
 * prepared, and hands the final text back to IGridCells rather than to the item model. The one
 * open editor is remembered in FEditor, which the key handling and the commit and cancel calls go
 * through. Key presses in the editor pass through eventFilter first: name cells have their
 * characters filtered, then EditorKey decides whether the key ends the edit. Ending keys are
 * reported by a queued signal, and the view's answer to it is expected to call CommitEdit.
 */
#include "ladder/ui/GridCellDelegate.h"

#include "ladder/ui/ComboText.h"
#include "ladder/ui/UiGuard.h"
#include "ladder/variables/GridCells.h"
#include "model/iec/DeclarationEditing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// Set on edit boxes of name cells. A combo box lacks the property, so reading it there gives false
// and its keys are not filtered.
const char NameEditorProperty[] = "k7NameEditor";

// Text is cut to 1024 characters for an edit box, while a combo box goes through ComboText. An
// editor of another kind, or nullptr, gives an empty string.
QString EditorText(const QWidget *editor)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return ComboText(*combo);
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text().left(1024);
    return QString();
}

// The caret stands at the end (or the start) of the editor's text, with
// nothing selected.
bool AtTextEdge(QWidget *editor, bool end)
{
    // With "abc" and the caret at 3, Right is at the edge and Left is not; in an empty text both
    // are. A freshly opened editor has its text selected, so the first Right or Left stays inside
    // it.
    auto *combo = qobject_cast<QComboBox *>(editor);
    const QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(editor);
    if (!edit || edit->hasSelectedText())
        return false;
    return edit->cursorPosition() == (end ? edit->text().size() : 0);
}

} // namespace

TGridCellDelegate::TGridCellDelegate(IGridCells &cells, QObject *parent) : QStyledItemDelegate(parent), FCells(cells)
{
}

QWidget *TGridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Checked before the index is used for anything else, because a stale row must not reach
    // PrepareCellEdit.
    if (FCells.LinesStale()) {
        // The rows may point at what is gone: the grid is drawn again first.
        auto *self = const_cast<TGridCellDelegate *>(this);
        // Queued because the view is still in the middle of opening an editor here, and the
        // receiver may rebuild the rows. The cast is needed since createEditor is const and the
        // signal is not.
        QMetaObject::invokeMethod(
            self, [self] { emit self->RowsStale(); }, Qt::QueuedConnection);
        return nullptr;
    }
    if (!FCells.CellEditAllowed(index))
        return nullptr;
    const TCellEditor wanted = FCells.PrepareCellEdit(index);
    QWidget *editor = nullptr;
    if (wanted.Combo) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Without this, Enter would add the typed text to the drop-down list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(wanted.Items);
        combo->setCurrentIndex(wanted.Selected);
        // Comes after setCurrentIndex, which puts the selected item's text into the edit field and
        // would overwrite this one.
        combo->setEditText(wanted.Text);
        combo->lineEdit()->selectAll();
        // A combo box editor consists of two widgets that can receive keys, so the filter goes on
        // the inner edit field here and on the combo box itself below.
        combo->lineEdit()->installEventFilter(const_cast<TGridCellDelegate *>(this));
        editor = combo;
    } else {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // Zero or less leaves the edit box at its default limit.
        if (wanted.MaxLength > 0)
            edit->setMaxLength(wanted.MaxLength);
        edit->setText(wanted.Text);
        // With everything selected, the first typed character replaces the old text.
        edit->selectAll();
        edit->setProperty(NameEditorProperty, FCells.IsNameCell(index));
        editor = edit;
    }
    editor->setFont(parent->font());
    // The editor lies over a painted cell, whose text would otherwise show through wherever the
    // editor paints no background.
    editor->setAutoFillBackground(true);
    editor->installEventFilter(const_cast<TGridCellDelegate *>(this));
    FEditor = editor;
    return editor;
}

// The view also calls this when the cell's data changes during an edit; filling the editor again
// would overwrite what the user has typed.
void TGridCellDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    // The editor holds its first text from the moment it was made.
}

// Reached through the view when commitData is emitted. The item model argument is left unused
// because FCells takes the text.
void TGridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    GuardUi([&] { FCells.EndCellEdit(index, EditorText(editor)); });
}

void TGridCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void TGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Grid lines.
    painter->save();
    painter->setPen(QColor(0xD0, 0xD0, 0xD0));
    // Drawing just the right and bottom edges gives neighbouring cells one shared line instead of
    // two.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QWidget *TGridCellDelegate::Editor() const
{
    // A closed editor is hidden until it is deleted.
    QWidget *editor = FEditor;
    return editor && !editor->isHidden() ? editor : nullptr;
}

// Must follow the opening of the editor; if the opening was refused, there is no editor and the
// key is dropped. The sent key passes through eventFilter like a typed one, so a name cell filters
// its first character too.
void TGridCellDelegate::TypeFirstKey(const QKeyEvent &typed) const
{
    QWidget *editor = Editor();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        editor = combo->lineEdit();
    if (!editor)
        return;
    // At once: the keys typed after it may be waiting already, and they go
    // straight to the editor, which has the focus now.
    QKeyEvent key(QEvent::KeyPress, typed.key(), typed.modifiers(), typed.text());
    QCoreApplication::sendEvent(editor, &key);
}

void TGridCellDelegate::CommitEdit()
{
    if (QWidget *editor = Editor()) {
        // The text has to be taken before closeEditor, which hides the editor; from then on
        // Editor() returns nullptr and a second call does nothing.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TGridCellDelegate::CancelEdit()
{
    if (QWidget *editor = Editor())
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TGridCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(object);
    QWidget *editor = FEditor;
    // Keys count when they arrive at the editor or at a direct child of it, such as a combo box's
    // edit field. Everything else keeps the base class's handling.
    if (event->type() != QEvent::KeyPress || !editor || !widget ||
        (widget != editor && widget->parentWidget() != editor))
        return QStyledItemDelegate::eventFilter(object, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The isPrint test lets control characters such as Backspace through to normal handling.
    if (editor->property(NameEditorProperty).toBool() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
        const QString kept = NameEditorKeys(key->text());
        if (kept != key->text()) {
            // A partly accepted key text is inserted by hand and the original event swallowed; if
            // nothing is kept, the key has no effect. The cast holds because the property is set
            // on QLineEdit editors alone.
            if (!kept.isEmpty())
                static_cast<QLineEdit *>(editor)->insert(kept);
            return true;
        }
    }
    if (EditorKey(editor, key->key(), key->modifiers()))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

// Returns true when the key is used up here, and false when the editor should handle it itself.
bool TGridCellDelegate::EditorKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers)
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    const bool listOpen = combo && combo->view()->isVisible();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the list open, Enter belongs to the list and picks an entry.
        if (listOpen)
            return false;
        // Queued so that the editor is not closed from within its own key event.
        QMetaObject::invokeMethod(
            this, [this] { emit EditKeyCommit(13); }, Qt::QueuedConnection);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // The editor's parent is the view's viewport, and the viewport's parent is the view. The
        // caret does not move, since the key is swallowed either way.
        if (auto *view = qobject_cast<QAbstractItemView *>(editor->parentWidget()->parentWidget()))
            QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key, modifiers));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Inside the text they move the caret; past its end or its start
        // they end the edit and go to the neighbouring cell.
        if (!AtTextEdge(editor, key == Qt::Key_Right))
            return false;
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrow keys on the numeric keypad carry KeypadModifier and count as plain. With Shift,
        // Ctrl or Alt the key stays with the editor, for example to extend a selection.
        if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier)
            return false;
        if (listOpen)
            return false;
        QMetaObject::invokeMethod(
            this, [this, key] { emit EditKeyCommit(key); }, Qt::QueuedConnection);
        return true;
    default:
        return false;
    }
}
