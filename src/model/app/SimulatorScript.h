#pragma once

#include <QString>
#include <optional>

class IScriptArchive;
class IScriptEditor;

// A process-simulation script of a controller, stored as the archive entry
// controller name + "." + Name + ".py".
class TSimulatorScript {
public:
    explicit TSimulatorScript(const QString &name) : Name(name) {}
    // Closes the script's open page.
    ~TSimulatorScript();
    TSimulatorScript(const TSimulatorScript &) = delete;
    TSimulatorScript &operator=(const TSimulatorScript &) = delete;

    QString Name; // without controller prefix or extension
    bool Modified = true;
    bool Visible = false;          // an editor page is open
    IScriptEditor *Form = nullptr; // that page, or nullptr
    // The user made or changed the script in this workbench: its text is
    // theirs, so it runs in the simulator without asking.
    bool WrittenHere = false;

    static QString EntryName(const QString &prefix, const QString &name);
    // Stores the script's current text and clears Modified; false (nothing
    // stored) while neither an editor page nor memory holds a text. A text
    // written here is remembered as trusted for the project `projectKey`
    // (TScriptTrust::ProjectKey).
    bool Save(const QString &prefix, IScriptArchive &archive, const QString &projectKey = QString());

    // The text not in the archive yet: the open page's, else the one kept
    // in memory (a page closed after an edit, a script made before the
    // project's first save).
    bool HasText() const { return Form || FKeptText.has_value(); }
    QString Text() const;
    void KeepText(const QString &text) { FKeptText = text; }

private:
    std::optional<QString> FKeptText;
};
