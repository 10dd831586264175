#include "shell/search/OccurrencesLog.h"

#include "platform/Translate.h"

#include <algorithm>

void TOccurrencesLog::Log(const QString &pouName, int rungNumber)
{
    auto entry = std::find_if(FEntries.begin(), FEntries.end(), [&](const TPouEntry &e) { return e.Pou == pouName; });
    if (entry == FEntries.end())
        entry = FEntries.insert(FEntries.end(), TPouEntry{pouName, {}});
    entry->Lines << _("Line") + QLatin1Char(' ') + QString::number(rungNumber);
}
