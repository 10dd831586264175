#include "model/archive/AbandonedLock.h"

#include <QFile>
#include <QLockFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Time a holder that has just created the lock file gets to write itself
// into it.
constexpr int kWriteGraceMs = 100;

bool HolderReadable(const QString &lockFileName)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return QLockFile(lockFileName).getLockInfo(&pid, &host, &application) && pid > 0;
}

struct TDescriptor {
    int Fd;
    ~TDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

bool RemoveAbandonedLock(const QString &lockFileName)
{
    const QByteArray path = QFile::encodeName(lockFileName);
    const TDescriptor lock{::open(path.constData(), O_RDONLY | O_CLOEXEC)};
    if (lock.Fd < 0)
        return errno == ENOENT;
    // A live holder keeps it locked: closing the descriptor (also by dying)
    // releases it.
    if (::flock(lock.Fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    if (HolderReadable(lockFileName))
        return false;
    QThread::msleep(kWriteGraceMs);
    if (HolderReadable(lockFileName))
        return false;
    // Unlinked while locked: a second process taking it over at the same
    // time cannot lock it and leaves it alone.
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}
