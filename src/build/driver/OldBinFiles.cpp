#include "build/driver/OldBinFiles.h"

#include "build/driver/BinWriter.h"
#include "model/services/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString CleanPath(const QString &fileName)
{
    return QDir::cleanPath(QDir::isAbsolutePath(fileName) ? fileName : QDir::current().absoluteFilePath(fileName));
}

QPair<quint64, quint64> IdentityKey(dev_t device, ino_t inode)
{
    return {quint64(device), quint64(inode)};
}

// The process's file mode mask as the kernel reports it, -1 when it does
// not: reading it with umask() would change it for every thread meanwhile.
int ProcessUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Umask:")) {
            bool ok = false;
            const int mask = line.mid(6).trimmed().toInt(&ok, 8);
            return ok ? mask : -1;
        }
    return -1;
}

} // namespace

void TOldBinFiles::Take(const QString &folder)
{
    RemoveRest();
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int mask = ProcessUmask();
    struct stat folderStatus {};
    const bool known = mask >= 0 && ::fstat(::dirfd(dir), &folderStatus) == 0;
    // What a file created now would get: the folder's group when it passes
    // its group on.
    FOwner = ::geteuid();
    FGroup = known && (folderStatus.st_mode & S_ISGID) ? folderStatus.st_gid : ::getegid();
    FMode = mode_t(0666 & ~mask);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Plain files are sorted out here, with one look at each; anything
    // else (links, devices) is left to DeletableFolderFiles' own rules.
    bool others = false;
    while (const dirent *entry = ::readdir(dir)) {
        // Hidden files stay, as do the folder's own entries.
        if (entry->d_name[0] == '.')
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
            others = others || entry->d_type != DT_DIR;
            continue;
        }
        // A file its owner may not write is the user's.
        if (!(status.st_mode & S_IWUSR))
            continue;
        if (known && Overwritable(status)) {
            const QString path = prefix + QFile::decodeName(entry->d_name);
            const TIdentity identity{status.st_dev, status.st_ino};
            FByPath.insert(CleanPath(path), identity);
            FByIdentity.insert(IdentityKey(identity.Device, identity.Inode), path);
        } else {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
    if (others)
        RemoveOthers(folder);
}

void TOldBinFiles::RemoveOthers(const QString &folder)
{
    for (const QFileInfo &file : DeletableFolderFiles(folder)) {
        const QByteArray path = QFile::encodeName(file.filePath());
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            ::unlink(path.constData());
    }
}

void TOldBinFiles::Write(const QString &fileName, const QByteArray &bytes, QString *madeFolder)
{
    if (FByIdentity.isEmpty()) {
        WriteBinFile(fileName, bytes, madeFolder);
        return;
    }
    const QByteArray path = QFile::encodeName(fileName);
    if (FByPath.contains(CleanPath(fileName))) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (fd >= 0 && ::fstat(fd, &status) == 0 && Forget(status)) {
            if (Overwritable(status)) {
                OverwriteInPlace(fd, status.st_size, bytes, fileName);
                return;
            }
            // No longer a file of its own: it goes and a new one is made.
            ::unlink(path.constData());
        }
        if (fd >= 0)
            ::close(fd);
    }
    const int fd = OpenBinFile(fileName, madeFolder);
    struct stat status {};
    // The old file under another spelling of its path, now emptied.
    if (fd >= 0 && ::fstat(fd, &status) == 0)
        Forget(status);
    WriteAndClose(fd, bytes, fileName);
}

void TOldBinFiles::Remove(const QString &fileName)
{
    struct stat status {};
    if (!FByIdentity.isEmpty() && ::lstat(QFile::encodeName(fileName).constData(), &status) == 0)
        Forget(status);
    QFile::remove(fileName);
}

void TOldBinFiles::RemoveRest()
{
    for (auto it = FByIdentity.cbegin(); it != FByIdentity.cend(); ++it) {
        const QByteArray path = QFile::encodeName(it.value());
        struct stat status {};
        // Only the old file itself: its name may hold a new one by now.
        if (::lstat(path.constData(), &status) == 0 && IdentityKey(status.st_dev, status.st_ino) == it.key())
            ::unlink(path.constData());
    }
    FByIdentity.clear();
    FByPath.clear();
}

bool TOldBinFiles::Overwritable(const struct stat &status) const
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == FOwner && status.st_gid == FGroup &&
           (status.st_mode & 07777) == FMode;
}

bool TOldBinFiles::Forget(const struct stat &status)
{
    const auto it = FByIdentity.constFind(IdentityKey(status.st_dev, status.st_ino));
    if (it == FByIdentity.constEnd())
        return false;
    FByPath.remove(CleanPath(it.value()));
    FByIdentity.erase(it);
    return true;
}

void TOldBinFiles::OverwriteInPlace(int fd, off_t oldSize, const QByteArray &bytes, const QString &fileName)
{
    // Not opened emptied: emptying a file that holds data makes the file
    // system flush it when it is closed. A longer old file is cut after.
    const off_t size = off_t(bytes.size());
    if (!WriteWhole(fd, bytes) || (oldSize > size && ::ftruncate(fd, size) != 0)) {
        // No old bytes stay behind a failed write.
        [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
        ::close(fd);
        fd = -1;
    }
    // Closes it, or names the file that failed.
    WriteAndClose(fd, QByteArray(), fileName);
}
