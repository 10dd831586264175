/*
 * Holds the fixed description of the main window's commands: the actions themselves, and the menus
 * and tool bars that refer to them by name. Names are the link between the tables, so renaming an
 * action means changing each entry that uses it. Nothing checks the names when the program is
 * compiled. Each table is built on the first call and then shared by reference, and its texts stay
 * untranslated until they are shown.
 */
#include "shell/commands/ActionTable.h"

#include "platform/Translate.h"

// A row gives name, caption, hint and fixed key, then whether the action is checkable and whether
// it starts checked. Rows that stop after the key are plain commands, since both flags default to
// false. "ActionViewManager" with true, true starts checked, while "ActionViewWatch" with true,
// false starts unchecked.
const std::vector<TActionInfo> &MainActions()
{
    // A local static, so the rows are created once and keep their addresses; pointers to them stay
    // valid while the program runs. N_ only marks a text for the translators, and texts without
    // it, such as "Travemo", are names or have nothing to translate. Unused hints and keys are
    // empty strings, not null, because the tool tip code reads the first character of the hint.
    static const std::vector<TActionInfo> actions = {
        {"ActionNew", N_("&New"), N_("Create a new project"), ""},
        {"ActionOpen", N_("&Open..."), N_("Open a existing project"), ""},
        {"ActionSaveAs", N_("&Save As"), N_("Save"), ""},
        {"ActionSaveAll", N_("Sa&ve"), N_("Save Project"), ""},
        {"ActionPrint", N_("&Print"), N_("Print project"), ""},
        {"ActionClose", N_("&Close project"), N_("Close project"), ""},
        {"ActionExit", N_("E&xit"), N_("Exit application"), ""},
        {"ActionUndo", N_("&Undo"), N_("Undo"), ""},
        {"ActionRedo", N_("&Redo"), N_("Redo"), ""},
        {"ActionCut", N_("&Cut"), N_("Cut"), ""},
        {"ActionCopy", N_("Cop&y"), N_("Copy"), ""},
        {"ActionPaste", N_("&Paste"), N_("Paste"), ""},
        {"ActionDelete", N_("&Delete"), N_("Delete"), ""},
        {"ActionSelectAll", N_("&Select All"), N_("Select All"), ""},
        {"ActionFind", N_("Searc&h..."), N_("Search"), ""},
        {"ActionFindNext", N_("Search &Next"), N_("Search Next"), ""},
        {"ActionReplace", N_("Rep&lace..."), N_("Replace"), ""},
        {"ActionReplaceContact", N_("R&eplace Contact Style..."), "", ""},
        {"ActionViewManager", N_("&Project Manager"), "", "", true, true},
        {"ActionViewMessages", N_("M&essages"), "", "", true, true},
        {"ActionViewProperties", N_("P&roperties"), "", "", true, true},
        {"ActionViewWatch", N_("&Watch"), "", "", true, false},
        {"ActionViewLibrary", N_("&Library"), "", "", true, false},
        {"ActionViewCrossReference", N_("&Cross Reference"), "", "", true, false},
        {"ActionViewStandardBar", N_("&Standard"), "", "", true, true},
        {"ActionViewCommBar", N_("&Comunication"), "", "", true, true},
        {"ActionViewEdit1Bar", N_("&Edit"), "", "", true, true},
        {"ActionViewZoomBar", N_("&Zoom"), "", "", true, true},
        {"ActionK7Layout", N_("K7 &Layout"), "", "", true, true},
        {"ActionShowGrid", N_("&Show Grid"), "", "", true, false},
        {"ActionZoomIn", N_("Z&oom +"), N_("Zoom In"), ""},
        {"ActionZoomOut", N_("&Zoom -"), N_("Zoom Out"), ""},
        {"ActionBuild", N_("&Build"), N_("Build Project"), ""},
        {"ActionSimulate", N_("&Simulate"), N_("Simulate PLC"), ""},
        {"ActionDownload", N_("&Download"), N_("Download project do PLC"), "F5"},
        {"ActionOnline", N_("&Online"), N_("Online"), "F9"},
        {"ActionOnlineProgrammingMenu", N_("O&nline Programming"), "", ""},
        {"ActionEnableOnlineProgramming", N_("&Enable Online Programming"), "", "", true, false},
        {"ActionDownloadOnline", N_("&Download"), "", ""},
        {"ActionConfirmOnline", N_("&Confirm"), "", ""},
        {"ActionCancelOnline", N_("C&ancel"), "", ""},
        {"ActionUploadFromPLC", N_("&Upload From PLC"), N_("Upload project from PLC"), ""},
        {"ActionSecurity", N_("S&ecurity..."), "", ""},
        {"ActionPLC", N_("&PLC"), "", ""},
        {"ActionCalculator", N_("&Calculator"), "", "Ctrl+F2"},
        {"ActionTravemo", "Travemo", "", ""},
        {"ActionPortuguese", N_("&Portuguese"), N_("pt-br"), "", true, false},
        {"ActionEnglish", N_("&English"), N_("en-us"), "", true, false},
        {"ActionFrench", N_("&French"), N_("fr"), "", true, false},
        {"ActionOptions", N_("P&references..."), "", ""},
        {"ActionK7Help", N_("K&7 Soft Help"), "", ""},
        {"ActionInstructionsHelp", N_("&Instructions Help"), "", ""},
        {"ActionHardwareCatalog", N_("&Hardware Catalog"), "", ""},
        {"ActionAbout", N_("&About..."), "", ""},
        {"ActionBack", N_("Go back one page"), N_("Go back one page"), ""},
        {"ActionForward", N_("Go forward one page"), N_("Go forward one page"), ""},
        {"ActionRefresh", N_("Refresh"), N_("Refresh"), ""},
        {"ActionStop", N_("Stop"), N_("Stop "), ""},
        {"ActionHome", "ActionHome", N_("Show Welcome Page"), ""},
        {"ActionSaveLayout", N_("Save Layout"), N_("Save Actual Layout"), ""},
        {"ActionDeleteLayout", N_("Delete Layout"), N_("Delete Selected Layout"), ""},
        {"ActionUnhide", "ActionUnhide", "", "Ctrl+Alt+S"},
        {"ActionCripLib", "ActionCripLib", "", "Ctrl+Shift+F8"},
        {"ActionDecripLib", "ActionDecripLib", "", "Ctrl+Shift+F9"},
        {"ActionLadderRedraw", "ActionLadderRedraw", "", ""},
    };
    return actions;
}

