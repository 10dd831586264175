/*
 * Builds the context menu for a node of the project tree. TreeMenuOf maps the node to a menu name
 * by its kind, or by its icon for folders, copies that menu's items from the Layouts table, and
 * lets Prepare adjust them to the controller, the model object and the context. An item's text in
 * the table is both its id and its first caption, so the Prepare functions find items by exactly
 * that text. Changing a text in the table means changing it in those functions as well.
 */
#include "shell/tree/TreeMenus.h"

#include "comm/graphs/GraphData.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/devices/Device.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/iec/IECDataType.h"
#include "model/pou/POU.h"
#include "model/settings/Settings.h"
#include "model/task/Task.h"
#include "project/controller/Controller.h"
#include "shell/tree/ProjectTreeModel.h"

#include <initializer_list>

namespace {

// One row of the table below. Name is what MenuNameOf returns, and it must be unique because
// TreeMenuOf adds the items of each row that matches.
struct TMenuLayout {
    const char *Name;
    std::initializer_list<const char *> Items;
};

// The menus with their items in order; "-" separates.
const TMenuLayout Layouts[] = {
    {"PmConfiguration", {"New Controller", "Change Controllers Family..."}},
    {"PmController",
     {"Delete", "-", "Build", "Build Test", "Download", "Download With Source", "Online", "Simulate",
      "Online Programming", "-", "Resources Usage Statistics"}},
    {"PmDataTypes", {"New Data Type", "Import..."}},
    {"PmDataType", {"Add Member", "Delete Data Type", "Export..."}},
    {"PmDataTypeMember", {"Delete Member"}},
    {"PmFunctions", {"New Function", "Import..."}},
    {"PmFunctionBlocks", {"New", "Import..."}},
    {"PmPrograms", {"New Program"}},
    {"PmPOU", {"Open", "Delete", "Rename", "Compile", "-", "Export..."}},
    {"PmPOUTask", {"Delete from Task"}},
    {"PmProcessSimulatorScripts", {"New Script From Template", "Add Existing Script"}},
    {"PmSimulatorScript", {"Rename", "Delete"}},
    {"PmGlobalVariables", {"Show Manager", "Config Memory", "-", "Export...", "Import..."}},
    {"PmHardware", {"View Hardware Catalog", "Get Controller Configuration..."}},
    {"PmDevice", {"Append Screen", "Delete All Screens", "Paste Screens", "-", "Delete"}},
    {"PmScreens", {"Append Screen", "Delete All Screens", "Paste Screens"}},
    {"PmScreen",
     {"Delete", "Copy", "-", "Insert Screen Above", "Insert Screen Below", "-", "Move Up", "Move Down", "-",
      "Paste Above", "Paste Below"}},
    {"PmScreenWidget", {"Delete", "-", "Move Up", "Move Down"}},
    {"PmTasks", {"New Task"}},
    {"PmTask", {"Delete", "Move Up", "Move Down"}},
    {"PmRecipes", {"New Frame"}},
    {"PmRecipeFrame", {"Delete"}},
    {"PmFramesetContainer", {"Master Mode", "New Frame", "-", "Paste"}},
    {"PmAccessPathFrame", {"Delete", "Copy", "Paste"}},
    {"PmNetLocal", {"Add Device..."}},
    {"PmNetRemote", {"Delete"}},
    {"PmGraphs", {"New Graph"}},
    {"PmGraph", {"Add Pen", "Delete Graph", "-", "Run"}},
    {"PmGraphPen", {"Delete Pen"}},
    {"PmOPC", {"Add Group"}},
    {"PmOPCGroup", {"Add Variable", "Delete"}},
    {"PmOPCItem", {"Delete"}},
};

// Menus whose items are all off while their controller programs online
// (before their own rules decide the items they name).
bool HasOnlineProgrammingLock(const QString &menu)
{
    // These menus are exempt; a menu newly added to the table is locked unless it is named here.
    for (const char *free : {"PmController", "PmGlobalVariables", "PmGraphs", "PmGraph", "PmGraphPen"})
        if (menu == QLatin1String(free))
            return false;
    return true;
}

// Folders share the kind tnkFolder, so the icon index is what tells them apart. Giving a folder
// another icon in the tree model changes or removes its menu unless this switch follows. Icons 5
// and 31 to 34 all lead to the programs menu.
const char *FolderMenu(int icon)
{
    switch (icon) {
    case 5:
    case 31:
    case 32:
    case 33:
    case 34:
        return "PmPrograms";
    case 6:
        return "PmFunctionBlocks";
    case 7:
        return "PmFunctions";
    case 13:
        return "PmHardware";
    case 16:
        return "PmTasks";
    case 26:
        return "PmDataTypes";
    case 45:
        return "PmProcessSimulatorScripts";
    case 47:
        return "PmRecipes";
    case 52:
        return "PmGraphs";
    case 54:
        return "PmOPC";
    case 60:
        return "PmScreens";
    default:
        return "";
    }
}

// The menu a node of that kind arms when it is selected.
const char *MenuNameOf(const TProjectTreeModel &model, const TTreeNode *node)
{
    // Tested before the kind, so the node directly below the invisible holder gets this menu
    // whatever its own kind and icon are.
    if (node->Parent == model.Root())
        return "PmConfiguration";
    switch (node->Kind) {
    case pntControllerInstance:
        return "PmController";
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
        // The same POU can appear under a task and in its own folder. Under a task the menu offers
        // removal from that task instead of the commands on the POU itself.
        return node->Parent && node->Parent->Kind == pntTask ? "PmPOUTask" : "PmPOU";
    case pntGlobalDataBlock:
        return "PmGlobalVariables";
    case pntDataType:
        // Only user-defined types can be edited, so other data types get no menu.
        return node->DataAs<const TIECDataType>()->Kind == dtkUserDefined ? "PmDataType" : "";
    case pntDataTypeMember:
        return "PmDataTypeMember";
    case pntTask:
        return "PmTask";
    case pntGraph:
        return "PmGraph";
    case pntGraphItem:
        return "PmGraphPen";
    case pntRecipeFrame:
        return "PmRecipeFrame";
    case pntFramesetContainer:
        return "PmFramesetContainer";
    case pntAccessPathFrame:
        return "PmAccessPathFrame";
    case pntOPCGroup:
        return "PmOPCGroup";
    case pntOPCItem:
        return "PmOPCItem";
    case pntNetLocal:
        return "PmNetLocal";
    case pntNetRemote:
        return "PmNetRemote";
    case pntScreen:
        return "PmScreen";
    case pntScreenWidget:
        return "PmScreenWidget";
    case pntSimulatorScript:
        return "PmSimulatorScript";
    case tnkDevice:
        return "PmDevice";
    case tnkFolder:
        return FolderMenu(node->Icon);
    default:
        return "";
    }
}

// Reuses the const lookup; the cast is sound because the menu passed in is itself not const. The
// result is nullptr when the layout lacks the item.
TTreeMenuItem *Find(TTreeMenu &menu, const char *id)
{
    return const_cast<TTreeMenuItem *>(menu.Item(id));
}

// An item missing from the layout is skipped silently, so a misspelt id has no effect and gives no
// warning.
void SetVisible(TTreeMenu &menu, const char *id, bool visible)
{
    if (TTreeMenuItem *item = Find(menu, id))
        item->Visible = visible;
}

void SetEnabled(TTreeMenu &menu, const char *id, bool enabled)
{
    if (TTreeMenuItem *item = Find(menu, id))
        item->Enabled = enabled;
}

// Captions change with the controller's state while the ids stay the same, so later lookups still
// use "Online" and "Simulate". The results of Find are used directly here, so the layout of
// PmController must keep these items.
void PrepareController(TTreeMenu &menu, const TController &controller, const TTreeMenuContext &context)
{
    SetVisible(menu, "Online Programming", context.OnlineProgrammingEnabled);
    Find(menu, "Online Programming")->Action = "ActionOnlineProgrammingMenu";
    SetVisible(menu, "Build Test", context.ShowBuildTest);
    SetEnabled(menu, "Download", true);
    Find(menu, "Online")->Caption = controller.IsOnline() ? "Go Offline" : "Go Online";
    Find(menu, "Simulate")->Caption = controller.IsSimulating() ? "Stop Simulation" : "Simulate";
}

void PrepareTask(TTreeMenu &menu, const TTreeNode *node)
{
    // Preemptive tasks cannot be reordered, so both moves are off whatever the row.
    if (node->DataAs<const TTask>()->TaskType == ttPreemptive) {
        SetEnabled(menu, "Move Up", false);
        SetEnabled(menu, "Move Down", false);
        return;
    }
    const int row = node->Row();
    SetEnabled(menu, "Move Up", row > 0);
    // Among three siblings, row 0 can only move down and row 2 only up, since 2 + 1 is not below
    // 3.
    SetEnabled(menu, "Move Down", node->Parent && row + 1 < int(node->Parent->Children.size()));
}

void PrepareDevice(TTreeMenu &menu, const TTreeNode *node, const TTreeMenuContext &context)
{
    // Device class 8 is what counts as a panel here. For other devices the screen commands are
    // hidden and Delete remains.
    const bool panel = node->DataAs<const TDevice>()->DeviceClass() == 8;
    SetVisible(menu, "Append Screen", panel);
    SetVisible(menu, "Delete All Screens", panel);
    SetVisible(menu, "Paste Screens", panel && context.ScreensOnClipboard);
}

void PrepareScreen(TTreeMenu &menu, const TTreeMenuContext &context)
{
    // With three screens selected, Copy stays while the commands that act on a single screen
    // disappear. The paste items depend on the clipboard alone.
    const bool one = context.SelectedCount == 1;
    for (const char *id : {"Delete", "Insert Screen Above", "Insert Screen Below", "Move Up", "Move Down"})
        SetVisible(menu, id, one);
    SetVisible(menu, "Copy", context.SelectedCount >= 1);
    SetVisible(menu, "Paste Above", context.ScreensOnClipboard);
    SetVisible(menu, "Paste Below", context.ScreensOnClipboard);
}

void PrepareFramesetContainer(TTreeMenu &menu, const TTreeNode *node, const TTreeMenuContext &context)
{
    const auto *container = node->DataAs<const TFramesetContainer>();
    // One flag drives both the check mark and New Frame, so frames can be added only in master
    // mode.
    const bool master = container->ActivityCommMode == acmMaster;
    SetEnabled(menu, "New Frame", master);
    TTreeMenuItem *mode = Find(menu, "Master Mode");
    mode->Checkable = true;
    mode->Checked = master;
    // The mode switch is hidden while Profibus DP is the active protocol, though its check mark is
    // still set.
    mode->Visible = container->ActiveProtocol() != appProfibusDP;
    SetVisible(menu, "Paste", context.FramesOnClipboard);
}

void Prepare(TTreeMenu &menu, const TProjectTreeModel &model, const TTreeNode *node, const TTreeMenuContext &context)
{
    const TController *controller = model.GetControllerOfNode(node);
    // The lock goes first because the rules below may set Enabled again for items they name, and
    // the last value written wins. That is why the hardware branch repeats the online programming
    // test for its own item. A node without a controller is not locked.
    if (HasOnlineProgrammingLock(menu.Name)) {
        const bool locked = controller && controller->IsProgrammingOnline();
        for (TTreeMenuItem &item : menu.Items)
            item.Enabled = !locked;
    }
    const QString &name = menu.Name;
    if (name == QLatin1String("PmController") && controller) {
        PrepareController(menu, *controller, context);
    } else if (name == QLatin1String("PmAccessPathFrame")) {
        SetVisible(menu, "Paste", context.FramesOnClipboard);
    } else if (name == QLatin1String("PmPOU")) {
        // Programs have no export; functions and function blocks do.
        SetVisible(menu, "Export...", node->DataAs<const TPOU>()->Kind() != kinProgram);
    } else if (name == QLatin1String("PmHardware")) {
        // The family must set auto_recognize to exactly "true"; a missing property counts as
        // "false". The null test on the controller has to stay first, as the other conditions use
        // it.
        SetEnabled(menu, "Get Controller Configuration...",
                   controller &&
                       controller->GetFamilyProperty(QStringLiteral("auto_recognize"), QStringLiteral("false")) ==
                           QLatin1String("true") &&
                       !controller->IsProgrammingOnline());
    } else if (name == QLatin1String("PmTask")) {
        PrepareTask(menu, node);
    } else if (name == QLatin1String("PmDevice")) {
        PrepareDevice(menu, node, context);
    } else if (name == QLatin1String("PmScreens")) {
        SetVisible(menu, "Paste Screens", context.ScreensOnClipboard);
    } else if (name == QLatin1String("PmScreen")) {
        PrepareScreen(menu, context);
    } else if (name == QLatin1String("PmFramesetContainer")) {
        PrepareFramesetContainer(menu, node, context);
    } else if (name == QLatin1String("PmGraph")) {
        Find(menu, "Run")->Caption = node->DataAs<const TGraphData>()->Running() ? "Stop" : "Run";
    }
}

} // namespace

