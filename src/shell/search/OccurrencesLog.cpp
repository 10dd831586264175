/*
 * Gathers changed places by object: Log turns a rung number into a line text, and LogPlace appends
 * it to the object's entry, creating that at first use.
 */
#include "shell/search/OccurrencesLog.h"

#include "platform/Translate.h"

#include <algorithm>

void TOccurrencesLog::Log(const QString &pouName, int rungNumber)
{
    LogPlace(pouName, _("Line") + QLatin1Char(' ') + QString::number(rungNumber));
}

void TOccurrencesLog::LogPlace(const QString &object, const QString &place)
{
    auto entry = std::find_if(FEntries.begin(), FEntries.end(), [&](const TPouEntry &e) { return e.Pou == object; });
    if (entry == FEntries.end())
        entry = FEntries.insert(FEntries.end(), TPouEntry{object, {}});
    entry->Lines << place;
}
