#pragma once

#include <QKeySequence>
#include <QString>

// A key text of shortcuts.ini held three ways: as written, as key code and
// as modifiers. A text that names no key gives Key 0, which matches nothing.
struct TShortcutKey {
    QString Text;
    int Key = 0;
    Qt::KeyboardModifiers Shift = Qt::NoModifier;

    static TShortcutKey FromText(const QString &text);
    bool IsValid() const { return Key != 0; }
    bool Matches(int key, Qt::KeyboardModifiers modifiers) const;
    // The shortcut of a main-window action; empty when the text names no key.
    QKeySequence Sequence() const;
};

// Reads a key text: optional "Shift+", "Ctrl+", "Alt+" (any letter case)
// followed by a letter, digit or sign, F1 to F12, or one of BkSp, Tab, Esc,
// Enter, Space, PgUp, PgDn, End, Home, Left, Up, Right, Down, Ins, Del.
// False when the text names no key.
bool TextToShortCut(const QString &text, int &key, Qt::KeyboardModifiers &modifiers);
