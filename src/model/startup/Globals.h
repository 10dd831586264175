#pragma once

#include "model/services/Environment.h"

#include <memory>

class TAutoSaveTimer;

// The start-up of the workbench, run once before anything else of the
// model exists: folders, the settings templates, shortcuts.ini and
// config.ini, the log manager, the environment object (handed in by the
// main window; none outside the workbench) and the autosave timer.
// Raises when My Documents cannot be determined.
void InitializeGlobals(std::unique_ptr<IEnvironment> environment = nullptr);

// Frees the log manager and the environment object; called after the
// project was closed, when the main window agrees to close.
void FinalizeGlobals();

// Reads the two settings files of the settings folder into Settings() and
// Shortcuts(); a missing file or key gives the defaults.
void LoadShortcuts();
void LoadConfig();

// The autosave timer of the run (nullptr before start-up), and its arming
// after the current settings (start-up and the preferences dialog).
TAutoSaveTimer *AutoSaveTimer();
void ArmAutoSaveTimer();
