/*
 * Edits and paints the cells of the global-variables grid. The grid model decides whether a cell
 * may be edited and what its editor starts with; the delegate makes a combo box or a line edit
 * from that and later hands the text back through EndEdit and ConfirmRow. An event filter on the
 * editor sees key presses first: it filters what is typed into names and turns Enter and the
 * arrows into EditKeyCommit signals. Signals that may lead to the grid being redrawn or the editor
 * closed from within a Qt callback are queued, so that the callback finishes first.
 */
#include "shell/ui/GlobalCellDelegate.h"

#include "shell/commands/CatchBoundary.h"
#include "shell/globals/GlobalGridModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// Marks the line edit of a name column, so that eventFilter knows where to filter the typed
// characters.
const char NameEditorProperty[] = "k7NameEditor";

// Text from a line edit is cut to its first 1024 characters; a combo box's text is taken whole. A
// widget of another kind gives an empty string.
QString EditorText(const QWidget *editor)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text().left(1024);
    return QString();
}

} // namespace

TGlobalCellDelegate::TGlobalCellDelegate(TGlobalGridModel &model, QObject *parent)
    : QStyledItemDelegate(parent), FModel(model)
{
}

QWidget *TGlobalCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    if (FModel.Stale()) {
        // The rows may point at what is gone: the grid is drawn again first.
        auto *self = const_cast<TGlobalCellDelegate *>(this);
        // The signal is queued because the view is still in the middle of opening an editor;
        // redrawing the grid now would change the rows under it. Returning nullptr means that no
        // editor opens this time.
        QMetaObject::invokeMethod(self, [self] { emit self->RowsStale(); }, Qt::QueuedConnection);
        return nullptr;
    }
    TGlobalRow *row = FModel.RowOf(index);
    if (!row || !FModel.EditIsAllowed(*row, index.column()))
        return nullptr;
    const TCellEditor wanted = FModel.PrepareEdit(*row, index.column());
    QWidget *editor = nullptr;
    if (wanted.Combo) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Text typed by the user is not added to the list; it reaches the model through
        // setModelData.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(wanted.Items);
        combo->setCurrentIndex(wanted.Selected);
        // Must follow setCurrentIndex, which puts the selected item's text into the edit field and
        // would overwrite this one.
        combo->setEditText(wanted.Text);
        combo->lineEdit()->selectAll();
        // Key presses may arrive at the inner line edit as well as at the combo box, so both get
        // the filter.
        combo->lineEdit()->installEventFilter(const_cast<TGlobalCellDelegate *>(this));
        editor = combo;
    } else {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (wanted.MaxLength > 0)
            edit->setMaxLength(wanted.MaxLength);
        edit->setText(wanted.Text);
        edit->selectAll();
        edit->setProperty(NameEditorProperty, GetColumnType(index.column()) == gcName);
        editor = edit;
    }
    editor->setFont(parent->font());
    editor->setAutoFillBackground(true);
    editor->installEventFilter(const_cast<TGlobalCellDelegate *>(this));
    FEditor = editor;
    return editor;
}

// Qt also calls this when the model's data changes while an editor is open; doing nothing keeps
// what the user has typed.
void TGlobalCellDelegate::setEditorData(QWidget *, const QModelIndex &) const
{
    // The editor holds its first text from the moment it was made.
}

// Writes to the grid model directly instead of through the model argument. EndEdit hands over the
// cell's text before ConfirmRow deals with the row as a whole; a row that is gone drops the edit.
void TGlobalCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    TGlobalRow *row = FModel.RowOf(index);
    if (!row)
        return;
    Guarded([&] {
        FModel.EndEdit(*row, index.column(), EditorText(editor));
        FModel.ConfirmRow(*row);
    });
}

void TGlobalCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

// Draws only the right and bottom edge of each cell, since the neighbours to the left and above
// supply the other two. The lines come after the base painting, which would otherwise cover them.
void TGlobalCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Grid lines.
    painter->save();
    painter->setPen(QColor(0xD0, 0xD0, 0xD0));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// Gives nullptr for a closed editor too, so a second CommitEdit or CancelEdit does nothing.
QWidget *TGlobalCellDelegate::Editor() const
{
    // A closed editor is hidden until it is deleted.
    QWidget *editor = FEditor;
    return editor && !editor->isHidden() ? editor : nullptr;
}

void TGlobalCellDelegate::CommitEdit()
{
    if (QWidget *editor = Editor()) {
        // The commit must come first, as the view reads the editor's text while it still has the
        // editor. NoHint keeps the view from opening another cell.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TGlobalCellDelegate::CancelEdit()
{
    if (QWidget *editor = Editor())
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TGlobalCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(object);
    QWidget *editor = FEditor;
    // Takes key presses of the editor itself or of a direct child, such as the line edit in a
    // combo box; everything else goes to the base class.
    if (event->type() != QEvent::KeyPress || !editor || !widget ||
        (widget != editor && widget->parentWidget() != editor))
        return QStyledItemDelegate::eventFilter(object, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys without printable text, such as Backspace, skip the name filter.
    if (editor->property(NameEditorProperty).toBool() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
        // When NameKeys changes the text, the part it kept is inserted here and the key is
        // swallowed. Text it leaves alone takes the normal way into the field.
        const QString kept = TGlobalGridModel::NameKeys(key->text());
        if (kept != key->text()) {
            if (!kept.isEmpty())
                static_cast<QLineEdit *>(editor)->insert(kept);
            return true;
        }
    }
    // Comes before the base class, which has its own handling of Enter and would commit the edit
    // itself.
    if (EditorKey(editor, key->key(), key->modifiers()))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

// Returns true for a key that is used up here, false for one left to the editor. While a combo's
// list is open, Enter and the plain arrows belong to the list.
bool TGlobalCellDelegate::EditorKey(QWidget *editor, int key, Qt::KeyboardModifiers modifiers)
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    const bool listOpen = combo && combo->view()->isVisible();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (listOpen)
            return false;
        // Queued, so the editor is not closed while it is still handling this key press. Return
        // and Enter both report 13, whereas the arrows below report their Qt key code.
        QMetaObject::invokeMethod(
            this, [this] { emit EditKeyCommit(13); }, Qt::QueuedConnection);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // The editor's parent is the viewport and that one's parent is the view, so Home and End
        // move in the grid and not within the text. The event queue owns the posted event.
        if (auto *view = qobject_cast<QAbstractItemView *>(editor->parentWidget()->parentWidget()))
            QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key, modifiers));
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrows of the numeric keypad carry KeypadModifier and count as plain ones; with Shift,
        // Ctrl or Alt the key stays with the editor.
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
