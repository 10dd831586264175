// The project tree's decision tables: the popup menu of each node kind,
// which captions rename in place, which drops of programs the tree takes
// and what they do, which nodes select together; and the entries of
// networks and OPC.
#include "comm/graphs/GraphData.h"
#include "comm/online/OnlineSession.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/devices/Device.h"
#include "model/app/App.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/services/ProjectTree.h"
#include "model/settings/Settings.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeDrop.h"
#include "shell/tree/TreeMenus.h"
#include "shell/tree/TreeRename.h"
#include "shell/tree/TreeSelection.h"
#include "support/SampleProject.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

using TNodeTest = std::function<bool(const TTreeNode *)>;

// The first node below `from` (depth first) that passes the test.
const TTreeNode *First(const TTreeNode *from, const TNodeTest &test)
{
    // A child is tested before its own children, and the starting node is not tested at all. With
    // several matches the topmost one in the first branch wins, and null means that there was
    // none.
    for (const auto &child : from->Children) {
        if (test(child.get()))
            return child.get();
        if (const TTreeNode *found = First(child.get(), test))
            return found;
    }
    return nullptr;
}

// The number is captured by value, so the returned test can be kept and called after this function
// has ended.
TNodeTest Kind(int kind)
{
    return [kind](const TTreeNode *n) { return n->Kind == kind; };
}

// The kind alone does not tell one folder from another, as they all share tnkFolder. The icon is
// what differs.
TNodeTest FolderIcon(int icon)
{
    return [icon](const TTreeNode *n) { return n->Kind == tnkFolder && n->Icon == icon; };
}

// The kind has to be compared first: Data is cast to a TDevice without a further check, and that
// is right for device nodes alone.
TNodeTest DeviceOfClass(int deviceClass)
{
    return [deviceClass](const TTreeNode *n) {
        return n->Kind == tnkDevice && static_cast<const TDevice *>(n->Data)->DeviceClass() == deviceClass;
    };
}

// The sample project shown in a tree.
struct TTreeFixture {
    // Must stay before Model, as members are destroyed in reverse order and the nodes point to
    // objects of the sample.
    TSampleProjectFixture Sample;
    TProjectTreeModel Model;

    TTreeFixture() { Model.ShowProject(*Sample.Project); }
    TController &Controller() const { return *Sample.Controllers.Modular; }
    const TTreeNode *ControllerNode() const { return Model.Folders(&Controller())->Controller; }

    // A node of the modular controller, by a name the tests use.
    const TTreeNode *Node(const QString &name) const
    {
        const TTreeNode *c = ControllerNode();
        // The map holds functions and not nodes, so a lookup runs for the requested name alone and
        // on the tree as it is at that moment. Names are needed because a kind can occur twice: a
        // program is found below the programs folder and again below a task.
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
            {"network port", [c] { return First(c, Kind(pntNetLocal)); }},
            {"remote node", [c] { return First(c, Kind(pntNetRemote)); }},
            {"access path frame", [c] { return First(c, Kind(pntAccessPathFrame)); }},
        };
        // An unknown name throws from the map, while a known one gives null when the tree has no
        // such node. Access path frames, for example, are missing until their container is in
        // master mode.
        return nodes.at(name)();
    }

    TTreeMenu Menu(const QString &name, const TTreeMenuContext &context = {}) const
    {
        const TTreeNode *node = Node(name);
        // Ends the whole test program, because QVERIFY cannot be used in a function that returns a
        // value. A wrong name is a mistake in the test and not a result.
        if (!node)
            qFatal("no node %s in the sample's tree", qPrintable(name));
        return TreeMenuOf(Model, node, context);
    }
};

// The shown entries as "caption|caption", a disabled one as "(caption)".
QString Shown(const TTreeMenu &menu)
{
    // Hidden entries are left out altogether. Separators never get brackets, whatever their
    // enabled state, so a menu with a disabled second entry reads like Delete|(Move Up)|Move Down.
    QStringList shown;
    for (const TTreeMenuItem &item : menu.Items)
        if (item.Visible)
            shown << (item.Enabled || item.IsSeparator()
                          ? QLatin1String(item.Caption)
                          : QLatin1Char('(') + QLatin1String(item.Caption) + QLatin1Char(')'));
    return shown.join(QLatin1Char('|'));
}

