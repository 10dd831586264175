// A user's road through the global-variables window of the workbench: every
// key goes to the widget that has the focus, the questions are answered as
// the user would, and the saved project is read back. A renamed variable
// takes its uses along when the user says so (rungs, frames, panel fields,
// the OPC export), a used variable is not deleted without a question that
// says where it is used, a replacement by a name that is no variable is
// not made without a warning, and a value the type cannot hold is refused
// where it is typed.
#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "inspector/Inspector.h"
#include "inspector/grid/PropertyPage.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/globals/GlobalGridModel.h"
#include "shell/messages/MessageBoard.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/FrmReplace.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/IECTypes.h"
#include "support/RungOperands.h"
#include "support/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// Replaces a text in the project file's entries whose names hold `part`,
// as another writer (or an older one) would have left them.
void ReplaceInEntry(const QString &file, const QString &part, const QByteArray &from, const QByteArray &to)
{
    TArchive archive;
    archive.SetFileName(file);
    archive.OpenArchive();
    int replaced = 0;
    for (const QString &name : archive.EntryNames())
        if (name.contains(part)) {
            QByteArray data = archive.LoadXml(name);
            QVERIFY(data.contains(from));
            archive.SaveXml(data.replace(from, to), name);
            ++replaced;
        }
    archive.CloseArchive();
    QCOMPARE(replaced, 1);
}

// The sample open in the workbench, its first controller's user area shown
// in the global-variables window by a double click on the area's node.
struct TRoad {
    TWorkbench W;

    TRoad() { Open(); }
    void Open()
    {
        W.Form->OpenArgument(W.File);
        QVERIFY(W.Project());
        QApplication::setActiveWindow(W.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
        QTreeView *tree = W.Form->Manager()->Tree();
        tree->expandAll();
        const auto *proxy = static_cast<const QIdentityProxyModel *>(tree->model());
        const QModelIndex area =
            proxy->mapFromSource(W.Form->TreeModel().IndexOf(W.Form->TreeModel().Folders(&Controller())->UserArea));
        tree->scrollTo(area);
        const QPoint at = tree->visualRect(area).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(W.Form->Pages().ActiveForm(), &Window());
    }
    TController &Controller() const { return *W.Project()->Controllers()[0]; }
    TFrmGlobalDB &Window() const { return W.Form->GlobalVariables(); }
    TGlobalGridModel &Grid() const { return Window().Model(); }
    // The group of that prefix in the window, the keyboard on the named
    // variable's cell of that column.
    void FocusCell(const char *prefix, const QString &name, int column) const
    {
        Window().SelectGroup(
            Window().GetGroupComboIndex(Controller().GlobalDB()->UserArea.FindGlobalVariables(QLatin1String(prefix))));
        const int row = Grid().FindTopRow(name);
        QVERIFY(row >= 0);
        Window().Grid()->setCurrentIndex(Grid().index(row, column));
        Window().Grid()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Window().Grid());
    }
    // Enter opens the cell's editor, the text replaces what it holds and
    // Enter ends the edit.
    void Retype(const QString &text) const
    {
        Type(Qt::Key_Return);
        QTRY_VERIFY(QApplication::focusWidget() != Window().Grid());
        Type(Qt::Key_A, Qt::ControlModifier);
        TypeText(text);
        Type(Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), Window().Grid());
    }
    // Saves with the save key, closes the project and opens it again.
    void SaveAndReopen()
    {
        Type(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(W.Project()->Saved());
        QVERIFY(W.Form->Session().CloseProject(true));
        Open();
    }
    // A right click on the focused cell opens the grid's menu; a click on
    // the entry of that name chooses it.
    void ChooseFromMenu(const char *entry) const
    {
        QTreeView *grid = Window().Grid();
        bool chosen = false;
        QTimer::singleShot(0, grid, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *action = menu ? menu->findChild<QAction *>(QLatin1String(entry)) : nullptr;
            if (!action || !action->isVisible() || !action->isEnabled()) {
                if (menu)
                    menu->close();
                return;
            }
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        QVERIFY2(chosen, entry);
        // The closed menu gives the window back (the offscreen platform
        // does not reactivate it by itself).
        QApplication::setActiveWindow(W.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
    }
    // The sample names Speed in a frame, a panel field, the OPC export, a
    // graph pen and the watch list: the last two are taken away, so that
    // a frame, a field and the OPC export are its only users.
    THMIWidget *LeaveSpeedToFrameFieldAndOpc() const
    {
        TGraphsItems &pens = Controller().Graphs()->Item(0)->Items();
        pens.Delete(pens.Find(QStringLiteral("Pen1")));
        TWatchList &watch = W.Project()->WatchList();
        watch.DeleteAllVariables(watch.FindControllerNode(&Controller()));
        return SpeedField();
    }
    THMIWidget *SpeedField() const
    {
        const THMIScreens &screens = Controller().HMI()->HMIScreens();
        for (int s = 0; s < screens.Count(); ++s)
            for (int w = 0; w < screens.GetItem(s)->WidgetCount(); ++w)
                if (THMIWidget *field = screens.GetItem(s)->GetWidget(w);
                    field->Variable().compare(QLatin1String("Speed"), Qt::CaseInsensitive) == 0)
                    return field;
        return nullptr;
    }
    TAccessPathFrame &SpeedFrame() const
    {
        const TFramesetContainer &frameset = *Controller().AccessPath()->GetFrameset(0);
        return *frameset.GetItem(frameset.Count() - 1);
    }
    const TOPCItem &OpcItem() const { return *Controller().OPC()->GetGroup(0)->GetItem(0); }
    // A click on the tool bar's button of the action.
    void ClickToolButton(const char *action) const
    {
        QAction *a = W.Form->Action(QLatin1String(action));
        for (QToolBar *bar : W.Form->findChildren<QToolBar *>())
            if (QWidget *button = bar->widgetForAction(a); button && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        QFAIL(action);
    }
    QString LastBuildLine() const
    {
        const TMessageLines &lines = W.Form->Board().Lines(TMessageList::Build);
        return lines.Count() > 0 ? lines.Text(lines.Count() - 1) : QString();
    }
};

// Fills the replace dialog as a user does: the actual variable typed into
// the first field, Tab, the new one typed, Enter presses Replace. The log's
// lines, each child indented under its object.
void ReplaceByKeys(TFrmReplace &dialog, const QString &actual, const QString &target, QStringList &log)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.ActualEdit()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), dialog.ActualEdit());
    TypeText(actual);
    Type(Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), dialog.NewEdit());
    TypeText(target);
    Type(Qt::Key_Return);
    const QTreeWidget *tree = dialog.OccurrencesTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        log << tree->topLevelItem(i)->text(0);
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            log << QStringLiteral("  ") + tree->topLevelItem(i)->child(j)->text(0);
    }
}

} // namespace

