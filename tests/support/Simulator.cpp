/*
 * Runs the peers of communication tests as child processes and reads /proc to find them. Start
 * launches the simulator with limits set beforehand and reads its merged output until the port
 * appears. Step and the calls that read or end the process append to that same buffer, so later
 * searches see everything printed since the start. The pseudo-terminal pair is ready only when
 * both of socat's links exist.
 */
#include "support/Simulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace K7Test {

QByteArray Random(qint64 size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, 0);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

bool ProcessGone(qint64 pid)
{
    // Signal 0 delivers nothing and only checks for the process. ESRCH alone counts as gone: EPERM
    // would mean it exists under another user, and a zombie still has its id.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QList<qint64> SimulatorChildren()
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile file(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !file.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, not ")".
        const QByteArray stat = file.readAll();
        // Taking the last ")" keeps a name such as "a) b" whole.
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // Skipping ") " makes the state field 0 and the parent's id field 1: "12 (simulator) S 7
        // ..." gives "S" and "7".
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (stat.mid(open + 1, close - open - 1) == "simulator" && fields.size() > 1 &&
            fields[1].toLongLong() == qint64(::getpid()))
            children << pid;
    }
    return children;
}

QString SimulatorPath(const QString &family)
{
    QString program = qEnvironmentVariable("K7SOFT_PROGRAM_DIR");
    if (program.isEmpty())
        program = QStringLiteral(K7_PROGRAM_DIR_BUILD);
    return QDir(program).filePath(QStringLiteral("simulator/%1/simulator").arg(family));
}

TSimulatorProcess::~TSimulatorProcess()
{
    Stop();
}

bool TSimulatorProcess::Start(const QStringList &options, const QString &family)
{
    FOutput.clear();
    FPort = 0;
    FTime = 0;
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    // Copied into locals so that the modifier, which runs in the child between fork and exec,
    // captures plain integers instead of this object.
    const int limit = FFileLimit, processes = FProcessLimit;
    FProcess.setChildProcessModifier([limit, processes] {
        // The simulator gets none of the test's descriptors, so that it
        // starts with the same few whatever ran before.
        rlimit descriptors{};
        ::getrlimit(RLIMIT_NOFILE, &descriptors);
        // Starts at 3 to keep standard input, output and error. Marking the descriptors
        // close-on-exec instead of closing them leaves QProcess's own pipe usable until exec,
        // which it needs to report a failed start. The cap bounds the loop when the limit is huge.
        for (int descriptor = 3; descriptor < int(qMin<rlim_t>(descriptors.rlim_cur, 65536)); ++descriptor)
            ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        // Lowered only after the loop above has used the old limit as its bound.
        descriptors = {rlim_t(limit), rlim_t(limit)};
        if (limit > 0)
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
        const rlimit threads{rlim_t(processes), rlim_t(processes)};
        if (processes > 0)
            ::setrlimit(RLIMIT_NPROC, &threads);
    });
    // Port 0 lets the system pick a free port, so the actual number has to be read from the output
    // below.
    FProcess.start(SimulatorPath(family),
                   QStringList{QStringLiteral("-d"), QStringLiteral("M"), QStringLiteral("-p"), QStringLiteral("0")} +
                       options);
    if (!FProcess.waitForStarted(5000))
        return false;
    static const QRegularExpression listening(QStringLiteral("Listening on port (\\d+)"));
    const QDeadlineTimer deadline(10000);
    // Ends early when the process exits, so a start that fails does not use up the ten seconds.
    // The whole buffer is matched each time because the line may arrive in pieces.
    while (!deadline.hasExpired() && FProcess.state() == QProcess::Running) {
        FProcess.waitForReadyRead(100);
        FOutput += FProcess.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(FOutput));
        if (match.hasMatch()) {
            FPort = match.captured(1).toInt();
            return true;
        }
    }
    return false;
}

bool TSimulatorProcess::Step(qint64 ms)
{
    FTime += ms;
    // The answer names the total time, not the step: after step 100 and step 50 it is " at 150
    // ms". FTime therefore has to start at 0 with each process.
    const QByteArray answer = " at " + QByteArray::number(FTime) + " ms";
    // Searching from here on keeps earlier output from passing for this step's answer.
    const qsizetype from = FOutput.size();
    FProcess.write("step " + QByteArray::number(ms) + "\n");
    const QDeadlineTimer deadline(5000);
    while (FOutput.indexOf(answer, from) < 0 && !deadline.hasExpired() && FProcess.state() == QProcess::Running) {
        FProcess.waitForReadyRead(50);
        FOutput += FProcess.readAll();
    }
    return FOutput.indexOf(answer, from) >= 0;
}

QByteArray TSimulatorProcess::ReadOutput()
{
    FOutput += FProcess.readAll();
    return FOutput;
}

bool TSimulatorProcess::WaitForExit(int milliseconds)
{
    // waitForFinished returns false for a process that has already ended, hence the state check
    // first.
    const bool ended = FProcess.state() == QProcess::NotRunning || FProcess.waitForFinished(milliseconds);
    FOutput += FProcess.readAll();
    return ended;
}

void TSimulatorProcess::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    // SIGKILL follows only when five seconds of SIGTERM were not enough.
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(2000);
    }
    FOutput += FProcess.readAll();
}

void TSimulatorProcess::Kill()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.kill();
    FProcess.waitForFinished(5000);
    FOutput += FProcess.readAll();
}

TPtyPair::~TPtyPair()
{
    if (FSocat.state() != QProcess::NotRunning) {
        FSocat.terminate();
        if (!FSocat.waitForFinished(3000)) {
            FSocat.kill();
            FSocat.waitForFinished(2000);
        }
    }
}

void TPtyPair::Kill()
{
    FSocat.kill();
    FSocat.waitForFinished(5000);
}

bool TPtyPair::Start()
{
    // Links a killed socat left behind.
    QFile::remove(First());
    QFile::remove(Second());
    const QString link = QStringLiteral("pty,raw,echo=0,link=%1");
    FSocat.start(QStringLiteral("socat"), {link.arg(First()), link.arg(Second())});
    if (!FSocat.waitForStarted(5000))
        return false;
    // A started socat has not necessarily created its links yet; 100 polls of 50 ms allow it about
    // five seconds.
    for (int polls = 0; polls < 100; ++polls) {
        if (QFile::exists(First()) && QFile::exists(Second()))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace K7Test