// The node reached from `from` through children of those captions.
const TTreeNode *At(const TTreeNode *from, const QStringList &captions)
{
    // Each caption goes one level down, and the search ends with null as soon as one is not found.
    // If two children have the same caption, the later one is taken.
    for (const QString &caption : captions) {
        const TTreeNode *next = nullptr;
        for (const auto &child : from->Children)
            if (child->Caption == caption)
                next = child.get();
        if (!next)
            return nullptr;
        from = next;
    }
    return from;
}

// The sample's first controller with two non-preemptive tasks, T1
// running P0 and P1 and T2 running P2, and a program S that no task runs.
struct TTasksFixture : TTreeFixture {
    // The base class is complete when this is initialised, so Controller can be called here. The
    // sample's first task is used again and not replaced.
    TTask *T1 = Controller().Tasks()->GetItem(0);
    TTask *T2 = nullptr;

    TTasksFixture()
    {
        TApp &app = *Controller().App();
        // Creates a program that belongs to the application but to no task. P1 and P2 are given to
        // a task in the same statement, while S is left alone and so appears as a subroutine.
        const auto program = [&app](const char *name) {
            TPOU *pou = app.AddPOU(kinProgram, lagLadder, false);
            pou->SetName(QLatin1String(name));
            return pou;
        };
        T1->SetName(QStringLiteral("T1"));
        app.GetPOU(QStringLiteral("Program0"))->SetName(QStringLiteral("P0"));
        T1->AddProgram(program("P1"));
        T2 = Controller().Tasks()->Add();
        T2->SetName(QStringLiteral("T2"));
        T2->TaskType = ttNonPreemptive;
        T2->AddProgram(program("P2"));
        program("S");
        // The tasks and programs were changed directly, so the tree is brought up to date once,
        // after the last change. Named would not find the new captions otherwise.
        Model.RefreshControllerNode(&Controller());
    }

    // "T1/P0", "T2", "Subroutine/S": a node below "Tasks", or below
    // "Programs" for a folder of it.
    const TTreeNode *Named(const QString &path) const
    {
        // The tasks folder is searched first, so T1/P0 gives the node below the task. A path such
        // as Subroutine/S is not found there and falls through to the programs folder, where the
        // same program has another node.
        const QStringList parts = path.split(QLatin1Char('/'));
        if (const TTreeNode *node = At(Node(QStringLiteral("tasks")), parts))
            return node;
        return At(Node(QStringLiteral("programs")), parts);
    }
    // The names keep the order in which the task runs its programs, so comparing the text checks
    // the order as well as the content.
    QString Programs(const TTask *task) const
    {
        QStringList names;
        for (const TPOU *pou : task->Programs())
            names << pou->Name();
        return names.join(QLatin1Char(' '));
    }
};

bool AllDisabled(const TTreeMenu &menu)
{
    for (const TTreeMenuItem &item : menu.Items)
        if (!item.IsSeparator() && item.Enabled)
            return false;
    // An empty menu does not count as locked. A node without a menu therefore cannot make the
    // check for locked menus pass by accident.
    return !menu.Items.empty();
}

} // namespace

// Menus, renaming, dropping and selecting are asked through free functions that take the model and
// a node, so no view is needed. Tables of rows cover the plain cases, and the other tests change
// an object's state and ask again.
class TestTreeMenus : public QObject {
    Q_OBJECT

private slots:
    void menuOfEachNodeKind_data();
    void menuOfEachNodeKind();
    void programmingOnlineLocksTheObjectMenus();
    void controllerMenuFollowsTheController();
    void taskMovesFollowTypeAndPlace();
    void clipboardAndObjectStateDecideEntries();
    void networksAndOPCEntries();
    void renameInPlacePermission_data();
    void renameInPlacePermission();
    void renameInPlaceRefusalRestoresTheCaption();
    void programDrops_data();
    void programDrops();
    void dropsAreRefusedWhileProgrammingOnline();
    void dragPathsFindTheirNodes();
    void multiSelection();
};

