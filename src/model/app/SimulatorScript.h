#pragma once

#include <QString>

class IScriptArchive;
class IScriptEditor;

// A process-simulation script of a controller, stored as the archive entry
// controller name + "." + Name + ".py".
class TSimulatorScript {
public:
    explicit TSimulatorScript(const QString &name) : Name(name) {}

    QString Name; // without controller prefix or extension
    bool Modified = true;
    bool Visible = false;          // an editor page is open
    IScriptEditor *Form = nullptr; // that page, or nullptr

    static QString EntryName(const QString &prefix, const QString &name);
    // Stores the editor's text and clears Modified; false (nothing stored)
    // while no editor page holds the text.
    bool Save(const QString &prefix, IScriptArchive &archive);
};
