#pragma once

#include <QString>
#include <vector>

// One command of the main window as its menus and tool bars show it. Texts
// are untranslated; the window translates them.
struct TActionInfo {
    const char *Name;
    const char *Caption;
    const char *Hint;
    const char *Shortcut; // fixed key; shortcuts.ini keys are read apart
    bool Checkable = false;
    bool Checked = false;
};

// Every action of the main window, in a fixed order.
const std::vector<TActionInfo> &MainActions();
const TActionInfo *FindMainAction(const QString &name);
// The tool tip of an action: its hint, else its caption without "&";
// translated.
QString ActionToolTip(const TActionInfo &info);

// The menu bar: each menu's caption and its entries (action names, "-" a
// separator, ">Caption" opens a submenu and "<" closes it).
struct TMenuInfo {
    const char *Caption;
    std::vector<const char *> Entries;
};
const std::vector<TMenuInfo> &MainMenus();

// The tool bars: object name, caption and action names ("-" a separator).
// The "Ladder" bar lists actions of the ladder editor's set. A bar that
// starts a row begins the second row of bars, so that the default
// arrangement shows every button of every bar in a 1280-pixel window.
struct TToolBarInfo {
    const char *Name;
    const char *Caption;
    std::vector<const char *> Entries;
    bool StartsRow = false;
};
const std::vector<TToolBarInfo> &MainToolBars();
