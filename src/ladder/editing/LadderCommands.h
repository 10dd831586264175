#pragma once

#include <QString>
#include <functional>
#include <vector>

class TLadderEditing;

// One ladder command as the main window's "Ladder" tool bar and the
// editor's "Insert" submenu show it. Texts are untranslated.
struct TLadderActionInfo {
    const char *Name;
    const char *Caption;
    const char *Hint;    // empty: the caption is the tool tip
    const char *HintKey; // key of shortcuts.ini's ladder section, shown after the hint
    bool InnerBlanks;    // the key is shown as " ( key )"
    std::function<void(TLadderEditing &)> Operation;
};

// The ladder commands, in the order of the tool bar and its drop-down menus.
const std::vector<TLadderActionInfo> &LadderActionTable();
// Whether a name is one of them.
bool IsLadderAction(const QString &name);

// The tool tip of a ladder command: its hint with the key of shortcuts.ini
// that types it in the editor, else its caption without "&"; translated.
QString LadderActionHint(const TLadderActionInfo &info);

// The tool bar's drop-down menus: name, the button that drops it down, and
// the commands it lists.
struct TLadderMenuInfo {
    const char *Name;
    const char *Button;
    std::vector<const char *> Actions;
};
const std::vector<TLadderMenuInfo> &LadderMenus();
