/*
 * Edits the quantities of the memory tree in a line edit and hands the typed text to the model's
 * EndEdit. The delegate is also the event filter of its editors: plain Enter, Up and Down commit
 * and close the edit, and the arrows are then passed on to the view.
 */
#include "inspector/ui/MemConfigDelegate.h"

#include "inspector/memory/MemConfigModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

TMemConfigDelegate::TMemConfigDelegate(TMemConfigModel &model, QObject *parent)
    : QStyledItemDelegate(parent), FModel(model)
{
}

QWidget *TMemConfigDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TMemConfigNode *node = FModel.NodeOf(index);
    // A null editor means that no edit starts, so rows without a node or of type vtNone cannot be
    // edited.
    if (!node || node->ValueType == vtNone)
        return nullptr;
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setMaxLength(5);
    // Spaces and an empty text pass as well as digits, so EndEdit has to cope with texts such as
    // "", " 12" and "12345".
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,5}")), edit));
    edit->installEventFilter(const_cast<TMemConfigDelegate *>(this));
    return edit;
}

void TMemConfigDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (const TMemConfigNode *node = FModel.NodeOf(index)) {
        auto *edit = static_cast<QLineEdit *>(editor);
        edit->setText(node->Value);
        edit->selectAll();
    }
}

void TMemConfigDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (TMemConfigNode *node = FModel.NodeOf(index))
        FModel.EndEdit(*node, static_cast<QLineEdit *>(editor)->text());
}

bool TMemConfigDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is not in the mask, so Enter on the keypad counts as plain.
    const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    const int code = key->key();
    if (!plain || (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Up && code != Qt::Key_Down))
        return QStyledItemDelegate::eventFilter(object, event);
    // Commit comes before close, because setModelData reads the text from the editor that closing
    // gives up.
    emit commitData(editor);
    // NoHint opens no other editor. The arrow key is posted, not sent, so the view gets it after
    // this handler has returned.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The tree moves its focus as if the key had been pressed there.
    if (auto *view = qobject_cast<QAbstractItemView *>(editor->parentWidget()->parentWidget()))
        if (code == Qt::Key_Up || code == Qt::Key_Down)
            QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier));
    // True keeps the key from the line edit and from the base class, which would handle Enter a
    // second time.
    return true;
}
