#pragma once

#include <QString>

class TController;
class TProject;

// What the enabling of the main window's actions depends on.
struct TWorkbenchState {
    bool ProjectOpen = false;
    bool HasController = false; // a controller is current
    bool Simulating = false;    // the current controller simulates
    bool Online = false;        // the current controller is online
    bool ProjectOnline = false; // any controller of the project is online
    bool ProgrammingOnline = false;
    bool DownloadedOnline = false;
    bool PouShown = false;       // the active page is a POU editor
    bool LadderShown = false;    // the active page is a ladder editor
    bool EditingComment = false; // that editor edits a rung comment
    bool DeletableSelection = false;
    bool ClipboardHoldsData = false;      // the clipboard holds the workbench's data
    bool Busy = false;                    // a command that lets events through runs
    bool OnlineProgrammingEnabled = true; // the setting
    bool InstructionsHelp = false;        // the help folders present
    bool HardwareHelp = false;
    bool Calculator = false; // the helper programs found at start-up
    bool Travemo = false;
    bool SearchFound = false; // the last search's find stands

    // The state of the open project and current controller.
    static TWorkbenchState Current(bool pouShown, bool deletableSelection, bool busy);
};

// Whether the action of that name is enabled in the state.
bool IsActionEnabled(const QString &action, const TWorkbenchState &state);
// Whether it is shown at all.
bool IsActionVisible(const QString &action, const TWorkbenchState &state);
// The hint an action shows in the state (Simulate and Online change theirs);
// untranslated, empty for the action's fixed hint.
const char *ActionStateHint(const QString &action, const TWorkbenchState &state);
