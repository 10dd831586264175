/*
 * Converts values to the texts shown to the user and back, translating on the way out.
 */
#include "model/services/EnumTexts.h"

#include "model/services/TextHelpers.h"
#include "platform/Translate.h"

// Counts on from 'A', so 2 gives 'C'; n is not limited to the alphabet.
QChar SlotLetter(int n)
{
    return QChar(QLatin1Char('A').unicode() + n);
}

bool NamesText(const QString &text, const char *english)
{
    return text == QLatin1String(english) || text == _(english);
}

QString BoolToText(bool value)
{
    return value ? _("true") : _("false");
}

bool TextToBool(const QString &text)
{
    return text.toLower() == QLatin1String("true");
}

QString SecurityLevelToText(int level)
{
    if (level == 1)
        return _("1 - Major Security");
    if (level == 8)
        return _("8 - Minor Security");
    if (level >= 2 && level <= 7)
        return QString::number(level);
    return _("Free Access");
}

// Reads just the first character: "8 - Minor Security" gives 8, and text without a leading digit
// gives 0.
int TextToSecurityLevel(const QString &text)
{
    if (text.isEmpty() || !IsDigitChar(text.at(0)))
        return 0;
    return text.at(0).unicode() - '0';
}
