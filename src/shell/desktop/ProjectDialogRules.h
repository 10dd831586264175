#pragma once

#include <QString>

class IProjectFiles;

// The rules of the new-project, change-family and security dialogs, apart
// from their windows. Refusals are shown through the dialogs service and
// leave the dialog open (the functions return false).

// The longest project name the new-project dialog takes.
constexpr int MaxProjectNameLength = 16;

// The name as typing leaves it: a blank becomes "_", a character that
// project names may not hold is refused, and so is a seventeenth.
QString TypedProjectName(const QString &text);
// The folder a new project goes into: the location, a separator unless it
// is empty or ends with one, then the name.
QString NewProjectFolder(const QString &location, const QString &name);
// `<folder>/<name>.qrj`.
QString NewProjectFile(const QString &folder, const QString &name);

// OK of the new-project dialog: the name is not empty, an existing project
// file of that name may be replaced (asked; nothing is deleted now: the
// first save replaces it), the folder exists or is created, and a family
// is selected.
bool AcceptNewProject(const QString &folder, const QString &name, bool familySelected, IProjectFiles &files);

// A converted project's file name as the save chooser leaves it: ".qrj"
// appended unless the name ends so (letter case ignored).
QString WithProjectExtension(const QString &fileName);
// The file-name checks of the change-family dialog: a name with a complete
// path, a folder that exists or is created and can be written, and an
// existing file only when the user confirms replacing it.
bool AcceptConvertedFile(const QString &fileName, IProjectFiles &files);

// OK of the security dialog when security is ticked: both texts equal and
// made of characters the archive's password can hold.
bool AcceptPasswords(const QString &password, const QString &confirmation);
