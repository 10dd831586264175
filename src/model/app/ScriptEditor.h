#pragma once

#include <QString>

// The editor page of a script, as the script sees it while the page is open.
class IScriptEditor {
public:
    virtual ~IScriptEditor() = default;
    virtual QString ScriptText() const = 0;
    // The script goes: the page closes without asking.
    virtual void Close() {}
};
