#pragma once

#include "model/app/SimulatorScript.h"

#include <memory>
#include <vector>

// The simulator scripts of a controller's application.
class TSimulatorScripts {
public:
    // Appends a script of that name, modified, without editor.
    TSimulatorScript *Add(const QString &name);
    // The first script of exactly that name (case included), or nullptr.
    TSimulatorScript *Find(const QString &name) const;
    // "Script" followed by the first number from 1 that no script is named with.
    QString NextFreeName() const;
    void Delete(TSimulatorScript *script);
    void Clear() { FScripts.clear(); }

    // Rebuilds the list from the entries prefix + "." + name + ".py" of the
    // archive, in its order; the texts stay in the archive.
    void LoadScripts(const QString &prefix, const IScriptArchive &archive);

    int Count() const { return int(FScripts.size()); }
    TSimulatorScript *Item(int index) const { return FScripts.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TSimulatorScript>> FScripts;
};
