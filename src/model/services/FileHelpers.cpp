#include "model/services/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The owner's write permission, not access(): a test run as root must see
// the same answer as the user.
bool OwnerMayWrite(const QFileInfo &info)
{
    return info.permission(QFileDevice::WriteOwner);
}

} // namespace

std::int64_t FileSizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QFileInfoList DeletableFolderFiles(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    // Hidden (dot) files and files the owner may not write are the user's,
    // not the build's: they stay.
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::System, QDir::Name);
    files.removeIf([](const QFileInfo &file) { return !OwnerMayWrite(file); });
    return files;
}

void DeleteFolderFiles(const QString &folder)
{
    for (const QFileInfo &file : DeletableFolderFiles(folder))
        QFile::remove(file.filePath());
}

void ForceFileFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
}

bool IsReadOnlyFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !OwnerMayWrite(info);
}

bool IsReadOnlyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !OwnerMayWrite(info);
}
