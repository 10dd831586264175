/*
 * Tracks started processes through guarded pointers, which turn null when Qt destroys the object,
 * so the list never owns a process. Each access goes through Children, which first drops the null
 * entries; the loops below rely on that when they dereference.
 */
#include "model/services/ChildProcesses.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <vector>

namespace {

std::vector<QPointer<QProcess>> &Children()
{
    static std::vector<QPointer<QProcess>> children;
    std::erase_if(children, [](const QPointer<QProcess> &p) { return p.isNull(); });
    return children;
}

// A program started as "bin/sim.exe" matches "sim.exe", "bin/sim.exe" or its absolute path.
bool Matches(const QProcess &process, const QString &exeName)
{
    const QString program = process.program();
    return program.compare(exeName, Qt::CaseInsensitive) == 0 ||
           QFileInfo(program).fileName().compare(exeName, Qt::CaseInsensitive) == 0 ||
           QFileInfo(program).absoluteFilePath().compare(exeName, Qt::CaseInsensitive) == 0;
}

bool IsRunning(const QProcess &process)
{
    return process.state() != QProcess::NotRunning;
}

} // namespace

void RegisterChildProcess(QProcess *process)
{
    Children().emplace_back(process);
}

bool IsProcessRunning(const QString &exeName)
{
    for (const QPointer<QProcess> &p : Children())
        if (IsRunning(*p) && Matches(*p, exeName))
            return true;
    return false;
}

bool KillProcess(const QString &exeName)
{
    bool result = false;
    for (const QPointer<QProcess> &p : Children()) {
        if (!IsRunning(*p) || !Matches(*p, exeName))
            continue;
        p->kill();
        // Blocks the caller for up to 5 seconds per process; false means it had not finished by
        // then.
        result = p->waitForFinished(5000);
    }
    return result;
}
