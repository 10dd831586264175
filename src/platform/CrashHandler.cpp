/*
 * Leaves a text report behind when the process dies, along two separate paths. A fatal signal
 * reaches OnFatalSignal, which works on raw descriptors and a file name computed beforehand. An
 * uncaught exception goes from OnTerminate through HandleUncaughtException to WriteCrashReport,
 * which builds its name on the spot and uses Qt. Both paths take their folder from
 * CrashReportFolder.
 */
#include "platform/CrashHandler.h"

#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The report path of a fatal signal is prepared in advance: a signal
// handler may not allocate.
std::array<char, 4096> gSignalReportPath{};
QString gReportFolder;

constexpr std::array<int, 5> FatalSignals{SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// The process id keeps two instances that fail within the same second from sharing a file.
QString ReportFileName(const char *kind)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    return QStringLiteral("crash-%1-%2-%3.txt").arg(stamp).arg(QCoreApplication::applicationPid()).arg(kind);
}

// The time stamp in this name is therefore that of the preparation, not of the crash.
void PrepareSignalReportPath()
{
    const QByteArray path = QFile::encodeName(QDir(CrashReportFolder()).filePath(ReportFileName("signal")));
    // At most 4095 bytes are copied, which leaves room for the terminator.
    const size_t n = std::min(size_t(path.size()), gSignalReportPath.size() - 1);
    std::memcpy(gSignalReportPath.data(), path.constData(), n);
    gSignalReportPath[n] = '\0';
}

void WriteText(int fd, const char *text)
{
    const ssize_t ignored = write(fd, text, std::strlen(text));
    (void)ignored;
}

void OnFatalSignal(int signal)
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    const int fd = open(gSignalReportPath.data(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        WriteText(fd, "K7 Soft crash report\nReason: fatal signal ");
        WriteText(fd, strsignal(signal));
        WriteText(fd, "\nBacktrace:\n");
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
        WriteText(STDERR_FILENO, "K7 Soft stopped on a fatal error. A report was written to ");
        WriteText(STDERR_FILENO, gSignalReportPath.data());
        WriteText(STDERR_FILENO, "\n");
    }
    // With the default action back, the raised signal ends the process as a signal death its
    // parent can see; otherwise this handler would be entered again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnTerminate()
{
    HandleUncaughtException(std::current_exception());
    // Ending through abort would raise SIGABRT, and OnFatalSignal would write a second report.
    std::_Exit(EXIT_FAILURE);
}

QString Describe(std::exception_ptr exception)
{
    if (!exception)
        return QStringLiteral("terminate without an active exception");
    // An exception_ptr does not reveal its type, so it is thrown again to let the catch clauses
    // sort it.
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        return QStringLiteral("unhandled exception: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("unhandled exception of unknown type");
    }
}

} // namespace

void SetCrashReportFolder(const QString &folder)
{
    gReportFolder = folder;
    // Comes after the assignment, because the path is built from the folder just stored.
    PrepareSignalReportPath();
}

QString CrashReportFolder()
{
    return gReportFolder.isEmpty() ? QDir::tempPath() : gReportFolder;
}

void InstallCrashHandler()
{
    PrepareSignalReportPath();
    for (int signal : FatalSignals)
        std::signal(signal, OnFatalSignal);
    std::set_terminate(OnTerminate);
}

QString WriteCrashReport(const QString &reason)
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    QDir().mkpath(CrashReportFolder());
    const QString path = QDir(CrashReportFolder()).filePath(ReportFileName("exception"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write("K7 Soft crash report\nReason: " + reason.toUtf8() + "\nBacktrace:\n");
    // QFile buffers what it is given, while the backtrace goes straight to the descriptor:
    // unflushed, the heading would land after the frames.
    file.flush();
    backtrace_symbols_fd(frames, count, file.handle());
    file.close();
    std::fprintf(stderr, "K7 Soft stopped on an unexpected error. A report was written to %s\n",
                 QFile::encodeName(path).constData());
    return path;
}

QString HandleUncaughtException(std::exception_ptr exception)
{
    if (exception) {
        try {
            std::rethrow_exception(exception);
        } catch (const K7Exception &e) {
            Dialogs().ShowMessage(e.Message());
            return QString();
        } catch (...) {
        }
    }
    // Reached by a null exception and by any that is not a K7Exception.
    const QString path = WriteCrashReport(Describe(exception));
    if (!path.isEmpty())
        Dialogs().ShowMessage(
            Format(_("An unexpected error stopped the workbench. A report was written to %s"), {path}));
    return path;
}
