#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Test peers of the communication code: the simulator as a real process and
// a pseudo-terminal pair from socat. Every wait is bounded.
namespace K7Test {

// Bytes to fill a controller's memory with: random, the same for a seed.
QByteArray Random(qint64 size, quint32 seed);

// True once no process has that id: a child is gone once it was reaped.
bool ProcessGone(qint64 pid);
// The ids of this process's children that run a simulator, zombies too.
QList<qint64> SimulatorChildren();

// The program folder's simulator of a family.
QString SimulatorPath(const QString &family = QStringLiteral("K7M"));

// k7sim started on an image with a free port on the local machine.
class TSimulatorProcess {
public:
    TSimulatorProcess() = default;
    TSimulatorProcess(const TSimulatorProcess &) = delete;
    TSimulatorProcess &operator=(const TSimulatorProcess &) = delete;
    ~TSimulatorProcess();

    // Starts it with -p 0 and the options given; true once it listens.
    bool Start(const QStringList &options, const QString &family = QStringLiteral("K7M"));
    // The descriptors the next start may open (its RLIMIT_NOFILE); 0: as
    // the test's.
    void SetFileLimit(int descriptors) { FFileLimit = descriptors; }
    // The processes and threads the next start may have (its RLIMIT_NPROC);
    // 0: as the test's.
    void SetProcessLimit(int processes) { FProcessLimit = processes; }
    // Waits for the process to end by itself (after a shutdown command).
    bool WaitForExit(int milliseconds = 5000);
    // Ends it with SIGTERM (the memory file is written) and waits.
    void Stop();
    // Ends it at once with SIGKILL, as a crash would, and waits.
    void Kill();

    // With --clock manual: advances the simulated clock by `ms` and waits
    // until the scan that follows has run.
    bool Step(qint64 ms);

    int Port() const { return FPort; }
    QByteArray Output() const { return FOutput; }
    // The output so far, with what arrived since the last look.
    QByteArray ReadOutput();
    int ExitCode() const { return FProcess.exitCode(); }
    bool Running() const { return FProcess.state() == QProcess::Running; }
    qint64 ProcessId() const { return FProcess.processId(); }

private:
    QProcess FProcess;
    int FFileLimit = 0;
    int FProcessLimit = 0;
    QByteArray FOutput;
    int FPort = 0;
    qint64 FTime = 0;
};

// Two linked pseudo-terminals; the links lie in a temporary folder.
class TPtyPair {
public:
    TPtyPair() = default;
    TPtyPair(const TPtyPair &) = delete;
    TPtyPair &operator=(const TPtyPair &) = delete;
    ~TPtyPair();

    // Starts the pair; again after Kill, under the same names.
    bool Start();
    // Ends socat at once, as a pulled cable would end the line.
    void Kill();
    QString First() const { return FDir.filePath(QStringLiteral("a")); }
    QString Second() const { return FDir.filePath(QStringLiteral("b")); }

private:
    QTemporaryDir FDir;
    QProcess FSocat;
};

} // namespace K7Test
