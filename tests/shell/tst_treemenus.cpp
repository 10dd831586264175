#include "comm/graphs/GraphData.h"
#include "comm/online/OnlineSession.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/devices/Device.h"
#include "model/controller/Controller.h"
#include "model/services/ProjectTree.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeMenus.h"
#include "support/SampleProject.h"

#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

using TNodeTest = std::function<bool(const TTreeNode *)>;

// The first node below `from` (depth first) that passes the test.
const TTreeNode *First(const TTreeNode *from, const TNodeTest &test)
{
    for (const auto &child : from->Children) {
        if (test(child.get()))
            return child.get();
        if (const TTreeNode *found = First(child.get(), test))
            return found;
    }
    return nullptr;
}

TNodeTest Kind(int kind)
{
    return [kind](const TTreeNode *n) { return n->Kind == kind; };
}

TNodeTest FolderIcon(int icon)
{
    return [icon](const TTreeNode *n) { return n->Kind == tnkFolder && n->Icon == icon; };
}

TNodeTest DeviceOfClass(int deviceClass)
{
    return [deviceClass](const TTreeNode *n) {
        return n->Kind == tnkDevice && static_cast<const TDevice *>(n->Data)->DeviceClass() == deviceClass;
    };
}

// The sample project shown in a tree.
struct TTreeFixture {
    TSampleProjectFixture Sample;
    TProjectTreeModel Model;

    TTreeFixture() { Model.ShowProject(*Sample.Project); }
    TController &Controller() const { return *Sample.Controllers.Modular; }
    const TTreeNode *ControllerNode() const { return Model.Folders(&Controller())->Controller; }

    // A node of the modular controller, by a name the tests use.
    const TTreeNode *Node(const QString &name) const
    {
        const TTreeNode *c = ControllerNode();
        const std::map<QString, std::function<const TTreeNode *()>> nodes = {
            {"root", [this] { return Model.Root()->Children.front().get(); }},
            {"controller", [c] { return c; }},
            {"application", [c] { return First(c, Kind(pntApplicationInstance)); }},
            {"data types", [c] { return First(c, FolderIcon(26)); }},
            {"functions", [c] { return First(c, FolderIcon(7)); }},
            {"function blocks", [c] { return First(c, FolderIcon(6)); }},
            {"programs", [c] { return First(c, FolderIcon(5)); }},
            {"subroutine", [c] { return First(c, FolderIcon(31)); }},
            {"function block", [c] { return First(c, Kind(pntFunctionBlockInstance)); }},
            {"program", [c] { return First(First(c, FolderIcon(5)), Kind(pntProgram)); }},
            {"program of a task", [c] { return First(First(c, FolderIcon(16)), Kind(pntProgram)); }},
            {"scripts", [c] { return First(c, FolderIcon(45)); }},
            {"script", [c] { return First(c, Kind(pntSimulatorScript)); }},
            {"globals", [c] { return First(c, Kind(pntGlobalDataBlock)); }},
            {"memory area", [c] { return First(c, Kind(tnkMemoryArea)); }},
            {"access path", [c] { return First(c, FolderIcon(12)); }},
            {"frameset container", [c] { return First(c, Kind(pntFramesetContainer)); }},
            {"hardware", [c] { return First(c, FolderIcon(13)); }},
            {"chassis", [c] { return First(c, DeviceOfClass(2)); }},
            {"panel", [c] { return First(c, DeviceOfClass(8)); }},
            {"port", [c] { return First(c, Kind(tnkPort)); }},
            {"screen", [c] { return First(c, Kind(pntScreen)); }},
            {"screen field", [c] { return First(c, Kind(pntScreenWidget)); }},
            {"tasks", [c] { return First(c, FolderIcon(16)); }},
            {"task", [c] { return First(c, Kind(pntTask)); }},
            {"recipes", [c] { return First(c, FolderIcon(47)); }},
            {"recipe frame", [c] { return First(c, Kind(pntRecipeFrame)); }},
            {"graphs", [c] { return First(c, FolderIcon(52)); }},
            {"graph", [c] { return First(c, Kind(pntGraph)); }},
            {"pen", [c] { return First(c, Kind(pntGraphItem)); }},
        };
        return nodes.at(name)();
    }

    TTreeMenu Menu(const QString &name, const TTreeMenuContext &context = {}) const
    {
        const TTreeNode *node = Node(name);
        if (!node)
            qFatal("no node %s in the sample's tree", qPrintable(name));
        return TreeMenuOf(Model, node, context);
    }
};

