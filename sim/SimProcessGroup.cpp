#include "SimProcessGroup.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <unistd.h>

namespace SimProcessGroup {

namespace {

// The process group of a process, from /proc/<pid>/stat (its fifth field,
// after the command name in parentheses, which may hold anything); -1 when
// it cannot be read.
pid_t GroupOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    bool ok = false;
    const pid_t group = close >= 0 && fields.size() > 2 ? pid_t(fields[2].toLong(&ok)) : -1;
    return ok ? group : -1;
}

// Kills the group's other processes; how many there were.
int KillOthers(pid_t self)
{
    int killed = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool number = false;
        const pid_t other = pid_t(pid.toLong(&number));
        if (number && other != self && GroupOf(pid) == self && ::kill(other, SIGKILL) == 0)
            ++killed;
    }
    return killed;
}

} // namespace

void Lead()
{
    ::setpgid(0, 0);
}

void EndOthers()
{
    const pid_t self = ::getpid();
    if (::getpgrp() != self)
        return;
    // A process may fork while the list is read: looked again until none
    // is found, a few times at most.
    for (int pass = 0; pass < 5 && KillOthers(self) > 0; ++pass) {
    }
}

} // namespace SimProcessGroup
