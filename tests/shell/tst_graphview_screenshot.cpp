// Runs under Xvfb with a window manager (label xvfb): the example's graph
// plotting a BOOL, an INT and a REAL of k7sim while the test moves their
// values, saved as pictures for people into the build folder (the page, and
// the main window around it).
#include "comm/graphs/Graph.h"
#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/ui/FrmGraphView.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/ui/PageArea.h"
#include "support/IECTypes.h"
#include "support/OnlinePeer.h"
#include "support/Screenshot.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>
#include <cmath>
#include <cstring>

using namespace K7Test;

class TestGraphViewScreenshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void threePensScrollWithTheirFlags();
    void switchAndTimerElapsedTimeOfTheProgram();
};

void TestGraphViewScreenshot::threePensScrollWithTheirFlags()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench workbench;
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    workbench.Form->setGeometry(10, 30, 1260, 800);
    workbench.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench.Form.get()));
    workbench.Form->OpenArgument(workbench.File);
    TController *controller = workbench.Project()->Controllers()[0];
    workbench.SelectController(controller);
    TIECGlobalVariables &group = *controller->GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MA"));
    group.Add(GlobalDeclaration(group, QStringLiteral("Lamp"), QStringLiteral("BOOL")));
    group.Add(GlobalDeclaration(group, QStringLiteral("Level"), QStringLiteral("REAL")));
    group.SetVariablesAddresses(group.InitialAddress);

    TGraphData *graph = controller->Graphs()->Item(0);
    graph->Maxy = 1500;
    graph->Miny = -500;
    graph->Interval = 20;
    graph->UpdateTime = 100;
    const std::pair<const char *, int> pens[] = {{"Lamp", 0x00A000}, {"Level", 0xC00000}};
    for (const auto &[variable, color] : pens) {
        TGraphItem *pen = graph->Add();
        pen->SetVariableName(QLatin1String(variable));
        pen->SetPenColor(color);
    }
    graph->Items().Item(0)->SetPenColor(0x0000E0);

    workbench.Trigger("ActionSimulate");
    QVERIFY(controller->IsOnline());
    TSimulatorPeer peer;
    QVERIFY(peer.Attach(Settings().simulator.tcpPort));
    graph->RunOrStop();
    QVERIFY(graph->Running());
    auto *view = dynamic_cast<TFrmGraphView *>(graph->Form());
    QVERIFY(view);
    QCOMPARE(workbench.Form->Pages().ActiveForm(), view);
    QCOMPARE(graph->Graph()->Count(), 3);

    const auto address = [&](const char *name) {
        return controller->GlobalDB()->FindVariable(QLatin1String(name))->IOAddress();
    };
    // Eight seconds of moving values: a sine, a ramp and a switch.
    for (int step = 0; step < 80; ++step) {
        const qint16 speed = qint16(1000 * std::sin(step / 8.0));
        const float level = float(step % 40) * 30.5f - 200.0f;
        QVERIFY(peer.Poke(address("Speed"), QByteArray(reinterpret_cast<const char *>(&speed), 2)));
        QVERIFY(peer.Poke(address("Level"), QByteArray(reinterpret_cast<const char *>(&level), 4)));
        QVERIFY(peer.Poke(address("Lamp"), QByteArray::fromHex(step % 20 < 10 ? "fe" : "ff")));
        QTest::qWait(100);
    }
    for (int i = 0; i < graph->Graph()->Count(); ++i)
        QVERIFY2(graph->Graph()->Pen(i)->FlagText().contains(QLatin1Char('[')),
                 qPrintable(graph->Graph()->Pen(i)->FlagText()));
    QCOMPARE(view->RunButton()->text(), QStringLiteral("Stop"));
    QVERIFY(!SaveScreenshot(view->grab().toImage(), QStringLiteral("graph-view.png")).isEmpty());
    QVERIFY(!SaveScreenshot(workbench.Form->grab().toImage(), QStringLiteral("graph-view-window.png")).isEmpty());

    workbench.Trigger("ActionSimulate");
    peer.Stop();
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

