/*
 * Holds the ladder commands as static data: one table ties a command's name, texts and key to the
 * operation it runs on a TLadderEditing, another says which of those names a drop-down menu lists.
 * The two are joined by name alone, so a menu entry must be spelled exactly like its row in the
 * command table. Both tables and the name set are built on first use and only read afterwards.
 * Texts are translated and the shortcut settings read at each request for a hint, so a hint
 * follows the settings of that moment.
 */
#include "ladder/editing/LadderCommands.h"

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "model/settings/Shortcuts.h"
#include "platform/Translate.h"

#include <QSet>

namespace {

// The style is captured by value, so the operation stays valid in the static table long after this
// call. The element that NewContact returns is dropped, since an operation yields nothing.
std::function<void(TLadderEditing &)> Contact(TIECContactStyle style)
{
    return [style](TLadderEditing &e) { e.NewContact(style); };
}

std::function<void(TLadderEditing &)> Coil(TIECCoilStyle style)
{
    return [style](TLadderEditing &e) { e.NewCoil(style); };
}

// Finds the shortcut by comparing the key with the names below, case included. An empty or unknown
// key matches no row and gives nullptr, which LadderActionHint takes as "show no key". The result
// points into the settings, so it is meant for immediate use.
const TShortcutKey *LadderKey(const QString &key)
{
    const auto &keys = Shortcuts().ladder;
    // Made anew at each call, unlike the static tables below, so that the addresses come from the
    // settings as they are now.
    const std::pair<const char *, const TShortcutKey *> table[] = {
        {"add_next_rung", &keys.add_next_rung},
        {"add_previous_rung", &keys.add_previous_rung},
        {"opened_contact", &keys.opened_contact},
        {"closed_contact", &keys.closed_contact},
        {"open_branch", &keys.open_branch},
        {"close_branch", &keys.close_branch},
        {"block", &keys.block},
        {"coil", &keys.coil},
        {"comment", &keys.comment},
        {"label", &keys.label},
        {"jump", &keys.jump},
        {"call", &keys.call},
    };
    for (const auto &[name, shortcut] : table)
        if (key == QLatin1String(name))
            return shortcut;
    return nullptr;
}

} // namespace

// A menu's button is itself a command of LadderActionTable. It may also stand in the menu's own
// list, as for contacts and coils, or be a separate row: ActionNewRung runs the same operation as
// ActionNewRungBelow and is left out of the list.
const std::vector<TLadderMenuInfo> &LadderMenus()
{
    static const std::vector<TLadderMenuInfo> menus = {
        {"PmRungs", "ActionNewRung", {"ActionNewRungBelow", "ActionNewRungAbove"}},
        {"PmContacts",
         "ActionContactOpen",
         {"ActionContactOpen", "ActionContactClosed", "ActionContactPositive", "ActionContactNegative"}},
        {"PmCoils",
         "ActionCoilNormal",
         {"ActionCoilNormal", "ActionCoilNegated", "ActionCoilLatch", "ActionCoilUnlatch",
          "ActionCoilPositiveTransition", "ActionCoilNegativeTransition", "ActionCoilRetentive",
          "ActionCoilSetRetentive", "ActionCoilResetRetentive", "ActionCoilSetReset"}},
    };
    return menus;
}

