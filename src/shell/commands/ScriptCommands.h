#pragma once

#include <QString>

class TController;
class TSimulatorScript;
class TTreeNode;

// The main window's script pages, as the tree's script commands open them.
class IScriptPages {
public:
    virtual ~IScriptPages() = default;
    // A new page on the script, holding the text, shown in front.
    virtual void OpenScript(TController &controller, TSimulatorScript &script, const QString &text) = 0;
    // Brings the script's open page to the front.
    virtual void ShowScript(TSimulatorScript &script) = 0;
};

// The pages of the run, nullptr while there are none (not owned).
IScriptPages *ScriptPages();
void SetScriptPages(IScriptPages *pages);

// The template a new script starts from: simulator/template/template.py of
// the program folder.
QString ScriptTemplatePath();

// "New Script From Template" and "Add Existing Script" on the controller's
// "Process Simulator Scripts" folder; false for any other entry.
bool RunScriptCommand(TController &controller, const TTreeNode *node, const char *id);

// The script's page (a double click on its node): the open one, else a new
// one on its current text; "File was not found." when it has none.
void ShowSimulatorScript(TController &controller, TSimulatorScript &script);
