// The popup menus of the ladder editor: the editing menu offline, the
// online menu, and the contact and coil menus the C and Y keys open.

#include "comm/supervision/Tag.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/LadderOnline.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/LadderActions.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/ControllerHost.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QMenu>

namespace {

// One row of the contact or coil style submenu. Style is a plain int so that one row type serves
// both tables; the menu handlers cast it back to TIECContactStyle or TIECCoilStyle, so a row must
// stay in the table of its own kind.
struct TStyleItem {
    const char *Name;
    const char *Caption;
    int Style;
};

// Here Name is the whole key in FItems, whereas the Name of a TStyleItem is only the end of one.
struct TViewStyleItem {
    const char *Name;
    const char *Caption;
    TTagViewStyle Style;
};

// "View Style" of an online pin; "Default" after a separator.
const TViewStyleItem ViewStyleItems[] = {
    {"Decimal1", N_("Decimal"), tvsDecimal},
    {"Hexadecimal1", N_("Hexadecimal"), tvsHexa},
    {"Binary1", N_("Binary"), tvsBinary},
    {"Default1", N_("Default"), tvsDefault},
};

// The names get a prefix when the menu is built: "Open" is registered as "ChangeContactOpen". The
// prefix also keeps "Positive" and "Negative" apart from the coil rows of the same name.
const TStyleItem ContactItems[] = {
    {"Open", N_("Open"), csOpenContact},
    {"Closed", N_("Closed"), csClosedContact},
    {"Positive", N_("Positive transition-sensing"), csPositiveTransitionContact},
    {"Negative", N_("Negative transition-sensing"), csNegativeTransitionContact},
};

// The styles a coil under the cursor can change to.
const TStyleItem CoilStyleItems[] = {
    {"Normal", N_("Normal"), csCoil},
    {"Negated", N_("Negated"), csNegatedCoil},
    {"Set", N_("Set"), csSetCoil},
    {"Reset", N_("Reset"), csResetCoil},
    {"Positive", N_("Positive transition-sensing"), csPositiveTransitionCoil},
    {"Negative", N_("Negative transition-sensing"), csNegativeTransitionCoil},
    {"SetReset", N_("Set Reset"), csSetResetCoil},
};

// The popup's items that a selection hides: the Insert submenu (whose
// actions the tool bar shares, so they stay as they are) and "Clear Rung
// Comments".
const char *const InsertItems[] = {"Insert1", "ClearRungComment1"};

// The Insert submenu: the shared ladder actions under the names the popup
// knows them by ("" opens the contact or coil menu).
const std::pair<const char *, const char *> InsertEntries[] = {
    {"NewRungBelow", "ActionNewRungBelow"},
    {"NewRungAbove", "ActionNewRungAbove"},
    {"Contact", ""},
    {"Coil", ""},
    {"Function", "ActionLadderFunction"},
    {"RungComment", "ActionRungComment"},
    {"Label", "ActionLabel"},
    {"CallSubroutine", "ActionCall"},
    {"Jump", "ActionJump"},
    {"OpenBranch", "ActionOpenBranch"},
    {"CloseBranch", "ActionCloseBranch"},
};

} // namespace

// The item is found again through FItems, where a second item under the same name would replace
// the first, so names must be unique across both popups. Without a handler the item is shown
// disabled.
QAction *TFrmLadder::AddItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> handler)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    FItems.insert(name, action);
    // Going through Run gives each item the same follow-up as other editing commands, so handlers
    // need not show their result themselves.
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
    else
        action->setEnabled(false);
    return action;
}

// Collects the ladder actions whose names start with the prefix, in table order, skipping those
// the action set does not have. The menu only refers to the actions: deleting it on a language
// switch leaves them alive for the other places that show them.
QMenu *TFrmLadder::SharedActionMenu(const QString &title, const QString &namePrefix)
{
    auto *menu = new QMenu(title, this);
    const ILadderActions &actions = Actions();
    for (const TLadderActionInfo &info : LadderActionTable())
        if (QAction *action = actions.LadderAction(QLatin1String(info.Name));
            action && QLatin1String(info.Name).startsWith(namePrefix))
            menu->addAction(action);
    return menu;
}

// The shared set is asked for on each call and wins over the window's own, which is made on first
// need and then kept.
const ILadderActions &TFrmLadder::Actions()
{
    if (ILadderActions *shared = LadderActions())
        return *shared;
    // Alone (without the main window) the window runs its own set.
    if (!FOwnActions)
        FOwnActions = new TLadderActionSet(this, [this] { return this; });
    return *FOwnActions;
}