// The example's own program runs in k7sim: its start switch sets Running,
// whose timer Delay (5 s) counts its elapsed time into the program's
// Elapsed and then sets %MX4. The graph plots the two switches on their 0-1 scale and
// the elapsed time on the graph's scale, with nothing poked but the start.
void TestGraphViewScreenshot::switchAndTimerElapsedTimeOfTheProgram()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench workbench;
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    workbench.Form->setGeometry(10, 30, 1260, 800);
    workbench.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench.Form.get()));
    workbench.Form->OpenArgument(workbench.File);
    TController *controller = workbench.Project()->Controllers()[0];
    workbench.SelectController(controller);
    auto *program = dynamic_cast<TPOULadder *>(controller->App()->Find(QStringLiteral("Program0")));
    QVERIFY(program);
    QVERIFY(Declare(*program->LocalVariables(), QStringLiteral("Elapsed"), QStringLiteral("TIME")));
    TLadderFunctionBlock *timer = nullptr;
    for (int r = 0; r < program->Rungs.Count() && !timer; ++r)
        for (int b = 0; b < program->Rungs.Items(r)->LadderBlocks.Count() && !timer; ++b)
            timer = dynamic_cast<TLadderFunctionBlock *>(program->Rungs.Items(r)->LadderBlocks.Items(b));
    QVERIFY(timer);
    QCOMPARE(timer->Name, QStringLiteral("TON"));
    if (TLadderConnector *et = timer->Connectors.Find(QStringLiteral("ET")))
        et->FVarName = QStringLiteral("Elapsed");
    else
        timer->Connectors.Add(QStringLiteral("ET"), QStringLiteral("Elapsed"), dirOut);

    TGraphData *graph = controller->Graphs()->Item(0);
    graph->Maxy = 6000;
    graph->Miny = 0;
    graph->Interval = 10;
    graph->UpdateTime = 50;
    graph->Items().Item(0)->SetVariableName(QStringLiteral("Program0.Elapsed"));
    graph->Items().Item(0)->SetPenColor(0xC00000);
    const std::pair<const char *, int> pens[] = {{"Running", 0x00A000}, {"%MX4", 0x0000E0}};
    for (const auto &[variable, color] : pens) {
        TGraphItem *pen = graph->Add();
        pen->SetVariableName(QLatin1String(variable));
        pen->SetPenColor(color);
    }

    workbench.Trigger("ActionSimulate");
    QVERIFY(controller->IsOnline());
    TSimulatorPeer peer;
    QVERIFY(peer.Attach(Settings().simulator.tcpPort));
    graph->RunOrStop();
    QVERIFY(graph->Running());
    auto *view = dynamic_cast<TFrmGraphView *>(graph->Form());
    QVERIFY(view);
    QCOMPARE(graph->Graph()->Count(), 3);
    TPenGraph *elapsed = graph->Items().Item(0)->PenGraph();
    TPenGraph *running = graph->Items().Item(1)->PenGraph();
    TPenGraph *done = graph->Items().Item(2)->PenGraph();
    QVERIFY(elapsed && running && done);
    // A second of the stopped machine, then the start switch on (the
    // example's rung has no seal-in: Running follows it).
    QVERIFY(
        QTest::qWaitFor([&] { return running->Queue().Get(20) == 0 && running->FlagText().endsWith("[0]"); }, 20000));
    const quint32 start = controller->GlobalDB()->FindVariable(QStringLiteral("%MX1"))->IOAddress();
    QVERIFY(peer.Poke(start, QByteArray::fromHex("fe")));
    QVERIFY(QTest::qWaitFor([&] { return running->FlagText() == QLatin1String("Running [1]"); }, 20000));
    // The timer runs out: the elapsed time stops at 5 s, %MX4 switches on.
    QVERIFY2(QTest::qWaitFor([&] { return done->FlagText() == QLatin1String("%MX4 [1]"); }, 30000),
             qPrintable(done->FlagText() + QLatin1Char(' ') + elapsed->FlagText()));
    // The pens take their samples one after another: the elapsed time's
    // last one may still be from just before the timer ran out.
    QVERIFY2(QTest::qWaitFor([&] { return elapsed->FlagText() == QLatin1String("Program0.Elapsed [5000]"); }, 20000),
             qPrintable(elapsed->FlagText()));
    QVERIFY(QTest::qWaitFor([&] { return done->Queue().Get(20) != 0; }, 20000));
    QCOMPARE(view->RunButton()->text(), QStringLiteral("Stop"));
    QVERIFY(!SaveScreenshot(view->grab().toImage(), QStringLiteral("graph-switch-and-timer.png")).isEmpty());

    workbench.Trigger("ActionSimulate");
    peer.Stop();
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

QTEST_MAIN(TestGraphViewScreenshot)
#include "tst_graphview_screenshot.moc"
