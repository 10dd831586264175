/*
 * Decides whether each action of the main window is enabled, whether it is visible and which hint
 * it shows. The state is gathered once into a plain structure, and the three decisions read only
 * that structure, apart from the test for ladder actions. Actions are matched by name, and the
 * first rule that matches wins. A name without a rule is enabled, visible and keeps its fixed
 * hint.
 */
#include "shell/commands/ActionEnabling.h"

#include "ladder/editing/LadderCommands.h"
#include "model/services/CurrentController.h"
#include "model/settings/Settings.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QSet>

namespace {

bool In(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

} // namespace

// Fills in what the project, the controller, the settings and the arguments tell. The ladder,
// clipboard, help and helper-program fields keep their defaults, so the caller sets them before
// asking about actions that depend on them.
TWorkbenchState TWorkbenchState::Current(bool pouShown, bool deletableSelection, bool busy)
{
    TWorkbenchState state;
    const TProject *project = CurrentProject();
    // Without a project the current controller is not asked for, so all controller fields stay
    // false.
    const TController *controller = project ? CurrentController() : nullptr;
    state.ProjectOpen = project != nullptr;
    state.HasController = controller != nullptr;
    state.Simulating = controller && controller->IsSimulating();
    state.Online = controller && controller->IsOnline();
    state.ProjectOnline = project && project->IsOnline();
    state.ProgrammingOnline = controller && controller->IsProgrammingOnline();
    state.DownloadedOnline = controller && controller->DownloadedOnline();
    state.PouShown = pouShown;
    state.DeletableSelection = deletableSelection;
    state.Busy = busy;
    state.OnlineProgrammingEnabled = Settings().onlineProgramming.enabled;
    state.SearchFound = project && project->SearchFound();
    return state;
}

// The order of the rules matters. The busy rule comes first because it must override the later
// ones: "ActionBuild" is off while busy even with a project open and no simulation running.
bool IsActionEnabled(const QString &action, const TWorkbenchState &s)
{
    // Commands that let events through keep their actions off meanwhile.
    if (s.Busy && In(action, {"ActionNew", "ActionOpen", "ActionSaveAs", "ActionSaveAll", "ActionClose", "ActionBuild",
                              "ActionSimulate", "ActionDownload", "ActionOnline", "ActionUploadFromPLC", "ActionExit"}))
        return false;
    if (In(action, {"ActionUndo", "ActionRedo", "ActionSelectAll"}))
        return false;
    // These need a project and no running simulation. "ActionSimulate" is left to the next rule,
    // which ignores the simulation, because the same action also stops it.
    if (In(action, {"ActionBuild", "ActionDownload", "ActionOnline"}))
        return s.ProjectOpen && !s.Simulating;
    if (In(action, {"ActionSaveAs", "ActionSaveAll", "ActionPrint", "ActionClose", "ActionFind", "ActionFindNext",
                    "ActionReplace", "ActionReplaceContact", "ActionSecurity", "ActionShowGrid",
                    "ActionViewCrossReference", "ActionSimulate"}))
        return s.ProjectOpen;
    if (In(action, {"ActionCut", "ActionCopy", "ActionDelete"}))
        return s.PouShown && s.DeletableSelection;
    if (action == QLatin1String("ActionPaste"))
        return s.PouShown && s.ClipboardHoldsData;
    if (In(action, {"ActionZoomIn", "ActionZoomOut"}))
        return s.PouShown;
    // Reached only by names that no earlier rule has taken. Ladder actions are off while a rung
    // comment is being edited, even though the ladder page is still shown.
    if (IsLadderAction(action))
        return s.LadderShown && !s.EditingComment;
    if (action == QLatin1String("ActionInstructionsHelp"))
        return s.InstructionsHelp;
    if (action == QLatin1String("ActionHardwareCatalog"))
        return s.HardwareHelp;
    // Looks at the whole project: one online controller turns this off, even when it is not the
    // current one.
    if (action == QLatin1String("ActionPLC"))
        return !s.ProjectOnline;
    if (action == QLatin1String("ActionOnlineProgrammingMenu"))
        return s.HasController;
    if (action == QLatin1String("ActionEnableOnlineProgramming"))
        return s.HasController && !s.ProgrammingOnline;
    if (In(action, {"ActionDownloadOnline", "ActionCancelOnline"}))
        return s.ProgrammingOnline;
    // Confirming needs a finished online download on top of online programming, while downloading
    // and cancelling need online programming only.
    if (action == QLatin1String("ActionConfirmOnline"))
        return s.ProgrammingOnline && s.DownloadedOnline;
    return true;
}

// Visibility is separate from enabling: "ActionFind" disappears without a project, while
// "ActionReplace" stays visible and is only disabled.
bool IsActionVisible(const QString &action, const TWorkbenchState &s)
{
    if (In(action, {"ActionOnlineProgrammingMenu", "ActionEnableOnlineProgramming"}))
        return s.OnlineProgrammingEnabled;
    if (action == QLatin1String("ActionFind"))
        return s.ProjectOpen;
    if (action == QLatin1String("ActionFindNext"))
        return s.ProjectOpen && s.SearchFound;
    if (action == QLatin1String("ActionCalculator"))
        return s.Calculator;
    if (action == QLatin1String("ActionTravemo"))
        return s.Travemo;
    // French is offered by its catalog, not by the menu.
    if (In(action, {"ActionFrench", "ActionLadderRedraw"}))
        return false;
    return true;
}

// Returns string literals that are merely marked for translation, so the caller translates them
// and never frees them. An empty string tells it to use the hint from the action table.
const char *ActionStateHint(const QString &action, const TWorkbenchState &s)
{
    if (action == QLatin1String("ActionSimulate"))
        return s.Simulating ? N_("Stop Simulation") : N_("Simulate");
    if (action == QLatin1String("ActionOnline")) {
        if (!s.HasController)
            return N_("Online/Offline mode");
        return s.Online ? N_("Go Offline") : N_("Go Online");
    }
    return "";
}