void TestTreeMenus::menuOfEachNodeKind_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("shown");
    // The node's name serves as the name of the row too, so a failure says at once which node has
    // the wrong menu.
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
    // The dash before Export... is shown for a program too, where it ends the menu because the
    // entry behind it is hidden. Separators are not hidden along with their group.
    row("function block", "PmPOU", "Open|Delete|Rename|Compile|-|Export...");
    // The same program has a different menu below a task: there it can be taken out of the task,
    // while opening, renaming and compiling belong to its node below the programs.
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
    // The dash at the end belongs to the two paste entries, which stay hidden while no screens are
    // on the clipboard.
    row("screen", "PmScreen", "Delete|Copy|-|Insert Screen Above|Insert Screen Below|-|Move Up|Move Down|-");
    row("screen field", "PmScreenWidget", "Delete|-|Move Up|Move Down");
    row("tasks", "PmTasks", "New Task");
    row("recipes", "PmRecipes", "New Frame");
    row("recipe frame", "PmRecipeFrame", "Delete");
    row("graphs", "PmGraphs", "New Graph");
    row("graph", "PmGraph", "Add Pen|Delete Graph|-|Run");
    row("pen", "PmGraphPen", "Delete Pen");
    row("network port", "PmNetLocal", "Add Device...");
    row("remote node", "PmNetRemote", "Delete");
}

void TestTreeMenus::menuOfEachNodeKind()
{
    QFETCH(QString, node);
    QFETCH(QString, menu);
    QFETCH(QString, shown);
    TTreeFixture f;
    // Uses the default context, which stands for a single node and nothing to paste. The tests
    // further down fill in the context themselves.
    const TTreeMenu prepared = f.Menu(node);
    QCOMPARE(prepared.Name, menu);
    QCOMPARE(Shown(prepared), shown);
}

void TestTreeMenus::programmingOnlineLocksTheObjectMenus()
{
    TTreeFixture f;
    // The flag belongs to one controller. The last check of the test asks for the tasks of the
    // other one, which must still be usable.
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
    // These two settings work in opposite ways: the first adds Build Test to the menu and the
    // second takes Online Programming out of it.
    context.ShowBuildTest = true;
    context.OnlineProgrammingEnabled = false;
    TOnlineSession session(f.Controller());
    // The state of the session changes captions and not the number of entries: Go Online becomes
    // Go Offline, and Simulate becomes Stop Simulation.
    session.SetOnline(true);
    session.SetSimulating(true);
    const TTreeMenu menu = f.Menu(QStringLiteral("controller"), context);
    QCOMPARE(Shown(menu), QStringLiteral("Delete|-|Build|Build Test|Download|Download With Source|Go Offline|"
                                         "Stop Simulation|-|Resources Usage Statistics"));
    // The entry is hidden but still part of the menu, so Item finds it. Both sides are wrapped so
    // that the text is compared and not the two addresses.
    QCOMPARE(QLatin1String(menu.Item("Online Programming")->Action), QLatin1String("ActionOnlineProgrammingMenu"));
}

void TestTreeMenus::taskMovesFollowTypeAndPlace()
{
    TTreeFixture f;
    TTask *first = f.Controller().Tasks()->GetItem(0);
    TTask *second = f.Controller().Tasks()->Add();
    first->TaskType = ttNonPreemptive;
    second->TaskType = ttNonPreemptive;
    // The second task was added directly to the controller, so the tree needs a refresh before it
    // has two task nodes to ask about.
    f.Model.RefreshTasksNode(f.Controller());
    const TTreeNode *tasks = f.Node(QStringLiteral("tasks"));
    QCOMPARE(tasks->Children.size(), size_t(2));
    const auto shown = [&f](const TTreeNode *node) { return Shown(TreeMenuOf(f.Model, node, {})); };
    // With two tasks of the same type the first has no place above and the last none below. The
    // entry is then disabled and not hidden, so the menu keeps its shape.
    QCOMPARE(shown(tasks->Children[0].get()), QStringLiteral("Delete|(Move Up)|Move Down"));
    QCOMPARE(shown(tasks->Children[1].get()), QStringLiteral("Delete|Move Up|(Move Down)"));
    // A preemptive task keeps its place.
    second->TaskType = ttPreemptive;
    // The tree was not refreshed after the type changed, so this also shows that the menu reads
    // the task itself and not something stored in the node.
    QCOMPARE(shown(tasks->Children[1].get()), QStringLiteral("Delete|(Move Up)|(Move Down)"));
}