// The shown entries as "caption|caption", a disabled one as "(caption)".
QString Shown(const TTreeMenu &menu)
{
    QStringList shown;
    for (const TTreeMenuItem &item : menu.Items)
        if (item.Visible)
            shown << (item.Enabled || item.IsSeparator()
                          ? QLatin1String(item.Caption)
                          : QLatin1Char('(') + QLatin1String(item.Caption) + QLatin1Char(')'));
    return shown.join(QLatin1Char('|'));
}

bool AllDisabled(const TTreeMenu &menu)
{
    for (const TTreeMenuItem &item : menu.Items)
        if (!item.IsSeparator() && item.Enabled)
            return false;
    return !menu.Items.empty();
}

} // namespace

class TestTreeMenus : public QObject {
    Q_OBJECT

private slots:
    void menuOfEachNodeKind_data();
    void menuOfEachNodeKind();
    void programmingOnlineLocksTheObjectMenus();
    void controllerMenuFollowsTheController();
    void taskMovesFollowTypeAndPlace();
    void clipboardAndObjectStateDecideEntries();
};

void TestTreeMenus::menuOfEachNodeKind_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char *node, const char *menu, const char *shown) {
        QTest::newRow(node) << QString::fromLatin1(node) << QString::fromLatin1(menu) << QString::fromLatin1(shown);
    };
    row("root", "PmConfiguration", "New Controller|Change Controllers Family...");
    row("controller", "PmController",
        "Delete|-|Build|Download|Download With Source|Go Online|Simulate|Online Programming|-|"
        "Resources Usage Statistics");
    row("application", "", "");
    row("data types", "PmDataTypes", "New Data Type|Import...");
    row("functions", "PmFunctions", "New Function|Import...");
    row("function blocks", "PmFunctionBlocks", "New|Import...");
    row("programs", "PmPrograms", "New Program");
    row("subroutine", "PmPrograms", "New Program");
    // "Export..." only for functions and function blocks.
    row("program", "PmPOU", "Open|Delete|Rename|Compile|-");
    row("function block", "PmPOU", "Open|Delete|Rename|Compile|-|Export...");
    row("program of a task", "PmPOUTask", "Delete from Task");
    row("scripts", "PmProcessSimulatorScripts", "New Script From Template|Add Existing Script");
    row("script", "PmSimulatorScript", "Rename|Delete");
    row("globals", "PmGlobalVariables", "Show Manager|Config Memory|-|Export...|Import...");
    row("memory area", "", "");
    row("access path", "", "");
    // The sample's family does not recognise its hardware.
    row("hardware", "PmHardware", "View Hardware Catalog|(Get Controller Configuration...)");
    // Screens belong to a panel only; nothing on the clipboard.
    row("chassis", "PmDevice", "-|Delete");
    row("panel", "PmDevice", "Append Screen|Delete All Screens|-|Delete");
    row("port", "", "");
    row("screen", "PmScreen", "Delete|Copy|-|Insert Screen Above|Insert Screen Below|-|Move Up|Move Down|-");
    row("screen field", "PmScreenWidget", "Delete|-|Move Up|Move Down");
    row("tasks", "PmTasks", "New Task");
    row("recipes", "PmRecipes", "New Frame");
    row("recipe frame", "PmRecipeFrame", "Delete");
    row("graphs", "PmGraphs", "New Graph");
    row("graph", "PmGraph", "Add Pen|Delete Graph|-|Run");
    row("pen", "PmGraphPen", "Delete Pen");
}

void TestTreeMenus::menuOfEachNodeKind()
{
    QFETCH(QString, node);
    QFETCH(QString, menu);
    QFETCH(QString, shown);
    TTreeFixture f;
    const TTreeMenu prepared = f.Menu(node);
    QCOMPARE(prepared.Name, menu);
    QCOMPARE(Shown(prepared), shown);
}

void TestTreeMenus::programmingOnlineLocksTheObjectMenus()
{
    TTreeFixture f;
    f.Controller().SetIsProgrammingOnline(true);
    for (const char *locked : {"program", "function blocks", "tasks", "hardware", "script", "panel"})
        QVERIFY2(AllDisabled(f.Menu(QLatin1String(locked))), locked);
    // The controller's own commands, the global variables and the graphs
    // stay usable.
    for (const char *free : {"controller", "globals", "graph", "graphs", "pen"})
        QVERIFY2(!AllDisabled(f.Menu(QLatin1String(free))), free);
    // The other controller is not locked.
    const TTreeNode *other = f.Model.Folders(f.Sample.Controllers.Slot)->Controller;
    QVERIFY(!AllDisabled(TreeMenuOf(f.Model, First(other, FolderIcon(16)), {})));
}

