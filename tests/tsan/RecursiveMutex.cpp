// Linked into the test executables of a ThreadSanitizer build only.
//
// QMutex tells ThreadSanitizer about its locking from inline code, so it is
// seen when our code is instrumented; QRecursiveMutex locks inside the Qt
// library, which is not instrumented, and every value it guards would be
// reported as a race. These definitions take the place of the library's two
// out-of-line members (the executable's symbols win at load time) and do
// the same thing where the sanitizer can see it.

#include <QMutex>
#include <QThread>

bool QRecursiveMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    unsigned flags = QtTsan::MutexWriteReentrant | QtTsan::TryLock;
    QtTsan::mutexPreLock(this, flags);
    const Qt::HANDLE self = QThread::currentThreadId();
    if (owner.loadRelaxed() == self) {
        ++count;
        QtTsan::mutexPostLock(this, flags, 0);
        return true;
    }
    bool locked = true;
    if (timeout == -1)
        mutex.lock();
    else
        locked = mutex.tryLock(timeout);
    if (locked)
        owner.storeRelaxed(self);
    else
        flags |= QtTsan::TryLockFailed;
    QtTsan::mutexPostLock(this, flags, 0);
    return locked;
}

void QRecursiveMutex::unlock() noexcept
{
    QtTsan::mutexPreUnlock(this, 0u);
    if (count > 0) {
        --count;
    } else {
        owner.storeRelaxed(nullptr);
        mutex.unlock();
    }
    QtTsan::mutexPostUnlock(this, 0u);
}
