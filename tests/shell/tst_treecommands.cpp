// The object commands of the project tree run on the sample project shown
// in the tree model (which records what the commands show): data types and
// members, new tasks and task moves, recipe frames, access-path frames and
// master mode, panel screens and their fields, OPC entries; and, on a copy
// of the example file, what they add saves, reopens and builds.
#include "comm/graphs/GraphWindows.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetText.h"
#include "model/app/App.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/recipes/Recipes.h"
#include "model/services/ProjectTree.h"
#include "model/settings/Settings.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/ProgramDialog.h"
#include "project/controller/TaskDialog.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/commands/ControllerServices.h"
#include "shell/commands/ScreenCommands.h"
#include "shell/commands/TreeCommands.h"
#include "shell/statistics/ResourceUsage.h"
#include "shell/tree/ProjectTreeModel.h"
#include "support/BuildFixtures.h"
#include "support/IECTypes.h"
#include "support/SampleFile.h"
#include "support/SampleProject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

// Searches depth first and tests a child before going into its descendants, so a parent wins over
// a match below it. The starting node itself is not tested. The result is null when nothing
// matches.
const TTreeNode *First(const TTreeNode *from, const std::function<bool(const TTreeNode *)> &test)
{
    for (const auto &child : from->Children) {
        if (test(child.get()))
            return child.get();
        if (const TTreeNode *found = First(child.get(), test))
            return found;
    }
    return nullptr;
}

// Answers the task dialog as told; refuses without an answer.
struct TScriptedTaskDialog : ITaskDialog {
    // Stays set after use, so one assignment answers the requests that follow with the same
    // values. While it is unset, Execute returns false, which the command takes as a cancelled
    // dialog.
    std::optional<TTaskDialogResult> Next;
    int Asked = 0;
    bool Execute(TController *, TTaskDialogResult &result) override
    {
        ++Asked;
        if (!Next)
            return false;
        result = *Next;
        return true;
    }
};

// The sample project in a tree installed as the project tree, with the
// commands of the project manager.
struct TCommandFixture {
    // Declared first and so destroyed last: the nodes of Model keep plain pointers to the sample's
    // objects, and those must outlive the tree.
    TSampleProjectFixture Sample;
    TProjectTreeModel Model;
    TControllerCommands Commands;
    TScriptedTaskDialog TaskDialog;
    // Plain pointers into the tree, not owned. A command that rebuilds the nodes leaves older
    // entries dangling, so look at an entry before running the next command.
    std::vector<const TTreeNode *> Opened; // screen nodes given to the panel editor

    TCommandFixture()
    {
        Model.ShowProject(*Sample.Project);
        SetProjectTree(&Model);
        SetTaskDialog(&TaskDialog);
        // The callback holds the address of this fixture. That is why the destructor has to take
        // it out again and why the fixture cannot be copied.
        ScreenEditorOpener() = [this](const TTreeNode *node) { Opened.push_back(node); };
    }
    ~TCommandFixture()
    {
        // The destructor body runs before the members are destroyed, so the global hooks are
        // cleared while the tree and the dialog they point to still exist. A later test then
        // starts with no hook into a dead fixture.
        ScreenEditorOpener() = nullptr;
        SetTaskDialog(nullptr);
        SetProjectTree(nullptr);
    }
    TCommandFixture(const TCommandFixture &) = delete;
    TCommandFixture &operator=(const TCommandFixture &) = delete;

    TController &Controller() const { return *Sample.Controllers.Modular; }
    const TTreeNode *Find(int kind) const
    {
        return First(Model.Folders(&Controller())->Controller, [kind](const TTreeNode *n) { return n->Kind == kind; });
    }
    const TTreeNode *Folder(int icon) const
    {
        // Folders share one node kind, so the icon number tells them apart. The tests ask for 26
        // (data types), 16 (tasks) and 47 (recipes).
        return First(Model.Folders(&Controller())->Controller,
                     [icon](const TTreeNode *n) { return n->Kind == tnkFolder && n->Icon == icon; });
    }
    const TTreeNode *Panel() const
    {
        // The kind is compared first because Data is read as a TDevice right after it, and nodes
        // of other kinds point to objects of other types. Call this again after a command that
        // rebuilds the hardware nodes.
        return First(Model.Folders(&Controller())->Controller, [](const TTreeNode *n) {
            return n->Kind == tnkDevice && n->DataAs<const TDevice>()->DeviceClass() == 8;
        });
    }
    // Takes the same route as the popup menu: the entry is found by its caption, and the selection
    // holds the nodes marked together with the clicked one. Left out, it is empty.
    void Run(const TTreeNode *node, const char *id, const std::vector<TTreeNode *> &selection = {})
    {
        RunTreeMenuCommand(Commands, Model, node, id, selection);
    }
    THMIScreens &Screens() const { return Controller().HMI()->HMIScreens(); }
    // The panel's screens replaced by A, B and C, shown in the tree.
    void ShowScreensABC()
    {
        Screens().Clear();
        for (const char *name : {"A", "B", "C"})
            Screens().Add()->SetName(QLatin1String(name));
        // The screens were changed directly and not by a command, so the tree has to be told.
        // Without this the panel would still show the nodes of the cleared screens.
        Model.RefreshHardwareNode(Controller());
    }
    TFramesetContainer &Container() const { return *Controller().AccessPath()->GetFrameset(0); }
    // The captions of the node's children.
    QStringList Captions(const TTreeNode *node) const
    {
        QStringList captions;
        for (const auto &child : node->Children)
            captions << child->Caption;
        return captions;
    }
    QStringList ScreenNames() const
    {
        QStringList names;
        for (int i = 0; i < Screens().Count(); ++i)
            names << Screens().GetItem(i)->Name();
        return names;
    }
};

void PutOnClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

// Tests of single commands run on TCommandFixture, in memory. Those that save, reopen or build
// work on a project file in a temporary folder. Each test makes its own project, so the order in
// which they run does not matter.
class TestTreeCommands : public QObject {
    Q_OBJECT

private slots:
    void dataTypesAndMembers();
    void newTaskAsksTheTaskDialog();
    void recipeFramesUpToSixteen();
    void masterModeShowsFramesAndSetsTheNetId();
    void newFrameStopsAtTheDeviceLimit();
    void framesCopiedDeletedAndPasted();
    void damagedClipboardAddsNothing_data();
    void damagedClipboardAddsNothing();
    void screensAppendedAndInserted_data();
    void screensAppendedAndInserted();
    void screensMovedCopiedAndPasted();
    void movedFieldKeepsItsScreenExpanded_data();
    void movedFieldKeepsItsScreenExpanded();
    void opcGroupsAndItems();
    void sampleFileKeepsWhatTheCommandsAdded();
    void statisticsOfTheSample();
    void statisticsWithoutSystemBlocksOrBuild();
    void usageOfNothingAllocated();
};

void TestTreeCommands::dataTypesAndMembers()
{
    TCommandFixture f;
    TApp &app = *f.Controller().App();
    // Cleared so that the later check of Modified proves that the command set it, not the building
    // of the sample.
    app.SetModified(false);
    const TTreeNode *folder = f.Folder(26);
    const int before = int(app.DataTypes().size());
    f.Run(folder, "New Data Type");
    QCOMPARE(int(app.DataTypes().size()), before + 1);
    // A new type goes to the end of the list, so the last entry is the one just made. The checks
    // below show that it is also registered in the shared IECDataTypes, bound to this application
    // by scope and location name.
    TIECDataType *type = app.DataTypes().back();
    QCOMPARE(type->Name, QStringLiteral("STRUCT_1"));
    QCOMPARE(type->Kind, dtkUserDefined);
    QCOMPARE(type->Scope, scApplication);
    QCOMPARE(type->LocationName, app.Name());
    QCOMPARE(IECDataTypes().Find(QStringLiteral("STRUCT_1")), type);
    QVERIFY(app.Modified());
    const TTreeNode *node = f.Model.FindItem(const_cast<TTreeNode *>(folder), type);
    QVERIFY(node);
    QCOMPARE(node->Kind, int(pntDataType));

    f.Run(node, "Add Member");
    f.Run(node, "Add Member");
    QCOMPARE(type->MemberCount(), 2);
    QCOMPARE(type->Member(1)->Name, QStringLiteral("MEMBER_2"));
    QCOMPARE(type->Member(0)->DataType, IECDataTypes().Find(QStringLiteral("BOOL")));
    // The captions join name and type, and a new member starts as BOOL. They are read from the
    // tree, so this also shows that the node was refreshed after each command.
    QCOMPARE(f.Captions(node), QStringList({"MEMBER_1 (BOOL)", "MEMBER_2 (BOOL)"}));

    // The first member goes; the next one added takes its free name.
    f.Run(node->Children.front().get(), "Delete Member");
    // With MEMBER_2 left over, the lowest free number is 1, so the new member is called MEMBER_1.
    // It is still appended at the end, which is why the captions below read MEMBER_2 and then
    // MEMBER_1.
    f.Run(node, "Add Member");
    QCOMPARE(f.Captions(node), QStringList({"MEMBER_2 (BOOL)", "MEMBER_1 (BOOL)"}));

    f.Run(node, "Delete Data Type");
    // Deleting has to undo three things: the entry in the application's list, the one in the
    // shared IECDataTypes, and the node in the tree. A type left in the shared list could still be
    // found by name.
    QCOMPARE(int(app.DataTypes().size()), before);
    QVERIFY(!IECDataTypes().Find(QStringLiteral("STRUCT_1")));
    QVERIFY(!f.Model.FindItem(const_cast<TTreeNode *>(folder), type));
    QVERIFY(f.Sample.Messages.Sink.Messages.isEmpty());
}

