/*
 * Keeps text that Windows-1252 cannot hold out of the script editor. The overrides cover keys,
 * input methods and pasted or dropped data; each asks Keepable first and hands the event to
 * QPlainTextEdit only when it agrees. A refusal drops the whole text offered, not just the lacking
 * character.
 */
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
    const QString lacking = FirstOutsideCp1252(text);
    if (lacking.isEmpty())
        return true;
    Dialogs().ShowMessage(Format(_("The character %s cannot be kept in a script: the project file stores "
                                   "scripts in Windows-1252. Nothing was inserted."),
                                 {lacking}));
    return false;
}

void TScriptMemo::keyPressEvent(QKeyEvent *event)
{
    // Keys that carry no text, such as the arrows, skip the check.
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
    // A null source or one without text is left to the base class.
    if (source && source->hasText() && !Keepable(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}
