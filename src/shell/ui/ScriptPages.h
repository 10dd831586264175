#pragma once

#include "shell/commands/ScriptCommands.h"

class TPageArea;

// Simulator script pages in the main window's page area.
class TScriptPages : public IScriptPages {
public:
    explicit TScriptPages(TPageArea &pages);
    ~TScriptPages() override;

    void OpenScript(TController &controller, TSimulatorScript &script, const QString &text) override;
    void ShowScript(TSimulatorScript &script) override;

private:
    TPageArea &FPages;
};
