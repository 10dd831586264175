/*
 * Builds and tears down the run-wide objects of the model and loads its settings files.
 * InitializeGlobals sets the folders first, since the templates, the crash folder and both ini
 * files are found through them, then fills Settings() and Shortcuts(), and creates the log manager
 * and the autosave timer last. TGlobals owns those two.
 */
#include "model/startup/Globals.h"

#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "model/services/Environment.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/settings/SettingsTemplates.h"
#include "model/settings/Shortcuts.h"
#include "platform/CrashHandler.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

struct TGlobals {
    std::unique_ptr<TLogManager> logManager;
    std::unique_ptr<TAutoSaveTimer> autoSave;
};

TGlobals &Globals()
{
    static TGlobals globals;
    return globals;
}

} // namespace

void LoadShortcuts()
{
    // Assigning a fresh object first keeps keys of an earlier load from surviving a reload.
    Shortcuts() = TShortcuts();
    Shortcuts().LoadShortcuts(TIniFile(Folders().ShortcutsFile()));
}

void LoadConfig()
{
    TFolders folders = Folders();
    Settings().LoadConfig(TIniFile(folders.ConfigFile), folders.ProjectsFolder);
    // The projects folder goes into the load and comes back as the configured one, so Folders()
    // and the settings agree afterwards.
    folders.ProjectsFolder = Settings().environmentOptions.projectDefaultFolder;
    SetFolders(folders);
}

TAutoSaveTimer *AutoSaveTimer()
{
    return Globals().autoSave.get();
}

void ArmAutoSaveTimer()
{
    // Before start-up and after FinalizeGlobals there is no timer, and the call does nothing.
    if (TAutoSaveTimer *timer = AutoSaveTimer())
        timer->Arm(Settings().backup.enableAutoSave, Settings().backup.autoSaveInterval);
}

void InitializeGlobals(std::unique_ptr<IEnvironment> environment)
{
    SetCurrentProject(nullptr);
    FreeSystemLibraries();
    SetFolders(TFolders::Under(ProgramFolder(), GetMyDocumentsFolder()));
    CopySettingsTemplates();
    SetCrashReportFolder(Folders().SettingsFolder);
    Settings() = TSettings();
    SetCurrentController(nullptr);
    LoadShortcuts();
    LoadConfig();

    TGlobals &g = Globals();
    g.logManager = std::make_unique<TLogManager>();
    SetLogManager(g.logManager.get());
    SetEnvironment(std::move(environment));
    g.autoSave = std::make_unique<TAutoSaveTimer>();
    ArmAutoSaveTimer();
}

void FinalizeGlobals()
{
    TGlobals &g = Globals();
    // LogManager() hands out a raw pointer, so it is cleared before the object behind it is freed.
    SetLogManager(nullptr);
    g.logManager.reset();
    SetEnvironment(nullptr);
    g.autoSave.reset();
}
