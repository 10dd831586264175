/*
 * Checks that operands of a ladder program get live values from a simulated controller, and only
 * while their rungs are in view. The setup starts the controller process, attaches a build, opens
 * an editor and goes online; the tests then share this one session. Values are changed by writing
 * bytes into the process and read back through the editor's online painting. Whether a block has a
 * tag shows whether it is supervised. The tests run in the order declared, so each one must leave
 * the page, window and connection as the next expects them.
 */
#include "build/result/BuildResult.h"
#include "build/result/PouInstanceInfo.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/Tag.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/VisibleVariables.h"
#include "model/app/App.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "support/ExampleLadder.h"
#include "support/OnlinePeer.h"

#include <QDeadlineTimer>
#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

// Returns the first simple block of the rung whose variable text matches exactly, or null. Blocks
// of other kinds are skipped by the cast.
TLadderSimpleBlock *Operand(TRung &rung, const QString &variable)
{
    for (TLadderBlock *block : rung.LadderBlocks)
        if (auto *simple = dynamic_cast<TLadderSimpleBlock *>(block); simple && simple->Variable == variable)
            return simple;
    return nullptr;
}

} // namespace

// The live values of the rungs in view of the example program, with k7sim
// as the controller (a real process on the loopback, on a port it chose).
class TestLiveLadder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void marksFollowTheController();
    void onlyRungsInViewAreSupervised();
    void offlineForgetsTheTags();

private:
    // A failing QVERIFY in here marks the test as failed but returns only from Poke, so the caller
    // still goes on.
    void Poke(quint32 address, const char *hex) { QVERIFY(FOnline.Peer.Poke(address, QByteArray::fromHex(hex))); }
    TSupervisory &Supervisory() { return *FOnline.Supervisory; }

    std::unique_ptr<TExampleLadder> FExample;
    // Borrowed from the example's project; it is no longer valid once FExample is reset.
    TController *FController = nullptr;
    TOnlineFixture FOnline;
    std::unique_ptr<TLadderEditor> FEditor;
    TOperandTagValues FValues;
};

void TestLiveLadder::initTestCase()
{
    FExample = std::make_unique<TExampleLadder>();
    QVERIFY(FExample->Program);
    FController = FExample->Project->Controllers()[0];
    QVERIFY2(FOnline.Start(*FController), FOnline.Peer.Output().constData());

    // The program was placed by a build.
    auto build = std::make_shared<TBuildResult>();
    // The program is entered as an instance of the build, and the build is attached before the
    // controller goes online.
    build->Instances().Add()->pou = FExample->Program;
    FController->SetLastBuild(build);
    FEditor = std::make_unique<TLadderEditor>(*FExample->Program);
    // Tall enough to have all rungs in view. The size is set before going online because the
    // registered variables depend on it.
    FEditor->SetWindow(QSize(900, 2000), 0);
    FEditor->Paint();
    FEditor->Context.Online = true;
    // The editor keeps a pointer to this member, so painting fills the same values that the tests
    // read with ValueText.
    FEditor->Context.Tags = &FValues;

    // The program's page is in front: going online supervises its rungs.
    FOnline.Notifier.Shown = FExample->Program;
    QVERIFY(Supervisory().AddController(FController));
    QCOMPARE(Supervisory().VisiblePOU(), FExample->Program);
}

void TestLiveLadder::cleanupTestCase()
{
    // The session ends first, then the editor goes, because it refers to the program that FExample
    // owns.
    FOnline.Stop();
    FEditor.reset();
    FExample.reset();
}

void TestLiveLadder::marksFollowTheController()
{
    TRung &latch = *FExample->Program->Rungs.Items(0);
    TLadderSimpleBlock *start = Operand(latch, QStringLiteral("%MX1"));
    TLadderSimpleBlock *coil = Operand(latch, QStringLiteral("Running"));
    QVERIFY(start && coil);
    QVERIFY(start->FTag && coil->FTag);
    // Values arrive from another process with a delay, so this repaints and compares until the
    // text matches or the wait runs out. Painting uses the session's PaintCS.
    auto shows = [this](TLadderSimpleBlock *block, const char *text) {
        return WaitFor([=, this] {
            FEditor->PaintOnline(&Supervisory().Session(FController)->PaintCS());
            QString value;
            return FValues.ValueText(*block, value) && value == QLatin1String(text);
        });
    };
    // Bit 0 is inverted: FE reads as TRUE and FF as FALSE.
    Poke(start->FTag->Address, "fe");
    Poke(coil->FTag->Address, "ff");
    QVERIFY(shows(start, "TRUE"));
    QVERIFY(shows(coil, "FALSE"));
    // BE is FE with bit 6 cleared as well: the value is still TRUE, and the cleared bit adds the
    // "(f)" mark.
    Poke(coil->FTag->Address, "be");
    QVERIFY(shows(coil, "TRUE(f)"));
    // Takes the mark off again, so the later tests do not start with it.
    Poke(coil->FTag->Address, "fe");
}

void TestLiveLadder::onlyRungsInViewAreSupervised()
{
    TPOULadder &program = *FExample->Program;
    const size_t all = program.VisibleVariables().size();
    // More than three in total, or the count of three below would not prove that anything was left
    // out.
    QVERIFY(all > 3);
    // A window as tall as the first rung alone.
    FEditor->SetWindow(QSize(900, (program.Rungs.Items(0)->Height + 1) * program.Stepy), 0);
    // The tests refresh after each change of window, scroll position or page, before they look at
    // the tags.
    Supervisory().RefreshVisiblePOU();
    const size_t inView = program.VisibleVariables().size();
    QCOMPARE(inView, size_t(3));
    // "Running" is also used in the first rung, which is in view. The tag belongs to the single
    // block, so this one must still have none.
    QVERIFY(!Operand(*program.Rungs.Items(2), QStringLiteral("Running"))->FTag);
    // Scrolling down to the last rung registers its operands instead.
    program.SetReferenceRung(program.Rungs.Items(2));
    Supervisory().RefreshVisiblePOU();
    QVERIFY(Operand(*program.Rungs.Items(2), QStringLiteral("Running"))->FTag);
    QVERIFY(!Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
    program.SetReferenceRung(program.Rungs.Items(0));
    FEditor->SetWindow(QSize(900, 2000), 0);
    Supervisory().RefreshVisiblePOU();
    QCOMPARE(program.VisibleVariables().size(), all);
    // Another page in front: the program gives its tags up.
    FOnline.Notifier.Shown = nullptr;
    Supervisory().RefreshVisiblePOU();
    QVERIFY(!Supervisory().VisiblePOU());
    QVERIFY(program.VisibleVariables().empty());
    QVERIFY(!Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
    // Brings the page back to the front, because the next test expects it to be registered when it
    // goes offline.
    FOnline.Notifier.Shown = &program;
    Supervisory().RefreshVisiblePOU();
    QCOMPARE(program.VisibleVariables().size(), all);
}

void TestLiveLadder::offlineForgetsTheTags()
{
    TPOULadder &program = *FExample->Program;
    Supervisory().DeleteController(FController);
    QVERIFY(!Supervisory().VisiblePOU());
    QVERIFY(program.VisibleVariables().empty());
    QVERIFY(!Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
    QString value;
    // Without a tag, ValueText must report failure rather than hand out the last value seen.
    QVERIFY(!FValues.ValueText(*Operand(*program.Rungs.Items(0), QStringLiteral("%MX1")), value));
    // Online again: the page in view registers afresh.
    QVERIFY(Supervisory().AddController(FController));
    QVERIFY(Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
}

QTEST_MAIN(TestLiveLadder)
#include "tst_liveladder.moc"
