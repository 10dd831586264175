#pragma once

#include "platform/Translate.h"

#include <QString>
#include <cstddef>

// Texts of enumerations as the property inspector and the grids show them
// (translated), and back. A text that is not recognised reads as the
// documented fallback of each pair. The texts of an enumeration of a part
// lie beside that enumeration.

// One row of an enumeration's text table: a value and its English text,
// marked with N_ and translated where it is shown.
template <typename E> struct TEnumText {
    E Value;
    const char *Text;
};

// Every enumeration's texts read the same way: a text names a row when it
// is the row's text translated or in English, whichever way it was shown,
// compared exactly. A value or a text of no row gives the caller's `other`.
bool NamesText(const QString &text, const char *english);

// The translated text of the value.
template <typename E, std::size_t N> QString EnumToText(const TEnumText<E> (&table)[N], int value, const QString &other)
{
    for (const TEnumText<E> &row : table)
        if (int(row.Value) == value)
            return _(row.Text);
    return other;
}

// The English text of the value, for the few that are shown untranslated.
template <typename E, std::size_t N>
QString EnumToEnglish(const TEnumText<E> (&table)[N], int value, const QString &other)
{
    for (const TEnumText<E> &row : table)
        if (int(row.Value) == value)
            return QString::fromLatin1(row.Text);
    return other;
}

template <typename E, std::size_t N> E TextToEnum(const TEnumText<E> (&table)[N], const QString &text, E other)
{
    for (const TEnumText<E> &row : table)
        if (NamesText(text, row.Text))
            return row.Value;
    return other;
}

QChar SlotLetter(int n); // 0 gives 'A'

QString BoolToText(bool value);
bool TextToBool(const QString &text);

QString SecurityLevelToText(int level);
int TextToSecurityLevel(const QString &text);
