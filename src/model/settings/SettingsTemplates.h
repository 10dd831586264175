#pragma once

#include <QString>

// Gives the user a settings folder: creates the projects and settings
// folders and copies the program folder's `ide`, `layouts` and `web` into
// the settings folder, never replacing a file the user already has.
void CopySettingsTemplates();

// Copies every entry of the source folder that the destination lacks,
// recursing into folders (".svn" is skipped). Failures are ignored and the
// copy goes on with the next entry.
void CopyFolderIfMissing(const QString &source, const QString &destination);