const std::vector<TLadderActionInfo> &LadderActionTable()
{
    // The table is filled once, so N_ leaves the texts untranslated and LadderActionHint
    // translates them later. A row with an empty Hint needs no HintKey, because the hint function
    // returns before it looks at the key. Operations take the editing object as a parameter and
    // hold no state but a style, which lets one table serve any number of editors.
    static const std::vector<TLadderActionInfo> table = {
        {"ActionNewRung", N_("New Rung"), N_("Insert New Rung Below Current"), "add_next_rung", false,
         [](TLadderEditing &e) { e.NewRung(arpNext); }},
        {"ActionNewRungBelow", N_("New Rung Below"), N_("Insert New Rung Below Current"), "add_next_rung", false,
         [](TLadderEditing &e) { e.NewRung(arpNext); }},
        {"ActionNewRungAbove", N_("New Rung Above"), N_("Insert New Rung Above Current"), "add_previous_rung", false,
         [](TLadderEditing &e) { e.NewRung(arpPrevious); }},
        {"ActionContactOpen", N_("Open"), N_("Open Contact"), "opened_contact", false, Contact(csOpenContact)},
        {"ActionContactClosed", N_("Closed"), N_("Closed Contact"), "closed_contact", false, Contact(csClosedContact)},
        {"ActionContactPositive", N_("Positive transition-sensing"), "", "", false,
         Contact(csPositiveTransitionContact)},
        {"ActionContactNegative", N_("Negative transition-sensing"), "", "", false,
         Contact(csNegativeTransitionContact)},
        {"ActionOpenBranch", N_("Open Branch"), N_("Open Branch"), "open_branch", true,
         [](TLadderEditing &e) { e.OpenParallel(); }},
        {"ActionCloseBranch", N_("Close Branch"), N_("Close Branch"), "close_branch", true,
         [](TLadderEditing &e) { e.CloseParallel(e.DetermineCloserAvailableToClose()); }},
        {"ActionLadderFunction", N_("Function"), N_("Insert Function or Function Block"), "block", false,
         [](TLadderEditing &e) { e.NewBlock(); }},
        {"ActionCoilNormal", N_("Coil"), N_("Coil"), "coil", false, Coil(csCoil)},
        {"ActionCoilNegated", N_("Negated coil"), "", "", false, Coil(csNegatedCoil)},
        {"ActionCoilLatch", N_("Set coil"), "", "", false, Coil(csSetCoil)},
        {"ActionCoilUnlatch", N_("Reset Coil"), "", "", false, Coil(csResetCoil)},
        {"ActionCoilRetentive", N_("Retentive memory coil"), "", "", false, Coil(csRetentiveCoil)},
        {"ActionCoilSetRetentive", N_("Set retentive coil"), "", "", false, Coil(csSetRetentiveCoil)},
        {"ActionCoilResetRetentive", N_("Reset retentive coil"), "", "", false, Coil(csResetRetentiveCoil)},
        {"ActionCoilPositiveTransition", N_("Positive transition-sensing coil"), "", "", false,
         Coil(csPositiveTransitionCoil)},
        {"ActionCoilNegativeTransition", N_("Negative transition-sensing coil"), "", "", false,
         Coil(csNegativeTransitionCoil)},
        {"ActionCoilSetReset", N_("Set Reset Coil"), "", "", false, Coil(csSetResetCoil)},
        {"ActionRungComment", N_("Rung Comment"), N_("Rung Comment"), "comment", false,
         [](TLadderEditing &e) { e.RungText().BeginComment(); }},
        {"ActionLabel", N_("Label"), N_("Label"), "label", false, [](TLadderEditing &e) { e.RungText().BeginLabel(); }},
        {"ActionJump", N_("Jump"), N_("Jump"), "jump", false, [](TLadderEditing &e) { e.NewJump(); }},
        {"ActionCall", N_("Call Subroutine"), N_("Call Subroutine"), "call", false,
         [](TLadderEditing &e) { e.NewCall(); }},
        {"ActionClearComment", N_("Clear Rung Comments"), N_("Clear rung comments"), "", false,
         [](TLadderEditing &e) { e.RungText().ClearComments(); }},
    };
    return table;
}

QString LadderActionHint(const TLadderActionInfo &info)
{
    // Tests the first character, so a row without a hint needs an empty string and not a null
    // pointer. ActionCoilLatch, for example, shows its translated caption "Set coil".
    if (!*info.Hint)
        return _(info.Caption).remove(QLatin1Char('&'));
    QString hint = _(info.Hint);
    // With a key text of F5, ActionOpenBranch would read "Open Branch ( F5 )" and ActionCoilNormal
    // "Coil (F5)", before translation.
    if (const TShortcutKey *key = LadderKey(QLatin1String(info.HintKey)))
        hint += info.InnerBlanks ? QStringLiteral(" ( %1 )").arg(key->Text) : QStringLiteral(" (%1)").arg(key->Text);
    return hint;
}

bool IsLadderAction(const QString &name)
{
    // Collected once from the command table, so a row added there is recognised here without a
    // second list to maintain.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const TLadderActionInfo &info : LadderActionTable())
            set.insert(QLatin1String(info.Name));
        return set;
    }();
    return names.contains(name);
}
