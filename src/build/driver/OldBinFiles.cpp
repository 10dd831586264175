#include "build/driver/OldBinFiles.h"

#include "build/driver/BinWriter.h"
#include "model/services/FileHelpers.h"

#include <QByteArrayView>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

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
    FFolder = QFile::encodeName(folder);
    if (FFolder.size() > 1 && FFolder.endsWith('/'))
        FFolder.chop(1);
    FOtherFolder.clear();
    DIR *dir = ::opendir(FFolder.constData());
    if (!dir)
        return;
    const int mask = ProcessUmask();
    struct stat folderStatus {};
    const bool known = mask >= 0 && ::fstat(::dirfd(dir), &folderStatus) == 0;
    FFolderDevice = folderStatus.st_dev;
    FFolderInode = folderStatus.st_ino;
    // What a file created now would get: the folder's group when it passes
    // its group on.
    FOwner = ::geteuid();
    FGroup = known && (folderStatus.st_mode & S_ISGID) ? folderStatus.st_gid : ::getegid();
    FMode = mode_t(0666 & ~mask);
    // Plain files are sorted out here by the listing alone; anything else
    // (links, devices) is left to DeletableFolderFiles' own rules.
    bool others = false;
    while (const dirent *entry = ::readdir(dir)) {
        // Hidden files stay, as do the folder's own entries.
        if (entry->d_name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        // Looked at now when the file system does not say what it is, or
        // when what a new file would get is not known: then every old
        // file goes at once, but the user's.
        if (type == DT_UNKNOWN || !known) {
            struct stat status {};
            if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                others = others || type != DT_DIR;
                continue;
            }
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
            // A file its owner may not write is the user's.
            if (type == DT_REG && !(status.st_mode & S_IWUSR))
                continue;
            if (type == DT_REG && !known) {
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
                continue;
            }
        }
        if (type == DT_REG)
            FNames.emplace(entry->d_name);
        else
            others = others || type != DT_DIR;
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
    if (!FNames.empty()) {
        const QByteArray path = NativeFileName(fileName);
        if (Forget(path) && WriteOver(path, bytes, fileName))
            return;
    }
    WriteBinFile(fileName, bytes, madeFolder);
}

bool TOldBinFiles::WriteOver(const QByteArray &path, const QByteArray &bytes, const QString &fileName)
{
    // Not blocking: a name that became a pipe meanwhile must not wait for
    // a reader.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Gone, a link by now, or a file that may not be written: written as
    // a new file would be.
    if (fd < 0)
        return false;
    struct stat status {};
    const bool looked = ::fstat(fd, &status) == 0;
    if (looked && Overwritable(status)) {
        OverwriteInPlace(fd, status.st_size, bytes, fileName);
        return true;
    }
    ::close(fd);
    // A file its owner may not write is the user's and stays; any other is
    // not a file of its own or not as a new one would be: it goes and a
    // new one is made.
    if (looked && (status.st_mode & S_IWUSR))
        ::unlink(path.constData());
    return false;
}

void TOldBinFiles::Remove(const QString &fileName)
{
    if (!FNames.empty())
        Forget(NativeFileName(fileName));
    QFile::remove(fileName);
}

void TOldBinFiles::RemoveRest()
{
    for (const std::string &name : FNames) {
        const QByteArray path = FFolder + '/' + QByteArray(name.data(), qsizetype(name.size()));
        struct stat status {};
        // Only a plain file that is still the build's: the user may have
        // made it read-only meanwhile.
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR))
            ::unlink(path.constData());
    }
    FNames.clear();
}

bool TOldBinFiles::Overwritable(const struct stat &status) const
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == FOwner && status.st_gid == FGroup &&
           (status.st_mode & 07777) == FMode;
}

bool TOldBinFiles::Forget(const QByteArray &path)
{
    // Looked up in place: a build writes thousands of files.
    const char *const start = path.constData();
    const char *const end = start + path.size();
    const auto *found = static_cast<const char *>(::memrchr(start, '/', size_t(path.size())));
    const qsizetype slash = found ? found - start : -1;
    const char *const at = start + slash + 1;
    const auto it = FNames.find(std::string_view(at, size_t(end - at)));
    if (it == FNames.end())
        return false;
    const QByteArrayView folder = slash < 0 ? QByteArrayView(".") : QByteArrayView(path).first(std::max<qsizetype>(slash, 1));
    if (!IsTakenFolder(folder))
        return false;
    FNames.erase(it);
    return true;
}

bool TOldBinFiles::IsTakenFolder(QByteArrayView folder)
{
    if (folder == FFolder)
        return true;
    // Another spelling (a linked folder, a relative path): the folder the
    // file system finds there. Remembered, as a build writes its files
    // under one spelling.
    if (FOtherFolder.isNull() || folder != FOtherFolder) {
        FOtherFolder = folder.toByteArray();
        struct stat status {};
        FOtherIsTaken = ::stat(FOtherFolder.constData(), &status) == 0 && status.st_dev == FFolderDevice &&
                        status.st_ino == FFolderInode;
    }
    return FOtherIsTaken;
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
    WriteAndClose(fd, {}, fileName);
}