// Builds both popups and registers their items in FItems. The Prepare methods look items up by
// name and use the result without a null check, so a name used there must be registered here. The
// contact and coil menus come first because the Insert submenu embeds them.
void TFrmLadder::CreateMenus()
{
    // Made again on a language switch: the items' captions are the menus'
    // own texts. The old menus go later: the switch is still sending its
    // event to every top-level window, menus included.
    for (QMenu *old : {PopupMenu2, PopupMenu3, FContactMenu, FCoilMenu})
        if (old)
            old->deleteLater();
    // Drops the pointers to the old menus' items, so that no lookup can reach an item about to be
    // deleted.
    FItems.clear();
    FContactMenu = SharedActionMenu(_("Contact"), QStringLiteral("ActionContact"));
    FCoilMenu = SharedActionMenu(_("Coil"), QStringLiteral("ActionCoil"));

    PopupMenu2 = new QMenu(this);
    AddItem(PopupMenu2, QStringLiteral("Copy1"), _("Copy"), [this] { FEditing.ClipboardCopy(true); });
    AddItem(PopupMenu2, QStringLiteral("ActionPaste1"), _("Paste"), [this] { FEditing.ClipboardPaste(); });
    AddItem(PopupMenu2, QStringLiteral("Cut1"), _("Cut"), [this] { FEditing.ClipboardCut(); });
    AddItem(PopupMenu2, QStringLiteral("Delete1"), _("Delete"), [this] { FEditing.DeleteSelection(); });
    PopupMenu2->addSeparator();
    AddItem(PopupMenu2, QStringLiteral("AddParameter1"), _("Parameters quantity..."),
            [this] { FEditing.ManageMultipleParameters(); });
    // The tick is only a display: PrepareOfflinePopup sets it from the box before the popup is
    // shown, and the handler changes the box itself.
    AddItem(PopupMenu2, QStringLiteral("HasENENO1"), _("Has EN/ENO"), [this] {
        FEditing.ChangeEnabling();
    })->setCheckable(true);
    AddItem(PopupMenu2, QStringLiteral("AdjustInstanceToPrototype1"), _("Adjust Instance To Prototype"),
            [this] { FEditing.AdjustInstanceToPrototype(); });
    // The cast gives null for an empty cursor as well as for a contact or coil, so the command
    // then does nothing. Once Validated is set, the next popup over this box hides the item.
    AddItem(PopupMenu2, QStringLiteral("ValidateInstanceAdjust1"), _("Validate Instance Adjust"), [this] {
        if (auto *box = dynamic_cast<TLadderComplexBlock *>(FLadder.Cursor.FLadderBlock); box && FLadder.CurrentRung())
            box->Validated = true;
    });
    PopupMenu2->addSeparator();
    QMenu *insert = PopupMenu2->addMenu(_("Insert"));
    FItems.insert(QStringLiteral("Insert1"), insert->menuAction());
    // An entry with a name takes the shared action; one with an empty name takes the action of a
    // submenu, "Contact" the contact menu and any other the coil menu. addMenu has already placed
    // that action, and adding it again leaves a single copy at the end.
    for (const auto &[item, name] : InsertEntries) {
        QAction *action = *name ? Actions().LadderAction(QLatin1String(name))
                                : insert->addMenu(qstrcmp(item, "Contact") == 0 ? FContactMenu : FCoilMenu);
        insert->addAction(action);
        FItems.insert(QLatin1String(item), action);
    }
    AddItem(PopupMenu2, QStringLiteral("ClearRungComment1"), _("Clear Rung Comments"),
            [this] { FEditing.RungText().ClearComments(); });
    QMenu *contactStyle = PopupMenu2->addMenu(_("Change Contact Style"));
    FItems.insert(QStringLiteral("ChangeContactStyle1"), contactStyle->menuAction());
    for (const TStyleItem &item : ContactItems)
        AddItem(contactStyle, QStringLiteral("ChangeContact") + QLatin1String(item.Name), _(item.Caption),
                [this, style = item.Style] { FEditing.SetContactStyle(TIECContactStyle(style)); });
    QMenu *coilStyle = PopupMenu2->addMenu(_("Change Coil Style"));
    FItems.insert(QStringLiteral("ChangeCoilStyle1"), coilStyle->menuAction());
    for (const TStyleItem &item : CoilStyleItems)
        AddItem(coilStyle, QStringLiteral("ChangeCoil") + QLatin1String(item.Name), _(item.Caption),
                [this, style = item.Style] { FEditing.SetCoilStyle(TIECCoilStyle(style)); });
    // Does nothing when no finder is registered or the cursor is on no rung.
    AddItem(PopupMenu2, QStringLiteral("CrossReference1"), _("Cross Reference"), [this] {
        if (ILadderFinder *finder = LadderFinder(); finder && FLadder.CurrentRung())
            finder->CrossReference(FLadder, FLadder.Cursor.FLadderBlock);
    });

    PopupMenu3 = new QMenu(this);
    AddItem(PopupMenu3, QStringLiteral("Force1"), _("Force..."), [this] { ForceCommand(); });
    AddItem(PopupMenu3, QStringLiteral("SetValue1"), _("Set Value..."), [this] { SetValueCommand(); });
    AddItem(PopupMenu3, QStringLiteral("AddToWatch1"), _("Add To Watch"), [this] { AddToWatchCommand(); });
    // The text after the tab is drawn in the shortcut column and registers no shortcut. Passing F4
    // to ForceKey makes the item take the same path as the release key.
    AddItem(PopupMenu3, QStringLiteral("ReleaseForces1"), _("Release All Forces") + QStringLiteral("\tCtrl+Shift+F4"),
            [this] { ForceKey(Qt::Key_F4); });
    // GoInside answers with the reason for a refusal; an empty text means there is nothing to
    // report.
    AddItem(PopupMenu3, QStringLiteral("GoInside1"), _("Go Inside"), [this] {
        if (ILadderOnline *online = LadderOnline())
            if (const QString refused = GoInside(FLadder, *online); !refused.isEmpty())
                Dialogs().ShowMessage(refused);
    });
    QMenu *viewStyle = PopupMenu3->addMenu(_("View Style"));
    FItems.insert(QStringLiteral("ViewStyle1"), viewStyle->menuAction());
    for (const TViewStyleItem &item : ViewStyleItems) {
        if (item.Style == tvsDefault)
            viewStyle->addSeparator();
        // The tag is looked up at the click, not when the menu is built, because the cursor and
        // connector change between popups. Without a tag nothing is changed or redrawn.
        QAction *action = AddItem(viewStyle, QLatin1String(item.Name), _(item.Caption), [this, style = item.Style] {
            if (TTag *tag = ViewStyleTag(FLadder, FEditing.FCurrentConnector)) {
                tag->ViewStyle = style;
                Repaint();
            }
        });
        // The items form no exclusive group; PrepareOnlinePopup sets all their ticks before the
        // popup is shown.
        action->setCheckable(true);
    }
}

