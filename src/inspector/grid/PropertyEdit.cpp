/*
 * Marks an edit as refused with a message, and reads whole numbers from typed text.
 */
#include "inspector/grid/PropertyEdit.h"

#include "platform/Dialogs.h"

void TPropertyEdit::Refuse(const QString &message)
{
    FAccept = false;
    Dialogs().ShowMessage(message);
}

bool TextToInt(const QString &text, int &value)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The prefix is cut off before conversion: "$1F" and "0x1F" both give 31, while a bare "1F"
    // fails as decimal.
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    // A failed conversion leaves 0 in `value`, so only the result tells it from a typed zero.
    return ok;
}

int TextToIntDef(const QString &text, int byDefault)
{
    int value = 0;
    return TextToInt(text, value) ? value : byDefault;
}
