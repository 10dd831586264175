#pragma once

#include "platform/K7Exception.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

// The archive is held open by another program (or another workbench): not
// a damaged file, and the user must be told so.
class TArchiveInUse : public K7Exception {
public:
    using K7Exception::K7Exception;
};

// The lock file that keeps an archive to one workbench while it is open:
// the archive's name + ".lock", made and read as QLockFile makes them (the
// same content, the same lock at the system level), so that a workbench of
// either kind shuts the other out. It is made without QLockFile's sync of
// the content to disk, a commit of the file system's journal that costs a
// save as much as writing the project: a lock lasts no longer than its
// process, and one that a crash left behind (empty, or naming a holder
// that is gone) is taken over all the same.
class TArchiveLock {
public:
    // Raises TArchiveInUse when another holds the archive's lock. Where no
    // lock can be created (a read-only folder), nobody can write the file
    // either: nullptr, and no lock is needed.
    static std::unique_ptr<TArchiveLock> Take(const QString &fileName);
    // Removes the lock file.
    ~TArchiveLock();
    TArchiveLock(const TArchiveLock &) = delete;
    TArchiveLock &operator=(const TArchiveLock &) = delete;

private:
    TArchiveLock() = default;
    // A lock file left by a process that died, taken over through QLockFile,
    // which judges its holder.
    static std::unique_ptr<TArchiveLock> TakeOver(const QString &fileName, const QString &lockName);

    int FDescriptor = -1;
    QByteArray FPath;
    std::unique_ptr<QLockFile> FTakenOver;
};