// Compares the full name, including case, row by row. The result points into the shared table and
// must not be deleted. Callers have to expect nullptr: the "Ladder" tool bar lists names such as
// "ActionNewRung" that have no row here, and the menu marks "-" and "<" have none either.
const TActionInfo *FindMainAction(const QString &name)
{
    for (const TActionInfo &action : MainActions())
        if (name == QLatin1String(action.Name))
            return &action;
    return nullptr;
}

QString ActionToolTip(const TActionInfo &info)
{
    // The test looks at the first character of the hint, so an empty hint falls back to the
    // caption. "ActionViewWatch" has no hint, and its caption "&Watch" gives "Watch". The "&" is
    // removed after the translation, because a translated caption can carry the mark at another
    // letter.
    return *info.Hint ? _(info.Hint) : _(info.Caption).remove(QLatin1Char('&'));
}

// Entries are read in sequence, and the marks change where the following ones go. In "&View",
// ">&Tools" opens a submenu that takes the four bar actions and "ActionK7Layout"; "<" closes it,
// so the next separator and "ActionShowGrid" are back in "&View" itself.
const std::vector<TMenuInfo> &MainMenus()
{
    // Each ">" needs its own "<" in the same menu, or the rest of the entries would land in the
    // submenu. What follows ">" is either a caption, as in ">&Set Language", or the name of an
    // action, as in ">ActionOnlineProgrammingMenu", so a reader of the table has to tell the two
    // apart. That action has its own rules for being enabled and visible.
    static const std::vector<TMenuInfo> menus = {
        {N_("&File"),
         {"ActionNew", "ActionOpen", "-", "ActionSaveAs", "ActionSaveAll", "-", "ActionClose", "ActionPrint", "-",
          "ActionExit"}},
        {N_("&Edit"),
         {"ActionUndo", "ActionRedo", "-", "ActionCut", "ActionCopy", "ActionPaste", "ActionDelete", "ActionSelectAll",
          "-", "ActionFind", "ActionFindNext", "ActionReplace", "ActionReplaceContact"}},
        {N_("&View"),
         {"ActionViewManager", "ActionViewMessages", "ActionViewProperties", "ActionViewWatch", "ActionViewLibrary",
          "ActionViewCrossReference", "-", ">&Tools", "ActionViewStandardBar", "ActionViewCommBar",
          "ActionViewEdit1Bar", "ActionViewZoomBar", "ActionK7Layout", "<", "-", "ActionShowGrid", "-", "ActionZoomIn",
          "ActionZoomOut"}},
        {N_("&Project"),
         {"ActionBuild", "ActionSimulate", "ActionDownload", "ActionOnline", ">ActionOnlineProgrammingMenu",
          "ActionEnableOnlineProgramming", "ActionDownloadOnline", "ActionConfirmOnline", "ActionCancelOnline", "<",
          "-", "ActionUploadFromPLC", "-", "ActionSecurity"}},
        {N_("&Tools"),
         {"ActionPLC", "ActionCalculator", "ActionTravemo", "-", ">&Set Language", "ActionPortuguese", "ActionEnglish",
          "ActionFrench", "<", "ActionOptions"}},
        {N_("&Help"), {"ActionK7Help", "ActionInstructionsHelp", "ActionHardwareCatalog", "-", "ActionAbout"}},
    };
    return menus;
}

// Bars use the same action names and the same "-" as the menus, but no submenu marks. An action
// can stand in a menu and in a bar at once, as "ActionBuild" does, and both places then refer to
// one row of the action table.
const std::vector<TToolBarInfo> &MainToolBars()
{
    // The last value of "ToolBarLadder" is StartsRow; the other bars leave it out and get false.
    // "ToolBarLayout" has no entries, so this table gives it a name and a caption only.
    static const std::vector<TToolBarInfo> bars = {
        {"ToolBarStandard", N_("Standard"), {"ActionNew", "ActionOpen", "-", "ActionSaveAll", "ActionPrint"}},
        {"ToolBarComm",
         N_("Communications"),
         {"ActionBuild", "ActionSimulate", "ActionDownload", "ActionOnline", "ActionUploadFromPLC"}},
        {"ToolBarEdit1",
         N_("Edit"),
         {"ActionUndo", "ActionRedo", "ActionCut", "ActionCopy", "ActionPaste", "ActionDelete"}},
        {"ToolBarZoom", N_("Zoom"), {"ActionZoomIn", "ActionZoomOut"}},
        {"ToolBarLadder",
         N_("Ladder"),
         {"ActionNewRung", "ActionContactOpen", "ActionOpenBranch", "ActionCloseBranch", "ActionLadderFunction",
          "ActionCoilNormal", "ActionRungComment", "ActionLabel", "ActionJump", "ActionCall"},
         true},
        {"ToolBarNavigation",
         N_("Navigation"),
         {"ActionBack", "ActionForward", "ActionRefresh", "ActionStop", "ActionHome"}},
        {"ToolBarLayout", N_("Layout"), {}},
    };
    return bars;
}
