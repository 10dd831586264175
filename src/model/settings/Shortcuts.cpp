/*
 * Holds the workbench's shortcuts, with one list naming the section, key, default text and field
 * of each. The constructor walks the list to set the defaults, and LoadShortcuts walks it again
 * with the texts of the ini file. Both parse through TShortcutKey::FromText, so defaults and user
 * texts follow the same rules.
 */
#include "model/settings/Shortcuts.h"

#include "platform/IniFile.h"

namespace {

// Every key with its section and default text, in the order of the file.
template <class TShortcutsRef, class TVisitor> void VisitKeys(TShortcutsRef &s, const TVisitor &v)
{
    v("main", "new", "CTRL+N", s.main.new_);
    v("main", "open", "CTRL+O", s.main.open);
    v("main", "save", "CTRL+S", s.main.save);
    v("main", "print", "CTRL+P", s.main.print);
    v("main", "find", "CTRL+F", s.main.find);
    v("main", "find_next", "F3", s.main.find_next);
    v("main", "replace", "CTRL+H", s.main.replace);
    v("ladder", "contacts", "C", s.ladder.contacts);
    v("ladder", "coils", "Y", s.ladder.coils);
    v("ladder", "opened_contact", "A", s.ladder.opened_contact);
    // The letter F, not a function key, since KeyOfName tries single characters first.
    v("ladder", "closed_contact", "F", s.ladder.closed_contact);
    v("ladder", "block", "B", s.ladder.block);
    v("ladder", "coil", "K", s.ladder.coil);
    v("ladder", "jump", "J", s.ladder.jump);
    v("ladder", "label", "L", s.ladder.label);
    v("ladder", "call", "G", s.ladder.call);
    v("ladder", "open_branch", "[", s.ladder.open_branch);
    v("ladder", "close_branch", "]", s.ladder.close_branch);
    v("ladder", "add_next_rung", "I", s.ladder.add_next_rung);
    v("ladder", "add_previous_rung", "U", s.ladder.add_previous_rung);
    v("ladder", "comment", "M", s.ladder.comment);
    v("ladder", "reopen_branch", "P", s.ladder.reopen_branch);
    v("ladder", "check_rung", "V", s.ladder.check_rung);
}

} // namespace

TShortcuts::TShortcuts()
{
    VisitKeys(*this, [](const char *, const char *, const char *def, TShortcutKey &key) {
        key = TShortcutKey::FromText(QLatin1String(def));
    });
}

void TShortcuts::LoadShortcuts(const TIniFile &ini)
{
    VisitKeys(*this, [&ini](const char *section, const char *name, const char *def, TShortcutKey &key) {
        // The default stands in for a missing key only. A text that names no key leaves the
        // shortcut without one and does not bring the default back.
        key = TShortcutKey::FromText(ini.ReadString(QLatin1String(section), QLatin1String(name), QLatin1String(def)));
    });
}

TShortcuts &Shortcuts()
{
    // The constructor has already set the defaults, so the shortcuts work even before
    // LoadShortcuts is called.
    static TShortcuts shortcuts;
    return shortcuts;
}
