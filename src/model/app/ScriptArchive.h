#pragma once

#include <QString>
#include <QStringList>

// What the simulator scripts need of the project archive.
class IScriptArchive {
public:
    virtual ~IScriptArchive() = default;

    // Every entry name, in the archive's order.
    virtual QStringList EntryNames() const = 0;
    // Stores the text as the entry, replacing one of that name.
    virtual void SaveString(const QString &entryName, const QString &text) = 0;
};
