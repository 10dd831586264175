#pragma once

#include <QString>

class QProcess;

// The processes the workbench started itself (the simulator). Only these
// are ever looked for or stopped: never a process found by name.

// Registers a started process until it is destroyed.
void RegisterChildProcess(QProcess *process);

// Whether a registered process runs whose program's file name or full path
// equals the name, ignoring letter case.
bool IsProcessRunning(const QString &exeName);
// Stops every such process; the result of the last stop (false when none
// matched).
bool KillProcess(const QString &exeName);
