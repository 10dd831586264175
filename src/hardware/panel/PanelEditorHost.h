#pragma once

#include <QString>

class THMIScreen;
class THMIWidget;

// What the panel display needs of the workbench around it: the online
// state, the inspector, the project tree, the editor's tool buttons, its
// status bar and the help page. The panel editor window implements it.
class IPanelEditorHost {
public:
    virtual ~IPanelEditorHost() = default;

    // The current controller is being programmed online: edits do nothing.
    virtual bool IsProgrammingOnline() const = 0;
    virtual void ShowScreenProperties(THMIScreen *screen) = 0;
    virtual void ShowWidgetProperties(THMIWidget *widget) = 0;
    // A new field gets its node under its screen's node.
    virtual void AddWidgetNode(THMIScreen *screen, THMIWidget *widget) = 0;
    // Forgets the field kind to insert and releases the tool buttons.
    virtual void UnSelectAll() = 0;
    // The cursor or field position ("2,15", or empty) and the edit mode.
    virtual void ShowStatus(const QString &position, const QString &mode) = 0;
    virtual void ShowHelp(const QString &address) = 0;
};
