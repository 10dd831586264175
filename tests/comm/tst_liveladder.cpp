#include "comm/online/SupervisionNotifier.h"
#include "comm/online/Supervisory.h"
#include "comm/online/VisiblePou.h"
#include "comm/supervision/Tag.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/VisibleVariables.h"
#include "model/app/App.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/pou/PouInstanceInfo.h"
#include "model/settings/Settings.h"
#include "support/ExampleLadder.h"
#include "support/OnlinePeer.h"

#include <QDeadlineTimer>
#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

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
    void Poke(quint32 address, const char *hex) { QVERIFY(FPeer.Poke(address, QByteArray::fromHex(hex))); }

    std::unique_ptr<TExampleLadder> FExample;
    TController *FController = nullptr;
    TSimulatorPeer FPeer;
    TQuietNotifier FNotifier;
    std::unique_ptr<TSupervisory> FSupervisory;
    std::unique_ptr<TVisiblePou> FVisible;
    std::unique_ptr<TLadderEditor> FEditor;
    TOperandTagValues FValues;
};

void TestLiveLadder::initTestCase()
{
    FExample = std::make_unique<TExampleLadder>();
    QVERIFY(FExample->Program);
    FController = FExample->Project->Controllers()[0];
    QVERIFY2(FPeer.Start(), FPeer.Output().constData());
    Settings().supervision.sleepDelay = 5;
    FPeer.Connect(*FController);

    // The program was placed by a build.
    FController->App()->InstancesInfo().Add()->pou = FExample->Program;
    FEditor = std::make_unique<TLadderEditor>(*FExample->Program);
    FEditor->SetWindow(QSize(900, 2000), 0);
    FEditor->Paint();
    FEditor->Context.Online = true;
    FEditor->Context.Tags = &FValues;

    FSupervisory = std::make_unique<TSupervisory>(&FNotifier, FPeer.Folder());
    FVisible = std::make_unique<TVisiblePou>(*FSupervisory);
    QVERIFY(FSupervisory->AddController(FController));
    FVisible->RefreshVisiblePOU(FExample->Program);
}

void TestLiveLadder::cleanupTestCase()
{
    FVisible.reset();
    FSupervisory.reset();
    FPeer.Stop();
    FEditor.reset();
    FExample.reset();
    Settings().supervision.sleepDelay = 50;
}

void TestLiveLadder::marksFollowTheController()
{
    TRung &latch = *FExample->Program->Rungs.Items(0);
    TLadderSimpleBlock *start = Operand(latch, QStringLiteral("%MX1"));
    TLadderSimpleBlock *coil = Operand(latch, QStringLiteral("Running"));
    QVERIFY(start && coil);
    QVERIFY(start->FTag && coil->FTag);
    auto shows = [this](TLadderSimpleBlock *block, const char *text) {
        return WaitFor([=] {
            FEditor->PaintOnline(&FController->PaintCS);
            QString value;
            return FValues.ValueText(*block, value) && value == QLatin1String(text);
        });
    };
    Poke(start->FTag->Address, "fe");
    Poke(coil->FTag->Address, "ff");
    QVERIFY(shows(start, "TRUE"));
    QVERIFY(shows(coil, "FALSE"));
    Poke(coil->FTag->Address, "be");
    QVERIFY(shows(coil, "TRUE(f)"));
    Poke(coil->FTag->Address, "fe");
}

void TestLiveLadder::onlyRungsInViewAreSupervised()
{
    TPOULadder &program = *FExample->Program;
    const size_t all = program.VisibleVariables().size();
    QVERIFY(all > 3);
    // A window as tall as the first rung alone.
    FEditor->SetWindow(QSize(900, (program.Rungs.Items(0)->Height + 1) * program.Stepy), 0);
    FVisible->RefreshVisiblePOU(&program);
    const size_t inView = program.VisibleVariables().size();
    QCOMPARE(inView, size_t(3));
    QVERIFY(!Operand(*program.Rungs.Items(2), QStringLiteral("Running"))->FTag);
    // Scrolling down to the last rung registers its operands instead.
    program.SetReferenceRung(program.Rungs.Items(2));
    FVisible->RefreshVisiblePOU(&program);
    QVERIFY(Operand(*program.Rungs.Items(2), QStringLiteral("Running"))->FTag);
    QVERIFY(!Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
    program.SetReferenceRung(program.Rungs.Items(0));
    FEditor->SetWindow(QSize(900, 2000), 0);
    FVisible->RefreshVisiblePOU(&program);
    QCOMPARE(program.VisibleVariables().size(), all);
}

void TestLiveLadder::offlineForgetsTheTags()
{
    TPOULadder &program = *FExample->Program;
    FSupervisory->DeleteController(FController);
    FVisible->ControllerOffline(FController);
    QVERIFY(program.VisibleVariables().empty());
    QVERIFY(!Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
    QString value;
    QVERIFY(!FValues.ValueText(*Operand(*program.Rungs.Items(0), QStringLiteral("%MX1")), value));
    // Online again: the page in view registers afresh.
    QVERIFY(FSupervisory->AddController(FController));
    FVisible->RefreshVisiblePOU(&program);
    QVERIFY(Operand(*program.Rungs.Items(0), QStringLiteral("%MX1"))->FTag);
}

QTEST_MAIN(TestLiveLadder)
#include "tst_liveladder.moc"
