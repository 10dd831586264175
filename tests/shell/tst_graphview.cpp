/*
 * Drives the graph commands of a workbench's main window and checks the result in the model, the
 * tree, the page and, for live values, the pens' flag texts. A test value travels from FPeer into
 * the simulator, through the supervision's tags and into the pen's curve at a tick of the page's
 * timer. Qt Test runs the slots in the order of their declaration, and the cases hand on their
 * state through FGraph and a simulation that stays on between them. FGraph changes its target on
 * the way: the example's graph is deleted, and later cases point it at graphs they create. Moving
 * or skipping a case therefore breaks those after it.
 */
#include "build/result/BuildResult.h"
#include "comm/graphs/Graph.h"
#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/supervision/Tag.h"
#include "comm/ui/FrmGraphView.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/PropertyGrid.h"
#include "model/app/App.h"
#include "model/archive/ArchiveSecurity.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/iec/IECReference.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/POU.h"
#include "model/settings/Color.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/IECTypes.h"
#include "support/OnlinePeer.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <cstring>
#include <optional>

using namespace K7Test;

namespace {

// The page's button and the tree's command answer with this same text, and the cases compare it to
// the letter.
const QString RunRefusal = QStringLiteral("Start online mode or enter simulation to run the graph");

// Gives the lowest size bytes of the value as they lie in memory, which is little-endian order on
// a little-endian host. Little(1234, 2) is 04D2 in hex and so yields the bytes D2 04. size may not
// exceed 8, the width of the value that is copied from.
QByteArray Little(qint64 value, int size)
{
    QByteArray bytes(size, '\0');
    std::memcpy(bytes.data(), &value, size_t(size));
    return bytes;
}

// A tool's standard output; none when it failed.
std::optional<QByteArray> Run(const QString &program, const QStringList &arguments,
                              const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Closing the channel gives the tool its end of input; without it xmllint, which reads from
    // "-", would wait until the timeout.
    process.closeWriteChannel();
    // waitForFinished comes first because the exit status and code mean something only once the
    // process has ended. It also returns false when the program could not be started.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

// The graphs of the example project in the workbench: the tree's commands,
// the page with its chart and "Run" button, and live plotting from k7sim
// (a real process on a loopback port the test chose, poked through a link
// of the test's own). The cases build on each other; every wait is bounded.
class TestGraphView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickOpensThePageAndRunNeedsAnOnlineController();
    void runPlotsTheVariablesOfThePens();
    void aProgramsOwnVariablesPlot();
    void aNewPenShowsAndNamesAProgramsVariableAlone();
    void stopKeepsTheTagsAndClosingReleasesThem();
    void goingOfflineStopsAtTheNextTick();
    void deletingARunningGraph();
    void limitsOfGraphsAndPens();
    void zeroUpdateTimeOpensAndDraws();
    void newGraphAndPenAreSaved();

private:
    void Simulate();
    void StopSimulation();
    void Poke(const char *variable, const QByteArray &bytes)
    {
        // A variable that does not exist would be dereferenced as null here, so the name must be
        // one that is declared. A failing QVERIFY leaves just this helper; the calling case goes
        // on to its next line.
        QVERIFY(FPeer.Poke(FController->GlobalDB()->FindVariable(QLatin1String(variable))->IOAddress(), bytes));
    }
    // Null when the page in front is not a graph page.
    TFrmGraphView *ShownView() const { return qobject_cast<TFrmGraphView *>(FWorkbench->Form->Pages().ActiveForm()); }
    // The page that belongs to FGraph, whether or not it is in front; null without a graph or
    // without a page. Comparing it with ShownView() tells whether the graph's own page is the one
    // shown.
    TFrmGraphView *View() const { return FGraph ? dynamic_cast<TFrmGraphView *>(FGraph->Form()) : nullptr; }
    // The object's address serves as the key, and a null result is how the cases see that
    // something has left the tree.
    TTreeNode *Node(const void *data) const { return FWorkbench->Form->TreeModel().FindNode(data); }
    TGraphItem *AddPen(const char *variable) { return AddPen(FGraph, variable); }
    TGraphItem *AddPen(TGraphData *graph, const char *variable);
    QStringList Messages() const { return FWorkbench->Dialogs.Texts(); }
    // Types the text into the Properties page's item and presses Enter.
    void TypeProperty(const char *key, const QString &text);

    // Held by pointer so that cleanupTestCase can destroy the workbench at a chosen moment, after
    // the peer has stopped and before the settings are put back.
    std::unique_ptr<TWorkbench> FWorkbench;
    // Belongs to the workbench's project, which also goes with the workbench.
    TController *FController = nullptr;
    // Not owned. A case that deletes the graph has to set this to null or to another graph, since
    // View() and the short AddPen dereference it.
    TGraphData *FGraph = nullptr;
    TSimulatorPeer FPeer;
};

void TestGraphView::initTestCase()
{
    FWorkbench = std::make_unique<TWorkbench>();
    // Settings() is shared by the whole process, so cleanupTestCase writes both of these values
    // back.
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    FWorkbench->Form->OpenArgument(FWorkbench->File);
    QVERIFY(FWorkbench->Project());
    FController = FWorkbench->Project()->Controllers()[0];
    FWorkbench->SelectController(FController);
    // A BOOL, a REAL and a WORD beside the example's INT (Speed); its BOOL
    // Running is the program's coil.
    TIECGlobalVariables &group = *FController->GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MA"));
    group.Add(GlobalDeclaration(group, QStringLiteral("Lamp"), QStringLiteral("BOOL")));
    group.Add(GlobalDeclaration(group, QStringLiteral("Level"), QStringLiteral("REAL")));
    group.Add(GlobalDeclaration(group, QStringLiteral("Mask"), QStringLiteral("WORD")));
    // Addresses are laid out once, after the last Add; Poke() later writes to what IOAddress()
    // gives.
    group.SetVariablesAddresses(group.InitialAddress);
    // The program's own variables: a count and a timer's elapsed time.
    TPOU *program = FController->App()->Find(QStringLiteral("Program0"));
    QVERIFY(program);
    // The program's variables are declared before the first Simulate(), so that the last build,
    // from which later cases take the data block's layout, can contain them.
    QVERIFY(Declare(*program->LocalVariables(), QStringLiteral("Total"), QStringLiteral("DINT")));
    QVERIFY(Declare(*program->LocalVariables(), QStringLiteral("Elapsed"), QStringLiteral("TIME")));
    // One that no pen names before the case that names it alone.
    QVERIFY(Declare(*program->LocalVariables(), QStringLiteral("Count"), QStringLiteral("DINT")));
    // The later cases rest on these checks: one graph, whose pen 0 plots Speed.
    QCOMPARE(FController->Graphs()->Count(), 1);
    FGraph = FController->Graphs()->Item(0);
    QCOMPARE(FGraph->Name, QStringLiteral("Graph 1"));
    QCOMPARE(FGraph->Items().Item(0)->VariableName(), QStringLiteral("Speed"));
}

// Runs after a failed initTestCase too, hence the test for a null controller. The simulation ends
// first, while the workbench that carries its action still exists.
void TestGraphView::cleanupTestCase()
{
    if (FController && FController->IsSimulating())
        StopSimulation();
    FPeer.Stop();
    FWorkbench.reset();
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

// The action is a toggle, so this may be called only while no simulation runs. The peer attaches
// last, once the controller is online and the simulator can be reached at the port. The simulation
// stays on for the cases that follow.
void TestGraphView::Simulate()
{
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(FController->IsSimulating());
    QVERIFY(FController->IsOnline());
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
}

// Triggers the same toggle as Simulate() and therefore needs a running simulation; otherwise it
// would start one.
void TestGraphView::StopSimulation()
{
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsOnline());
}

// Adds a pen through the tree's menu and names its variable directly in the model, bypassing the
// check that the Properties page makes. Returns null when the command added nothing, as at the
// limit of pens, or when the new pen has no node in the tree.
TGraphItem *TestGraphView::AddPen(TGraphData *graph, const char *variable)
{
    FWorkbench->Select(Node(graph));
    const int before = graph->Items().Count();
    FWorkbench->Popup("PmGraph", "Add Pen");
    if (graph->Items().Count() != before + 1)
        return nullptr;
    // A new pen is appended, so the old count is its index.
    TGraphItem *pen = graph->Items().Item(before);
    pen->SetVariableName(QLatin1String(variable));
    return Node(pen) ? pen : nullptr;
}

// Enters a value the way a user does, through the grid's line editor, so that the page's own
// checks and messages take part. The object to edit must already be selected, because the key is
// looked up on the page that the inspector shows now.
void TestGraphView::TypeProperty(const char *key, const QString &text)
{
    TPropertyGrid &grid = *FWorkbench->Form->Properties()->View();
    const TPropertyItem *item = FWorkbench->Form->Inspector().Page().Find(QLatin1String(key));
    QVERIFY(item);
    grid.EditItem(item);
    auto *line = qobject_cast<QLineEdit *>(grid.ActiveEditor());
    QVERIFY(line);
    line->setFocus();
    // With the old text selected, the typed text replaces it instead of being added to it.
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    // Lets events posted by the Return key run before the caller looks at the result.
    QCoreApplication::processEvents();
}

void TestGraphView::doubleClickOpensThePageAndRunNeedsAnOnlineController()
{
    TManagerForm *manager = FWorkbench->Form->Manager();
    FWorkbench->Select(Node(FGraph));
    // The tree view shows a proxy over the tree model, so the node's index has to be mapped before
    // the view's signal can carry it.
    const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
    const QModelIndex index = proxy->mapFromSource(FWorkbench->Form->TreeModel().IndexOf(Node(FGraph)));
    QVERIFY(index.isValid());
    emit manager->Tree()->doubleClicked(index);
    TFrmGraphView *view = ShownView();
    QVERIFY(view);
    QVERIFY(FGraph->Active());
    QCOMPARE(view->GraphData(), FGraph);
    QCOMPARE(static_cast<IGraphView *>(view), FGraph->Form());
    QCOMPARE(view->windowTitle(), QStringLiteral("Graph 1"));
    QCOMPARE(view->RunButton()->text(), QStringLiteral("Run"));
    QVERIFY(FGraph->Graph());
    QCOMPARE(FGraph->Graph()->Scale().MaxY, FGraph->Maxy);
    QCOMPARE(FGraph->Graph()->UpdateTime(), 50);
    // The chart's first tick finds the controller offline.
    QVERIFY(WaitFor([&] { return !view->Timer().isActive(); }));

    FWorkbench->Dialogs.Shown.clear();
    view->RunButton()->click();
    FWorkbench->Popup("PmGraph", "Run");
    // One refusal for the button and one for the tree's menu.
    QCOMPARE(Messages(), (QStringList{RunRefusal, RunRefusal}));
    QVERIFY(!FGraph->Running());
}

// Leaves four pens in the order Speed, Lamp, Level, Mask and a running simulation, both of which
// later cases use.
void TestGraphView::runPlotsTheVariablesOfThePens()
{
    TGraphItem *speed = FGraph->Items().Item(0);
    TGraphItem *lamp = AddPen("Lamp");
    TGraphItem *level = AddPen("Level");
    TGraphItem *mask = AddPen("Mask");
    QVERIFY(lamp && level && mask);
    // Mask got its name from AddPen, which does not validate; the check itself turns a WORD down.
    QVERIFY(!mask->ValidateVariable(mask->VariableName()));
    // The variable is declared as "Level", so names are matched without regard to case.
    QVERIFY(level->ValidateVariable(QStringLiteral("level")));
    Simulate();
    TFrmGraphView *view = View();
    QVERIFY(view);
    view->RunButton()->click();
    QVERIFY(FGraph->Running());
    QCOMPARE(view->RunButton()->text(), QStringLiteral("Stop"));
    QVERIFY(view->Timer().isActive());

    Poke("Speed", Little(1234, 2));
    // FE and FF differ in bit 0 alone: the clear bit shows as 1 on the flag, the set bit as 0.
    Poke("Lamp", QByteArray::fromHex("fe"));
    const float real = 2.5f;
    Poke("Level", QByteArray(reinterpret_cast<const char *>(&real), 4));
    // The waits below dereference these pointers, so they are checked first.
    QVERIFY(speed->PenGraph() && lamp->PenGraph() && level->PenGraph());
    QVERIFY(WaitFor([&] { return speed->PenGraph()->FlagText() == QLatin1String("Speed [1234]"); }));
    // A BOOL reads 1 for TRUE, on its own 0-1 scale.
    QVERIFY(WaitFor([&] { return lamp->PenGraph()->FlagText() == QLatin1String("Lamp [1]"); }));
    // The flag shows whole numbers, so 2.5 appears as 2.
    QVERIFY(WaitFor([&] { return level->PenGraph()->FlagText() == QLatin1String("Level [2]"); }));
    Poke("Lamp", QByteArray::fromHex("ff"));
    QVERIFY(WaitFor([&] { return lamp->PenGraph()->FlagText() == QLatin1String("Lamp [0]"); }));
    // A WORD can be named but is not plotted.
    QVERIFY(!mask->Tag());
    QVERIFY(!mask->PenGraph());
    // Four pens but three curves, as Mask has none.
    QCOMPARE(FGraph->Graph()->Count(), 3);
    // The tree's menu offers "Stop" now.
    FWorkbench->Select(Node(FGraph));
    const std::unique_ptr<QMenu> menu = FWorkbench->Form->Manager()->CreatePopupMenu();
    // The action is found by its object name, which stays "Run" while the text changes.
    QCOMPARE(menu->findChild<QAction *>(QStringLiteral("Run"))->text(), QStringLiteral("Stop"));
}

// A pen names a program's own variable as "<program>.<variable>": it is
// read where the online views read the program, and a TIME plots its
// milliseconds.
void TestGraphView::aProgramsOwnVariablesPlot()
{
    const TTreeNode *folder = FWorkbench->Form->TreeModel().Folders(FController)->Graphs;
    FWorkbench->Select(folder);
    FWorkbench->Popup("PmGraphs", "New Graph");
    // A new graph goes to the end of the list.
    TGraphData *graph = FController->Graphs()->Item(FController->Graphs()->Count() - 1);
    TGraphItem *total = AddPen(graph, "Program0.Total");
    // Written in another case than the declaration on purpose: the variable is found, and the flag
    // text keeps the spelling given here.
    TGraphItem *elapsed = AddPen(graph, "program0.ELAPSED");
    QVERIFY(total && elapsed);
    QVERIFY(total->ValidateVariable(total->VariableName()));
    QVERIFY(!total->ValidateVariable(QStringLiteral("Program0.Nothing")));
    QVERIFY(!total->ValidateVariable(QStringLiteral("Nowhere.Total")));
    graph->RunOrStop();
    QVERIFY(graph->Running());
    QVERIFY(total->Tag() && elapsed->Tag());

    TPOU *program = FController->App()->Find(QStringLiteral("Program0"));
    // A program's variable has its address inside the data block that the last build placed, so
    // the address is worked out from that layout instead of being read from IOAddress().
    const TDataBlockLayout block = LastPlacedDataBlock(FController->LastBuild(), *program);
    QVERIFY(block.DataBlockSize() > 0);
    const auto poke = [&](const char *name, const QByteArray &bytes) {
        return FPeer.Poke(block.AddressOf(*program->FindVariable(QLatin1String(name))), bytes);
    };
    // 70000 does not fit into 16 bits (65535 at most), so the flag is right only if more than the
    // low two bytes are read.
    QVERIFY(poke("Total", Little(70000, 4)));
    QVERIFY(poke("Elapsed", Little(2500, 4)));
    QVERIFY(WaitFor([&] { return total->PenGraph()->FlagText() == QLatin1String("Program0.Total [70000]"); }));
    QVERIFY(WaitFor([&] { return elapsed->PenGraph()->FlagText() == QLatin1String("program0.ELAPSED [2500]"); }));

    FWorkbench->Select(Node(graph));
    // Removing the graph leaves the example's as the only one, which deletingARunningGraph counts
    // on.
    FWorkbench->Popup("PmGraph", "Delete Graph");
    QVERIFY(!Node(graph));
}

// New Graph and Add Pen select what they made, so that its properties show
// at once. Each new pen draws in a colour of its own, and takes a program's
// variable by its name alone, keeping it with the program's name in front;
// a name it cannot plot is answered with the form it wants. A value that
// was there before the graph started plots from its first sample on, not
// from a zero read before the first answer.
void TestGraphView::aNewPenShowsAndNamesAProgramsVariableAlone()
{
    TManagerForm *manager = FWorkbench->Form->Manager();
    TInspector &inspector = FWorkbench->Form->Inspector();
    FWorkbench->Select(FWorkbench->Form->TreeModel().Folders(FController)->Graphs);
    FWorkbench->Popup("PmGraphs", "New Graph");
    TGraphData *graph = FController->Graphs()->Item(FController->Graphs()->Count() - 1);
    QCOMPARE(manager->SelectedNode(), Node(graph));
    QCOMPARE(inspector.Component().Object, static_cast<void *>(graph));
    FWorkbench->Popup("PmGraph", "Add Pen");
    QCOMPARE(graph->Items().Count(), 1);
    TGraphItem *lamp = graph->Items().Item(0);
    QCOMPARE(manager->SelectedNode(), Node(lamp));
    QCOMPARE(inspector.Component().Object, static_cast<void *>(lamp));
    // No Select is needed before this, since Add Pen has just selected the new pen.
    TypeProperty("variable", QStringLiteral("Lamp"));
    FWorkbench->Select(Node(graph));
    FWorkbench->Popup("PmGraph", "Add Pen");
    TGraphItem *count = graph->Items().Item(1);
    QCOMPARE(manager->SelectedNode(), Node(count));
    QVERIFY(lamp->PenColor() != count->PenColor());
    QVERIFY(lamp->PenColor() != int(clSilver) && count->PenColor() != int(clSilver));

    FWorkbench->Dialogs.Shown.clear();
    TypeProperty("variable", QStringLiteral("Nowhere"));
    QCOMPARE(Messages().size(), 1);
    QVERIFY2(Messages().front().contains(QLatin1String("<program>.<variable>")), qPrintable(Messages().front()));
    TypeProperty("variable", QStringLiteral("count"));
    // The messages were not cleared in between, so a count that is still 1 means this name was
    // accepted silently.
    QCOMPARE(Messages().size(), 1);
    // Typed as "count", kept in the declared spelling and with the program in front.
    QCOMPARE(count->VariableName(), QStringLiteral("Program0.Count"));
    QCOMPARE(inspector.Page().Find(QStringLiteral("variable"))->Value(), QStringLiteral("Program0.Count"));

    TPOU *program = FController->App()->Find(QStringLiteral("Program0"));
    const TDataBlockLayout block = LastPlacedDataBlock(FController->LastBuild(), *program);
    // The value is written before the graph runs, so every sample of this pen has to be 4242.
    QVERIFY(FPeer.Poke(block.AddressOf(*program->FindVariable(QStringLiteral("Count"))), Little(4242, 4)));
    FWorkbench->Select(Node(graph));
    FWorkbench->Popup("PmGraph", "Run");
    QVERIFY(graph->Running());
    auto *view = dynamic_cast<TFrmGraphView *>(graph->Form());
    QVERIFY(view);
    // A tick before the supervision's first answer plots nothing.
    view->TimerTick();
    QVERIFY(WaitFor([&] { return count->PenGraph()->FlagText() == QLatin1String("Program0.Count [4242]"); }));
    const TQueueScroll &samples = count->PenGraph()->Queue();
    // Last() is itself a valid age, hence the <=. One sample of another value anywhere in the
    // queue fails the case.
    for (int age = 0; age <= samples.Last(); ++age)
        QCOMPARE(samples.Get(age), 4242);

    FWorkbench->Select(Node(graph));
    FWorkbench->Popup("PmGraph", "Delete Graph");
    QVERIFY(!Node(graph));
}

void TestGraphView::stopKeepsTheTagsAndClosingReleasesThem()
{
    TFrmGraphView *view = View();
    QVERIFY(view);
    TGraphItem *speed = FGraph->Items().Item(0);
    TTag *tag = speed->Tag();
    QVERIFY(tag);
    // The watch list holds the example's Speed too.
    const int users = tag->ReferenceCounter();
    // One user is the pen and the other the watch list. The second keeps the tag alive when the
    // pen lets go of it, which the check after closing relies on.
    QCOMPARE(users, 2);

    view->RunButton()->click();
    QVERIFY(!FGraph->Running());
    QCOMPARE(view->RunButton()->text(), QStringLiteral("Run"));
    QVERIFY(!view->Timer().isActive());
    QCOMPARE(speed->Tag(), tag);
    QCOMPARE(tag->ReferenceCounter(), users);
    // Run and Stop again do not pile up registrations.
    view->RunButton()->click();
    QVERIFY(FGraph->Running());
    QCOMPARE(speed->Tag()->ReferenceCounter(), users);

    // Closing the running page stops it and gives the tags back.
    tag = speed->Tag();
    FWorkbench->Form->Pages().CloseTabForm(view);
    QVERIFY(!FGraph->Active());
    QVERIFY(!FGraph->Running());
    QVERIFY(!FGraph->Graph());
    QVERIFY(!speed->Tag() && !speed->PenGraph());
    // Back to the watch list's single reference; the object can still be read because that
    // reference remains.
    QCOMPARE(tag->ReferenceCounter(), users - 1);

    // Run from the tree opens the page and registers anew.
    FWorkbench->Select(Node(FGraph));
    FWorkbench->Popup("PmGraph", "Run");
    QVERIFY(FGraph->Active() && FGraph->Running());
    QCOMPARE(ShownView(), View());
    QVERIFY(speed->Tag());
    QCOMPARE(speed->Tag()->ReferenceCounter(), users);
    QVERIFY(WaitFor([&] { return speed->PenGraph()->FlagText() == QLatin1String("Speed [1234]"); }));
}

// Needs the graph left running by the case before. Stopping the simulation does not stop the graph
// at once, so its end is waited for while the timer ticks.
void TestGraphView::goingOfflineStopsAtTheNextTick()
{
    TGraphItem *speed = FGraph->Items().Item(0);
    QVERIFY(FGraph->Running());
    StopSimulation();
    // The tags went with the supervision; the chart keeps its samples.
    QVERIFY(!speed->Tag());
    QVERIFY(WaitFor([&] { return !FGraph->Running(); }));
    QCOMPARE(View()->RunButton()->text(), QStringLiteral("Run"));
    QCOMPARE(speed->PenGraph()->FlagText(), QStringLiteral("Speed [1234]"));
    FWorkbench->Dialogs.Shown.clear();
    View()->RunButton()->click();
    QCOMPARE(Messages(), QStringList{RunRefusal});
}

void TestGraphView::deletingARunningGraph()
{
    // This simulation is not stopped by a later case; cleanupTestCase ends it.
    Simulate();
    TFrmGraphView *view = View();
    QVERIFY(view);
    view->RunButton()->click();
    QVERIFY(FGraph->Running());
    TTag *tag = FGraph->Items().Item(0)->Tag();
    QVERIFY(tag);
    const int users = tag->ReferenceCounter();
    QVERIFY(WaitFor([&] { return FGraph->Items().Item(0)->PenGraph()->Queue().Get(0) == 1234; }));

    // The running graph's pen goes first, then the graph.
    TGraphItem *level = FGraph->Items().Item(2);
    FWorkbench->Select(Node(level));
    FWorkbench->Popup("PmGraphPen", "Delete Pen");
    QCOMPARE(FGraph->Items().Count(), 3);
    QVERIFY(!Node(level));
    // Three curves less that of Level; Mask counts among the three remaining pens but not among
    // the curves.
    QCOMPARE(FGraph->Graph()->Count(), 2);

    FWorkbench->Select(Node(FGraph));
    FWorkbench->Popup("PmGraph", "Delete Graph");
    QCOMPARE(FController->Graphs()->Count(), 0);
    // The graph is gone by now, and its old address serves merely as a key for the search.
    QVERIFY(!Node(FGraph));
    FGraph = nullptr;
    QVERIFY(!FWorkbench->Form->Pages().FormExists(view));
    // The tag was fetched before the deletion and is still held by the watch list, so its counter
    // can be read.
    QCOMPARE(tag->ReferenceCounter(), users - 1);
    QVERIFY(FController->Graphs()->Modified());
    // Pages and ticks that were pending run into nothing.
    QTest::qWait(200);
}

void TestGraphView::limitsOfGraphsAndPens()
{
    FWorkbench->Dialogs.Shown.clear();
    const TTreeNode *folder = FWorkbench->Form->TreeModel().Folders(FController)->Graphs;
    // One more than the limit: the seventeenth try adds no graph and gives the first of the two
    // messages expected below.
    for (int i = 0; i < 17; ++i) {
        FWorkbench->Select(folder);
        FWorkbench->Popup("PmGraphs", "New Graph");
    }
    TGraphs *graphs = FController->Graphs();
    QCOMPARE(graphs->Count(), 16);
    QCOMPARE(int(folder->Children.size()), 16);
    TGraphData *first = graphs->Item(0);
    QCOMPARE(first->Name, QStringLiteral("Graph 1"));
    QCOMPARE(first->Maxy, 1000);
    QCOMPARE(first->Miny, -1000);
    // The short form of AddPen and View() work on FGraph, which the case before left null.
    FGraph = first;
    // The twenty-first call gives the second message. AddPen returns null for it, and the count
    // below is what gets checked.
    for (int i = 0; i < 21; ++i)
        AddPen("Speed");
    QCOMPARE(first->Items().Count(), 20);
    QCOMPARE(int(Node(first)->Children.size()), 20);
    QCOMPARE(Messages(), (QStringList{QStringLiteral("It's allowed a maximum of 16 graphs"),
                                      QStringLiteral("It's allowed a maximum of 20 pens per graph.")}));
    // An open page goes with its graph (below).
    first->SetActive(true);
    QVERIFY(View());
    QCOMPARE(ShownView(), View());
}

void TestGraphView::zeroUpdateTimeOpensAndDraws()
{
    TGraphs *graphs = FController->Graphs();
    // Nothing may show the graphs while they go.
    FWorkbench->SelectController(FController);
    graphs->Clear();
    FGraph = nullptr;
    // The page that the case before left open has closed along with its graph.
    QVERIFY(!ShownView());
    // Clear() works on the list directly and not through a command of the tree, so the tree is
    // brought up to date by hand.
    FWorkbench->Form->TreeModel().RefreshControllerNode(FController);
    graphs->SetFromXmlStream("<graph_config><graphs><graph><name>Fast</name><max>100</max><min>0</min>"
                             "<update_time>0</update_time><interval>0</interval><items><item><name>P</name>"
                             "<variable>Speed</variable></item></items></graph></graphs></graph_config>");
    QCOMPARE(graphs->Count(), 1);
    TGraphData *fast = graphs->Item(0);
    QCOMPARE(fast->UpdateTime, 0);
    fast->SetActive(true);
    TFrmGraphView *view = ShownView();
    QVERIFY(view);
    // The chart raises the stored 0 to its own minimum, while the graph's data keeps the 0.
    QCOMPARE(fast->Graph()->UpdateTime(), TGraph::MinUpdateTime);
    QCOMPARE(fast->Graph()->IndBuff(), 200);
    QVERIFY(!fast->Graph()->Image().isNull());
    // A tick called by hand shows that drawing copes with an update time and an interval of zero.
    view->TimerTick();
    QCOMPARE(fast->UpdateTime, 0); // the stored value stays
    fast->SetActive(false);
    QVERIFY(!ShownView());
}

void TestGraphView::newGraphAndPenAreSaved()
{
    const TTreeNode *folder = FWorkbench->Form->TreeModel().Folders(FController)->Graphs;
    FWorkbench->Select(folder);
    FWorkbench->Popup("PmGraphs", "New Graph");
    FGraph = FController->Graphs()->Item(FController->Graphs()->Count() - 1);
    // "Fast" from the case before is still there, so the second graph becomes "Graph 2" although
    // there is no "Graph 1".
    QCOMPARE(FGraph->Name, QStringLiteral("Graph 2"));
    QVERIFY(AddPen("Level"));
    QVERIFY(FWorkbench->Form->Session().Save());
    const QByteArray document =
        Run(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), DefaultArchivePassword(),
                                      FWorkbench->File, FController->Name() + QStringLiteral(".graphs.xml")})
            .value_or(QByteArray());
    QVERIFY(!document.isEmpty());
    // With --noout a well-formed document gives no output. The check therefore asks whether Run
    // returned a value at all, not whether that value has content.
    QVERIFY2(Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, document),
             document.constData());
    QVERIFY2(document.contains("<name>Graph 2</name>"), document.constData());
    // The name a pen gets by itself; AddPen sets nothing but its variable.
    QVERIFY2(document.contains("<name>Item1</name>"), document.constData());
    QVERIFY2(document.contains("<variable>Level</variable>"), document.constData());
    // "Fast" is stored with 0, so the 50 must come from the new graph's default.
    QVERIFY2(document.contains("<update_time>50</update_time>"), document.constData());
}

// The class with Q_OBJECT is defined in a .cpp file, so the .moc include that follows has to stay;
// it brings in the code moc generates for the class.
QTEST_MAIN(TestGraphView)
#include "tst_graphview.moc"
