#include "model/archive/ArchiveLock.h"

#include "model/archive/AbandonedLock.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The running program's file name, as QLockFile names a holder: the last
// part of the executable's path, without the mark of a replaced file.
QByteArray ProgramName()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0)
        return QByteArray();
    QByteArray name(path, length);
    const QByteArray deleted(" (deleted)");
    if (name.endsWith(deleted))
        name.chop(deleted.size());
    return name.mid(name.lastIndexOf('/') + 1);
}

// The holder as QLockFile writes and reads it: process id, program,
// host name, machine id and boot id, a line each.
QByteArray HolderLines()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + ProgramName() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
           '\n';
}

bool WriteAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

[[noreturn]] void FailInUse(const QString &fileName)
{
    throw TArchiveInUse(Format(_("The file %s is in use by another program."), {QDir::toNativeSeparators(fileName)}));
}

} // namespace

std::unique_ptr<TArchiveLock> TArchiveLock::Take(const QString &fileName)
{
    const QString lockName = fileName + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(lockName);
    int descriptor = -1;
    do
        descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return errno == EEXIST ? TakeOver(fileName, lockName) : nullptr;
    // Held at the system level too, until the descriptor closes (also by
    // the process dying): the sign of a live holder.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    if (!WriteAll(descriptor, HolderLines())) {
        // No room for a line of text: nobody can write the file either.
        ::close(descriptor);
        ::unlink(path.constData());
        return nullptr;
    }
    std::unique_ptr<TArchiveLock> lock(new TArchiveLock);
    lock->FDescriptor = descriptor;
    lock->FPath = path;
    return lock;
}

std::unique_ptr<TArchiveLock> TArchiveLock::TakeOver(const QString &fileName, const QString &lockName)
{
    // A lock lasts as long as its process: a lock file left by a process
    // that died is taken over, however old, and so is one whose holder was
    // never written into it.
    auto taken = std::make_unique<QLockFile>(lockName);
    taken->setStaleLockTime(0);
    bool locked = taken->tryLock(0);
    if (!locked && taken->error() == QLockFile::LockFailedError && RemoveAbandonedLock(lockName))
        locked = taken->tryLock(0);
    if (!locked && taken->error() == QLockFile::LockFailedError)
        FailInUse(fileName);
    if (!locked)
        return nullptr;
    std::unique_ptr<TArchiveLock> lock(new TArchiveLock);
    lock->FTakenOver = std::move(taken);
    return lock;
}

TArchiveLock::~TArchiveLock()
{
    if (FDescriptor < 0)
        return;
    ::close(FDescriptor);
    ::unlink(FPath.constData());
}
