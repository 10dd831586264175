/*
 * Handles the tree entries for a panel's screens and the fields on them. RunScreenCommand filters
 * by node kind and entry text, requires a panel at or above the node, and passes on to the handler
 * for a screen, a field or the screens' container. The handlers change the controller's screen
 * list first and then bring the tree into line. Except when a screen is appended, that means
 * rebuilding the nodes under the panel, so node pointers from before a rebuild must not be used
 * after it.
 */
#include "shell/commands/ScreenCommands.h"

#include "hardware/devices/Device.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/PanelClipboard.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/services/InspectorHooks.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/commands/TreeObjectCommands.h"
#include "shell/tree/ProjectTreeModel.h"

#include <algorithm>

namespace {

// The panel (class 8) or CPU with a panel (class 11) at or above the node.
const TDevice *PanelAbove(const TTreeNode *node)
{
    // The nearest device decides: if it is of another class the search ends with null and does not
    // go on to devices further up.
    for (; node; node = node->Parent)
        if (node->Kind == tnkDevice) {
            const int kind = node->DataAs<const TDevice>()->DeviceClass();
            return kind == 8 || kind == 11 ? node->DataAs<const TDevice>() : nullptr;
        }
    return nullptr;
}

THMIScreens &ScreensOf(const TTreeCommand &c)
{
    return c.Controller.HMI()->HMIScreens();
}

void OpenEditor(const TTreeNode *screenNode)
{
    // The opener is empty until one is installed, and then no editor opens, but the inspector is
    // still refreshed.
    if (screenNode && ScreenEditorOpener())
        ScreenEditorOpener()(screenNode);
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}

// The screens under `father` anew, shown expanded; the node of `screen`.
TTreeNode *ShowScreens(const TTreeCommand &c, TTreeNode *father, const THMIScreen *screen = nullptr)
{
    c.Model.RefreshScreens(father, c.Controller);
    c.Model.Expand(father);
    return screen ? c.Model.FindItem(father, screen) : nullptr;
}

void AppendScreen(const TTreeCommand &c)
{
    THMIScreen *screen = ScreensOf(c).Add();
    OpenEditor(c.Model.AddItem(c.Node, pntScreen, screen, &c.Controller));
}

void InsertScreen(const TTreeCommand &c, bool below)
{
    THMIScreens &screens = ScreensOf(c);
    // The position is taken before the new screen joins the list. With the chosen screen at 1,
    // "above" asks for position 1 and "below" for 2.
    const int at = screens.IndexOf(c.Node->DataAs<THMIScreen>());
    THMIScreen *screen = screens.Add();
    screens.Move(screen, below ? at + 1 : at);
    OpenEditor(ShowScreens(c, c.Node->Parent, screen));
}

void CopyScreens(const TTreeCommand &c)
{
    std::vector<const THMIScreen *> screens;
    for (const TTreeNode *node : c.SelectedOfKind())
        screens.push_back(node->DataAs<const THMIScreen>());
    // The clipboard gets the screens by ascending id, whatever order they were selected in: ids 3
    // and 1 are copied as 1, 3.
    std::ranges::sort(screens, {}, &THMIScreen::ScreenId);
    TGenericClipboard clipboard;
    ::CopyScreens(clipboard, screens);
}

// Pastes the clipboard's screens at the end (no base) or beside the base;
// a damaged screen throws and adds nothing, a clipboard without screens
// says so.
void PasteScreens(const TTreeCommand &c, TTreeNode *father, THMIScreen *base, bool below)
{
    if (!TGenericClipboard().IsScreenValid()) {
        Dialogs().ShowMessage(_("The clipboard holds no screens to paste."));
        return;
    }
    // If Paste throws, the line below is skipped and the tree keeps its nodes.
    ScreensOf(c).Paste(base, below);
    ShowScreens(c, father);
}

void MoveScreen(const TTreeCommand &c, bool up)
{
    auto *screen = c.Node->DataAs<THMIScreen>();
    // False means that nothing moved, so the rebuild is spared.
    if (up ? ScreensOf(c).MoveUp(screen) : ScreensOf(c).MoveDown(screen))
        ShowScreens(c, c.Node->Parent);
}

void MoveField(const TTreeCommand &c, bool up)
{
    auto *screen = c.Node->Parent->DataAs<THMIScreen>();
    auto *field = c.Node->DataAs<THMIWidget>();
    if (!(up ? screen->MoveUp(field) : screen->MoveDown(field)))
        return;
    TTreeNode *panel = c.Node->Parent->Parent;
    // The rebuild replaces the screen's node as well as the field's, so the panel node and the
    // screen's name are kept beforehand. The name then finds the screen again, and its new node is
    // expanded to show the moved field.
    const QString name = screen->Name();
    c.Model.RefreshScreens(panel, c.Controller);
    c.Model.Expand(panel);
    c.Model.Expand(c.Model.FindItem(panel, c.Controller.HMI()->Find(name)));
}

bool RunOnScreens(const TTreeCommand &c)
{
    if (c.Is("Append Screen"))
        AppendScreen(c);
    else if (c.Is("Paste Screens"))
        PasteScreens(c, c.Node, nullptr, false);
    else
        return false;
    return true;
}

bool RunOnScreen(const TTreeCommand &c)
{
    auto *screen = c.Node->DataAs<THMIScreen>();
    if (c.Is("Copy"))
        CopyScreens(c);
    else if (c.Is("Insert Screen Above") || c.Is("Insert Screen Below"))
        InsertScreen(c, c.Is("Insert Screen Below"));
    else if (c.Is("Move Up") || c.Is("Move Down"))
        MoveScreen(c, c.Is("Move Up"));
    else if (c.Is("Paste Above") || c.Is("Paste Below"))
        PasteScreens(c, c.Node->Parent, screen, c.Is("Paste Below"));
    else
        return false;
    return true;
}

} // namespace

std::function<void(const TTreeNode *screenNode)> &ScreenEditorOpener()
{
    static std::function<void(const TTreeNode *)> opener;
    return opener;
}

bool RunScreenCommand(const TTreeCommand &c)
{
    // Several folders share the kind tnkFolder, so the icon number tells the screens' folder
    // apart.
    const bool screensFolder = c.Node->Kind == tnkFolder && c.Node->Icon == 60;
    if (c.Node->Kind != pntScreen && c.Node->Kind != pntScreenWidget && c.Node->Kind != tnkDevice && !screensFolder)
        return false;
    const char *const entries[] = {"Append Screen",       "Paste Screens",       "Copy",
                                   "Insert Screen Above", "Insert Screen Below", "Move Up",
                                   "Move Down",           "Paste Above",         "Paste Below"};
    // This test comes before the panel test, so an entry not listed here gives false even on a
    // device without a panel.
    if (std::ranges::none_of(entries, [&c](const char *entry) { return c.Is(entry); }))
        return false;
    // A listed entry on a node with no panel above counts as handled, and nothing is changed.
    if (!PanelAbove(c.Node))
        return true;
    switch (c.Node->Kind) {
    case pntScreen:
        return RunOnScreen(c);
    case pntScreenWidget:
        // A field knows only the two moves; the other listed entries, such as "Copy", get past the
        // filter above and are turned down here.
        if (!c.Is("Move Up") && !c.Is("Move Down"))
            return false;
        MoveField(c, c.Is("Move Up"));
        return true;
    // What remains is the device itself or its screens' folder, where screens are appended or
    // pasted at the end.
    default:
        return RunOnScreens(c);
    }
}