// Returns the first match. Separators all share the id "-", so only the first one of a menu can be
// reached this way. The pointer refers into Items, so it should not be kept while items are being
// added.
const TTreeMenuItem *TTreeMenu::Item(const char *id) const
{
    for (const TTreeMenuItem &item : Items)
        if (qstrcmp(item.Id, id) == 0)
            return &item;
    return nullptr;
}

// Takes the settings and the clipboard state at the moment of the call, so a context should be
// made anew for each menu. SelectedCount is not filled in here; a caller that knows the selection
// has to set it.
TTreeMenuContext TTreeMenuContext::Current()
{
    TTreeMenuContext context;
    context.ShowBuildTest = Settings().debug.showBuildTest;
    context.OnlineProgrammingEnabled = Settings().onlineProgramming.enabled;
    TGenericClipboard clipboard;
    context.ScreensOnClipboard = clipboard.IsScreenValid();
    context.FramesOnClipboard = clipboard.IsFrameValid();
    return context;
}

TTreeMenu TreeMenuOf(const TProjectTreeModel &model, const TTreeNode *node, const TTreeMenuContext &context)
{
    TTreeMenu menu;
    // Without a node the menu comes back with no name and no items, as it does when no layout
    // matches.
    if (!node)
        return menu;
    const char *name = MenuNameOf(model, node);
    for (const TMenuLayout &layout : Layouts) {
        if (qstrcmp(layout.Name, name) != 0)
            continue;
        menu.Name = QLatin1String(name);
        for (const char *id : layout.Items) {
            TTreeMenuItem item;
            item.Id = id;
            item.Caption = id;
            menu.Items.push_back(item);
        }
        // Runs after all items are in place, because the rules look them up by id and change them
        // where they stand.
        Prepare(menu, model, node, context);
    }
    return menu;
}
