#pragma once

#include <QString>

// Removes the lock file when no running process holds it although its
// content does not say so: a process killed between creating the lock file
// and writing its holder into it leaves it empty, and a lock of unreadable
// content would otherwise block the file for good. A holder that is alive
// keeps the lock file locked at the system level for as long as it holds
// it, so a lock file that can be locked has no holder. True when the lock
// file was removed (or was gone already); false when a holder may be alive
// or the content names one, which QLockFile judges itself.
bool RemoveAbandonedLock(const QString &lockFileName);
