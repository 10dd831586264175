// Edits that reach across the example project: a renamed global variable
// takes its uses along when the user says so, deleting what the programs
// use asks first, values the variables or the controller cannot hold are
// refused where they are typed, devices trade places in the tree, and a
// replaced library block leaves one node.
#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/interface/CommInterface.h"
#include "comm/interface/CommTcp.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "inspector/Inspector.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/variables/PouGridModel.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlock.h"
#include "model/library/InterfaceParameters.h"
#include "model/opc/OPC.h"
#include "model/pou/IECParameters.h"
#include "model/pou/IECVariables.h"
#include "model/pou/POU.h"
#include "model/recipes/RecipeFrame.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/commands/ExchangeCommands.h"
#include "shell/commands/TreeCommands.h"
#include "shell/exchange/ExportLib.h"
#include "shell/globals/GlobalGridModel.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeRename.h"
#include "support/ExampleLadder.h"
#include "support/IECTypes.h"
#include "support/PageProbe.h"
#include "support/RungOperands.h"

#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// The example project in the project tree, with the tree's commands and
// the global-variables grid on the first controller's user area.
struct TEditsFixture {
    // Declared first so that it is destroyed last: the model and the grid below are pointed at its
    // project and its controller, and members go in reverse order of declaration.
    TExampleLadder Example;
    TProjectTreeModel Model;
    TControllerCommands Commands;
    TGlobalGridModel Grid;

    // Shows the project before it registers the model as the project tree, so whoever asks for the
    // tree gets one that is already filled. The grid comes last because it needs the controller
    // from the same project.
    TEditsFixture()
    {
        Model.ShowProject(*Example.Project);
        SetProjectTree(&Model);
        Grid.SetController(&Controller());
    }
    // The registered pointer leads to the member Model, so it is withdrawn here, before the
    // members are destroyed. As there is one registered tree, two fixtures alive at the same time
    // would take it from each other.
    ~TEditsFixture() { SetProjectTree(nullptr); }
    // A copy's destructor would withdraw the tree while the first fixture still relied on it, so
    // copying is ruled out.
    TEditsFixture(const TEditsFixture &) = delete;
    TEditsFixture &operator=(const TEditsFixture &) = delete;

    // The first controller of the example is taken unchecked, so the example project must hold at
    // least one.
    TController &Controller() const { return *Example.Project->Controllers()[0]; }
    TScriptedDialogs &Dialogs() { return Example.Dialogs; }

    // Shows the user area's group of that prefix in the grid.
    void ShowGroup(const char *prefix)
    {
        // The user area is chosen before the entries are read, because the entry for the group is
        // looked up in the list the grid has at that moment.
        Grid.SetMemGroup(mgUser);
        Grid.SelectEntry(GlobalEntryOf(Grid.Entries(), Group(prefix)));
    }
    // Looks a group up by its address prefix, such as %MX, %MW or %MA. The tests use the result
    // without a check, so the prefix has to be one the example's user area has.
    TIECGlobalVariables *Group(const char *prefix) const
    {
        return Controller().GlobalDB()->UserArea.FindGlobalVariables(QLatin1String(prefix));
    }
    TGlobalRow &Row(const char *name)
    {
        const int row = Grid.FindTopRow(QLatin1String(name));
        // A reference has to be returned, and QVERIFY can't be used in a function that returns a
        // value, so a missing row ends the whole run with its name instead of failing one test.
        if (row < 0)
            qFatal("no row %s", name);
        return *Grid.Top(row);
    }
    // Takes the first function block in the application's order, or null when there is none. A
    // test that imports a block calls this again to get the new one, which works as long as no
    // other function block stands before it.
    TPOU *FunctionBlock() const
    {
        TApp &app = *Controller().App();
        for (int i = 0; i < app.GetPOUCount(); ++i)
            if (app.GetItem(i)->Kind() == kinFunctionBlock)
                return app.GetItem(i);
        return nullptr;
    }
    // Finds a node by the address of what it shows. The address only serves as a key, so a test
    // can also ask for an object that has been deleted and expect null.
    TTreeNode *Node(const void *data) const { return Model.FindNode(data); }
    // A time-triggered preemptive task of the controller, every 10 ms.
    TTask *AddTimeTask(const QString &name) const
    {
        TTask *task = Controller().Tasks()->Add();
        task->SetName(name);
        task->TaskType = ttPreemptive;
        task->TriggerType = TriggerTime;
        task->SetTriggerValue(QStringLiteral("10"));
        return task;
    }
    // A structure "Point" of the controller's application, its one member
    // x of that type.
    TIECDataType *AddPoint(const char *memberType) const
    {
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("Point"), dtkUserDefined, QStringLiteral("Application"),
                                                 scApplication, nullptr, QString(), 0);
        // The member's type is looked up by name, so it must already be in the list of data types,
        // as BOOL and INT are for the tests here.
        point->AddMember(QStringLiteral("x"), IECDataTypes().Find(QLatin1String(memberType)), 0);
        // The type now stands in the list behind IECDataTypes() as well as in the application.
        // That list is not part of the fixture, so a test that calls this has to see to it that
        // the type is deleted again, or the next test finds a second Point.
        Controller().App()->AddDataType(point);
        return point;
    }
    // A variable of the program's own, of that type.
    static const TIECReference *AddLocal(TPOU &program, const QString &name, TIECDataType *type)
    {
        TVariableDeclaration local;
        local.Name = name;
        local.DataType = type;
        program.LocalVariables()->Add(local);
        // The declaration above is only a local value. The variable is looked up again by name to
        // return the one the program holds, whose address the tests compare with the references of
        // pens and watch entries.
        return program.LocalVariables()->FindVariable(name);
    }
    // Deletes the program's own variable as its grid does.
    static bool DeleteLocal(TPOU &program, const TIECReference *variable)
    {
        // The grid lives for this one call. The row is found by the address of its variable, not
        // by its name, and false comes back when the grid has no such row, so the caller can tell
        // a delete that never ran.
        TPouGridModel grid(program, PouGrid::vgLocal);
        int row = 0;
        while (row < grid.TopCount() && grid.Top(row)->Data.Reference != variable)
            ++row;
        if (row == grid.TopCount())
            return false;
        grid.DeleteLines({row});
        return true;
    }
    // Returns the first device of that class in the controller's list, or null. The parameter is
    // an int because the tests pass both DC_ constants and a plain number.
    TDevice *DeviceOfClass(int deviceClass) const
    {
        for (int i = 0; i < Controller().Devices()->Count(); ++i)
            if (Controller().Devices()->GetItem(i)->DeviceClass() == deviceClass)
                return Controller().Devices()->GetItem(i);
        return nullptr;
    }
};

} // namespace