void TestTreeCommands::newTaskAsksTheTaskDialog()
{
    TCommandFixture f;
    TTasks &tasks = *f.Controller().Tasks();
    const int before = tasks.Count();
    const TTreeNode *folder = f.Folder(16);
    // Cancelled: no task.
    f.Run(folder, "New Task");
    // The dialog was asked once and refused, since Next is still unset. The unchanged count shows
    // that the task is added after the answer and not before it.
    QCOMPARE(f.TaskDialog.Asked, 1);
    QCOMPARE(tasks.Count(), before);
    TTaskDialogResult result;
    result.Name = QStringLiteral("Fast");
    result.TaskType = ttPreemptive;
    result.TriggerType = TriggerTime;
    result.TriggerValue = QStringLiteral("10");
    f.TaskDialog.Next = result;
    f.Run(folder, "New Task");
    QCOMPARE(tasks.Count(), before + 1);
    // New tasks are appended, so the old count is the index of the new one. With three tasks
    // before, for example, it would be item 3.
    const TTask *task = tasks.GetItem(before);
    QCOMPARE(task->Name(), QStringLiteral("Fast"));
    // The test sets no priority in the result, so 1 is what the task ends up with here.
    QCOMPARE(task->Priority, 1);
    QCOMPARE(f.Captions(folder).size(), before + 1);
    // The node must point to the very task that was added, not merely show its name. QCOMPARE
    // needs both sides to have one type, hence the cast to const void pointer.
    QCOMPARE(folder->Children.back()->Data, static_cast<const void *>(task));
}

void TestTreeCommands::recipeFramesUpToSixteen()
{
    TCommandFixture f;
    TRecipes &recipes = *f.Controller().Recipes();
    // Set well above 16, so that the refusal further down comes from the fixed limit of 16 frames
    // and not from this value.
    recipes.MaxFrames = 64;
    const TTreeNode *folder = f.Folder(47);
    const int before = recipes.Count();
    recipes.SetModified(false);
    f.Run(folder, "New Frame");
    QCOMPARE(recipes.Count(), before + 1);
    QCOMPARE(recipes.GetItem(before)->InitVar, QStringLiteral("%MW1"));
    QCOMPARE(recipes.GetItem(before)->EndVar, QStringLiteral("%MW10"));
    QVERIFY(recipes.Modified());
    QCOMPARE(int(folder->Children.size()), before + 1);
    // Filled up directly and not through the menu, so the single message checked below can come
    // from no other command than the one that is refused.
    while (recipes.Count() < 16)
        recipes.Add();
    f.Run(folder, "New Frame");
    QCOMPARE(recipes.Count(), 16);
    QCOMPARE(f.Sample.Dialogs.Texts(), QStringList{"Max. of 16 recipes frames are allowed"});

    // Deleting the first frame re-captions the others by their places.
    f.Model.RefreshRecipesNode(f.Controller());
    // Remembered by address before the delete. Afterwards it must be item 0 of the 15 that remain,
    // which proves that the first frame went and that the others moved up in order.
    const TRecipeFrame *second = recipes.GetItem(1);
    recipes.SetModified(false);
    f.Run(folder->Children.front().get(), "Delete");
    QCOMPARE(recipes.Count(), 15);
    QCOMPARE(recipes.GetItem(0), second);
    QVERIFY(recipes.Modified());
    QCOMPARE(int(folder->Children.size()), 15);
    QCOMPARE(folder->Children.front()->Data, static_cast<const void *>(second));
}

void TestTreeCommands::masterModeShowsFramesAndSetsTheNetId()
{
    TCommandFixture f;
    TFramesetContainer &container = f.Container();
    const TTreeNode *node = f.Model.FindNode(&container);
    QVERIFY(node);
    // A container in slave mode shows no frames although it holds some. The last check of this
    // test confirms that they are there.
    QCOMPARE(container.ActivityCommMode, acmSlave);
    QVERIFY(node->Children.empty());
    // The net id is stored in the device's metadata under the port's name, so each port has a key
    // of its own. The command writes 0 there for master mode and 1 for slave mode.
    const QString key = container.PortName + QStringLiteral(".netId");
    f.Controller().AccessPath()->SetModified(false);
    f.Run(node, "Master Mode");
    QCOMPARE(container.ActivityCommMode, acmMaster);
    QCOMPARE(MetadataValue(container.Device->Metadata, key, QString()), QStringLiteral("0"));
    // Entering master mode makes the frames visible, one node for each frame in the container.
    QCOMPARE(int(node->Children.size()), container.Count());
    QVERIFY(f.Controller().AccessPath()->Modified());
    f.Run(node, "Master Mode");
    QCOMPARE(container.ActivityCommMode, acmSlave);
    QCOMPARE(MetadataValue(container.Device->Metadata, key, QString()), QStringLiteral("1"));
    QVERIFY(node->Children.empty());
    // Leaving master mode takes away the nodes but not the frames, so switching back and forth
    // loses no data.
    QVERIFY(container.Count() > 0);
}

