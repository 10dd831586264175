/*
 * Turns a shortcut text such as "Ctrl+F3" into a Qt key code and modifiers, and compares the
 * result with pressed keys. TextToShortCut strips the modifiers from the front and leaves the rest
 * to KeyOfName, where 0 means no key. TShortcutKey keeps that 0 for an unreadable text, which
 * makes Matches false and Sequence empty.
 */
#include "model/settings/ShortcutKey.h"

#include <array>

namespace {

struct TKeyName {
    const char *name;
    int key;
};

constexpr std::array<TKeyName, 15> KeyNames{{
    {"BkSp", Qt::Key_Backspace},
    {"Tab", Qt::Key_Tab},
    {"Esc", Qt::Key_Escape},
    {"Enter", Qt::Key_Return},
    {"Space", Qt::Key_Space},
    {"PgUp", Qt::Key_PageUp},
    {"PgDn", Qt::Key_PageDown},
    {"End", Qt::Key_End},
    {"Home", Qt::Key_Home},
    {"Left", Qt::Key_Left},
    {"Up", Qt::Key_Up},
    {"Right", Qt::Key_Right},
    {"Down", Qt::Key_Down},
    {"Ins", Qt::Key_Insert},
    {"Del", Qt::Key_Delete},
}};

struct TModifierName {
    const char *prefix;
    Qt::KeyboardModifier modifier;
};

constexpr std::array<TModifierName, 3> ModifierNames{{
    {"Shift+", Qt::ShiftModifier},
    {"Ctrl+", Qt::ControlModifier},
    {"Alt+", Qt::AltModifier},
}};

int KeyOfName(const QString &name)
{
    for (const TKeyName &entry : KeyNames)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.key;
    if (name.size() == 1) {
        const QChar c = name.at(0);
        // Qt's codes of printable ASCII keys are the upper-case characters.
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            return c.toUpper().unicode();
        return 0;
    }
    // A single "F" was taken as a letter above, so a second character exists here. "F12" gives 12
    // and so Key_F1 + 11; "F13" and "F05" are refused.
    if (name.size() <= 3 && name.startsWith(QLatin1Char('F'), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12 && name.at(1) != QLatin1Char('0'))
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

} // namespace

bool TextToShortCut(const QString &text, int &key, Qt::KeyboardModifiers &modifiers)
{
    QString rest = text.trimmed();
    Qt::KeyboardModifiers found = Qt::NoModifier;
    bool stripped = true;
    // "Ctrl++" is Ctrl with the plus key: a modifier needs a key after it.
    while (stripped) {
        // Passes repeat until one strips nothing, so the order of the modifiers is free:
        // "Alt+Shift+A" loses "Alt+" in the first pass and "Shift+" in the second.
        stripped = false;
        for (const TModifierName &m : ModifierNames) {
            const QLatin1String prefix(m.prefix);
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                found |= m.modifier;
                rest = rest.mid(prefix.size());
                stripped = true;
            }
        }
    }
    const int code = KeyOfName(rest);
    if (code == 0)
        return false;
    // Both results are set only on success; on false the caller's values are untouched.
    key = code;
    modifiers = found;
    return true;
}

TShortcutKey TShortcutKey::FromText(const QString &text)
{
    TShortcutKey shortcut;
    shortcut.Text = text;
    if (!TextToShortCut(text, shortcut.Key, shortcut.Shift)) {
        shortcut.Key = 0;
        shortcut.Shift = Qt::NoModifier;
    }
    return shortcut;
}

bool TShortcutKey::Matches(int key, Qt::KeyboardModifiers modifiers) const
{
    const Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // The modifiers must be exactly those of the shortcut, so Ctrl+Shift+N does not match
    // "Ctrl+N". Others, such as the keypad flag, are masked out.
    return IsValid() && key == Key && (modifiers & relevant) == Shift;
}

QKeySequence TShortcutKey::Sequence() const
{
    return IsValid() ? QKeySequence(QKeyCombination(Shift, Qt::Key(Key))) : QKeySequence();
}