// Visibility, ticks and enabling are worked out on each call, since they depend on the cursor, the
// selection and the clipboard of that moment. CreateMenus must have run before.
QMenu *TFrmLadder::PreparePopup()
{
    if (Watching()) {
        PrepareOnlinePopup();
        return PopupMenu3;
    }
    PrepareOfflinePopup();
    return PopupMenu2;
}

// The items that depend on the block are hidden first, so the cases below only need to show what
// applies and nothing remains from an earlier popup.
void TFrmLadder::PrepareOfflinePopup()
{
    for (const char *name : {"ChangeContactStyle1", "ChangeCoilStyle1", "ValidateInstanceAdjust1", "CrossReference1",
                             "AdjustInstanceToPrototype1", "AddParameter1", "HasENENO1"})
        FItems.value(QLatin1String(name))->setVisible(false);
    // A selection counts only while the code area or the window has the focus. Otherwise the menu
    // is prepared as if nothing were selected: Copy, Cut and Delete are hidden and Insert is
    // shown.
    const bool focused = FArea->hasFocus() || hasFocus();
    const bool selection = focused && FEditing.HasSelection();
    FItems.value(QStringLiteral("Copy1"))->setVisible(selection);
    FItems.value(QStringLiteral("Cut1"))->setVisible(selection);
    FItems.value(QStringLiteral("Delete1"))->setVisible(selection);
    FItems.value(QStringLiteral("ActionPaste1"))->setVisible(TGenericClipboard().IsLadderValid());

    TRung *rung = FLadder.CurrentRung();
    TLadderBlock *block = FLadder.Cursor.FLadderBlock;
    if (auto *box = dynamic_cast<TLadderComplexBlock *>(block); box && rung) {
        bool exists = false;
        bool differs = false;
        // Three outcomes: no exception with exists set means the box matches its prototype; an
        // exception with exists already set is read as a difference; exists still false means no
        // prototype, and none of the box items appear.
        try {
            box->ValidatePrototype(exists);
        } catch (const K7Exception &) {
            differs = exists;
        }
        FItems.value(QStringLiteral("AdjustInstanceToPrototype1"))->setVisible(differs);
        if (!differs && exists) {
            FItems.value(QStringLiteral("ValidateInstanceAdjust1"))->setVisible(!box->Validated);
            FItems.value(QStringLiteral("AddParameter1"))->setVisible(box->Block && box->Block->HasMultipleParameter());
            QAction *enabling = FItems.value(QStringLiteral("HasENENO1"));
            // With laeUserChoice the item can be clicked and its tick follows the box's
            // AutoEnable. With laeAuto it is ticked but disabled, and with any other value it is
            // unticked and disabled.
            if (box->Style() == lbsFunctionBlock && box->Block) {
                enabling->setVisible(true);
                enabling->setEnabled(box->Block->FAutoEnable == laeUserChoice);
                enabling->setChecked(box->Block->FAutoEnable == laeAuto ||
                                     (box->Block->FAutoEnable == laeUserChoice && box->AutoEnable));
            }
        }
    }

    for (const char *name : InsertItems)
        FItems.value(QLatin1String(name))->setVisible(!selection);
    if (selection) {
        // These items act on the one block under the cursor, so a range of rungs or a selection
        // rectangle keeps them hidden. A selected contact, for example, gets Cross Reference and
        // the contact styles but not the coil styles.
        if (!FEditing.RungRange().Active() && !FEditing.FHasSelectionRectangle && block) {
            FItems.value(QStringLiteral("CrossReference1"))->setVisible(true);
            FItems.value(QStringLiteral("ChangeContactStyle1"))->setVisible(block->Style() == lbsContact);
            FItems.value(QStringLiteral("ChangeCoilStyle1"))->setVisible(block->Style() == lbsCoil);
        }
    } else
        FItems.value(QStringLiteral("ClearRungComment1"))->setVisible(rung && !rung->FComment.isEmpty());
}