void TestTreeMenus::clipboardAndObjectStateDecideEntries()
{
    TTreeFixture f;
    TTreeMenuContext context;
    // Screens and frames are flagged together, so the checks below also show that each node offers
    // to paste its own kind and that the chassis, a device without screens, offers neither.
    context.ScreensOnClipboard = true;
    context.FramesOnClipboard = true;
    QCOMPARE(Shown(f.Menu(QStringLiteral("panel"), context)),
             QStringLiteral("Append Screen|Delete All Screens|Paste Screens|-|Delete"));
    QCOMPARE(Shown(f.Menu(QStringLiteral("chassis"), context)), QStringLiteral("-|Delete"));
    QVERIFY(Shown(f.Menu(QStringLiteral("screen"), context)).endsWith(QStringLiteral("-|Paste Above|Paste Below")));
    context.SelectedCount = 2;
    // With two screens selected, the entries that act on a single screen disappear and copying
    // stays. The three separators remain, which is why they stand next to each other.
    QCOMPARE(Shown(f.Menu(QStringLiteral("screen"), context)), QStringLiteral("Copy|-|-|-|Paste Above|Paste Below"));

    // The node keeps a const void pointer, so both casts are needed to change the graph. The node
    // named here must be a graph node, as nothing checks the type.
    auto *graph = static_cast<TGraphData *>(const_cast<void *>(f.Node(QStringLiteral("graph"))->Data));
    graph->SetRunning(true);
    QCOMPARE(Shown(f.Menu(QStringLiteral("graph"))), QStringLiteral("Add Pen|Delete Graph|-|Stop"));
    graph->SetRunning(false);

    const TTreeNode *node = f.Node(QStringLiteral("frameset container"));
    QVERIFY(node);
    auto *container = static_cast<TFramesetContainer *>(const_cast<void *>(node->Data));
    container->ActivityCommMode = acmSlave;
    TTreeMenu menu = TreeMenuOf(f.Model, node, context);
    // New Frame is disabled in slave mode, where the frames are not shown. Paste appears because
    // the context still says that there are frames on the clipboard.
    QCOMPARE(Shown(menu), QStringLiteral("Master Mode|(New Frame)|-|Paste"));
    QVERIFY(menu.Item("Master Mode")->Checkable && !menu.Item("Master Mode")->Checked);
    container->ActivityCommMode = acmMaster;
    // The menu is made anew, since the first one describes the state at the time it was made. This
    // time the context is empty, so Paste is gone and its separator stays.
    menu = TreeMenuOf(f.Model, node, {});
    QCOMPARE(Shown(menu), QStringLiteral("Master Mode|New Frame|-"));
    QVERIFY(menu.Item("Master Mode")->Checked);
    const TAccessPathProtocol protocol = container->ActiveProtocol();
    container->SetActiveProtocol(appProfibusDP);
    // Under this protocol there is no choice between master and slave, so the entry disappears
    // while New Frame stays usable. The former protocol is put back afterwards.
    QCOMPARE(Shown(TreeMenuOf(f.Model, node, {})), QStringLiteral("New Frame|-"));
    container->SetActiveProtocol(protocol);
}

void TestTreeMenus::networksAndOPCEntries()
{
    // Has to come before the fixture, as the tree decides while it is being built whether to show
    // the OPC folder.
    Settings().debug.viewOPC = true;
    const auto restore = qScopeGuard([] { Settings().debug.viewOPC = false; });
    TTreeFixture f;
    TController &c = f.Controller();
    const TTreeNode *port = f.Node(QStringLiteral("network port"));
    QVERIFY(port);
    QCOMPARE(port->Parent, f.Node(QStringLiteral("access path")));
    QCOMPARE(port->Icon, 62);
    QVERIFY(!port->Caption.isEmpty());
    // Dump writes one line for each node, with the caption, the icon in brackets and two spaces
    // for each level. The first line is cut off because the port's caption is checked above merely
    // for not being empty.
    QCOMPARE(f.Model.Dump(port).section(QLatin1Char('\n'), 1), QStringLiteral("  Drive1 [63]\n"));
    // The OPC folder: items without group first, then each group with its
    // subgroups and items.
    c.OPC()->AddItem()->SetVariable(QStringLiteral("Running"));
    // The new item was added directly to the OPC object. It is expected before the group although
    // it was added later, because items without a group are listed first.
    f.Model.RefreshControllerNode(&c);
    const TTreeNode *folder = f.Model.Folders(&c)->OPC;
    QVERIFY(folder);
    QCOMPARE(f.Model.Dump(folder), QStringLiteral("OPC [54]\n  Running [56]\n  Group [55]\n    Speed [56]\n"));
    // Without [debug] viewOPC there is no folder.
    Settings().debug.viewOPC = false;
    // Builds a second tree with the setting turned off, as the question is what a newly shown
    // project contains.
    TTreeFixture hidden;
    QVERIFY(!hidden.Model.Folders(&hidden.Controller())->OPC);
}

