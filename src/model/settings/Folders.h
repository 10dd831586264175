#pragma once

#include <QString>

// The folders and files the whole workbench uses, fixed once at start-up
// (no trailing separator).
struct TFolders {
    QString ProgramFolder;
    QString ProjectsFolder; // replaced by environmentOptions.projectDefaultFolder
    QString SettingsFolder;
    QString ConfigFile;
    QString CatalogFile;

    // The layout under the program folder and My Documents.
    static TFolders Under(const QString &programFolder, const QString &documentsFolder);
    QString ShortcutsFile() const;
};

const TFolders &Folders();
void SetFolders(const TFolders &folders);

// The user's documents folder; raises "Could not determine My Documents
// path" when the system cannot give it.
QString GetMyDocumentsFolder();