// Without a current rung the block counts as null, which also makes the box null, so Add To Watch
// and Go Inside are both hidden.
void TFrmLadder::PrepareOnlinePopup()
{
    const TLadderBlock *block = FLadder.CurrentRung() ? FLadder.Cursor.FLadderBlock : nullptr;
    const auto *box = dynamic_cast<const TLadderComplexBlock *>(block);
    FItems.value(QStringLiteral("AddToWatch1"))->setVisible(block);
    FItems.value(QStringLiteral("GoInside1"))->setVisible(box && box->Owner == loUser);
    const TTag *tag = ViewStyleTag(FLadder, FEditing.FCurrentConnector);
    FItems.value(QStringLiteral("ViewStyle1"))->setVisible(tag);
    // At most one style matches the tag; with no tag every tick is cleared.
    for (const TViewStyleItem &item : ViewStyleItems)
        FItems.value(QLatin1String(item.Name))->setChecked(tag && tag->ViewStyle == item.Style);
    FItems.value(QStringLiteral("Force1"))->setVisible(true);
    FItems.value(QStringLiteral("SetValue1"))->setVisible(true);
}

// Opens the menu at the cursor's cell rather than at the mouse. Nothing opens in supervision or
// without a current rung.
void TFrmLadder::PopupAtCursor(QMenu *menu)
{
    TRung *rung = FLadder.CurrentRung();
    if (FEditing.IsInSupervision() || !rung)
        return;
    const TLadderLayout &layout = FEditor.Layout();
    const TViewRung *drawn = FEditor.View().Find(rung);
    // A rung missing from the drawn view has no row of its own there, so ClPosition stands in for
    // it.
    const int row = drawn ? drawn->Row : FLadder.ClPosition;
    // Cells become pixels: with Cursor.x 3, Stepx 40 and InitialPowerx 10, x is 130. Cursor.y
    // counts from the rung's own first row, so the rung's row is added before scaling: (1 + 4) *
    // 20 + 5 gives 105.
    const QPoint point(FLadder.Cursor.x * layout.Metrics().Stepx + layout.InitialPowerx,
                       (FLadder.Cursor.y + row) * layout.Metrics().Stepy + layout.Initialy);
    menu->popup(FArea->mapToGlobal(point));
}

// The operand is worked out from the cursor when the command runs. Without an online service the
// command does nothing.
void TFrmLadder::ForceCommand()
{
    if (ILadderOnline *online = LadderOnline())
        online->Force(FLadder, ForceOperand(FLadder));
}

// Unlike forcing, the choice of operand also depends on the current connector, so a single pin of
// a box can be meant.
void TFrmLadder::SetValueCommand()
{
    if (ILadderOnline *online = LadderOnline())
        online->SetValue(FLadder, SetValueOperand(FLadder, FEditing.FCurrentConnector));
}

// Hands over the operands of the whole block under the cursor, and needs a current rung for that.
void TFrmLadder::AddToWatchCommand()
{
    ILadderOnline *online = LadderOnline();
    if (online && FLadder.CurrentRung())
        online->AddToWatch(FLadder, WatchOperands(FLadder, FLadder.Cursor.FLadderBlock));
}