void TestTreeCommands::newFrameStopsAtTheDeviceLimit()
{
    TCommandFixture f;
    TFramesetContainer &container = f.Container();
    // The limit is read from the device's profile, so the test swaps in a local profile with the
    // same model and class and a limit of 10. The original pointer is kept to be put back.
    TDeviceProfile *shipped = container.Device->Profile;
    TDeviceProfile limited;
    limited.Model = shipped->Model;
    limited.DeviceClass = shipped->DeviceClass;
    limited.Metadata = QStringList{QStringLiteral("max_frames=10")};
    container.Device->Profile = &limited;
    // Declared after the local profile and therefore run before that profile is destroyed, also
    // when a check fails and returns early. The device is never left pointing to a dead profile.
    const auto restore = qScopeGuard([&] { container.Device->Profile = shipped; });
    container.ActivityCommMode = acmMaster;
    // Nine is one below the limit. The first New Frame reaches 10 without a message, and the
    // second is refused and leaves the count at 10.
    while (container.Count() < 9)
        container.Add(false);
    f.Model.RefreshAccessPathNode(f.Controller());
    const TTreeNode *node = f.Model.FindNode(&container);
    f.Run(node, "New Frame");
    QCOMPARE(container.Count(), 10);
    QCOMPARE(int(node->Children.size()), 10);
    QCOMPARE(node->Children.back()->Caption, QStringLiteral("Frame 10"));
    QVERIFY(f.Sample.Dialogs.Texts().isEmpty());
    f.Run(node, "New Frame");
    QCOMPARE(container.Count(), 10);
    QCOMPARE(f.Sample.Dialogs.Texts(), QStringList{"Up to 10 frames are allowed"});
}

void TestTreeCommands::framesCopiedDeletedAndPasted()
{
    TCommandFixture f;
    TFramesetContainer &container = f.Container();
    container.ActivityCommMode = acmMaster;
    // Each frame gets a value that names its first place, V0 to V3. Captions are renumbered after
    // each change, so these values are what tells the frames apart later.
    while (container.Count() < 4)
        container.Add(false);
    for (int i = 0; i < 4; ++i)
        container.GetItem(i)->LocalVariable = QStringLiteral("V%1").arg(i);
    f.Model.RefreshAccessPathNode(f.Controller());
    TTreeNode *node = f.Model.FindNode(&container);
    // Looks the node up at each use, because the commands rebuild the frame nodes. The container's
    // own node stays in place and can be held.
    const auto frameNode = [&](int i) { return node->Children[size_t(i)].get(); };
    // Frames 4 and 2, copied in their container's order.
    f.Run(frameNode(3), "Copy", {frameNode(3), frameNode(1)});
    // Frames 1 and 3 deleted together; the rest re-captioned.
    f.Run(frameNode(2), "Delete", {frameNode(2), frameNode(0)});
    // Of V0, V1, V2 and V3, the second and fourth were copied, then the third and first deleted.
    // V1 and V3 remain, now captioned as frames 1 and 2.
    QCOMPARE(container.Count(), 2);
    QCOMPARE(f.Captions(node), QStringList({"Frame 1", "Frame 2"}));
    QCOMPARE(container.GetItem(0)->LocalVariable, QStringLiteral("V1"));
    // Pasted on a frame: into its container, at the end.
    f.Run(frameNode(0), "Paste");
    QCOMPARE(container.Count(), 4);
    QCOMPARE(container.GetItem(2)->LocalVariable, QStringLiteral("V1"));
    QCOMPARE(container.GetItem(3)->LocalVariable, QStringLiteral("V3"));
    QCOMPARE(f.Captions(node), QStringList({"Frame 1", "Frame 2", "Frame 3", "Frame 4"}));
    // Pasted on the container.
    f.Run(node, "Paste");
    // The same clipboard text is pasted a second time, so a paste does not use it up: 4 frames and
    // 2 more make 6.
    QCOMPARE(container.Count(), 6);
    QCOMPARE(int(node->Children.size()), 6);
}

void TestTreeCommands::damagedClipboardAddsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    // The opened tags are never closed, so the text is not well-formed XML. This is reported to
    // the user in a message, unlike a bad value inside a readable document, which raises an
    // exception.
    QTest::newRow("screens: no document") << "screens"
                                          << "<brun_clipboard_data><data>"
                                          << "The clipboard holds no screens to paste.";
    QTest::newRow("frames: no document") << "frames"
                                         << "<brun_clipboard_data><data>"
                                         << "The clipboard holds no frames to paste.";
    QTest::newRow("screens: a bad second screen") << "screens"
                                                  << ""
                                                  << "";
    QTest::newRow("frames: a bad second frame") << "frames"
                                                << ""
                                                << "";
}

