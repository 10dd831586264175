/*
 * Plain text helpers that return changed copies and leave their input alone.
 */
#include "model/services/TextHelpers.h"

int CountChar(QChar c, const QString &text)
{
    return int(text.count(c));
}

QString ReplaceChar(const QString &text, QChar c, QChar d)
{
    QString result = text;
    return result.replace(c, d);
}

QString DeleteCharAt(const QString &text, int position)
{
    if (position < 1 || position > text.size())
        return text;
    QString result = text;
    return result.remove(position - 1, 1);
}

QString RemoveTrailingDigits(const QString &text)
{
    int end = int(text.size());
    while (end > 0 && IsDigitChar(text.at(end - 1)))
        --end;
    // With digits only, the scan reaches 0 and the whole text is kept instead of an empty one.
    return end == 0 ? text : text.left(end);
}

bool IsDigitChar(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString IntToBinText(quint32 value, int digits)
{
    QString text;
    for (int bit = digits - 1; bit >= 0; --bit) {
        // Shifting a 32-bit value by 32 or more is undefined, so higher positions print as 0.
        text += bit < 32 && (value >> bit) & 1u ? QLatin1Char('1') : QLatin1Char('0');
        // Groups count from the right: 5 with 10 digits gives 00_0000_0101.
        if (bit > 0 && bit % 4 == 0)
            text += QLatin1Char('_');
    }
    return text;
}
