/*
 * Keeps a controller's scripts by name and moves their text from an open page or memory into the
 * archive. LoadScripts brings in names only, so Save on a script just loaded stores nothing until
 * a page or KeepText supplies a text. Destroying a script closes its page, so Delete, Clear and
 * LoadScripts close pages too.
 */
#include "model/app/SimulatorScripts.h"

#include "model/app/ScriptArchive.h"
#include "model/app/ScriptEditor.h"
#include "model/app/ScriptTrust.h"

namespace {

const QLatin1String ScriptExtension(".py");

// The script name of an entry of that controller, or an empty text. The
// whole controller name is matched, so a name holding "." finds its own
// scripts too.
QString ScriptNameOf(const QString &entry, const QString &prefix)
{
    const QString start = prefix + QLatin1Char('.');
    if (!entry.startsWith(start) || !entry.endsWith(ScriptExtension, Qt::CaseInsensitive))
        return QString();
    // Prefix and extension can share one dot: with prefix "PLC", "PLC.py" gives 6 - 4 - 3 = -1 and
    // so no name, while "PLC.Pump.py" gives 4 and "Pump".
    const qsizetype length = entry.size() - start.size() - ScriptExtension.size();
    return length > 0 ? entry.mid(start.size(), length) : QString();
}

} // namespace

TSimulatorScript::~TSimulatorScript()
{
    if (Form)
        Form->Close();
}

QString TSimulatorScript::EntryName(const QString &prefix, const QString &name)
{
    return prefix + QLatin1Char('.') + name + ScriptExtension;
}

bool TSimulatorScript::Save(const QString &prefix, IScriptArchive &archive, const QString &projectKey)
{
    if (!HasText())
        return false;
    const QString text = Text();
    archive.SaveString(EntryName(prefix, Name), text);
    // An empty projectKey keeps no answer; the script counts as saved either way.
    if (WrittenHere)
        TScriptTrust::Remember(projectKey, EntryName(prefix, Name), text, TScriptTrust::taRun);
    FKeptText.reset();
    Modified = false;
    return true;
}

QString TSimulatorScript::Text() const
{
    return Form ? Form->ScriptText() : FKeptText.value_or(QString());
}

TSimulatorScript *TSimulatorScripts::Add(const QString &name)
{
    // Each script has its own allocation, so pointers handed out stay valid while the vector
    // grows.
    FScripts.push_back(std::make_unique<TSimulatorScript>(name));
    return FScripts.back().get();
}

TSimulatorScript *TSimulatorScripts::Find(const QString &name) const
{
    for (const auto &script : FScripts)
        if (script->Name == name)
            return script.get();
    return nullptr;
}

QString TSimulatorScripts::NextFreeName() const
{
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("Script") + QString::number(number);
        if (!Find(name))
            return name;
    }
}

void TSimulatorScripts::Delete(TSimulatorScript *script)
{
    // Matches by address, so a namesake stays; the caller's pointer dangles afterwards.
    std::erase_if(FScripts, [script](const auto &entry) { return entry.get() == script; });
}

void TSimulatorScripts::LoadScripts(const QString &prefix, const IScriptArchive &archive)
{
    Clear();
    for (const QString &entry : archive.EntryNames()) {
        const QString name = ScriptNameOf(entry, prefix);
        if (!name.isEmpty())
            Add(name);
    }
}