void TestTreeCommands::damagedClipboardAddsNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    TCommandFixture f;
    const bool screens = kind == QLatin1String("screens");
    TFramesetContainer &container = f.Container();
    container.ActivityCommMode = acmMaster;
    // Adds to what the sample already holds, so that there are two frames to copy. The same is
    // done for the screens below, whichever kind is being tested.
    container.Add(false);
    f.Model.RefreshAccessPathNode(f.Controller());
    f.Screens().Add();
    f.Model.RefreshHardwareNode(f.Controller());
    const TTreeNode *target = screens ? f.Panel() : f.Model.FindNode(&container);
    if (clipboard.isEmpty()) {
        // A real copy of two, whose second one then holds a value that is
        // no number.
        f.Run(target->Children.front().get(), "Copy", {target->Children[0].get(), target->Children[1].get()});
        QString text = QGuiApplication::clipboard()->text();
        const QString tag = screens ? QStringLiteral("<security>") : QStringLiteral("<refreshTime>");
        // The second search starts one character after the first hit, so it finds the tag of the
        // second item. The check that follows stops the test if the copy holds fewer than two.
        const int second = text.indexOf(tag, text.indexOf(tag) + 1);
        QVERIFY(second > 0);
        // Put directly behind the tag, so a value such as 100 becomes x100. The first item stays
        // readable, which lets the test catch a paste that adds the first item before it fails on
        // the second.
        text.insert(second + tag.size(), QStringLiteral("x"));
        PutOnClipboard(text);
    } else {
        PutOnClipboard(clipboard);
    }
    // Counts and tree are recorded after the clipboard is prepared and before the paste, so they
    // show the state that a failed paste must leave untouched.
    const int screenCount = f.Screens().Count();
    const int frameCount = container.Count();
    const QString tree = f.Model.Dump(target);
    const char *entry = screens ? "Paste Screens" : "Paste";
    if (message.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(K7Exception, f.Run(target, entry));
    } else {
        f.Run(target, entry);
        QCOMPARE(f.Sample.Dialogs.Texts(), QStringList{message});
    }
    // Both counts are compared whichever kind was pasted, so a paste that puts something into the
    // wrong place is noticed too.
    QCOMPARE(f.Screens().Count(), screenCount);
    QCOMPARE(container.Count(), frameCount);
    QCOMPARE(f.Model.Dump(target), tree);
}

void TestTreeCommands::screensAppendedAndInserted_data()
{
    QTest::addColumn<QString>("entry");
    // Index of the screen that is clicked, counted from 0. The value -1 stands for the panel node
    // itself, where Append Screen is found.
    QTest::addColumn<int>("on");
    QTest::addColumn<QString>("names");
    QTest::newRow("append") << "Append Screen" << -1 << "A B C Screen0";
    QTest::newRow("above the first") << "Insert Screen Above" << 0 << "Screen0 A B C";
    QTest::newRow("below the first") << "Insert Screen Below" << 0 << "A Screen0 B C";
    QTest::newRow("below the last") << "Insert Screen Below" << 2 << "A B C Screen0";
    QTest::newRow("above the last") << "Insert Screen Above" << 2 << "A B Screen0 C";
}

void TestTreeCommands::screensAppendedAndInserted()
{
    QFETCH(QString, entry);
    QFETCH(int, on);
    QFETCH(QString, names);
    TCommandFixture f;
    THMIScreens &screens = f.Screens();
    f.ShowScreensABC();
    const TTreeNode *panel = f.Panel();
    // The temporary byte array lives until the end of the whole statement, so the character
    // pointer stays valid while the command runs.
    f.Run(on < 0 ? panel : panel->Children[size_t(on)].get(), entry.toLatin1().constData());
    QCOMPARE(f.ScreenNames().join(QLatin1Char(' ')), names);
    // The nodes follow the screens, each captioned with its number.
    panel = f.Panel();
    // The panel was looked up again first, because adding a screen rebuilds the hardware nodes and
    // the old pointer is no longer good.
    QCOMPARE(int(panel->Children.size()), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(panel->Children[size_t(i)]->Caption, screens.GetItem(i)->ToString());
    // The new screen's node opened in the panel editor.
    QCOMPARE(int(f.Opened.size()), 1);
    QCOMPARE(f.Opened.front()->DataAs<const THMIScreen>()->Name(), QStringLiteral("Screen0"));
    // The parent is compared with the panel node found after the rebuild. This proves that the
    // editor was opened with a node of the current tree and not with one already replaced.
    QCOMPARE(f.Opened.front()->Parent, panel);
}

void TestTreeCommands::screensMovedCopiedAndPasted()
{
    TCommandFixture f;
    THMIScreens &screens = f.Screens();
    f.ShowScreensABC();
    // Goes through Panel at each call, since every move or paste replaces the nodes. An index is
    // thus always taken in the present order of the screens.
    const auto node = [&f](int i) { return f.Panel()->Children[size_t(i)].get(); };
    QSignalSpy expanded(&f.Model, &TProjectTreeModel::ExpandRequested);
    f.Run(node(0), "Move Down");
    QCOMPARE(f.ScreenNames(), QStringList({"B", "A", "C"}));
    QCOMPARE(node(1)->Caption, QStringLiteral("001 - A"));
    QCOMPARE(expanded.size(), 1);
    f.Run(node(0), "Move Up"); // the first stays
    QCOMPARE(f.ScreenNames(), QStringList({"B", "A", "C"}));
    f.Run(node(2), "Move Up");
    QCOMPARE(f.ScreenNames(), QStringList({"B", "C", "A"}));
    // Copied in screen order, whatever the order of the selection.
    f.Run(node(2), "Copy", {node(2), node(0)});
    f.Run(node(1), "Paste Below");
    // The order was B, C, A, and A and B were copied. Pasted below C they stand between C and A
    // under the new names Screen0 and Screen1, as the old names are still in use.
    QCOMPARE(f.ScreenNames(), QStringList({"B", "C", "Screen0", "Screen1", "A"}));
    f.Run(node(0), "Paste Above");
    // Five screens and the two pasted above the first make seven. A stays last because nothing was
    // put behind it.
    QCOMPARE(f.ScreenNames().size(), 7);
    QCOMPARE(f.ScreenNames().last(), QStringLiteral("A"));
    f.Run(f.Panel(), "Paste Screens");
    QCOMPARE(f.ScreenNames().size(), 9);
    QCOMPARE(int(f.Panel()->Children.size()), 9);
    QVERIFY(screens.Modified());
}

void TestTreeCommands::movedFieldKeepsItsScreenExpanded_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("moved");
    QTest::newRow("down") << "Move Down" << 0 << true;
    // Moving the second field up has the same result as moving the first one down: the two change
    // places. One check of the first field's new index therefore serves both rows.
    QTest::newRow("up") << "Move Up" << 1 << true;
    QTest::newRow("the first up") << "Move Up" << 0 << false;
}

