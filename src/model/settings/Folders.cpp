/*
 * Derives the workbench's paths from two base folders and keeps one set for the whole run. Until
 * SetFolders is called, Folders gives empty paths.
 */
#include "model/settings/Folders.h"

#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "platform/Translate.h"

namespace {

TFolders &CurrentFolders()
{
    static TFolders folders;
    return folders;
}

} // namespace

TFolders TFolders::Under(const QString &programFolder, const QString &documentsFolder)
{
    TFolders f;
    const QString home = documentsFolder + QStringLiteral("/Brun K7 Soft");
    f.ProgramFolder = programFolder;
    f.ProjectsFolder = home + QStringLiteral("/Projects");
    f.SettingsFolder = home + QStringLiteral("/Settings");
    f.ConfigFile = f.SettingsFolder + QStringLiteral("/ide/config.ini");
    f.CatalogFile = programFolder + QStringLiteral("/catalog/brun.abs");
    return f;
}

QString TFolders::ShortcutsFile() const
{
    // Built on each call, so it follows a later change of SettingsFolder; ConfigFile keeps the
    // path that Under gave it.
    return SettingsFolder + QStringLiteral("/ide/shortcuts.ini");
}

const TFolders &Folders()
{
    return CurrentFolders();
}

void SetFolders(const TFolders &folders)
{
    // Assigns into the one static object, so references obtained earlier from Folders() see the
    // new paths.
    CurrentFolders() = folders;
}

QString GetMyDocumentsFolder()
{
    const QString folder = DocumentsFolder();
    if (folder.isEmpty())
        throw K7Exception(_("Could not determine My Documents path"));
    return folder;
}
