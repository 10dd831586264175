// A user's road through the global-variables window of the workbench: every
// key goes to the widget that has the focus, the questions are answered as
// the user would, and the saved project is read back. A renamed variable
// takes its rungs along when the user says so, a used variable is not
// deleted without a question, and a value the type cannot hold is refused
// where it is typed.
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/globals/GlobalGridModel.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/RungOperands.h"
#include "support/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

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
};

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
        QCOMPARE(road.W.Dialogs.Texts(),
                 QStringList{QStringLiteral("MotorOn is used %1 times in the programs. Confirm to delete?").arg(uses)});
        QVERIFY(road.Controller().GlobalDB()->FindVariable(QStringLiteral("MotorOn")));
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
};

QTEST_MAIN(TestEditsRoad)
#include "tst_editsroad.moc"