void TestTreeMenus::renameInPlacePermission_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("allowed");
    for (const char *allowed : {"root", "controller", "program", "program of a task", "function block", "script"})
        QTest::newRow(allowed) << QString::fromLatin1(allowed) << true;
    for (const char *refused :
         {"application", "data types", "programs", "globals", "memory area", "chassis", "port", "screen",
          "screen field", "task", "recipe frame", "graph", "pen", "frameset container", "network port", "remote node"})
        QTest::newRow(refused) << QString::fromLatin1(refused) << false;
}

void TestTreeMenus::renameInPlacePermission()
{
    QFETCH(QString, node);
    QFETCH(bool, allowed);
    TTreeFixture f;
    const TTreeNode *at = f.Node(node);
    QVERIFY(at);
    // The rule and the model's flag are compared with the same expectation, because a view starts
    // editing by the flag while the renaming goes by the rule. If they differed, a user could type
    // a name that is then refused.
    QCOMPARE(CanRenameInPlace(f.Model, at), allowed);
    QCOMPARE(f.Model.flags(f.Model.IndexOf(at)).testFlag(Qt::ItemIsEditable), allowed);
}

void TestTreeMenus::renameInPlaceRefusalRestoresTheCaption()
{
    TTreeFixture f;
    // Renaming a program has to reach its other nodes as well, and it does so through the
    // installed project tree. Without this the node below the task would keep the old caption.
    SetProjectTree(&f.Model);
    const auto uninstall = qScopeGuard([] { SetProjectTree(nullptr); });
    // A refused POU name: the message, and the POU's name again.
    auto *program = const_cast<TTreeNode *>(f.Node(QStringLiteral("program")));
    // The name differs from that of an existing block in upper and lower case alone. It is refused
    // nevertheless, so names are compared without regard to case.
    QVERIFY(!RenameInPlace(f.Model, program, QStringLiteral("functionblock1")));
    QCOMPARE(program->Caption, QStringLiteral("Program0"));
    QCOMPARE(f.Sample.Dialogs.Texts(), QStringList{QStringLiteral("Name already exists")});
    // An accepted one renames the POU and every node showing it.
    QVERIFY(RenameInPlace(f.Model, program, QStringLiteral("Main")));
    QCOMPARE(f.Node(QStringLiteral("program of a task"))->Caption, QStringLiteral("Main"));
    // A refused controller name, shown by the project.
    auto *controller = const_cast<TTreeNode *>(f.Node(QStringLiteral("controller")));
    // After a refusal the caption must show the controller's real name again, since an editor may
    // have left the typed text in the node.
    QVERIFY(!RenameInPlace(f.Model, controller, QStringLiteral("controller2")));
    QCOMPARE(controller->Caption, QStringLiteral("Controller1"));
    // The root only takes the text.
    auto *root = const_cast<TTreeNode *>(f.Node(QStringLiteral("root")));
    QVERIFY(RenameInPlace(f.Model, root, QStringLiteral("Plant")));
    QCOMPARE(root->Caption, QStringLiteral("Plant"));
}