class TestEditsRoad : public QObject {
    Q_OBJECT

private slots:
    // Running, which the rungs use, renamed MotorOn: the user is asked
    // whether its uses follow; saved and read back, the rungs name MotorOn.
    // Deleting it then asks with the count, and No keeps it.
    void renamedVariableTakesItsRungsAlong()
    {
        TRoad road;
        const int uses = int(RungOperands(*road.Controller().App()).count(QStringLiteral("Running")));
        QVERIFY(uses > 1);
        road.FocusCell("%MX", QStringLiteral("Running"), gcName);
        road.W.Dialogs.Answer(TModalResult::mrYes);
        road.Retype(QStringLiteral("MotorOn"));
        QCOMPARE(road.W.Dialogs.Texts(), QStringList{"Replace every use of Running by MotorOn?"});
        road.SaveAndReopen();

        QVERIFY(road.Controller().GlobalDB()->FindVariable(QStringLiteral("MotorOn")));
        QCOMPARE(RungOperands(*road.Controller().App()).count(QStringLiteral("MotorOn")), uses);
        QCOMPARE(RungOperands(*road.Controller().App()).count(QStringLiteral("Running")), 0);

        road.W.Dialogs.Shown.clear();
        road.FocusCell("%MX", QStringLiteral("MotorOn"), gcName);
        road.W.Dialogs.Answer(TModalResult::mrNo);
        road.Window().PopupMenu1Popup();
        QAction *remove = road.Window().PopupMenu()->findChild<QAction *>(QStringLiteral("DeleteVariable1"));
        QVERIFY(remove && remove->isVisible() && remove->isEnabled());
        remove->trigger();
        QCOMPARE(uses, 3);
        QCOMPARE(road.W.Dialogs.Texts(),
                 QStringList{"MotorOn is used 3 times in the project:\r\n    Program0, rung 1\r\n"
                             "    Program0, rung 2\r\n    Program0, rung 3\r\nConfirm to delete?"});
        QVERIFY(road.Controller().GlobalDB()->FindVariable(QStringLiteral("MotorOn")));
    }

