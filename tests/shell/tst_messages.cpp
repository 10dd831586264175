/*
 * Drives a message board and its log without a window, checking which lines they keep, how these
 * are coloured and where a double click on one leads. The usual path is a log in build mode that
 * writes to the board, then Activate on a row, which returns whether the line led to a rung. Where
 * it leads is seen through a rung positioner callback or in the ladder POU's own cursor. The
 * current project, the positioner and the log manager are global state, so the tests set them
 * before use and put them back at the end.
 */
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/services/CurrentController.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/messages/MessageBoard.h"
#include "support/LadderBuild.h"
#include "support/SampleProject.h"

#include <QColor>
#include <QtTest>
#include <thread>

using namespace K7Test;

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void putMessageKeepsTheNewest257();
    void severityColours();
    // Qt Test calls the _data slot first and then runs the test of the same name once for each
    // row.
    void doubleClickPositionsTheRung_data();
    void doubleClickPositionsTheRung();
    void doubleClickLeadsToTheElementAndPin_data();
    void doubleClickLeadsToTheElementAndPin();
    void doubleClickAfterTheProjectClosedDoesNothing();
    void doubleClickAfterThePouWasDeletedOpensNoOther();
    void clearOnBuildEmptiesBoth();
    void supervisoryReportArrivesOnce();
};

// Of 300 messages the oldest 43 are dropped, so row 0 holds "44" and row 256 holds "300".
void TestMessages::putMessageKeepsTheNewest257()
{
    TMessageBoard board;
    // The build list is put in front first, so that the check of Front below proves that
    // PutMessage brings the messages forward.
    board.ShowBuildMessages();
    for (int i = 1; i <= 300; ++i)
        board.PutMessage(QString::number(i));
    TMessageLines &lines = board.Lines(TMessageList::Messages);
    QCOMPARE(lines.Count(), 257);
    QCOMPARE(lines.Text(0), QStringLiteral("44"));
    QCOMPARE(lines.Text(256), QStringLiteral("300"));
    QCOMPARE(board.Current(TMessageList::Messages), 256);
    QCOMPARE(board.Front(), TMessageList::Messages);
    // Lines of the log and of the simulator are not limited.
    for (int i = 0; i < 10; ++i)
        board.AppendLine(TMessageList::Messages, QStringLiteral("sim"));
    // AppendLine trims nothing: 257 + 10 = 267.
    QCOMPARE(lines.Count(), 267);
}

void TestMessages::severityColours()
{
    TMessageBoard board;
    TLogManager log(&board);
    log.SetLogMode(lmBuild);
    log.Add(QString(), QStringLiteral("e"), 1, nullptr, esError);
    log.Add(QString(), QStringLiteral("w"), 1, nullptr, esWarning);
    log.Add(QString(), QStringLiteral("h"), 1, nullptr, esHint);
    // Adds the summary as a fourth line, after the three entries.
    log.ShowQuantities(QString());
    TMessageLines &lines = board.Lines(TMessageList::Build);
    QCOMPARE(lines.Count(), 4);
    const auto colour = [&](int row) { return lines.data(lines.index(row), Qt::ForegroundRole); };
    QCOMPARE(colour(0).value<QColor>(), ToQColor(Settings().environmentColors.CompilerErrors));
    QCOMPARE(colour(1).value<QColor>(), ToQColor(Settings().environmentColors.CompilerWarnings));
    // An invalid colour leaves the row in the view's normal text colour, as for hints and the
    // summary.
    QVERIFY(!colour(2).isValid());
    QVERIFY(!colour(3).isValid());
}

namespace {

// The defaults are what the test expects when the positioner was not called.
struct TPositioned {
    TPOULadder *Pou = nullptr;
    int Rung = 0;
};

// A ladder POU of the controller, given three rungs.
TPOULadder *LadderWithRungs(TController *controller)
{
    // Takes the first ladder POU and only tops it up, so one that has more than three rungs keeps
    // them. Callers must check for null, the result when the controller has no ladder POU.
    for (int i = 0; i < controller->App()->GetPOUCount(); ++i)
        if (auto *pou = dynamic_cast<TPOULadder *>(controller->App()->GetItem(i))) {
            while (pou->Rungs.Count() < 3)
                pou->Rungs.Add();
            return pou;
        }
    return nullptr;
}

} // namespace

void TestMessages::doubleClickPositionsTheRung_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("line"); // 0: none; -1: one past the last rung
    QTest::addColumn<bool>("positions");
    QTest::newRow("error on the first rung") << int(esError) << 1 << true;
    // Here -2 stands for the last rung, whose number is known only when the test has its POU.
    QTest::newRow("warning on the last rung") << int(esWarning) << -2 << true;
    QTest::newRow("hint") << int(esHint) << 1 << false;
    QTest::newRow("no rung") << int(esError) << 0 << false;
    QTest::newRow("rung deleted since") << int(esError) << -1 << false;
}