void TestTreeCommands::movedFieldKeepsItsScreenExpanded()
{
    QFETCH(QString, entry);
    QFETCH(int, field);
    QFETCH(bool, moved);
    TCommandFixture f;
    THMIScreen *screen = f.Screens().GetItem(0);
    // Ensures that there are two fields to swap. The tree is refreshed afterwards because the
    // field was added directly to the screen.
    screen->AddWidget(QLatin1String(THMIWidgetText::ClassName));
    QVERIFY(screen->WidgetCount() >= 2);
    const THMIWidget *first = screen->GetWidget(0);
    f.Model.RefreshHardwareNode(f.Controller());
    const TTreeNode *screenNode = f.Panel()->Children.front().get();
    QSignalSpy expanded(&f.Model, &TProjectTreeModel::ExpandRequested);
    f.Run(screenNode->Children[size_t(field)].get(), entry.toLatin1().constData());
    QCOMPARE(screen->GetWidget(moved ? 1 : 0), first);
    if (!moved) {
        // The first field cannot go further up. As nothing changes, the tree is not rebuilt and
        // there is nothing to expand again.
        QCOMPARE(expanded.size(), 0);
        return;
    }
    // The panel and then the screen, found again after the rebuild.
    QCOMPARE(expanded.size(), 2);
    // The signal carries the node as a QVariant. The node fetched before the move must not be used
    // here, because the rebuild has replaced it, so the screen is recognised by its Data pointer.
    const auto *last = expanded.last().first().value<const TTreeNode *>();
    QCOMPARE(last->Data, static_cast<const void *>(screen));
    QCOMPARE(last->Parent, f.Panel());
    QCOMPARE(int(last->Children.size()), screen->WidgetCount());
}

void TestTreeCommands::opcGroupsAndItems()
{
    // The OPC folder is shown only with [debug] viewOPC.
    const bool shown = Settings().debug.viewOPC;
    // Set before the fixture is made, since its constructor builds the tree. The guard is declared
    // before the fixture too, so the old value comes back after the fixture is gone.
    Settings().debug.viewOPC = true;
    const auto restore = qScopeGuard([shown] { Settings().debug.viewOPC = shown; });
    TCommandFixture f;
    TOPC &opc = *f.Controller().OPC();
    const TTreeNode *folder = f.Model.Folders(&f.Controller())->OPC;
    QVERIFY(folder);
    const int groups = opc.GroupCount();
    opc.SetModified(false);
    // Both the OPC object and the project start unmarked, so the two checks after the command show
    // that it reports the change to each of them.
    f.Sample.Project->SetSaved(true);
    f.Run(folder, "Add Group");
    QCOMPARE(opc.GroupCount(), groups + 1);
    QVERIFY(opc.Modified());
    QVERIFY(!f.Sample.Project->Saved());
    const TTreeNode *group = folder->Children.back().get();
    QCOMPARE(group->Caption, QStringLiteral("Group"));
    f.Run(group, "Add Variable");
    f.Run(group, "Add Variable");
    // Groups are appended, so the former count is the index of the new group.
    TOPCGroup *added = opc.GetGroup(groups);
    QCOMPARE(added->Count(), 2);
    QCOMPARE(f.Captions(group), QStringList({"Variable Name", "Variable Name"}));
    f.Run(group->Children.front().get(), "Delete");
    QCOMPARE(added->Count(), 1);
    QCOMPARE(int(group->Children.size()), 1);
    f.Run(group, "Delete");
    QCOMPARE(opc.GroupCount(), groups);
    // The folder shows its groups and, beside them, the items that belong to no group, so both
    // counts add up to the number of children.
    QCOMPARE(int(folder->Children.size()), groups + opc.ItemCount());
}

