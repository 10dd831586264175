#pragma once

#include "model/pou/PouSearch.h"

#include <QString>
#include <QStringList>
#include <vector>

// The replace dialogs' log of changed places: one entry per POU name, in
// the order they were first told, each with a "Line n" per change.
class TOccurrencesLog {
public:
    struct TPouEntry {
        QString Pou;
        QStringList Lines;
    };

    void Log(const QString &pouName, int rungNumber);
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
