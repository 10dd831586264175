/*
 * Copies the template folders of the program folder into the user's settings folder, file by file,
 * where the user has none yet. The paths come from Folders(), so SetFolders must have been called
 * before CopySettingsTemplates.
 */
#include "model/settings/SettingsTemplates.h"

#include "model/settings/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void CopyFileIfMissing(const QFileInfo &source, const QString &destination)
{
    // QFile::copy does not create folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(destination).absolutePath());
    if (QFileInfo::exists(destination))
        return;
    if (!QFile::copy(source.absoluteFilePath(), destination))
        return;
    // An installed program folder may be read-only; the user's copy must
    // stay writable, or the preferences could never be saved.
    QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
}

} // namespace

void CopyFolderIfMissing(const QString &source, const QString &destination)
{
    const QDir from(source);
    // Hidden and system entries are copied too. Without NoDotAndDotDot the recursion would enter
    // the folder itself and its parent.
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == QLatin1String(".svn"))
            continue;
        const QString target = QDir(destination).filePath(entry.fileName());
        // isDir follows links, so a link to a folder arrives here as well; a link to a file takes
        // the other branch.
        if (entry.isDir()) {
            // A link to a folder could lead back into the copy.
            if (entry.isSymLink())
                continue;
            QDir().mkpath(target);
            CopyFolderIfMissing(entry.absoluteFilePath(), target);
        } else {
            CopyFileIfMissing(entry, target);
        }
    }
}

void CopySettingsTemplates()
{
    const TFolders &f = Folders();
    QDir().mkpath(f.ProjectsFolder);
    QDir().mkpath(f.SettingsFolder);
    for (const char *name : {"ide", "layouts", "web"}) {
        const QString folder = QLatin1String(name);
        const QString source = QDir(f.ProgramFolder).filePath(folder);
        // A template folder that the program folder lacks is passed over without a message.
        if (QFileInfo(source).isDir())
            CopyFolderIfMissing(source, QDir(f.SettingsFolder).filePath(folder));
    }
}
