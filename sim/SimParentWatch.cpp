#include "SimParentWatch.h"

#include <QSocketNotifier>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A descriptor that becomes readable once every thread of the process has
// ended; -1 where the kernel has no pidfd_open (before Linux 5.3).
int OpenProcess(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

} // namespace

TSimParentWatch::TSimParentWatch(QObject *parent) : QObject(parent)
{
    FPoll.setInterval(250);
    connect(&FPoll, &QTimer::timeout, this, &TSimParentWatch::Check);
}

TSimParentWatch::~TSimParentWatch()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

void TSimParentWatch::Watch(pid_t parent)
{
    FParent = parent;
    FDescriptor = OpenProcess(parent);
    // Opened on the parent itself only while it is still the parent: the
    // id may have gone to another process since.
    if (::getppid() != parent) {
        QMetaObject::invokeMethod(this, &TSimParentWatch::Gone, Qt::QueuedConnection);
        return;
    }
    if (FDescriptor >= 0) {
        FNotifier = new QSocketNotifier(FDescriptor, QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, [this] {
            FNotifier->setEnabled(false);
            emit Gone();
        });
    } else {
        // An orphan is given another parent when its own ends.
        FPoll.start();
    }
}

void TSimParentWatch::Check()
{
    if (::getppid() == FParent)
        return;
    FPoll.stop();
    emit Gone();
}