void TestTreeCommands::sampleFileKeepsWhatTheCommandsAdded()
{
    // Holds the temporary folder with the project file. It stays alive to the end of the test
    // because the file is opened twice and then built.
    TSampleFile sample;
    TControllerCommands commands;
    TProjectTreeModel model;
    auto project = std::make_unique<TProject>();
    QVERIFY(sample.Open(*project));
    model.ShowProject(*project);
    SetProjectTree(&model);
    const auto uninstall = qScopeGuard([] { SetProjectTree(nullptr); });
    TController &controller = *project->Controllers()[0];
    const TProjectTreeModel::TFolders &folders = *model.Folders(&controller);
    RunTreeMenuCommand(commands, model, folders.FunctionBlocks, "New");
    RunTreeMenuCommand(commands, model, folders.Functions, "New Function");
    // Its result has no type until the user gives it one.
    TPOU *added = controller.App()->GetPOU(QStringLiteral("Function1"));
    QVERIFY(added);
    // In IEC languages a function returns its value through a variable with the function's own
    // name, so the result is looked up under Function1.
    TIECReference *result = added->Parameters()->FindVariable(QStringLiteral("Function1"));
    QVERIFY(result);
    QVERIFY(!result->DataType());
    result->SetDataType(IECDataTypes().Find(QStringLiteral("INT")));
    RunTreeMenuCommand(commands, model, folders.DataTypes, "New Data Type");
    RunTreeMenuCommand(commands, model, folders.DataTypes->Children.back().get(), "Add Member");
    // Two non-preemptive tasks: the first moved down.
    TTasks &tasks = *controller.Tasks();
    // Added directly and not through the task dialog, so type and name are set by hand and the
    // tree is refreshed before the menu command looks for a neighbour to swap with.
    TTask *second = tasks.Add();
    second->SetName(QStringLiteral("Second"));
    second->TaskType = ttNonPreemptive;
    model.RefreshTasksNode(controller);
    // Kept as a copy of the name, because the task itself is destroyed with the project before the
    // comparison after reopening.
    const QString moved = tasks.GetItem(0)->Name();
    RunTreeMenuCommand(commands, model, folders.Tasks->Children.front().get(), "Move Down");
    QCOMPARE(tasks.GetItem(1)->Name(), moved);
    QVERIFY(tasks.Modified());
    QVERIFY(TProjectFile(*project).SaveProject(false));
    // The first project is destroyed before the file is opened again, so the checks below read
    // what was stored and not what is still in memory.
    project.reset();

    auto reopened = std::make_unique<TProject>();
    QVERIFY(sample.Open(*reopened));
    TController &again = *reopened->Controllers()[0];
    TApp &app = *again.App();
    QVERIFY(app.GetPOU(QStringLiteral("FunctionBlock2")));
    TPOU *function = app.GetPOU(QStringLiteral("Function1"));
    QVERIFY(function);
    QVERIFY(function->Parameters()->FindVariable(QStringLiteral("Function1")));
    TIECDataType *type = IECDataTypes().Find(QStringLiteral("STRUCT_1"));
    QVERIFY(type);
    QCOMPARE(type->MemberCount(), 1);
    QCOMPARE(type->Member(0)->Name, QStringLiteral("MEMBER_1"));
    QCOMPARE(again.Tasks()->GetItem(1)->Name(), moved);
    reopened.reset();
    // The batch build takes the saved project.
    TDocumentsFolder documents;
    // Builds from the folder on disk in the same way as a batch run. The printed lines are shown
    // when the exit code is not 0, as they hold the reason for the failure.
    const TBatchRun run = RunK7soft(sample.Dir.path(), documents.Path());
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
}