// Qt Test runs a private slot as a test, once for each row that the slot of the same name with the
// suffix _data has added; QFETCH reads the row's columns by name. Each test builds its own
// TEditsFixture, so the edits of one row don't reach the next through the project. What outlives
// the fixture, such as the list behind IECDataTypes(), must be put back by the test itself.
class TestProjectEdits : public QObject {
    Q_OBJECT

private slots:
    void renamedGlobalTakesItsUsesAlong_data()
    {
        // The rows differ only in the answer to the question. The global is renamed either way;
        // the answer decides about its uses.
        QTest::addColumn<bool>("yes");
        QTest::newRow("replace every use") << true;
        QTest::newRow("keep the uses") << false;
    }
    void renamedGlobalTakesItsUsesAlong()
    {
        QFETCH(bool, yes);
        TEditsFixture f;
        TController &c = f.Controller();
        // Running is used three times in the program's rungs; a device, a
        // panel field and a graph pen name it too.
        TDevice *device = f.DeviceOfClass(DC_CHASSIS);
        // A device keeps its settings as texts of the form key=value. Here the value after the
        // equals sign is exactly the variable's name, which is what the replacement has to find.
        device->Metadata << QStringLiteral("note=Running");
        THMIWidget *field = c.HMI()->HMIScreens().GetItem(0)->AddWidget(QStringLiteral("THMIWidgetText"));
        field->SetVariable(QStringLiteral("Running"));
        TGraphItem *pen =
            c.Graphs()->Item(0)->Items().Add(QStringLiteral("Pen2"), QStringLiteral("Running"), nullptr, 0xFF, true);
        // Fixes the starting point: the same count is expected after the rename, under the new
        // name for Yes and under the old one for No.
        QCOMPARE(RungOperands(*f.Controller().App()).count(QStringLiteral("Running")), 3);

        f.ShowGroup("%MX");
        TGlobalRow &row = f.Row("Running");
        // The question comes up during the edit below, so its answer has to be scripted
        // beforehand.
        f.Dialogs().Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
        // Goes through the steps of an edit in the grid: open the cell, enter the text, then
        // confirm the row.
        f.Grid.PrepareEdit(row, gcName);
        f.Grid.EndEdit(row, gcName, QStringLiteral("MotorOn"));
        f.Grid.ConfirmRow(row);

        // Looks the variable up by its address, which the rename doesn't touch. The new name is
        // expected after No as well.
        QCOMPARE(c.GlobalDB()->FindVariable(QStringLiteral("%MX3"))->Name(), QStringLiteral("MotorOn"));
        QCOMPARE(f.Dialogs().Texts(), QStringList{"Replace every use of Running by MotorOn?"});
        const QString now = yes ? QStringLiteral("MotorOn") : QStringLiteral("Running");
        QCOMPARE(RungOperands(*f.Controller().App()).count(now), 3);
        // Outside the rungs the replacement writes the name in capitals: after Yes the rungs read
        // MotorOn, while the device, the panel field and the pen read MOTORON. After No the three
        // still hold Running as it was set above.
        const QString upper = now.toUpper();
        QVERIFY(device->Metadata.contains(QStringLiteral("note=") + (yes ? upper : now)));
        QCOMPARE(field->Variable(), yes ? upper : now);
        QCOMPARE(pen->VariableName(), yes ? upper : now);
    }

    void deletingWhatTheProgramsUseAsksFirst_data()
    {
        // The first flag picks what is deleted and by which way, the tree's menu for the function
        // block or the grid for the global; the second is the answer given.
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("yes");
        QTest::newRow("global, no") << false << false;
        QTest::newRow("global, yes") << false << true;
        QTest::newRow("function block, no") << true << false;
        QTest::newRow("function block, yes") << true << true;
    }
    void deletingWhatTheProgramsUseAsksFirst()
    {
        QFETCH(bool, block);
        QFETCH(bool, yes);
        TEditsFixture f;
        TController &c = f.Controller();
        f.Dialogs().Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
        bool gone = false;
        if (block) {
            TPOU *pou = f.FunctionBlock();
            // The name is copied before the command runs, because after Yes pou may no longer be
            // there to ask.
            const QString name = pou->Name();
            RunTreeMenuCommand(f.Commands, f.Model, f.Node(pou), "Delete");
            // For a block the question gives only the number of uses. For a global, in the other
            // branch, it also lists each place on its own line, indented by four spaces and ended
            // with \r\n.
            QCOMPARE(f.Dialogs().Texts(), QStringList{name + " is used once in the programs. Confirm to delete?"});
            // Asks the application by name and kind, so the check doesn't touch the block that was
            // just deleted.
            gone = !c.App()->Find(name, kinFunctionBlock);
        } else {
            f.ShowGroup("%MX");
            // The grid deletes by row number, so the variable's row is looked up in the group that
            // ShowGroup has just put on display.
            f.Grid.DeleteRows({f.Grid.FindTopRow(QStringLiteral("Running"))});
            QCOMPARE(f.Dialogs().Texts(), QStringList{"Running is used 3 times in the project:\r\n"
                                                      "    Program0, rung 1\r\n    Program0, rung 2\r\n"
                                                      "    Program0, rung 3\r\nConfirm to delete?"});
            gone = !c.GlobalDB()->FindVariable(QStringLiteral("Running"));
        }
        // One check serves all four rows: the item is gone exactly when the answer was Yes.
        QCOMPARE(gone, yes);
    }

