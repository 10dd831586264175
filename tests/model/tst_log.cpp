/*
 * Checks how the log manager formats lines, counts errors and warnings, and picks the list a line
 * goes to. Each test hands the manager a recording sink, sets a mode and compares what reached the
 * sink's Build or Messages list. Counting and showing are separate: entries count even when no
 * mode is set or the window fails. The sink is declared before the manager in each test, so it
 * outlives the manager that points to it.
 */
#include "model/log/LogManager.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QtTest>
#include <stdexcept>

class TestLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineTexts_data();
    void lineTexts();
    void summary_data();
    void summary();
    void beforeAnyModeNothingIsShown();
    void findModeChangesNothing();
    void failingWindowLosesLinesNotCounts();
};

void TestLog::lineTexts_data()
{
    QTest::addColumn<bool>("withController");
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    // The severity is padded to seven characters, the width of "Warning", so that columns line up.
    // The line number is padded to four digits: 12 becomes 0012, while 12345 stays whole.
    QTest::newRow("error with rung") << true << int(esError) << 12 << "[PLC1][ Error ][Line 0012]  msg";
    QTest::newRow("plain without controller") << false << int(esMessage) << 0 << "  msg";
    QTest::newRow("wide line number") << true << int(esWarning) << 12345 << "[PLC1][Warning][Line 12345]  msg";
    // A line of -1 means there is no rung, so the line bracket is left out.
    QTest::newRow("hint no rung") << true << int(esHint) << -1 << "[PLC1][ Hint  ]  msg";
}

void TestLog::lineTexts()
{
    QFETCH(bool, withController);
    QFETCH(int, severity);
    QFETCH(int, line);
    QFETCH(QString, expected);
    TController plc;
    plc.SetName(QStringLiteral("PLC1"));
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    log.SetLogMode(lmBuild);
    log.Add(withController ? plc.Name() : QString(), QStringLiteral("msg"), line, nullptr,
            TCompileErrorSeverity(severity));
    QCOMPARE(sink.Build, QStringList{expected});
    // Only an error brings the window up; warnings, hints and messages do not.
    QCOMPARE(sink.WindowShown, severity == esError);
    // This overload takes three texts, and the middle one does not appear in the line shown.
    log.Add(plc.Name(), QStringLiteral("Download"), QStringLiteral("generic"));
    QCOMPARE(sink.Build.last(), QStringLiteral("[PLC1]  generic"));
}

void TestLog::summary_data()
{
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("expected");
    QTest::newRow("clean") << 0 << 0 << "[PLC1]  0 errors, 0 warnings    PLC1 compiled OK";
    QTest::newRow("warnings") << 2 << 0 << "[PLC1]  0 errors, 2 warnings    PLC1 has warnings";
    // With both kinds present, the closing words follow the errors, while both counts are still
    // printed.
    QTest::newRow("errors win") << 1 << 1 << "[PLC1]  1 errors, 1 warnings    PLC1 has errors";
}

void TestLog::summary()
{
    QFETCH(int, warnings);
    QFETCH(int, errors);
    QFETCH(QString, expected);
    TController plc;
    plc.SetName(QStringLiteral("PLC1"));
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    // Clearing before a mode is set is allowed and leaves the counters at zero.
    log.Clear();
    log.SetLogMode(lmBuild);
    for (int i = 0; i < warnings; ++i)
        log.Add(plc.Name(), QStringLiteral("w"), 1, nullptr, esWarning);
    for (int i = 0; i < errors; ++i)
        log.Add(plc.Name(), QStringLiteral("e"), 1, nullptr, esError);
    log.ShowQuantities(plc.Name());
    QCOMPARE(sink.Build.last(), expected);
    log.Clear();
    QVERIFY(sink.Build.isEmpty());
    // None of the three numbers can be below zero, so a sum of 0 proves that each is 0.
    QCOMPARE(log.Errors + log.Warnings + log.Count(), 0);
}

void TestLog::beforeAnyModeNothingIsShown()
{
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    // The entry is accepted and counted although no list is chosen yet. Show then returns -1,
    // meaning no line was added.
    QVERIFY(log.Add(QString(), QStringLiteral("e"), 0, nullptr, esError));
    QCOMPARE(log.Errors, 1);
    QVERIFY(sink.Build.isEmpty() && sink.Messages.isEmpty());
    QCOMPARE(log.Show(QStringLiteral("x")), -1);
}

void TestLog::findModeChangesNothing()
{
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    log.SetLogMode(lmMessage);
    // Find mode leaves the previous target in place: the Messages list stays in front and the next
    // line still lands there.
    log.SetLogMode(lmFind);
    QCOMPARE(sink.Front, TMessageList::Messages);
    log.Add(QString(), QString(), QStringLiteral("m"));
    QCOMPARE(sink.Messages, QStringList{QStringLiteral("  m")});
}

namespace {

// A message window whose lists fail on every change.
class TFailingSink : public TRecordingMessageSink {
public:
    int AppendLine(TMessageList, const QString &) override { throw std::runtime_error("list"); }
    void ClearList(TMessageList) override { throw std::runtime_error("list"); }
};

} // namespace

void TestLog::failingWindowLosesLinesNotCounts()
{
    TFailingSink sink;
    TLogManager log(&sink);
    log.SetLogMode(lmBuild);
    // Add reports success although the sink throws, because the entry itself is stored and
    // counted.
    QVERIFY(log.Add(QString(), QStringLiteral("e"), 3, nullptr, esError));
    QVERIFY(log.Add(QString(), QStringLiteral("w"), 3, nullptr, esWarning));
    QCOMPARE(log.Errors + log.Warnings, 2);
    QCOMPARE(log.Show(QStringLiteral("x")), -1);
    // ShowMessageLine takes no manager and uses the one set here. It is reset below because log is
    // a local and the global pointer would otherwise outlive it.
    SetLogManager(&log);
    ShowMessageLine(QStringLiteral("console")); // lost, not thrown
    SetLogManager(nullptr);
    // ClearList throws as well, yet the counters and entries still have to be emptied.
    log.Clear();
    QCOMPARE(log.Errors + log.Warnings + log.Count(), 0);
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
