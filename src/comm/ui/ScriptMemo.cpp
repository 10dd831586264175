#include "comm/ui/ScriptMemo.h"

#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

TScriptMemo::TScriptMemo(QWidget *parent) : QPlainTextEdit(parent)
{
}

bool TScriptMemo::Keepable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the 16-bit range comes as a pair: named whole.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!IsCp1252(text.mid(i, length))) {
            Dialogs().ShowMessage(Format(_("The character %s cannot be kept in a script: the project file stores "
                                           "scripts in Windows-1252. Nothing was inserted."),
                                         {text.mid(i, length)}));
            return false;
        }
        i += length - 1;
    }
    return true;
}

void TScriptMemo::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && !Keepable(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TScriptMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !Keepable(event->commitString())) {
        // The composition ends with nothing committed.
        QInputMethodEvent none;
        QPlainTextEdit::inputMethodEvent(&none);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TScriptMemo::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText() && !Keepable(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}
