/*
 * Checks what the user entered in the new-project, conversion and password dialogs and builds the
 * names they use. Each Accept function runs its tests in order and stops at the first that fails,
 * with a message shown or an overwrite declined. The checks can change the disk: the project's
 * folder is created along the way through IProjectFiles.
 */
#include "shell/desktop/ProjectDialogRules.h"

#include "model/services/MessageDlg.h"
#include "model/services/NameChecks.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "shell/desktop/ProjectFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The result is always false, so a check can show its message and fail in one return statement.
bool Refuse(const QString &message)
{
    Dialogs().ShowMessage(message);
    return false;
}

bool MakeFolder(const QString &folder, IProjectFiles &files)
{
    if (files.MakeFolder(folder))
        return true;
    return Refuse(Format(_("Can't create \"%s\" folder"), {QDir::toNativeSeparators(folder)}));
}

} // namespace

// Cleans the text one character at a time. A blank becomes "_" before the validity test, and
// characters that are dropped do not count towards the maximum length.
QString TypedProjectName(const QString &text)
{
    QString name;
    for (QChar c : text) {
        if (name.size() >= MaxProjectNameLength)
            break;
        if (c == QLatin1Char(' '))
            c = QLatin1Char('_');
        if (!HasInvalidNameChars(QString(c)))
            name += c;
    }
    return name;
}

// Both "/work" and "/work/" with the name "plant" give "/work/plant". An empty location gives the
// bare name, since a separator in front would point at the root.
QString NewProjectFolder(const QString &location, const QString &name)
{
    if (location.isEmpty() || location.endsWith(QLatin1Char('/')) || location.endsWith(QLatin1Char('\\')))
        return location + name;
    return location + QLatin1Char('/') + name;
}

QString NewProjectFile(const QString &folder, const QString &name)
{
    return NewProjectFolder(folder, name + QStringLiteral(".qrj"));
}

bool AcceptNewProject(const QString &folder, const QString &name, bool familySelected, IProjectFiles &files)
{
    if (name.isEmpty())
        return Refuse(_("Invalid project name"));
    const QString file = NewProjectFile(folder, name);
    // Asked before the folder is made, so declining leaves the disk as it was.
    if (files.Exists(file) && !ConfirmOverwrite(file))
        return false;
    if (!MakeFolder(folder, files))
        return false;
    // This test comes last, so the folder already exists when the user is sent back to choose a
    // family.
    if (!familySelected)
        return Refuse(_("Select one family of controllers"));
    return true;
}

QString WithProjectExtension(const QString &fileName)
{
    // The case of the extension does not matter, so "Plant.QRJ" stays as it is. Another suffix is
    // kept and extended: "plant.v2" becomes "plant.v2.qrj".
    if (QFileInfo(fileName).suffix().toLower() == QStringLiteral("qrj"))
        return fileName;
    return fileName + QStringLiteral(".qrj");
}

bool AcceptConvertedFile(const QString &fileName, IProjectFiles &files)
{
    if (fileName.trimmed().isEmpty())
        return Refuse(_("Choose a new file name"));
    // The file name is empty when the path ends in a separator and so names only a folder.
    if (!QDir::isAbsolutePath(fileName) || QFileInfo(fileName).fileName().isEmpty())
        return Refuse(_("Select a file name with complete path."));
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!MakeFolder(folder, files))
        return false;
    // The write test needs the folder to exist, so it follows MakeFolder; it comes before the
    // overwrite question, which is pointless if the folder fails.
    if (!files.WriteTest(folder))
        return Refuse(_("Invalid path."));
    if (files.Exists(fileName))
        return ConfirmOverwrite(fileName);
    return true;
}

bool AcceptPasswords(const QString &password, const QString &confirmation)
{
    if (password != confirmation)
        return Refuse(_("Typed passwords are different"));
    // Testing one text is enough, as the confirmation is known to be equal here.
    if (!IsCp1252(password))
        return Refuse(_("A password can hold only characters of the Western European (Windows-1252) code page."));
    return true;
}