void TestTreeMenus::programDrops_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    // The last two columns give the programs of T1 and T2 after the drop. Each row starts from P0
    // P1 in T1 and P2 in T2, so a refused drop repeats exactly these.
    QTest::addColumn<QString>("t1");
    QTest::addColumn<QString>("t2");
    // A program dropped on a task goes to the end of its list: P0 leaves T1 and stands behind P2.
    QTest::newRow("onto another task") << "T1/P0"
                                       << "T2" << true << "P1"
                                       << "P2 P0";
    // Dropped on a program, it is put in before that program, so P1 comes ahead of P2.
    QTest::newRow("before a program of another task") << "T1/P1"
                                                      << "T2/P2" << true << "P0"
                                                      << "P1 P2";
    // Within one task the dragged program takes the place of the target. P0 is taken out, P1 moves
    // up to place 0, and P0 goes in at the target's former place 1, which gives P1 P0.
    QTest::newRow("within its task") << "T1/P0"
                                     << "T1/P1" << true << "P1 P0"
                                     << "P2";
    // Accepted although nothing changes. This is the row in which accepted and moved differ, so
    // the test must not treat the two as the same.
    QTest::newRow("onto itself") << "T1/P0"
                                 << "T1/P0" << true << "P0 P1"
                                 << "P2";
    QTest::newRow("onto its own task") << "T1/P0"
                                       << "T1" << false << "P0 P1"
                                       << "P2";
    // S runs in no task, so there is none to take it from: T2 gains a program and T1 keeps both of
    // its own.
    QTest::newRow("a subroutine onto a task") << "Subroutine/S"
                                              << "T2" << true << "P0 P1"
                                              << "P2 S";
    QTest::newRow("a subroutine before a program") << "Subroutine/S"
                                                   << "T1/P1" << true << "P0 S P1"
                                                   << "P2";
    QTest::newRow("onto a folder") << "T1/P0"
                                   << "Subroutine" << false << "P0 P1"
                                   << "P2";
    QTest::newRow("onto a program no task runs") << "T1/P0"
                                                 << "Subroutine/S" << false << "P0 P1"
                                                 << "P2";
    // This node stands in a folder below the programs and shows a program that a task already
    // runs. It is refused here, although the node of the same program below T1 can be dragged to
    // T2.
    QTest::newRow("from a task's folder") << "Non-Preemptive/P0"
                                          << "T2" << false << "P0 P1"
                                          << "P2";
}

void TestTreeMenus::programDrops()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    QFETCH(QString, t1);
    QFETCH(QString, t2);
    TTasksFixture f;
    const TTreeNode *from = f.Named(dragged);
    const TTreeNode *onto = f.Named(target);
    QVERIFY(from && onto);
    // The fixture has changed tasks and project while setting up, so both marks are reset. What
    // they show afterwards comes from the drop.
    f.Controller().Tasks()->SetModified(false);
    f.Sample.Project->SetSaved(true);
    QCOMPARE(AcceptsDrop(f.Model, from, onto), accepted);
    // Called for refused drops too: DropNode has to turn them down by itself and return no tasks,
    // even if the caller did not ask AcceptsDrop first.
    const std::vector<TTask *> changed = DropNode(f.Model, from, onto);
    QCOMPARE(!changed.empty(), accepted);
    QCOMPARE(f.Programs(f.T1), t1);
    QCOMPARE(f.Programs(f.T2), t2);
    // Worked out from the expected lists and not from accepted, because a program dropped on
    // itself is accepted but must not mark the project as changed.
    const bool moved = t1 != QLatin1String("P0 P1") || t2 != QLatin1String("P2");
    // A move is saved: the tasks are modified.
    QCOMPARE(f.Controller().Tasks()->Modified(), moved);
    QCOMPARE(f.Sample.Project->Saved(), !moved);
    // The task nodes show the tasks' programs again.
    QCOMPARE(f.Model.Dump(f.Named(QStringLiteral("T2"))).count(QLatin1Char('\n')), int(f.T2->Programs().size()) + 1);
}

void TestTreeMenus::dropsAreRefusedWhileProgrammingOnline()
{
    TTasksFixture f;
    f.Controller().SetIsProgrammingOnline(true);
    QVERIFY(!AcceptsDrop(f.Model, f.Named(QStringLiteral("T1/P0")), f.Named(QStringLiteral("T2"))));
    f.Controller().SetIsProgrammingOnline(false);
    // The same drop is allowed again once the flag is cleared, which proves that the flag was the
    // reason for the refusal.
    QVERIFY(AcceptsDrop(f.Model, f.Named(QStringLiteral("T1/P0")), f.Named(QStringLiteral("T2"))));
    // A task that runs the program already does not take it again.
    f.T2->AddProgram(f.Controller().App()->GetPOU(QStringLiteral("P0")));
    f.Model.RefreshTasksNode(f.Controller());
    // P0 now runs in both tasks. Moving it from T1 to T2 would put it into T2 twice, so the drop
    // is refused.
    QVERIFY(!AcceptsDrop(f.Model, f.Named(QStringLiteral("T1/P0")), f.Named(QStringLiteral("T2"))));
    // Nor does a task of another controller.
    const TTreeNode *other = f.Model.Folders(f.Sample.Controllers.Slot)->Tasks->Children.front().get();
    QVERIFY(!AcceptsDrop(f.Model, f.Named(QStringLiteral("T1/P1")), other));
}