void TestTreeMenus::controllerMenuFollowsTheController()
{
    TTreeFixture f;
    TTreeMenuContext context;
    context.ShowBuildTest = true;
    context.OnlineProgrammingEnabled = false;
    TOnlineSession session(f.Controller());
    session.SetOnline(true);
    session.SetSimulating(true);
    const TTreeMenu menu = f.Menu(QStringLiteral("controller"), context);
    QCOMPARE(Shown(menu), QStringLiteral("Delete|-|Build|Build Test|Download|Download With Source|Go Offline|"
                                         "Stop Simulation|-|Resources Usage Statistics"));
    QCOMPARE(QLatin1String(menu.Item("Online Programming")->Action), QLatin1String("ActionOnlineProgrammingMenu"));
}

void TestTreeMenus::taskMovesFollowTypeAndPlace()
{
    TTreeFixture f;
    TTask *first = f.Controller().Tasks()->GetItem(0);
    TTask *second = f.Controller().Tasks()->Add();
    first->TaskType = ttNonPreemptive;
    second->TaskType = ttNonPreemptive;
    f.Model.RefreshTasksNode(f.Controller());
    const TTreeNode *tasks = f.Node(QStringLiteral("tasks"));
    QCOMPARE(tasks->Children.size(), size_t(2));
    const auto shown = [&f](const TTreeNode *node) { return Shown(TreeMenuOf(f.Model, node, {})); };
    QCOMPARE(shown(tasks->Children[0].get()), QStringLiteral("Delete|(Move Up)|Move Down"));
    QCOMPARE(shown(tasks->Children[1].get()), QStringLiteral("Delete|Move Up|(Move Down)"));
    // A preemptive task keeps its place.
    second->TaskType = ttPreemptive;
    QCOMPARE(shown(tasks->Children[1].get()), QStringLiteral("Delete|(Move Up)|(Move Down)"));
}

void TestTreeMenus::clipboardAndObjectStateDecideEntries()
{
    TTreeFixture f;
    TTreeMenuContext context;
    context.ScreensOnClipboard = true;
    context.FramesOnClipboard = true;
    QCOMPARE(Shown(f.Menu(QStringLiteral("panel"), context)),
             QStringLiteral("Append Screen|Delete All Screens|Paste Screens|-|Delete"));
    QCOMPARE(Shown(f.Menu(QStringLiteral("chassis"), context)), QStringLiteral("-|Delete"));
    QVERIFY(Shown(f.Menu(QStringLiteral("screen"), context)).endsWith(QStringLiteral("-|Paste Above|Paste Below")));
    context.SelectedCount = 2;
    QCOMPARE(Shown(f.Menu(QStringLiteral("screen"), context)), QStringLiteral("Copy|-|-|-|Paste Above|Paste Below"));

    auto *graph = static_cast<TGraphData *>(const_cast<void *>(f.Node(QStringLiteral("graph"))->Data));
    graph->SetRunning(true);
    QCOMPARE(Shown(f.Menu(QStringLiteral("graph"))), QStringLiteral("Add Pen|Delete Graph|-|Stop"));
    graph->SetRunning(false);

    const TTreeNode *node = f.Node(QStringLiteral("frameset container"));
    QVERIFY(node);
    auto *container = static_cast<TFramesetContainer *>(const_cast<void *>(node->Data));
    container->ActivityCommMode = acmSlave;
    TTreeMenu menu = TreeMenuOf(f.Model, node, context);
    QCOMPARE(Shown(menu), QStringLiteral("Master Mode|(New Frame)|-|Paste"));
    QVERIFY(menu.Item("Master Mode")->Checkable && !menu.Item("Master Mode")->Checked);
    container->ActivityCommMode = acmMaster;
    menu = TreeMenuOf(f.Model, node, {});
    QCOMPARE(Shown(menu), QStringLiteral("Master Mode|New Frame|-"));
    QVERIFY(menu.Item("Master Mode")->Checked);
    const TAccessPathProtocol protocol = container->ActiveProtocol();
    container->SetActiveProtocol(appProfibusDP);
    QCOMPARE(Shown(TreeMenuOf(f.Model, node, {})), QStringLiteral("New Frame|-"));
    container->SetActiveProtocol(protocol);
}

QTEST_MAIN(TestTreeMenus)
#include "tst_treemenus.moc"
