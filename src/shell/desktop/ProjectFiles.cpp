/*
 * Carries out the project dialogs' disk checks through Qt, keeping no state between calls.
 */
#include "shell/desktop/ProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TDiskProjectFiles::Exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

bool TDiskProjectFiles::MakeFolder(const QString &folder)
{
    // mkpath also succeeds for a folder that is already there; the second test makes sure the path
    // is a folder in the end.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

bool TDiskProjectFiles::WriteTest(const QString &folder)
{
    const QString test = QDir(folder).filePath(QStringLiteral("__qrjtst1"));
    QFile file(test);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write("write test\r\n") > 0;
    file.close();
    const bool there = written && QFileInfo::exists(test);
    QFile::remove(test);
    return there;
}
