#pragma once

#include "model/pou/PouSearch.h"

#include <QString>
#include <QStringList>
#include <vector>

// The replace dialogs' log of changed places: one entry per POU name (or
// other object), in the order they were first told, each with a "Line n"
// per changed rung (or the place changed in the object).
class TOccurrencesLog {
public:
    struct TPouEntry {
        QString Pou;
        QStringList Lines;
    };

    void Log(const QString &pouName, int rungNumber);
    // A change outside the rungs: the object's entry gets the place.
    void LogPlace(const QString &object, const QString &place);
    void Clear() { FEntries.clear(); }
    const std::vector<TPouEntry> &Entries() const { return FEntries; }
    // The callback the replace operations tell.
    TReplaceLog Callback()
    {
        return [this](const QString &pouName, int rungNumber) { Log(pouName, rungNumber); };
    }

private:
    std::vector<TPouEntry> FEntries;
};