void TestTreeCommands::statisticsOfTheSample()
{
    TSampleFile sample;
    TProject project;
    QVERIFY(sample.Open(project));
    TController &controller = *project.Controllers()[0];
    // Locals of the program: a DINT and an INT, 6 bytes of its data block.
    TPOU *program = controller.App()->GetPOU(QStringLiteral("Program0"));
    // A DINT takes 4 bytes and an INT takes 2, which gives the 6 bytes expected below. The check
    // there allows more, since the data block may hold other locals as well.
    QVERIFY(Declare(*program->LocalVariables(), QStringLiteral("TOTAL"), QStringLiteral("DINT")));
    QVERIFY(Declare(*program->LocalVariables(), QStringLiteral("COUNT"), QStringLiteral("INT")));
    // Measure leaves building to the caller through this callback. Here the real build runs, so
    // the flash rows get sizes. The next test passes one that fails.
    const TResourceUsage usage = TResourceUsage::Measure(
        controller, [](TController &built) { return ControllerServices().Build(built, false); });
    // The timer Delay of the sample: one TON (with the blocks sharing its
    // limit) of its maximum.
    QVERIFY(!usage.Blocks.empty());
    // Blocks that share one limit stand in one row with their names joined by slashes. Splitting
    // and comparing whole names finds TON in a row such as TON/TOF, but not a longer name that
    // merely contains it.
    const auto ton = std::ranges::find_if(usage.Blocks, [](const TUsageRow &row) {
        return row.Texts[0].split(QLatin1Char('/')).contains(QStringLiteral("TON"));
    });
    QVERIFY(ton != usage.Blocks.end());
    QCOMPARE(ton->Texts.size(), 4);
    const int used = ton->Texts[1].toInt();
    const int maximum = ton->Texts[2].toInt();
    QVERIFY(used >= 1);
    // The columns are name, used, maximum and free. Free stops at 0: with 3 used of 2 it would
    // show 0 and not -1, while the percentage beside it goes to 150.
    QCOMPARE(ton->Texts[3].toInt(), std::max(0, maximum - used));
    QCOMPARE(ton->Usage, used * 100.0 / maximum);
    QCOMPARE(int(usage.Memory.size()), 3);
    QCOMPARE(usage.Memory[0].Texts[0], QStringLiteral("%MX %MW %MD %MR %MT"));
    QCOMPARE(usage.Memory[1].Texts[0], QStringLiteral("Strings, Arrays, Structs"));
    QCOMPARE(usage.Memory[2].Texts[0], QStringLiteral("Local Variables"));
    QVERIFY(usage.Memory[0].Texts[2].toInt() > 0);
    QVERIFY2(usage.Memory[2].Texts[2].toInt() >= 6,
             qPrintable(usage.Memory[2].Texts.join(QLatin1Char(' ')) + QLatin1Char(' ') +
                        usage.Flash[0].Texts.join(QLatin1Char(' '))));
    // The locals have what is left of 65536 bytes after the start of the user area and the sizes
    // of the other two memory rows. Column 1 holds the size of an area and column 2 what is used
    // of it.
    const int local = 65536 - controller.GlobalDB()->UserArea.Address - usage.Memory[0].Texts[1].toInt() -
                      usage.Memory[1].Texts[1].toInt();
    QCOMPARE(usage.Memory[2].Texts[1].toInt(), local);
    QCOMPARE(int(usage.Flash.size()), 2);
    QCOMPARE(usage.Flash[0].Texts.mid(0, 2), QStringList({"User Code/Config.", "524288"}));
    QCOMPARE(usage.Flash[1].Texts.mid(0, 2), QStringList({"HMI/Screens Config.", "65536"}));
    const int image = usage.Flash[0].Texts[2].toInt();
    QVERIFY(image > 0);
    QCOMPARE(usage.Flash[0].Usage, image * 100.0 / 524288);
}

void TestTreeCommands::statisticsWithoutSystemBlocksOrBuild()
{
    QTemporaryDir dir;
    std::unique_ptr<TProject> project = MakeGoodProject(dir.filePath(QStringLiteral("good.qrj")));
    TController &controller = *project->Controllers()[0];
    // A build that fails gives no image to measure, so the flash rows show question marks and a
    // usage of 0. The memory rows do not depend on the build and are still three.
    const TResourceUsage usage = TResourceUsage::Measure(controller, [](TController &) { return false; });
    QVERIFY(usage.Blocks.empty());
    QCOMPARE(int(usage.Memory.size()), 3);
    QCOMPARE(int(usage.Flash.size()), 2);
    for (const TUsageRow &row : usage.Flash) {
        QCOMPARE(row.Texts[2], QStringLiteral("???"));
        QCOMPARE(row.Usage, 0.0);
    }
}

void TestTreeCommands::usageOfNothingAllocated()
{
    // A limit of 0 gives 0 and not a division by zero. Above the limit the result is not cut off:
    // 3 of 2 is 150 percent.
    QCOMPARE(UsagePercent(7, 0), 0.0);
    QCOMPARE(UsagePercent(0, 0), 0.0);
    QCOMPARE(UsagePercent(3, 2), 150.0);
    // A user area beyond data memory leaves the locals no room, not less.
    QTemporaryDir dir;
    std::unique_ptr<TProject> project = MakeGoodProject(dir.filePath(QStringLiteral("good.qrj")));
    TController &controller = *project->Controllers()[0];
    // 65536 less 70000 is already -4464, so the size of the local area has to stop at 0. Its usage
    // is then 0 as well, because there is no limit to divide by.
    controller.GlobalDB()->UserArea.Address = 70000;
    const TResourceUsage usage = TResourceUsage::Measure(controller, {});
    QCOMPARE(usage.Memory[2].Texts[1], QStringLiteral("0"));
    QCOMPARE(usage.Memory[2].Usage, 0.0);
}

// The moc file included after this line is needed because a class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestTreeCommands)
#include "tst_treecommands.moc"