void TestMessages::doubleClickPositionsTheRung()
{
    QFETCH(int, severity);
    QFETCH(int, line);
    QFETCH(bool, positions);
    TSampleProjectFixture f;
    SetCurrentProject(f.Project.get());
    TPOULadder *pou = LadderWithRungs(f.Controllers.Modular);
    QVERIFY(pou);
    const int rungs = pou->Rungs.Count();
    // With three rungs, -1 becomes 4, which no longer exists, and -2 becomes 3; 0 and 1 stay as
    // they are.
    const int rung = line == -1 ? rungs + 1 : line == -2 ? rungs : line;
    TPositioned positioned;
    SetRungPositioner([&](TPOULadder &p, int n, TRungPlace) { positioned = {&p, n}; });

    TMessageBoard board;
    TLogManager log(&board);
    log.SetLogMode(lmBuild);
    log.Add(f.Controllers.Modular->Name(), QStringLiteral("x"), rung, pou, TCompileErrorSeverity(severity));
    // The summary becomes row 1: a line that exists but leads to no rung.
    log.ShowQuantities(f.Controllers.Modular->Name());
    QCOMPARE(board.Activate(TMessageList::Build, 0), positions);
    QCOMPARE(positioned.Pou, positions ? pou : nullptr);
    QCOMPARE(positioned.Rung, positions ? rung : 0);
    QVERIFY(!board.Activate(TMessageList::Build, 1)); // the summary line
    QVERIFY(!board.Activate(TMessageList::Build, 7)); // no such line
    // The positioner refers to a local variable and the current project belongs to the fixture, so
    // both are cleared before these go out of scope.
    SetRungPositioner(nullptr);
    SetCurrentProject(nullptr);
}

void TestMessages::doubleClickLeadsToTheElementAndPin_data()
{
    // Both numbers count from 0, element within the rung and pin within the box's connectors, and
    // -1 means none is named. A pin that is gone falls back to its box, an element that is gone to
    // the start of the rung.
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("cursor"); // the element the cursor stands on; -1: the rung's start
    QTest::newRow("the whole rung") << -1 << -1 << -1;
    QTest::newRow("a contact") << 0 << -1 << 0;
    QTest::newRow("a box") << 1 << -1 << 1;
    QTest::newRow("a pin of a box") << 1 << 2 << 1;
    QTest::newRow("a pin gone since") << 1 << 5 << 1;
    QTest::newRow("an element gone since") << 2 << -1 << -1;
}

// The editor opens with the cursor on the element an error names and with
// the pin it names shown as the box's current one.
void TestMessages::doubleClickLeadsToTheElementAndPin()
{
    QFETCH(int, element);
    QFETCH(int, pin);
    QFETCH(int, cursor);
    TSampleProjectFixture f;
    SetCurrentProject(f.Project.get());
    TPOULadder *pou = LadderWithRungs(f.Controllers.Modular);
    QVERIFY(pou);
    TRung *rung = pou->Rungs.Add();
    TLadderContact *contact = AddContact(rung->LadderBlocks, QStringLiteral("Start"));
    auto *box = static_cast<TLadderFunctionBlock *>(rung->LadderBlocks.Add(lbsFunctionBlock));
    // The order of adding gives the pin numbers: IN is 0, PT is 1 and Q is 2.
    box->Connectors.Add(QStringLiteral("IN"), QStringLiteral("Start"), dirIn);
    box->Connectors.Add(QStringLiteral("PT"), QStringLiteral("T#1S"), dirIn);
    box->Connectors.Add(QStringLiteral("Q"), QStringLiteral("Done"), dirOut);
    LinkSeries(contact, box);
    const QList<TLadderBlock *> elements{contact, box};

    TMessageBoard board;
    TLogManager log(&board);
    log.SetLogMode(lmBuild);
    // Rungs are numbered from 1, so the count names the rung just added.
    log.Add(f.Controllers.Modular->Name(), QStringLiteral("x"), pou->Rungs.Count(), pou, esError, {element, pin});
    QVERIFY(board.Activate(TMessageList::Build, 0));
    QCOMPARE(pou->CurrentRung(), rung);
    QCOMPARE(pou->Cursor.FLadderBlock, cursor < 0 ? nullptr : elements.at(cursor));
    // Of the rows only pin 2 gets in here, as -1 and 5 are out of range; that is why the expected
    // variable can be fixed as "Done".
    if (pin >= 0 && pin < box->Connectors.Count()) {
        QCOMPARE(pou->FLastBlockComment, box);
        QCOMPARE(pou->FLastBlockCommentIndex, pin);
        QString shown;
        pou->GetCurrentVariableName(shown);
        QCOMPARE(shown, QStringLiteral("Done"));
    }
    SetCurrentProject(nullptr);
}

