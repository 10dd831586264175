/*
 * Drives the crash handling along its two routes: an exception handed to HandleUncaughtException
 * in this process, and a signal that ends a forked child. Each test first points the report folder
 * at its own temporary directory, so whatever it finds there comes from that test alone. Scripted
 * dialogs stand in for real ones and keep the texts for checking.
 */
#include "platform/CrashHandler.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"

#include <QtTest>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList Reports(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name);
}

QByteArray ReadAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so the content checks that follow fail.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userFailureIsAPlainMessage();
    void unexpectedExceptionWritesAReport();
    void fatalSignalWritesAReport();
};

void TestCrash::userFailureIsAPlainMessage()
{
    QTemporaryDir dir;
    SetCrashReportFolder(dir.path());
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    const QString path = HandleUncaughtException(std::make_exception_ptr(K7Exception(QStringLiteral("No such file"))));
    QVERIFY(path.isEmpty());
    QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("No such file")});
    QVERIFY(Reports(dir.path()).isEmpty());
}

void TestCrash::unexpectedExceptionWritesAReport()
{
    QTemporaryDir dir;
    SetCrashReportFolder(dir.path());
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    const QString path = HandleUncaughtException(std::make_exception_ptr(std::runtime_error("broken index")));
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    const QByteArray report = ReadAll(path);
    QVERIFY(report.contains("broken index"));
    QVERIFY(report.contains("Backtrace:\n"));
    QCOMPARE(dialogs.Shown.size(), size_t(1));
    QVERIFY(dialogs.Shown[0].text.contains(path));
}

void TestCrash::fatalSignalWritesAReport()
{
    QTemporaryDir dir;
    SetCrashReportFolder(dir.path());
    // The child inherits the report folder set above, and the signal ends it without taking the
    // test run along.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        InstallCrashHandler();
        std::raise(SIGSEGV);
        // Reached only if the raise returns; the normal exit then fails WIFSIGNALED, and _exit
        // skips the exit handlers copied from the parent.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    // Writing the report must not swallow the signal: the parent still sees SIGSEGV as the cause
    // of death.
    QCOMPARE(WTERMSIG(status), SIGSEGV);
    const QStringList reports = Reports(dir.path());
    QCOMPARE(reports.size(), 1);
    const QByteArray report = ReadAll(dir.filePath(reports.first()));
    QVERIFY(report.contains("fatal signal"));
    QVERIFY(report.contains("Backtrace:\n"));
    QVERIFY(report.count('\n') > 3);
}

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
