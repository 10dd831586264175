/*
 * Looks a word up in a semicolon-separated option text by lowering both and comparing whole
 * entries, so "b" matches in "a;B" but not in "ab".
 */
#include "model/services/AdditionalOptions.h"

#include "model/settings/Settings.h"

#include <QStringList>

bool HasOption(const QString &options, const QString &word)
{
    const QString wanted = word.toLower();
    const QStringList entries = options.toLower().split(QLatin1Char(';'));
    return entries.contains(wanted);
}

bool HasAdditionalOption(const QString &word)
{
    return HasOption(Settings().environmentOptions.additionalOptions, word);
}
