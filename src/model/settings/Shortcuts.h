#pragma once

#include "model/settings/ShortcutKey.h"

class TIniFile;

// The keyboard settings of shortcuts.ini: section `main` gives the shortcuts
// of main-window actions, section `ladder` the keys of the ladder editor.
// A missing file or key gives the default.
class TShortcuts {
public:
    TShortcuts();

    struct {
        TShortcutKey new_; // key `new`
        TShortcutKey open;
        TShortcutKey save;
        TShortcutKey print;
        TShortcutKey find;
        TShortcutKey find_next;
        TShortcutKey replace;
    } main;
    struct {
        TShortcutKey contacts;
        TShortcutKey coils;
        TShortcutKey opened_contact;
        TShortcutKey closed_contact;
        TShortcutKey block;
        TShortcutKey coil;
        TShortcutKey jump;
        TShortcutKey label;
        TShortcutKey call;
        TShortcutKey open_branch;
        TShortcutKey close_branch;
        TShortcutKey add_next_rung;
        TShortcutKey add_previous_rung;
        TShortcutKey comment;
        TShortcutKey reopen_branch;
        TShortcutKey check_rung;
    } ladder;

    void LoadShortcuts(const TIniFile &ini);
};

TShortcuts &Shortcuts();