    // A module goes with its I/O variables: a rung that names one of them
    // makes the tree's Delete of the module, or of the chassis that holds
    // it, ask first with the places; No keeps it. An unused module goes
    // without a question.
    void deletingAModuleAsksForTheUsesOfItsVariables_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("chassis");
        QTest::addColumn<bool>("yes");
        QTest::newRow("used, No keeps it") << true << false << false;
        QTest::newRow("used, Yes deletes it") << true << false << true;
        QTest::newRow("in a chassis, No keeps it") << true << true << false;
        // An unused module goes without a question, so yes stands here for the expected outcome;
        // the answer scripted for it is never asked for.
        QTest::newRow("unused") << false << false << true;
    }
    void deletingAModuleAsksForTheUsesOfItsVariables()
    {
        QFETCH(bool, used);
        QFETCH(bool, chassis);
        QFETCH(bool, yes);
        TEditsFixture f;
        TDevice *module = nullptr;
        // Stops at the first device whose profile has the wanted code. A device may have no
        // profile, so the pointer is tested before the code is read.
        for (int i = 0; i < f.Controller().Devices()->Count() && !module; ++i)
            if (TDevice *d = f.Controller().Devices()->GetItem(i); d->Profile && d->Profile->Code == 301)
                module = d;
        // The parent is needed by the row that deletes the chassis, so it is checked here along
        // with the module.
        QVERIFY(module && module->Parent);
        // Makes one of the module's variables used by writing its address over the operand of the
        // first block in the first rung. The cast is unchecked: the example must have a simple
        // block in that place.
        if (used)
            static_cast<TLadderSimpleBlock *>(f.Example.Program->Rungs.Items(0)->LadderBlocks.Items(0))->Variable =
                QStringLiteral("%I1.2");
        TDevice *deleted = chassis ? module->Parent : module;
        // The caption is part of the expected question and is read now, because the node may be
        // gone after the command.
        const QString caption = f.Node(deleted)->Caption;
        f.Dialogs().Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
        RunTreeMenuCommand(f.Commands, f.Model, f.Node(deleted), "Delete");
        // The place starts with the variable, %I1.2, because the question is about a device and
        // the reader has to learn which of its variables is in use. The caption at the front is
        // that of the chassis when the chassis is deleted.
        const QStringList asked =
            used ? QStringList{caption +
                               " is used once in the project:\r\n    %I1.2: Program0, rung 1\r\nConfirm to delete?"}
                 : QStringList{};
        QCOMPARE(f.Dialogs().Texts(), asked);
        // A deleted module shows as a device without a profile: the device object itself stays in
        // the list, so it can still be read here. The chassis has only a No row, in which the
        // module must keep its profile.
        QCOMPARE(module->Profile == nullptr, yes);
    }

    // Every kind of user of a global counts before it goes, with its place;
    // with no user left the variable goes without a question.
    void everyUserOfAGlobalCounts_data()
    {
        // The column user names the one user that is left in place, and place is the text the
        // question must show for it. An empty place means that no question is expected.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("place");
        QTest::newRow("none") << "none" << "";
        QTest::newRow("access-path frame") << "frame" << "Access path 7100.10 A1 COM1, Frame 1, Initial Variable";
        QTest::newRow("panel field") << "field" << "Panel screen 000 - Screen0, field 9999, Variable";
        QTest::newRow("OPC export") << "opc" << "OPC export, Group.Speed";
        QTest::newRow("graph pen") << "pen" << "Graph Graph 1, pen Pen1";
        QTest::newRow("watch list") << "watch" << "Watch list, Speed";
        QTest::newRow("recipe") << "recipe" << "Recipe 1, Final Variable";
        QTest::newRow("rung, by its address") << "rung" << "Program0, rung 1";
    }
    void everyUserOfAGlobalCounts()
    {
        QFETCH(QString, user);
        QFETCH(QString, place);
        TEditsFixture f;
        TController &c = f.Controller();
        // The example names Speed in a frame, a panel field, the OPC export,
        // a graph pen and the watch list: all but the row's user let go.
        TFramesetContainer &frameset = *c.AccessPath()->GetFrameset(0);
        TAccessPathFrame &frame = *frameset.GetItem(frameset.Count() - 1);
        // Searches screen by screen and stops after the first screen that has a field on Speed.
        // For the count of one to come out below, this has to be the only field in the project
        // that names it.
        THMIWidget *field = nullptr;
        for (int s = 0; s < c.HMI()->HMIScreens().Count() && !field; ++s)
            for (int w = 0; w < c.HMI()->HMIScreens().GetItem(s)->WidgetCount(); ++w)
                if (c.HMI()->HMIScreens().GetItem(s)->GetWidget(w)->Variable() == QLatin1String("Speed"))
                    field = c.HMI()->HMIScreens().GetItem(s)->GetWidget(w);
        // The test rests on how the example is built: the last frame of the first frameset has to
        // name Speed, or clearing it below would mean nothing.
        QVERIFY(field && frame.LocalVariable == QLatin1String("Speed"));
        TGraphItem &pen = *c.Graphs()->Item(0)->Items().Find(QStringLiteral("Pen1"));
        TWatchList &watch = f.Example.Project->WatchList();
        // Each of the five conditions lets go of one user unless it is the row's own. For the rows
        // none, recipe and rung all five are cleared, and the last two then add a user of their
        // own.
        if (user != QLatin1String("frame"))
            frame.LocalVariable.clear();
        if (user != QLatin1String("field"))
            field->SetVariable(QString());
        // Drops all OPC groups of the controller, not just the export of Speed, which is enough
        // here as nothing else in the test looks at them.
        if (user != QLatin1String("opc"))
            c.OPC()->ClearGroups();
        if (user != QLatin1String("pen"))
            pen.SetVariableName(QString());
        if (user != QLatin1String("watch"))
            watch.DeleteAllVariables(watch.FindControllerNode(&c));
        // Written in capitals on purpose: the search for users has to find Speed whatever the case
        // of the text that names it.
        if (user == QLatin1String("recipe"))
            c.Recipes()->GetItem(0)->EndVar = QStringLiteral("SPEED");
        // The rung holds the address %MW5 and not the name, so it only counts if the search also
        // matches the variable's address. The question still speaks of Speed.
        if (user == QLatin1String("rung"))
            static_cast<TLadderSimpleBlock *>(f.Example.Program->Rungs.Items(0)->LadderBlocks.Items(0))->Variable =
                QStringLiteral("%MW5");
        f.ShowGroup("%MW");
        // No is scripted for the row without users too. If a question came up there after all, the
        // variable would be kept and the check that it is gone would fail.
        f.Dialogs().Answer(TModalResult::mrNo);
        f.Grid.DeleteRows({f.Grid.FindTopRow(QStringLiteral("Speed"))});
        if (place.isEmpty()) {
            QVERIFY(f.Dialogs().Shown.empty());
            QVERIFY(!c.GlobalDB()->FindVariable(QStringLiteral("Speed")));
            return;
        }
        // Exactly one use has to be counted. A user left over from the example would change both
        // the number and the list of places.
        QCOMPARE(f.Dialogs().Texts(),
                 QStringList{"Speed is used once in the project:\r\n    " + place + "\r\nConfirm to delete?"});
        QVERIFY(c.GlobalDB()->FindVariable(QStringLiteral("Speed")));
    }

    // A deleted global leaves its watch entry and graph pen by name only:
    // what reads their variable afterwards (a Replace of the old name, the
    // pen's chart type when the graph starts again) finds none.
    void deletedGlobalLeavesNoWatchEntryOrPenOnIt()
    {
        TEditsFixture f;
        TController &c = f.Controller();
        TWatchList &watch = f.Example.Project->WatchList();
        TWatchVariable *entry = watch.FindControllerNode(&c)->Find(QStringLiteral("Speed"));
        TGraphItem &pen = *c.Graphs()->Item(0)->Items().Find(QStringLiteral("Pen1"));
        // As a sampling graph holds it.
        pen.Reference = pen.PlottableVariable(pen.VariableName(), &pen.Pou);
        // Both must hold the variable before the delete, or finding them empty afterwards would
        // prove nothing.
        QVERIFY(entry && entry->Reference && pen.Reference);
        // Counts from here on, after the setup: the delete and the replacement that follows it
        // must together report one change of the entries.
        int rebuilt = 0;
        watch.OnEntriesChanged = [&rebuilt] { ++rebuilt; };

        f.ShowGroup("%MW");
        f.Dialogs().Answer(TModalResult::mrYes);
        f.Grid.DeleteRows({f.Grid.FindTopRow(QStringLiteral("Speed"))});
        QVERIFY(!c.GlobalDB()->FindVariable(QStringLiteral("Speed")));

        // Reads through the pen after its variable is gone. A pen without a variable answers
        // dtNone; one that still held the old pointer would read freed memory here.
        QCOMPARE(pen.ChartDataType(), dtNone);
        // Replaces a name that no longer has a variable, by one that has none either. Only texts
        // can change: the watch entry takes Velocity as typed, the pen takes it in capitals, and
        // neither gets a reference.
        f.Example.Project->ReplaceVariable(&c, QStringLiteral("Speed"), true, rvsGlobal, {}, QStringLiteral("Velocity"));
        QCOMPARE(entry->Caption, QStringLiteral("Velocity"));
        QVERIFY(!entry->Reference && entry->Children.empty());
        QCOMPARE(rebuilt, 1);
        QVERIFY(!pen.Reference && !pen.Pou);
        QCOMPARE(pen.VariableName(), QStringLiteral("VELOCITY"));
    }

    // A rung that names a member of a structured global, or an element of
    // an array, uses the global: deleting its row asks first, as for a
    // rung that names it whole.
    void aRungThatNamesAPartOfAGlobalUsesIt_data()
    {
        // The operands mix the forms a rung can hold: a member, an indexed element, and a member
        // of an indexed element. SPOT in capitals also checks that the case of the name doesn't
        // matter.
        QTest::addColumn<bool>("array");
        QTest::addColumn<QString>("operand");
        QTest::newRow("member of a structure") << false << "Spot.x";
        QTest::newRow("element of an array") << true << "SPOT[2]";
        QTest::newRow("member of an element") << true << "Spot[2].x";
    }
    void aRungThatNamesAPartOfAGlobalUsesIt()
    {
        QFETCH(bool, array);
        QFETCH(QString, operand);
        TEditsFixture f;
        TController &c = f.Controller();
        TIECDataType *point = f.AddPoint("BOOL");
        // Declared after the fixture, so it runs while the project still exists. It also runs when
        // a check fails, since a failing check returns from the test, and so the type doesn't stay
        // in the shared list for the next row.
        const auto removeType = qScopeGuard([&] { f.Example.Project->DeleteDataType(point); });
        TGlobalVariableProperties spot;
        spot.Name = QStringLiteral("Spot");
        spot.DataType = point;
        // The bounds 1 to 4 make the index 2 of both array operands a valid element.
        if (array) {
            spot.VarType = ivtArray;
            spot.FirstIndex = 1;
            spot.LastIndex = 4;
        }
        QVERIFY(f.Group("%MA")->Add(spot));
        static_cast<TLadderSimpleBlock *>(f.Example.Program->Rungs.Items(0)->LadderBlocks.Items(0))->Variable = operand;
        f.ShowGroup("%MA");
        f.Dialogs().Answer(TModalResult::mrNo);
        f.Grid.DeleteRows({f.Grid.FindTopRow(QStringLiteral("Spot"))});
        // The question names the whole variable, Spot, and the rung counts once, whichever part of
        // it the operand names.
        QCOMPARE(f.Dialogs().Texts(),
                 QStringList{"Spot is used once in the project:\r\n    Program0, rung 1\r\nConfirm to delete?"});
        QVERIFY(c.GlobalDB()->FindVariable(QStringLiteral("Spot")));
    }

    // A data type goes with the globals of its type: one that the project
    // names elsewhere makes the tree's Delete ask first, with its places;
    // No keeps the type and the global.
    void deletingADataTypeAsksForTheUsesOfItsGlobals_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes deletes") << true;
        QTest::newRow("No keeps") << false;
    }
    void deletingADataTypeAsksForTheUsesOfItsGlobals()
    {
        QFETCH(bool, yes);
        TEditsFixture f;
        TController &c = f.Controller();
        TIECDataType *point = f.AddPoint("INT");
        TGlobalVariableProperties spot;
        spot.Name = QStringLiteral("Spot");
        spot.DataType = point;
        // Add returns the stored variable, and the watch list below needs that pointer for its
        // entry.
        const TIECReference *global = f.Group("%MA")->Add(spot);
        QVERIFY(global);
        TWatchList &watch = f.Example.Project->WatchList();
        watch.AddTagInformed(&c, global, 1, QStringLiteral("Spot"), *f.Example.Project);
        // The type was added after the fixture had shown the project, so the tree is filled again
        // to give it a node the menu command can run on.
        f.Model.ShowProject(*f.Example.Project);
        // Without this check the test for a missing node at the end would also pass if the node
        // had never been there.
        QVERIFY(f.Node(point));

        f.Dialogs().Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
        RunTreeMenuCommand(f.Commands, f.Model, f.Node(point), "Delete Data Type");
        // The question is about the type, so each place starts with the global it belongs to:
        // Spot, then where Spot is named.
        QCOMPARE(f.Dialogs().Texts(),
                 QStringList{"Point is used once in the project:\r\n    Spot: Watch list, Spot\r\nConfirm to delete?"});
        QCOMPARE(IECDataTypes().Find(QStringLiteral("Point")) == nullptr, yes);
        QCOMPARE(c.GlobalDB()->FindVariable(QStringLiteral("Spot")) == nullptr, yes);
        // After Yes the pointer is only compared with what the nodes hold, never followed.
        QCOMPARE(f.Node(point) == nullptr, yes);
        // After No the type is still in the shared list and has to be taken out by hand; after Yes
        // the command has already done that.
        if (!yes)
            f.Example.Project->DeleteDataType(point);
    }

    // A data type goes with the POUs' own declarations of its type and with
    // the members of other structures typed with it: the tree's Delete asks
    // first, naming each, even when nothing else names them; No keeps all.
    void deletingADataTypeAsksForTheDeclarationsOfItsType_data()
    {
        // The column declaration picks where a variable or member of type Point is declared. The
        // %1 in the parameter row's place stands for the function block's name, which is only
        // known once the fixture exists.
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("place");
        QTest::newRow("local, No keeps") << "local" << false << "Where: Program0, Local Variables";
        QTest::newRow("local, Yes deletes") << "local" << true << "Where: Program0, Local Variables";
        QTest::newRow("parameter, No keeps") << "parameter" << false << "P: %1, Parameters";
        QTest::newRow("member, No keeps") << "member" << false << "Data type LINE, member a";
        QTest::newRow("member, Yes deletes") << "member" << true << "Data type LINE, member a";
    }
    void deletingADataTypeAsksForTheDeclarationsOfItsType()
    {
        QFETCH(QString, declaration);
        QFETCH(bool, yes);
        QFETCH(QString, place);
        TEditsFixture f;
        TController &c = f.Controller();
        TIECDataType *point = f.AddPoint("INT");
        TIECDataType *line = nullptr;
        // Line goes first, because it may have a member of type Point. Point may already have been
        // deleted by the test, so it is only deleted here if its address is still found in the
        // list.
        const auto removeTypes = qScopeGuard([&] {
            if (line)
                f.Example.Project->DeleteDataType(line);
            if (IECDataTypes().IndexOf(point) >= 0)
                f.Example.Project->DeleteDataType(point);
        });
        TPOU *program = c.App()->Find(QStringLiteral("Program0"));
        TPOU *block = f.FunctionBlock();
        QVERIFY(program && block);
        // Tells whether the declaration under test exists, and is asked before and after the
        // delete. It captures by reference, so it sees the structure that is only assigned to line
        // further down. The stated return type turns the found pointers into true or false.
        const auto declared = [&]() -> bool {
            if (declaration == QLatin1String("local"))
                return program->LocalVariables()->FindVariable(QStringLiteral("Where"));
            if (declaration == QLatin1String("parameter"))
                return block->Parameters()->FindVariable(QStringLiteral("P"));
            return line->FindMember(QStringLiteral("a"));
        };
        if (declaration == QLatin1String("local")) {
            TVariableDeclaration local;
            local.Name = QStringLiteral("Where");
            local.DataType = point;
            program->LocalVariables()->Add(local);
        } else if (declaration == QLatin1String("parameter")) {
            TParameterDeclaration parameter;
            parameter.Name = QStringLiteral("P");
            parameter.DataType = point;
            block->Parameters()->Add(parameter);
            // Turns P: %1, Parameters into the text with the example's block name in it. The other
            // rows have no placeholder and skip this.
            place = place.arg(block->Name());
        } else {
            // Only the member rows create the second structure; in the others line stays null,
            // which the guard above checks for.
            line = IECDataTypes().Add(QStringLiteral("LINE"), dtkUserDefined, QStringLiteral("Application"),
                                      scApplication, nullptr, QString(), 0);
            line->AddMember(QStringLiteral("a"), point, 0);
            c.App()->AddDataType(line);
        }
        // The declaration must be in place first, otherwise its absence after Yes would say
        // nothing about the delete.
        QVERIFY(declared());
        f.Model.ShowProject(*f.Example.Project);

        f.Dialogs().Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
        RunTreeMenuCommand(f.Commands, f.Model, f.Node(point), "Delete Data Type");
        // Nothing in the project names the variable, parameter or member, so the declaration alone
        // has to bring up the question and count as the one use.
        QCOMPARE(f.Dialogs().Texts(),
                 QStringList{"Point is used once in the project:\r\n    " + place + "\r\nConfirm to delete?"});
        QCOMPARE(IECDataTypes().Find(QStringLiteral("Point")) == nullptr, yes);
        // The program, the block and the structure LINE themselves remain after the delete, so
        // asking them again is valid; only what was declared with the type goes.
        QCOMPARE(declared(), !yes);
    }

    // Whatever held the deleted type lets go of it: a structure's member of
    // that type goes (and with it that member of the structure's
    // variables), and a block whose parameter went no longer offers it.
    void aDeletedDataTypeLeavesNothingTypedWithIt()
    {
        TEditsFixture f;
        TController &c = f.Controller();
        TIECDataType *point = f.AddPoint("INT");
        TIECDataType *line = IECDataTypes().Add(QStringLiteral("LINE"), dtkUserDefined, QStringLiteral("Application"),
                                                scApplication, nullptr, QString(), 0);
        line->AddMember(QStringLiteral("a"), point, 0);
        // The member n is of another type and must survive, which shows that only members of the
        // deleted type are taken out.
        line->AddMember(QStringLiteral("n"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        c.App()->AddDataType(line);
        const auto removeLine = qScopeGuard([&] { f.Example.Project->DeleteDataType(line); });
        TGlobalVariableProperties track;
        track.Name = QStringLiteral("Track");
        track.DataType = line;
        TIECReference *global = f.Group("%MA")->Add(track);
        // The variable mirrors the structure: one member each for a and n. The check after the
        // delete expects one of them to be left.
        QVERIFY(global && global->Members().Count() == 2);
        TPOU *block = f.FunctionBlock();
        TParameterDeclaration parameter;
        parameter.Name = QStringLiteral("P");
        parameter.DataType = point;
        block->Parameters()->Add(parameter);
        // Brings the block's offered parameters up to date with the one just added, so that the
        // number taken next includes P and must drop by exactly one later.
        block->UpdateAvailableBlock();
        const int definitions = block->Block()->Params->DefinitionCount();

        // Calls the project directly, not through the tree's command, so no question is involved
        // and no answer is scripted.
        f.Example.Project->DeleteDataType(point);
        QCOMPARE(line->MemberCount(), 1);
        QCOMPARE(line->Member(0)->Name, QStringLiteral("n"));
        QCOMPARE(global->Members().Count(), 1);
        // The structure's saved form must not mention Point either, or it would name a type that
        // can't be found when it is read back.
        QVERIFY(!line->GetAsXmlStream().contains("Point"));
        QCOMPARE(block->Block()->Params->DefinitionCount(), definitions - 1);
    }

    // A pen names a program's own variable after the program: renaming the
    // program in the tree renames the pen along, so it still draws that
    // variable (and the graphs document keeps a name that is found again).
    void renamedProgramKeepsThePensOnItsVariables()
    {
        TEditsFixture f;
        TController &c = f.Controller();
        TPOU *program = c.App()->Find(QStringLiteral("Program0"));
        TVariableDeclaration local;
        local.Name = QStringLiteral("Where");
        local.DataType = IECDataTypes().Find(QStringLiteral("INT"));
        program->LocalVariables()->Add(local);
        const TIECReference *where = program->LocalVariables()->FindVariable(QStringLiteral("Where"));
        TGraphItem &pen = *c.Graphs()->Item(0)->Items().Find(QStringLiteral("Pen1"));
        // Capitals on purpose: the check that follows shows that the pen finds Where of Program0
        // from this text all the same.
        pen.SetVariableName(QStringLiteral("PROGRAM0.WHERE"));
        QVERIFY(where && pen.PlottableVariable(pen.VariableName()) == where);
        // Clears the flag that the setup may have raised, so that the last check of the test sees
        // only what the rename did.
        c.Graphs()->SetModified(false);

        QVERIFY(RenameInPlace(f.Model, f.Node(program), QStringLiteral("Main")));
        QCOMPARE(program->Name(), QStringLiteral("Main"));
        // Only the program's part of the name is exchanged: PROGRAM0.WHERE becomes Main.WHERE,
        // with the part after the dot left as it was.
        QCOMPARE(pen.VariableName(), QStringLiteral("Main.WHERE"));
        // The same address as before the rename: the pen finds the very variable it showed, not a
        // new one.
        QVERIFY(pen.PlottableVariable(pen.VariableName()) == where);
        QVERIFY(c.Graphs()->Modified());
    }

    // A program's own variable deleted by its grid or with its data type:
    // the watch entry and the pen on it let go of it as for a global.
    void deletedLocalLeavesNoWatchEntryOrPenOnIt_data()
    {
        QTest::addColumn<bool>("withItsType");
        QTest::newRow("by the program's grid") << false;
        QTest::newRow("with its data type") << true;
    }
    void deletedLocalLeavesNoWatchEntryOrPenOnIt()
    {
        QFETCH(bool, withItsType);
        TEditsFixture f;
        TController &c = f.Controller();
        // Created for both rows, though the grid row declares its variable as INT. That row
        // deletes the unused type itself at the end.
        TIECDataType *point = f.AddPoint("INT");
        TPOU *program = c.App()->Find(QStringLiteral("Program0"));
        const TIECReference *where = TEditsFixture::AddLocal(
            *program, QStringLiteral("Where"), withItsType ? point : IECDataTypes().Find(QStringLiteral("INT")));
        QVERIFY(where);
        TWatchList &watch = f.Example.Project->WatchList();
        // Gives the variable a watch entry under its qualified name, program and variable with a
        // dot between, which is also the name it is found by next.
        watch.AddTagInformed(&c, where, 1, QStringLiteral("Program0.Where"), *f.Example.Project);
        TWatchVariable *entry = watch.FindControllerNode(&c)->Find(QStringLiteral("Program0.Where"));
        QVERIFY(entry && entry->Reference == where);
        TGraphItem &pen = *c.Graphs()->Item(0)->Items().Find(QStringLiteral("Pen1"));
        // Set directly, as a pen holds its variable while the graph samples. Pou names the program
        // that owns it, and the two have to be cleared together.
        pen.Reference = where;
        pen.Pou = program;

        // The variable goes by one of two ways, its program's grid or its data type. The checks
        // after this are the same for both.
        if (withItsType) {
            f.Example.Project->DeleteDataType(point);
        } else {
            QVERIFY(TEditsFixture::DeleteLocal(*program, where));
        }
        QVERIFY(!program->LocalVariables()->FindVariable(QStringLiteral("Where")));
        // The watch entry stays in the list and is still valid to read; it just refers to nothing
        // and shows no members.
        QVERIFY(!entry->Reference && entry->Children.empty());
        QVERIFY(!pen.Reference && !pen.Pou);
        // Asks the pen for something that depends on its variable, to show that it answers for an
        // empty pen and doesn't go back to the deleted one.
        QCOMPARE(pen.ChartDataType(), dtNone);
        if (!withItsType)
            f.Example.Project->DeleteDataType(point);
    }

    // A structure's member deleted in the tree or renamed on its Properties
    // page takes that member out of every variable of the structure: the
    // pen and the watch entry on it let go of it, and the next lookup finds
    // the structure's new shape. They kept a pointer to the freed member.
    void droppedMemberLeavesNoWatchEntryOrPenOnIt_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("deleted") << false;
        QTest::newRow("renamed on its Properties page") << true;
    }
    void droppedMemberLeavesNoWatchEntryOrPenOnIt()
    {
        QFETCH(bool, renamed);
        TEditsFixture f;
        TController &c = f.Controller();
        TIECDataType *point = f.AddPoint("INT");
        // Gives the structure two members, x at index 0 and y at index 1. The test drops or
        // renames y, so x must remain.
        point->AddMember(QStringLiteral("y"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        TPOU *program = c.App()->Find(QStringLiteral("Program0"));
        const TIECReference *where = TEditsFixture::AddLocal(*program, QStringLiteral("Where"), point);
        QVERIFY(where && where->Members().Count() == 2);
        // The member of the variable Where, not of the type. The pen and the second child of the
        // watch entry are both made to hold this pointer, and it must not be followed once the
        // structure has changed.
        const TIECReference *y = where->GetMember(1);
        TWatchList &watch = f.Example.Project->WatchList();
        watch.AddTagInformed(&c, where, 1, QStringLiteral("Program0.Where"), *f.Example.Project);
        TWatchVariable *entry = watch.FindControllerNode(&c)->Find(QStringLiteral("Program0.Where"));
        // The entry shows one child for each member, and the second must refer to y, so that there
        // is a pointer for the change to take away.
        QVERIFY(entry && entry->Count() == 2 && entry->Item(1)->Reference == y);
        TGraphItem &onY = *c.Graphs()->Item(0)->Items().Find(QStringLiteral("Pen1"));
        onY.Reference = y;
        onY.Pou = program;
        // The type goes with the test; a failed check must not leave them
        // on a freed member when it does.
        const auto dropType = qScopeGuard([&] {
            onY.Reference = nullptr;
            watch.DeleteAllVariables(watch.FindControllerNode(&c));
            f.Example.Project->DeleteDataType(point);
        });

        if (renamed) {
            // The inspector is a local object that is registered for the rest of the program. The
            // guard is declared after it and so runs before it is destroyed, which keeps the
            // registered pointer from outliving it.
            TInspector inspector;
            SetInspector(&inspector);
            const auto unset = qScopeGuard([] { SetInspector(nullptr); });
            // Member 1 of the type is y. The rename goes through the same page field a user would
            // type in, with the probe committing the value.
            inspector.SetCurrentProperty({TInspectedKind::DataTypeMember, point->Member(1)});
            QVERIFY(TPageProbe(inspector, f.Dialogs()).Commit(QStringLiteral("name"), QStringLiteral("z")));
        } else {
            f.Example.Project->DeleteDataTypeMember(point->Member(1));
        }
        // A rename leaves two members and a delete one. Even after the rename the pen has to let
        // go, because the variable's member is replaced by another and not just given a new name.
        QCOMPARE(where->Members().Count(), renamed ? 2 : 1);
        QVERIFY(!onY.Reference && !onY.Pou);
        // The entry shows only members the variable still has.
        for (int i = 0; i < entry->Count(); ++i) {
            // Looks for the child's reference among the variable's present members by comparing
            // addresses only. If it isn't there the count is reached and the check fails, without
            // anything stale being read.
            int member = 0;
            while (member < where->Members().Count() && where->GetMember(member) != entry->Item(i)->Reference)
                ++member;
            QVERIFY(member < where->Members().Count());
        }
        // Deleting the variable afterwards asks pens and entries whether
        // they show it: none may answer from the freed member.
        QVERIFY(TEditsFixture::DeleteLocal(*program, where));
        QVERIFY(!entry->Reference);
    }

    void badValuesAreRefusedWhereTyped_data()
    {
        // The column place picks the editor: the globals grid or one of three inspector pages. The
        // column key is the variable's name for the grid and the name of the page's field for the
        // inspector. An empty message means that the value has to be accepted.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("controller IP") << "controller"
                                       << "ip"
                                       << "300.300.300.300"
                                       << "Valid addresses are four numbers from 0 to 255 separated by dots, or a host "
                                          "name";
        // The message also allows a host name, yet three numbers with dots are refused: digits and
        // dots alone are read as an incomplete address.
        QTest::newRow("controller IP, three numbers") << "controller"
                                                      << "ip"
                                                      << "10.0.1"
                                                      << "Valid addresses are four numbers from 0 to 255 separated by "
                                                         "dots, or a host name";
        QTest::newRow("controller IP accepted") << "controller"
                                                << "ip"
                                                << "192.168.0.250"
                                                << "";
        QTest::newRow("BOOL initial value") << "grid"
                                            << "Flag"
                                            << "5"
                                            << "Boolean variables can have TRUE or FALSE initial values only";
        // 70000 lies above the INT limit of 32767. The row after this one types -32768, the lower
        // limit itself, which has to be accepted.
        QTest::newRow("INT initial value") << "grid"
                                           << "Level"
                                           << "70000"
                                           << "Limits for INT variable: -32768 to 32767";
        QTest::newRow("INT initial value accepted") << "grid"
                                                    << "Level"
                                                    << "-32768"
                                                    << "";
        // The recipe's initial address in the example lies above %MW2, so that is refused as its
        // end; %MW12 in the next row lies beyond it and is accepted.
        QTest::newRow("recipe final below initial") << "recipe"
                                                    << "final"
                                                    << "%MW2"
                                                    << "Init Address must be lower than end address";
        QTest::newRow("recipe final accepted") << "recipe"
                                               << "final"
                                               << "%MW12"
                                               << "";
        QTest::newRow("INT on a strings field") << "strings"
                                                << "variable"
                                                << "Level"
                                                << "Strings supports UINT/BOOLEAN data types";
        QTest::newRow("BOOL on a strings field") << "strings"
                                                 << "variable"
                                                 << "Running"
                                                 << "";
    }
    void badValuesAreRefusedWhereTyped()
    {
        QFETCH(QString, place);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TEditsFixture f;
        TController &c = f.Controller();
        // Every row gets these two variables, though not every row uses them: the grid edits their
        // initial values, and the strings field takes the name of one.
        TIECGlobalVariables &block = *f.Group("%MA");
        block.Add(GlobalDeclaration(block, QStringLiteral("Flag"), QStringLiteral("BOOL")), nullptr);
        block.Add(GlobalDeclaration(block, QStringLiteral("Level"), QStringLiteral("INT")), nullptr);
        // The addresses are handed out after both variables are added, counted from the group's
        // own start.
        block.SetVariablesAddresses(block.InitialAddress);
        const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message};

        // The grid has its own checks and returns early, since everything after this block works
        // through the inspector. Its messages arrive in the scripted dialogs.
        if (place == QLatin1String("grid")) {
            f.ShowGroup("%MA");
            TGlobalRow &row = f.Row(qPrintable(key));
            f.Grid.PrepareEdit(row, gcInitialValue);
            f.Grid.EndEdit(row, gcInitialValue, typed);
            f.Grid.ConfirmRow(row);
            QCOMPARE(f.Dialogs().Texts(), expected);
            // A refused value is not stored in part or cut to the limit: the initial value stays
            // empty, as it was when the variable was declared.
            QCOMPARE(row.Data.Variable->InitialValue(), message.isEmpty() ? typed : QString());
            return;
        }
        TInspector inspector;
        SetInspector(&inspector);
        const auto unset = qScopeGuard([] { SetInspector(nullptr); });
        SetCurrentController(&c);
        TRecipeFrame *frame = c.Recipes()->GetItem(0);
        THMIWidget *field = nullptr;
        if (place == QLatin1String("controller")) {
            // The controller is switched to TCP first, so that its page offers an address. The
            // cast to TCommTcp further down relies on this as well.
            c.SetCommInterface(citTcp);
            inspector.SetCurrentProperty({TInspectedKind::Controller, &c});
        } else if (place == QLatin1String("recipe")) {
            inspector.SetCurrentProperty({TInspectedKind::RecipeFrame, frame});
        } else {
            field = c.HMI()->HMIScreens().GetItem(0)->AddWidget(QStringLiteral("THMIWidgetStrings"));
            inspector.SetCurrentProperty({TInspectedKind::ScreenWidget, field});
        }
        // Taken before the commit, because a refused value must leave the stored one as it was.
        const QString before = TPageProbe(inspector, f.Dialogs()).Value(key);
        QStringList messages;
        // The commit reports whether the value was accepted and hands back the messages it raised,
        // so both sides are checked: accepted without a message, or refused with exactly the
        // expected one.
        QCOMPARE(TPageProbe(inspector, f.Dialogs()).Commit(key, typed, &messages), message.isEmpty());
        QCOMPARE(messages, expected);
        // Read from the objects themselves and not from the page, which could show the typed text
        // without having stored it.
        QString stored;
        if (place == QLatin1String("controller"))
            stored = static_cast<TCommTcp &>(*c.CommInterface()).CommPort().HostIP;
        else if (place == QLatin1String("recipe"))
            stored = frame->EndVar;
        else
            stored = field->Variable();
        QCOMPARE(stored, message.isEmpty() ? typed : before);
    }

    // A module keeps which preemptive tasks it works for under each task's
    // name: renaming the task in the inspector takes those settings along,
    // in every channel, replacing what an earlier task of the new name
    // left, and leaves a task whose name only begins the same alone.
    void aRenamedTaskKeepsTheModulesItIsEnabledOn()
    {
        TEditsFixture f;
        TController &c = f.Controller();
        TTask *fast = f.AddTimeTask(QStringLiteral("Fast"));
        TDevice *module = f.DeviceOfClass(3);
        QVERIFY(module);
        // Two entries belong to the task Fast, one plain and one with a further part after its
        // name, in two channels. enableFastIO belongs to a longer name, and in0.enableFaster=false
        // is what an earlier task called Faster left behind.
        module->Metadata << QStringLiteral("in0.enableFast=true") << QStringLiteral("in2.enableFast.count=true")
                         << QStringLiteral("enableFastIO=true") << QStringLiteral("in0.enableFaster=false");
        // Both flags are cleared so that the check at the end sees only the change made by the
        // rename.
        module->SetModified(false);
        c.Devices()->SetModified(false);
        TInspector inspector;
        SetInspector(&inspector);
        const auto unset = qScopeGuard([] { SetInspector(nullptr); });
        inspector.SetCurrentProperty({TInspectedKind::Task, fast});
        QVERIFY(TPageProbe(inspector, f.Dialogs()).Commit(QStringLiteral("name"), QStringLiteral("Faster")));
        QCOMPARE(fast->Name(), QStringLiteral("Faster"));
        // Four entries went in and three come out: in0.enableFast=true has become
        // in0.enableFaster=true and has taken the place of the old false, so the channel doesn't
        // hold two answers for one task.
        QCOMPARE(module->Metadata.filter(QStringLiteral("enableFast")),
                 (QStringList{"in0.enableFaster=true", "in2.enableFaster.count=true", "enableFastIO=true"}));
        // Either flag will do: what matters is that the change to the settings marks something as
        // in need of saving.
        QVERIFY(module->Modified() || c.Devices()->Modified());
    }

    // Deleting a task takes what the modules keep for it along: a task
    // given its name later starts on no module, and a task whose name only
    // begins the same keeps its own.
    void aDeletedTaskLeavesNoSettingForTheNextOfItsName()
    {
        TEditsFixture f;
        TController &c = f.Controller();
        TTask *fast = f.AddTimeTask(QStringLiteral("Fast"));
        // The task was added directly to the controller, so the tree has to be told before it has
        // a node to run the command on.
        f.Model.RefreshTasksNode(c);
        TDevice *module = f.DeviceOfClass(3);
        QVERIFY(module);
        // The first two entries are the deleted task's own and must go, whatever their channel or
        // ending. The other two belong to other names, one of which begins with Fast.
        module->Metadata << QStringLiteral("in0.enableFast=true") << QStringLiteral("in2.enableFast.count=3")
                         << QStringLiteral("enableFastIO=true") << QStringLiteral("enableScan=true");
        module->SetModified(false);
        c.Devices()->SetModified(false);
        QVERIFY(f.Node(fast));
        RunTreeMenuCommand(f.Commands, f.Model, f.Node(fast), "Delete");
        QVERIFY(!c.Tasks()->GetTask(QStringLiteral("Fast")));
        // Filters for enable alone, so that the entry of the unrelated name Scan is seen to
        // survive as well.
        QCOMPARE(module->Metadata.filter(QStringLiteral("enable")),
                 (QStringList{"enableFastIO=true", "enableScan=true"}));
        QVERIFY(module->Modified() || c.Devices()->Modified());
    }

    void deviceDroppedOnAnotherTradesPlaces()
    {
        TEditsFixture f;
        TController &c = f.Controller();
        TDevice *module = f.DeviceOfClass(3);
        TDevice *power = f.DeviceOfClass(DC_POWER);
        QVERIFY(module && power);
        // Both slots are copied before the drop, since the devices themselves are changed by it.
        const int moduleSlot = module->PhysicalSlot, powerSlot = power->PhysicalSlot;
        const QModelIndex dragged = f.Model.IndexOf(f.Node(module));
        QVERIFY(f.Model.flags(dragged) & Qt::ItemIsDragEnabled);
        // Qt hands the mime data over to the caller, who has to delete it; the smart pointer does
        // so even when a check below returns early.
        std::unique_ptr<QMimeData> data(f.Model.mimeData({dragged}));
        QVERIFY(data);
        c.Devices()->SetModified(false);
        // Row -1 with the index of power as the parent is Qt's way of saying that the drop landed
        // on that item itself and not between two rows.
        QVERIFY(f.Model.dropMimeData(data.get(), Qt::CopyAction, -1, 0, f.Model.IndexOf(f.Node(power))));
        // The casts give QCOMPARE the same type on both sides, which it needs.
        QCOMPARE(int(module->PhysicalSlot), powerSlot);
        QCOMPARE(int(power->PhysicalSlot), moduleSlot);
        QVERIFY(c.Devices()->Modified());
        // The tree shows them in their new places.
        const TTreeNode *moduleNode = f.Node(module);
        const TTreeNode *powerNode = f.Node(power);
        QVERIFY(moduleNode && powerNode);
        QCOMPARE(moduleNode->Parent, powerNode->Parent);
        // With the slots exchanged the order of the nodes has changed too: the module now stands
        // below power, under the same parent.
        QVERIFY(moduleNode->Row() > powerNode->Row());

        // Neither a chassis nor the panel moves.
        for (int deviceClass : {int(DC_CHASSIS), int(DC_HMI)}) {
            // Being refused as a drag is checked through the item flags, which is where a Qt view
            // looks before it starts one.
            const QModelIndex fixed = f.Model.IndexOf(f.Node(f.DeviceOfClass(deviceClass)));
            QVERIFY(!(f.Model.flags(fixed) & Qt::ItemIsDragEnabled));
        }
    }

    void replacedLibraryBlockLeavesOneNode()
    {
        TEditsFixture f;
        TPOU *pou = f.FunctionBlock();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("block.kfl"));
        // Writes the block to a library file directly, so that only the import runs through the
        // tree. The file holds the same block the project still has, and that makes the import ask
        // whether to replace it.
        TExportLib(pou).WritePou(file);
        const TTreeNode *folder = f.Model.Folders(&f.Controller())->FunctionBlocks;
        const size_t before = folder->Children.size();
        // Two answers are prepared, the file to open and the Yes to the question that follows.
        f.Dialogs().AnswerFile(file);
        f.Dialogs().Answer(TModalResult::mrYes); // replace it
        QVERIFY(RunExchangeCommand(f.Model, folder, "Import..."));
        TPOU *imported = f.FunctionBlock();
        // The block has the same name but has to be another object. The old pointer is only
        // compared, as what it pointed to has been replaced.
        QVERIFY(imported && imported != pou);
        // Looked up afresh, because the import may have rebuilt the nodes.
        folder = f.Model.Folders(&f.Controller())->FunctionBlocks;
        QCOMPARE(folder->Children.size(), before);
        // The number of children alone isn't enough: it would also be right if one node were
        // missing and the new block had two. So the nodes that show the imported block are
        // counted.
        int nodes = 0;
        for (const auto &child : folder->Children)
            nodes += child->Data == imported ? 1 : 0;
        QCOMPARE(nodes, 1);
    }

    // A structure with a member of another structure, exported alone from
    // the tree to a data-type library and imported where neither is: both
    // come back, the member with its type, each with its node. The file
    // held the structure alone, and its member came back without a type.
    void dataTypeLibraryCarriesTheTypesItIsMadeOf()
    {
        TEditsFixture f;
        TApp &app = *f.Controller().App();
        TIECDataType *point = f.AddPoint("INT");
        TIECDataType *line = IECDataTypes().Add(QStringLiteral("Line"), dtkUserDefined, app.Name(), scApplication,
                                                nullptr, QString(), 0);
        // The member From makes Line depend on Point. Only Line is exported below, so Point gets
        // into the file only if the export follows its members.
        line->AddMember(QStringLiteral("From"), point, 0);
        app.AddDataType(line);
        f.Model.ShowProject(*f.Example.Project);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("line.kdl"));
        f.Dialogs().AnswerFile(file);
        QVERIFY(RunExchangeCommand(f.Model, f.Node(line), "Export..."));
        // The text has to match what the program shows letter for letter, its spelling included.
        QCOMPARE(f.Dialogs().Texts().last(), "Data Type Line sucessfull exported to " + file);
        // Both types are taken out so that the import can't find Point in the project and has to
        // bring it from the file. Line goes first, because deleting Point would take the member
        // From out of it.
        f.Example.Project->DeleteDataType(line);
        f.Example.Project->DeleteDataType(point);
        QVERIFY(!IECDataTypes().Find(QStringLiteral("Point")));

        f.Dialogs().AnswerFile(file);
        QVERIFY(RunExchangeCommand(f.Model, f.Model.Folders(&f.Controller())->DataTypes, "Import..."));
        QCOMPARE(f.Dialogs().Texts().last(), QStringLiteral("DataType Line sucessfull imported to current project."));
        TIECDataType *lineBack = IECDataTypes().Find(QStringLiteral("Line"));
        TIECDataType *pointBack = IECDataTypes().Find(QStringLiteral("Point"));
        QVERIFY(lineBack && pointBack);
        // Compares addresses: the member has to refer to the Point that is now in the list, not
        // just to a type of the same name.
        QCOMPARE(lineBack->Member(0)->DataType, pointBack);
        QCOMPARE(lineBack->Size, 4);
        QVERIFY(f.Node(lineBack) && f.Node(pointBack));
        f.Example.Project->DeleteDataType(lineBack);
        f.Example.Project->DeleteDataType(pointBack);

        // Written before the types a structure is made of went with it, the
        // library holds Line alone: refused, naming what it lacks (it said
        // it had succeeded, Line's member without a type).
        QList<std::pair<QString, QByteArray>> entries;
        {
            // The inner block makes sure that the archive object is gone before the file is
            // removed and written anew.
            TArchive archive;
            archive.SetFileName(file);
            archive.OpenArchive();
            // Only the first entry is kept. The check after the block makes sure that it is the
            // one for Line, since the rest of the test depends on it.
            const QString first = archive.EntryNames().first();
            entries.append({first, archive.LoadXml(first)});
            archive.CloseArchive();
        }
        QVERIFY(entries.first().first.contains(QLatin1String("Line")));
        // The file is built again under the same name with that single entry, which gives a
        // library whose Line refers to a Point it doesn't contain.
        QFile::remove(file);
        {
            TArchive archive;
            archive.SetFileName(file);
            archive.CreateArchive();
            archive.SaveXml(entries.first().second, entries.first().first);
            archive.CloseArchive();
        }
        f.Dialogs().AnswerFile(file);
        QVERIFY(RunExchangeCommand(f.Model, f.Model.Folders(&f.Controller())->DataTypes, "Import..."));
        QCOMPARE(f.Dialogs().Texts().last(), QStringLiteral("File is not a valid DataType Library.\r\n\r\n"
                                                            "Data type Line, member From has an unknown data type "
                                                            "Point"));
        // A refused import must leave nothing behind, not even Line, which the file does hold. It
        // also means there is no type left for this test to delete.
        QVERIFY(!IECDataTypes().Find(QStringLiteral("Line")) && !IECDataTypes().Find(QStringLiteral("Point")));
    }
};

// The class is declared with Q_OBJECT in a source file and not in a header, so the code that moc
// generates for it has to be included after it, on the next line.
QTEST_MAIN(TestProjectEdits)
#include "tst_projectedits.moc"