void TestMessages::doubleClickAfterTheProjectClosedDoesNothing()
{
    // The board and log are declared outside the inner block so that the logged line outlives the
    // project.
    TMessageBoard board;
    TLogManager log(&board);
    log.SetLogMode(lmBuild);
    bool called = false;
    SetRungPositioner([&](TPOULadder &, int, TRungPlace) { called = true; });
    {
        TSampleProjectFixture f;
        SetCurrentProject(f.Project.get());
        TPOULadder *pou = LadderWithRungs(f.Controllers.Slot);
        QVERIFY(pou);
        log.Add(f.Controllers.Slot->Name(), QStringLiteral("x"), 1, pou, esError);
        SetCurrentProject(nullptr);
        // The project still exists here, but Activate refuses because none is current.
        QVERIFY(!board.Activate(TMessageList::Build, 0)); // no project open
        SetCurrentProject(f.Project.get());
        f.Project.reset();
        SetCurrentProject(nullptr);
    }
    // The line is still in the list, but its project is destroyed, so the double click must end
    // before the positioner is called.
    QVERIFY(!board.Activate(TMessageList::Build, 0));
    QVERIFY(!called);
    SetRungPositioner(nullptr);
}

// The lines of a POU deleted since no longer name it: a POU made later may
// take the freed address, and their double click must not open that one.
void TestMessages::doubleClickAfterThePouWasDeletedOpensNoOther()
{
    TSampleProjectFixture f;
    SetCurrentProject(f.Project.get());
    TController *controller = f.Controllers.Modular;
    TPOU *doomed = controller->App()->AddPOU(kinFunction, lagLadder, false);
    doomed->SetName(QStringLiteral("Doomed"));
    TMessageBoard board;
    TLogManager log(&board);
    // The log must be the global one before the deletion, after which its entry is expected to
    // hold no POU.
    SetLogManager(&log);
    log.SetLogMode(lmBuild);
    log.Add(controller->Name(), QStringLiteral("x"), 1, doomed, esError);
    f.Project->DeletePou(controller, doomed);
    QVERIFY(!controller->App()->GetPOU(QStringLiteral("Doomed")));
    const auto *entry = dynamic_cast<const TPouLog *>(log.Entry(0));
    QVERIFY(entry);
    // The entry stays but its pointer is null, which holds whether or not the next POU gets the
    // same address.
    QVERIFY(!entry->Pou);
    bool called = false;
    SetRungPositioner([&](TPOULadder &, int, TRungPlace) { called = true; });
    TPOU *next = controller->App()->AddPOU(kinFunction, lagLadder, false);
    QVERIFY(next);
    QVERIFY(!board.Activate(TMessageList::Build, 0));
    QVERIFY(!called);
    SetRungPositioner(nullptr);
    // Gives the fixture its own log back, since the local one ends with this test.
    SetLogManager(&f.Messages.Log);
    SetCurrentProject(nullptr);
}

void TestMessages::clearOnBuildEmptiesBoth()
{
    TMessageBoard board;
    TLogManager log(&board);
    SetLogManager(&log);
    board.PutMessage(QStringLiteral("m"));
    log.SetLogMode(lmBuild);
    log.Add(QString(), QStringLiteral("b"), 0, nullptr, esError);
    board.ShowIdeMessages();
    // With the messages in front only they are cleared; the build line stays.
    board.ClearFront();
    QCOMPARE(board.Lines(TMessageList::Messages).Count(), 0);
    QCOMPARE(board.Lines(TMessageList::Build).Count(), 1);
    board.PutMessage(QStringLiteral("m"));
    // Must follow PutMessage, which brings the messages to the front. Clearing with the build list
    // in front empties both lists and the log's entries.
    board.ShowBuildMessages();
    board.ClearFront();
    QCOMPARE(board.Lines(TMessageList::Messages).Count(), 0);
    QCOMPARE(board.Lines(TMessageList::Build).Count(), 0);
    QCOMPARE(log.Count(), 0);
    SetLogManager(nullptr);
}

void TestMessages::supervisoryReportArrivesOnce()
{
    TMessageBoard board;
    std::thread worker([&] {
        board.PostSupervisoryReport(QStringLiteral("PLC1"), QStringLiteral("first"));
        board.PostSupervisoryReport(QStringLiteral("PLC1"), QStringLiteral("Timeout"));
    });
    // Both reports are posted before any event is processed, so the second replaces the first and
    // a single line with the latest text arrives.
    worker.join();
    QCoreApplication::processEvents();
    QCOMPARE(board.Lines(TMessageList::Messages).Count(), 1);
    QCOMPARE(board.Lines(TMessageList::Messages).Text(0), QStringLiteral("[PLC1]Timeout"));
}

// Creates the application object that processEvents needs. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