void TestTreeMenus::dragPathsFindTheirNodes()
{
    TTasksFixture f;
    const TTreeNode *node = f.Named(QStringLiteral("T2/P2"));
    // The path is the text form in which a dragged node travels, so turning it into text and back
    // must give the same node.
    QCOMPARE(NodeAtPath(f.Model, NodePath(node)), node);
    // The paths come from drag data and may not fit the tree. An index beyond the children, a part
    // that is no number and a negative index each give null and no wrong node.
    for (const char *bad : {"", "0/99", "x/1", "0/-1"})
        QCOMPARE(NodeAtPath(f.Model, QByteArray(bad)), nullptr);
    // The model drags only what may move, under its own MIME type.
    QVERIFY(f.Model.flags(f.Model.IndexOf(node)).testFlag(Qt::ItemIsDragEnabled));
    QVERIFY(!f.Model.flags(f.Model.IndexOf(f.Named(QStringLiteral("T2")))).testFlag(Qt::ItemIsDragEnabled));
    // In Qt the caller owns what mimeData returns, so it is put into a smart pointer at once.
    std::unique_ptr<QMimeData> data(f.Model.mimeData({f.Model.IndexOf(node)}));
    QVERIFY(data);
    QCOMPARE(data->formats(), QStringList{QLatin1String(ProjectTreeMimeType)});
    // Row -1 means on the item given as parent and not between two rows. The target is T1 itself,
    // so P2 is appended to its programs.
    QVERIFY(f.Model.dropMimeData(data.get(), Qt::CopyAction, -1, 0, f.Model.IndexOf(f.Named(QStringLiteral("T1")))));
    QCOMPARE(f.Programs(f.T1), QStringLiteral("P0 P1 P2"));
    // Data of another tree is not taken.
    QMimeData foreign;
    // The type of the data decides, not its content, so a drag from another tree is turned down
    // before its bytes could be read as a path.
    foreign.setData(QStringLiteral("application/x-k7soft-catalog-node"), "0");
    QVERIFY(!f.Model.canDropMimeData(&foreign, Qt::CopyAction, -1, 0, f.Model.IndexOf(f.Named(QStringLiteral("T1")))));
}

void TestTreeMenus::multiSelection()
{
    TTreeFixture f;
    // Frames show under a container in master mode.
    auto *container =
        static_cast<TFramesetContainer *>(const_cast<void *>(f.Node(QStringLiteral("frameset container"))->Data));
    container->ActivityCommMode = acmMaster;
    // The mode was changed directly on the container, so the tree is refreshed to show the frames.
    // Without it the frame looked up below would be null.
    f.Model.RefreshAccessPathNode(f.Controller());
    const TTreeNode *screen = f.Node(QStringLiteral("screen"));
    const TTreeNode *frame = f.Node(QStringLiteral("access path frame"));
    QVERIFY(frame);
    QVERIFY(!CanRenameInPlace(f.Model, frame));
    QVERIFY(AllowsMultiSelection(screen));
    QVERIFY(AllowsMultiSelection(frame));
    for (const char *single : {"program", "task", "screen field", "graph", "controller"})
        QVERIFY2(!AllowsMultiSelection(f.Node(QLatin1String(single))), single);
    QVERIFY(SelectableTogether(screen, screen));
    // Screens and frames each allow several to be selected, but not mixed, since the commands for
    // a selection work on objects of one kind.
    QVERIFY(!SelectableTogether(screen, frame));
    QVERIFY(!SelectableTogether(screen, f.Node(QStringLiteral("screen field"))));
}

QTEST_MAIN(TestTreeMenus)
#include "tst_treemenus.moc"