    // Speed, which no rung uses, is named by an access-path frame, a panel
    // field and the OPC export. Deleting it asks with the count and the
    // places, and No keeps it; renamed Speed2 with Yes, every user follows
    // and the controller builds without an error.
    void variableUsedOutsideTheRungs()
    {
        TRoad road;
        THMIWidget *field = road.LeaveSpeedToFrameFieldAndOpc();
        QVERIFY(field);
        QCOMPARE(road.SpeedFrame().LocalVariable, QStringLiteral("Speed"));
        QCOMPARE(road.OpcItem().Variable(), QStringLiteral("Speed"));

        road.FocusCell("%MW", QStringLiteral("Speed"), gcName);
        road.W.Dialogs.Answer(TModalResult::mrNo);
        road.ChooseFromMenu("DeleteVariable1");
        QCOMPARE(road.W.Dialogs.Texts(),
                 QStringList{"Speed is used 3 times in the project:\r\n"
                             "    Access path 7100.10 A1 COM1, Frame 1, Initial Variable\r\n"
                             "    Panel screen 000 - Screen0, field -9999, Variable\r\n"
                             "    OPC export, Group.Speed\r\nConfirm to delete?"});
        QVERIFY(road.Controller().GlobalDB()->FindVariable(QStringLiteral("Speed")));

        road.W.Dialogs.Shown.clear();
        road.FocusCell("%MW", QStringLiteral("Speed"), gcName);
        road.W.Dialogs.Answer(TModalResult::mrYes);
        road.Retype(QStringLiteral("Speed2"));
        QCOMPARE(road.W.Dialogs.Texts(), QStringList{"Replace every use of Speed by Speed2?"});
        QCOMPARE(road.SpeedFrame().LocalVariable, QStringLiteral("SPEED2"));
        QCOMPARE(field->Variable(), QStringLiteral("SPEED2"));
        QCOMPARE(road.OpcItem().Variable(), QStringLiteral("Speed2"));

        road.ClickToolButton("ActionBuild");
        QCOMPARE(road.LastBuildLine(),
                 QStringLiteral("[Controller1]  0 errors, 0 warnings    Controller1 compiled OK"));
    }

