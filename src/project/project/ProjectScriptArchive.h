/*
 * Lets scripts list and write the entries of an archive owned elsewhere, which must outlive this
 * object because only a reference to it is kept.
 */
#pragma once

#include "model/app/ScriptArchive.h"
#include "model/archive/Archive.h"

// The simulator scripts' view of the project archive.
class TScriptArchive : public IScriptArchive {
public:
    explicit TScriptArchive(TArchive &archive) : FArchive(archive) {}
    QStringList EntryNames() const override
    {
        QStringList names;
        QString name;
        // Each step overwrites `name`, so it is copied into the list first.
        for (bool found = FArchive.FindFirst(name); found; found = FArchive.FindNext(name))
            names << name;
        return names;
    }
    void SaveString(const QString &entryName, const QString &text) override { FArchive.SaveString(entryName, text); }

private:
    TArchive &FArchive;
};