    // Replace (Ctrl+H) of Speed by RunFlag, which is no variable of the
    // controller: the user is warned, and No replaces nothing. Yes
    // replaces; the log lists every object changed, the panel field among
    // them, and the field's Properties page shows the new name at once.
    void replaceByAnUnknownNameWarns()
    {
        TRoad road;
        THMIWidget *field = road.LeaveSpeedToFrameFieldAndOpc();
        QVERIFY(field);
        road.W.Select(FirstNode(road.W.Form->TreeModel().Folders(&road.Controller())->Controller,
                                [&](const TTreeNode &n) { return n.Data == field; }));
        const auto shown = [&] {
            const TPropertyItem *item = road.W.Form->Inspector().Page().Find(QStringLiteral("variable"), 0);
            return item ? item->Value() : QString();
        };
        QTRY_COMPARE(shown(), QStringLiteral("Speed"));
        const QString warning = QStringLiteral(
            "RunFlag is not a variable of Controller1: the uses replaced would name nothing. Replace anyway?");
        for (const bool yes : {false, true}) {
            road.W.Dialogs.Shown.clear();
            road.W.Dialogs.Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
            QStringList log;
            road.W.Dialogs.FillModal([&](QObject &dialog) {
                ReplaceByKeys(dynamic_cast<TFrmReplace &>(dialog), QStringLiteral("Speed"), QStringLiteral("RunFlag"),
                              log);
                return 0;
            });
            // The keys go to the main window again (a closed dialog does not
            // give it back on the offscreen platform).
            QApplication::setActiveWindow(road.W.Form.get());
            QVERIFY(QTest::qWaitForWindowActive(road.W.Form.get()));
            road.W.Form->Manager()->Tree()->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), road.W.Form->Manager()->Tree());
            Type(Qt::Key_H, Qt::ControlModifier);
            QCOMPARE(road.W.Dialogs.PendingAnswers(), 0);
            QCOMPARE(road.W.Dialogs.Texts(), (QStringList{"TFrmReplace", warning}));
            const QStringList changed{"Access path 7100.10 A1 COM1", "  Frame 1, Initial Variable",
                                      "Panel screen 000 - Screen0",  "  field -9999, Variable",
                                      "OPC export",                  "  Group.Speed"};
            QCOMPARE(log, yes ? changed : QStringList());
            QCOMPARE(field->Variable(), yes ? QStringLiteral("RUNFLAG") : QStringLiteral("Speed"));
        }
        QTRY_COMPARE(shown(), QStringLiteral("RUNFLAG"));
    }

    // An INT's initial value of 70000 is refused with the type's limits;
    // the file keeps the value the variable had.
    void initialValueOutOfRangeIsRefused()
    {
        TRoad road;
        const TIECReference *speed = road.Controller().GlobalDB()->FindVariable(QStringLiteral("Speed"));
        QVERIFY(speed);
        const QString before = speed->InitialValue();
        road.FocusCell("%MW", QStringLiteral("Speed"), gcInitialValue);
        road.Retype(QStringLiteral("70000"));
        QCOMPARE(road.W.Dialogs.Texts(), QStringList{"Limits for INT variable: -32768 to 32767"});
        QCOMPARE(
            road.Grid().CellText(*road.Grid().Top(road.Grid().FindTopRow(QStringLiteral("Speed"))), gcInitialValue),
            before);
        road.SaveAndReopen();
        QCOMPARE(road.Controller().GlobalDB()->FindVariable(QStringLiteral("Speed"))->InitialValue(), before);
    }

    // Two structures made in the project tree, the first given a member of
    // the second on its Properties page: saved and opened again, the
    // member keeps its type. It was read before the type it names, found
    // none, and the next save wrote it without one.
    void memberOfALaterStructureKeepsItsType()
    {
        TRoad road;
        const TProjectTreeModel &model = road.W.Form->TreeModel();
        const auto newType = [&] {
            road.W.Select(model.Folders(&road.Controller())->DataTypes);
            road.W.Popup("PmDataTypes", "New Data Type");
            return road.Controller().App()->DataTypes().back();
        };
        TIECDataType *line = newType();
        const QString lineName = line->Name;
        TIECDataType *point = newType();
        const QString pointName = point->Name;
        for (TIECDataType *type : {point, line}) {
            road.W.Select(model.FindNode(type));
            road.W.Popup("PmDataType", "Add Member");
            QCOMPARE(type->MemberCount(), 1);
        }
        road.W.Select(model.FindNode(line->Member(0)));
        TInspector &inspector = road.W.Form->Inspector();
        QTRY_VERIFY(inspector.Page().Find(QStringLiteral("dataType")));
        QVERIFY(inspector.Edit(*inspector.Page().Find(QStringLiteral("dataType")), pointName));
        QCOMPARE(line->Member(0)->DataType->Name, pointName);

        for (int pass = 0; pass < 2; ++pass) {
            road.SaveAndReopen();
            const TIECDataType *back = IECDataTypes().Find(lineName);
            QVERIFY(back && back->MemberCount() == 1);
            QVERIFY2(back->Member(0)->DataType, "the member lost its type");
            QCOMPARE(back->Member(0)->DataType->Name, pointName);
            QCOMPARE(back->Size, 4);
        }
    }

    // A structure's member naming a type the project lacks (saved before a
    // renamed type took its users along, or edited by hand): the open says
    // so, a save keeps the name (it wrote the member without a type, for
    // good), and the type made again gives the member its type back.
    void memberOfAnUnknownTypeKeepsItsName()
    {
        TRoad road;
        TApp &app = *road.Controller().App();
        TIECDataType *line = IECDataTypes().Add(QStringLiteral("LINE"), dtkUserDefined, app.Name(), scApplication,
                                                nullptr, QString(), 0);
        line->AddMember(QStringLiteral("FROM"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        app.AddDataType(line);
        app.SetModified(true);
        road.W.Change();
        Type(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(road.W.Form->Session().CloseProject(true));
        ReplaceInEntry(road.W.File, QStringLiteral("data_types.LINE"), "<data_type>INT</data_type>",
                       "<data_type>POINT</data_type>");
        road.Open();
        const QString unknown = QStringLiteral("Data type LINE, member FROM has an unknown data type POINT");
        QVERIFY2(road.W.Said().contains(unknown), qPrintable(road.W.Said()));

        // A member added from the tree writes the structure again.
        road.W.Select(road.W.Form->TreeModel().FindNode(IECDataTypes().Find(QStringLiteral("LINE"))));
        road.W.Popup("PmDataType", "Add Member");
        QCOMPARE(IECDataTypes().Find(QStringLiteral("LINE"))->MemberCount(), 2);
        road.W.Form->Board().ClearMessages();
        road.SaveAndReopen();
        QVERIFY2(road.W.Said().contains(unknown), qPrintable(road.W.Said()));

        TIECDataType *point = IECDataTypes().Add(QStringLiteral("POINT"), dtkUserDefined,
                                                 road.Controller().App()->Name(), scApplication, nullptr, QString(), 0);
        point->AddMember(QStringLiteral("X"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        road.Controller().App()->AddDataType(point);
        road.Controller().App()->SetModified(true);
        road.W.Change();
        road.SaveAndReopen();
        const TIECDataType *back = IECDataTypes().Find(QStringLiteral("LINE"));
        QVERIFY(back && back->MemberCount() == 2);
        QVERIFY2(back->Member(0)->DataType, "the member lost its type's name");
        QCOMPARE(back->Member(0)->DataType->Name, QStringLiteral("POINT"));
    }

    // A structure renamed on its Properties page, saved and opened again:
    // a program's variable and another structure's member of that type
    // still have it. Their documents, unchanged, named the old type, and
    // came back without a type.
    void renamedStructureKeepsItsUsers()
    {
        TRoad road;
        TApp &app = *road.Controller().App();
        const auto structure = [&](const char *name, const char *member, TIECDataType *type) {
            TIECDataType *added = IECDataTypes().Add(QLatin1String(name), dtkUserDefined, app.Name(), scApplication,
                                                     nullptr, QString(), 0);
            added->AddMember(QLatin1String(member), type, 0);
            app.AddDataType(added);
            return added;
        };
        TIECDataType *point = structure("POINT", "X", IECDataTypes().Find(QStringLiteral("INT")));
        structure("LINE", "FROM", point);
        TPOU *program = app.GetPOU(QStringLiteral("Program0"));
        QVERIFY(program);
        Declare(*program->LocalVariables(), QStringLiteral("Where"), QStringLiteral("POINT"));
        app.SetModified(true);
        road.W.Change();
        road.SaveAndReopen();

        road.W.Select(road.W.Form->TreeModel().FindNode(IECDataTypes().Find(QStringLiteral("POINT"))));
        TInspector &inspector = road.W.Form->Inspector();
        QTRY_VERIFY(inspector.Page().Find(QStringLiteral("name")));
        QVERIFY(inspector.Edit(*inspector.Page().Find(QStringLiteral("name")), QStringLiteral("Spot")));
        road.SaveAndReopen();
        const TIECDataType *spot = IECDataTypes().Find(QStringLiteral("SPOT"));
        QVERIFY(spot && !IECDataTypes().Find(QStringLiteral("POINT")));
        QCOMPARE(IECDataTypes().Find(QStringLiteral("LINE"))->Member(0)->DataType, spot);
        const TIECReference *where = road.Controller()
                                         .App()
                                         ->GetPOU(QStringLiteral("Program0"))
                                         ->LocalVariables()
                                         ->FindVariable(QStringLiteral("Where"));
        QVERIFY(where);
        QCOMPARE(where->DataType(), spot);
    }
};

QTEST_MAIN(TestEditsRoad)
#include "tst_editsroad.moc"
