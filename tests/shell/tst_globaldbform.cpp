// The global-variables window and the memory configuration dialog in the
// workbench, offscreen, on a copy of the sample project.
#include "inspector/memory/MemConfigModel.h"
#include "inspector/ui/FrmMemConfig.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/TreeCommands.h"
#include "shell/globals/GlobalGridModel.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

// The workbench with the sample project open, shared by the tests below. Controller and the group
// pointers belong to the open project, so a test that closes and reopens it must fetch them again
// before it uses them.
struct TGlobalsFixture {
    TWorkbench W;
    TController *Controller = nullptr;

    TGlobalsFixture()
    {
        W.Form->OpenArgument(W.File);
        Controller = W.Project()->Controllers()[0];
    }
    TFrmGlobalDB &Window() const { return W.Form->GlobalVariables(); }
    TGlobalGridModel &Model() const { return Window().Model(); }
    // Looks the group up through Controller on each call, so it follows when a test points
    // Controller at a reopened project. Only the user area is searched.
    TIECGlobalVariables *Group(const char *prefix) const
    {
        return Controller->GlobalDB()->UserArea.FindGlobalVariables(QLatin1String(prefix));
    }
    // The window on the user group, as the active page.
    void ShowUser(const char *prefix) const
    {
        // The order goes from the outside in: controller, area, group. The group's combo index is
        // asked for once the user area is selected.
        Window().ShowController(Controller);
        Window().SelectArea(mgUser);
        Window().SelectGroup(Window().GetGroupComboIndex(Group(prefix)));
        // A failed check in a helper returns from the helper alone; the test goes on with its next
        // line.
        QCOMPARE(W.Form->Pages().ActiveForm(), &Window());
    }
    // Null while no editor is open in that cell, which is how the tests tell whether a cell is
    // being edited.
    QWidget *EditorAt(int row, int column) const { return Window().Grid()->indexWidget(Model().index(row, column)); }
    // Opens the cell's editor.
    QWidget *Edit(int row, int column) const
    {
        const QModelIndex index = Model().index(row, column);
        Window().Grid()->setCurrentIndex(index);
        Window().Grid()->edit(index);
        return EditorAt(row, column);
    }
    void Trigger(const char *action) const
    {
        // The popup handler runs first, so the checks on the item see the visible and enabled
        // state the menu has for the current cell.
        Window().PopupMenu1Popup();
        QAction *item = Window().PopupMenu()->findChild<QAction *>(QLatin1String(action));
        // The null test comes first in the condition, and a failure returns before the trigger, so
        // a missing action is reported rather than dereferenced.
        QVERIFY(item && item->isVisible() && item->isEnabled());
        item->trigger();
    }
};

// Walks the rungs from the top and returns the first coil on that variable. The rung is handed out
// together with the coil; without a match the result is null and rung keeps the value it had.
TLadderCoil *CoilOf(TPOULadder &pou, const QString &variable, TRung *&rung)
{
    for (int r = 0; r < pou.Rungs.Count(); ++r)
        for (TLadderBlock *block : pou.Rungs.Items(r)->LadderBlocks)
            if (auto *coil = dynamic_cast<TLadderCoil *>(block); coil && coil->Variable == variable) {
                rung = pou.Rungs.Items(r);
                return coil;
            }
    return nullptr;
}

// Types a quantity into the dialog's cell of that node as the user does:
// selecting the quantity opens its editor, Enter ends the edit.
void TypeQuantity(TFrmMemConfig &dialog, const TMemConfigNode &node, const QString &text)
{
    QTreeView *tree = dialog.Tree();
    // The tree shows the dialog's model through an identity proxy. An index of the source model is
    // foreign to the view, so it is mapped before use.
    const auto *shown = static_cast<const QIdentityProxyModel *>(tree->model());
    const QModelIndex at = shown->mapFromSource(dialog.Model().IndexOf(&node, 1));
    tree->setFocus();
    // The row is made current on its first column, yet the editor is expected in column 1, the
    // quantity.
    tree->setCurrentIndex(at.siblingAtColumn(0));
    QTRY_VERIFY(tree->indexWidget(at));
    // The key helpers below name no target widget, so the editor must hold the focus before
    // anything is typed.
    QTRY_COMPARE(QApplication::focusWidget(), tree->indexWidget(at));
    // Selects the old quantity so that the typed one replaces it: 2 typed into a cell showing 20
    // must give 2.
    Type(Qt::Key_A, Qt::ControlModifier);
    TypeText(text);
    Type(Qt::Key_Return);
    // The value is compared after the editor has gone, when the edit has been handed to the node.
    QTRY_VERIFY(!tree->indexWidget(at));
    QCOMPARE(node.Value, text);
}

} // namespace

// Drives the real windows by keys, menu commands and tree nodes. Every test builds its own
// fixture, so no edit carries over to the next one. A modal dialog is answered by a handler that
// is registered before the command that opens it.
class TestGlobalDBForm : public QObject {
    Q_OBJECT

private slots:
    void showManagerOpensOnSystem()
    {
        TGlobalsFixture f;
        f.W.Select(f.W.Form->TreeModel().Folders(f.Controller)->GlobalVariables);
        f.W.Popup("PmGlobalVariables", "Show Manager");
        QCOMPARE(f.W.Form->Pages().ActiveForm(), &f.Window());
        // The cast is needed because QCOMPARE wants both sides of the same type, and the list
        // gives its row as an int.
        QCOMPARE(f.Window().AreaList()->currentIndex(), int(mgSystem));
        QVERIFY(f.Model().TopCount() > 0);
        // The attribute column is hidden for the system area and comes back for the user area,
        // checked below.
        QVERIFY(f.Window().Grid()->isColumnHidden(gcAttribute));
        // A double click on the User area's node shows that area.
        f.W.Select(f.W.Form->TreeModel().Folders(f.Controller)->UserArea);
        f.W.Form->Manager()->OpenSelectedNode();
        QCOMPARE(f.Window().AreaList()->currentIndex(), int(mgUser));
        QVERIFY(!f.Window().Grid()->isColumnHidden(gcAttribute));
    }

    // F10 on a coil must lead to the declaration of its variable: the window comes to the front,
    // on the right area and group, with the name cell already in edit.
    void declarationJumpOpensTheNameCell()
    {
        TGlobalsFixture f;
        auto *program = dynamic_cast<TPOULadder *>(f.Controller->App()->Find(QStringLiteral("Program0")));
        QVERIFY(program);
        OpenPou(*program);
        auto *editor = qobject_cast<TFrmLadder *>(f.W.Form->Pages().ActiveForm());
        QVERIFY(editor);
        TRung *rung = nullptr;
        TLadderCoil *coil = CoilOf(*program, QStringLiteral("Running"), rung);
        QVERIFY(coil);
        // Rung and block are set directly instead of by mouse, so that F10 finds the Running coil
        // under the cursor.
        program->SetCurrentRung(rung);
        program->Cursor.FLadderBlock = coil;
        editor->CodeArea()->setFocus();
        QTest::keyClick(editor->CodeArea(), Qt::Key_F10);
        QCOMPARE(f.W.Form->Pages().ActiveForm(), &f.Window());
        QCOMPARE(f.Window().AreaList()->currentIndex(), int(mgUser));
        QCOMPARE(f.Model().ShownGroup(), f.Group("%MX"));
        const QModelIndex current = f.Window().Grid()->currentIndex();
        QCOMPARE(f.Model().CellText(*f.Model().RowOf(current), gcOffset), QStringLiteral("%MX3"));
        QCOMPARE(current.column(), int(gcName));
        QVERIFY(f.EditorAt(current.row(), gcName));
    }

    void aNameTypedInTheEmptyRowAddsAVariable()
    {
        TGlobalsFixture f;
        f.ShowUser("%MA");
        TIECGlobalVariables *block = f.Group("%MA");
        const int count = block->Count();
        // The data block ends with an empty row, and that row is where a new variable is typed.
        const int last = f.Model().TopCount() - 1;
        f.Window().Grid()->setCurrentIndex(f.Model().index(last, gcName));
        f.Window().Grid()->setFocus();
        // The first letter goes to the grid, not to an editor: typing on a cell must open it and
        // keep the letter.
        QTest::keyClick(f.Window().Grid(), 'F');
        QWidget *editor = f.EditorAt(last, gcName);
        QVERIFY(editor);
        // The rest is typed once the F has arrived, or the letters could get ahead of it.
        QTRY_COMPARE(static_cast<QLineEdit *>(editor)->text(), QStringLiteral("F"));
        QTest::keyClicks(editor, QStringLiteral("low rate"));
        // The blank typed between the words is turned into an underscore as it is entered.
        QCOMPARE(static_cast<QLineEdit *>(editor)->text(), QStringLiteral("Flow_rate"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(block->Count(), count + 1);
        QCOMPARE(block->GetItem(count)->Name(), QStringLiteral("Flow_rate"));
        // There were last + 1 rows and one is added, so the count is last + 2 and the new empty
        // row sits at last + 1.
        QCOMPARE(f.Model().TopCount(), last + 2);
        QCOMPARE(f.Model().CellText(*f.Model().Top(last + 1), gcName), QString());
    }

    // At either end of the grid there is no row to move to, so the arrow key stores the text and
    // opens the same cell again.
    void upOnTheFirstAndDownOnTheLastReopenTheCell()
    {
        TGlobalsFixture f;
        f.ShowUser("%MW");
        const int last = f.Model().TopCount() - 1;
        for (const auto &[row, key] : {std::pair{0, Qt::Key_Up}, std::pair{last, Qt::Key_Down}}) {
            // The guarded pointer turns null when the editor is destroyed. The wait below can thus
            // tell the new editor from the old one, although both belong to the same cell.
            const QPointer<QWidget> editor = f.Edit(row, gcDescription);
            QVERIFY(editor);
            QTest::keyClicks(editor, QStringLiteral("note"));
            QTest::keyClick(editor, key);
            QTRY_VERIFY(editor.isNull() && f.EditorAt(row, gcDescription));
            QCOMPARE(f.Model().Top(row)->Data.Variable->Description, QStringLiteral("note"));
        }
        // Elsewhere Down moves to the next row.
        QWidget *editor = f.Edit(1, gcDescription);
        QTest::keyClick(editor, Qt::Key_Down);
        QTRY_COMPARE(f.Window().Grid()->currentIndex(), f.Model().index(2, gcDescription));
    }

    // Speed stays declared, so its copy pasted on the first row must take another name, Speed1,
    // which the whole data block then finds. The current row stays where the paste was made.
    void pastedVariablesTakeTheNextFreeName()
    {
        TGlobalsFixture f;
        f.ShowUser("%MW");
        const QModelIndex speed = f.Model().index(f.Model().FindTopRow(QStringLiteral("Speed")), gcName);
        f.Window().Grid()->setCurrentIndex(speed);
        f.Trigger("ActionCopyVariables");
        f.Window().Grid()->setCurrentIndex(f.Model().index(0, gcName));
        f.Trigger("ActionPasteVariables");
        QCOMPARE(f.Model().CellText(*f.Model().Top(0), gcName), QStringLiteral("Speed1"));
        QVERIFY(f.Controller->GlobalDB()->FindVariable(QStringLiteral("Speed1")));
        QCOMPARE(f.Window().Grid()->currentIndex().row(), 0);
    }

    void memoryConfigurationRedrawsAndIsSaved()
    {
        TGlobalsFixture f;
        f.ShowUser("%MT");
        // Shows that the handler ran; a command that opened no dialog would fail on this flag.
        bool filled = false;
        f.W.Dialogs.FillModal([&](QObject &object) {
            auto &dialog = static_cast<TFrmMemConfig &>(object);
            TMemConfigNode *node = dialog.Model().GroupNode(f.Group("%MT"));
            dialog.Model().EndEdit(*node, QStringLiteral("8"));
            dialog.OkButton()->click();
            filled = true;
            return dialog.result();
        });
        f.W.Select(f.W.Form->TreeModel().Folders(f.Controller)->GlobalVariables);
        f.W.Popup("PmGlobalVariables", "Config Memory");
        QVERIFY(filled);
        // The open window follows the new quantity without being shown again: 8 variables, 8 rows.
        QCOMPARE(f.Model().TopCount(), 8);
        f.W.Trigger("ActionSaveAll");
        f.W.Form->Session().CloseProject(true);
        f.W.Form->OpenArgument(f.W.File);
        // f.Controller still points into the closed project, so f.Group must not be used from this
        // line on.
        TController *reopened = f.W.Project()->Controllers()[0];
        // 8 variables of 4 bytes make 32.
        QCOMPARE(reopened->GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MT"))->Length, 32);
    }

    // cut and kept are typed into each half. With 2 and 2 the words end at %MW4, so %MW5 is left
    // out; 4 and 4 reach %MW8. For the data block, 0 and 0 leave no room, while 2 and 2 hold the
    // DINT.
    void aQuantityThatLeavesOutADeclaredVariableIsRefused_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("kept");
        // Speed is the sample's %MW5; the halves make up the quantity.
        QTest::newRow("words") << QStringLiteral("%MW") << QStringLiteral("Speed") << QStringLiteral("2")
                               << QStringLiteral("4");
        // A DINT typed into the data block takes its first four bytes.
        QTest::newRow("data block") << QStringLiteral("%MA") << QStringLiteral("Flow_rate") << QStringLiteral("0")
                                    << QStringLiteral("2");
    }

    // A group made smaller than the variables declared in it would hide
    // them from the grid while the programs, compiled at their old places,
    // wrote over the next group: the dialog stays open naming the first one
    // left out, and nothing changes until the quantity holds them all.
    void aQuantityThatLeavesOutADeclaredVariableIsRefused()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, variable);
        QFETCH(QString, cut);
        QFETCH(QString, kept);
        TGlobalsFixture f;
        const QByteArray group = prefix.toLatin1();
        f.ShowUser(group.constData());
        // A negative row means the sample has no such variable, so it is typed in as a user would.
        // That is the data block's case; Speed is there already.
        if (f.Model().FindTopRow(variable) < 0) {
            const int last = f.Model().TopCount() - 1;
            f.Window().Grid()->setCurrentIndex(f.Model().index(last, gcName));
            f.Window().Grid()->setFocus();
            QTest::keyClick(f.Window().Grid(), variable.at(0).toLatin1());
            QTRY_VERIFY(f.EditorAt(last, gcName));
            QTest::keyClicks(f.EditorAt(last, gcName), variable.mid(1));
            QTest::keyClick(f.EditorAt(last, gcName), Qt::Key_Return);
            QTRY_VERIFY(f.Model().FindTopRow(variable) >= 0);
            // A typed variable takes its room: a DINT, four bytes.
            f.Window().Grid()->setCurrentIndex(f.Model().index(last, gcDataType));
            // last still addresses the new variable, since the next empty row was added below it.
            f.Window().Grid()->setFocus();
            QTest::keyClick(f.Window().Grid(), Qt::Key_Return);
            QTRY_VERIFY(f.EditorAt(last, gcDataType));
            QTRY_COMPARE(QApplication::focusWidget(), f.EditorAt(last, gcDataType));
            Type(Qt::Key_A, Qt::ControlModifier);
            TypeText(QStringLiteral("DINT"));
            Type(Qt::Key_Return);
            QTRY_COMPARE(f.Model().CellText(*f.Model().Top(last), gcDataType), QStringLiteral("DINT"));
        }
        // Read before the dialog runs: it is needed for the message and, at the end, to show that
        // the address survived saving and loading.
        const QString iecName = f.Model().CellText(*f.Model().Top(f.Model().FindTopRow(variable)), gcOffset);
        const int length = f.Group(group.constData())->Length;
        // Runs the memory dialog once with the same quantity in both halves and checks whether OK
        // closes it.
        const auto config = [&](const QString &halves, bool accepted) {
            // The handler keeps its own copies of halves and accepted, which are parameters of
            // this call; what it takes by reference belongs to the test.
            f.W.Dialogs.FillModal([&, halves, accepted](QObject &object) {
                auto &dialog = static_cast<TFrmMemConfig &>(object);
                dialog.show();
                QApplication::setActiveWindow(&dialog);
                // The check macros expand to a plain return, which a handler that returns a result
                // cannot contain, so they sit in small lambdas. A failure is recorded, but the
                // handler goes on.
                [&] { QVERIFY(QTest::qWaitForWindowActive(&dialog)); }();
                const TMemConfigNode &node = *dialog.Model().GroupNode(f.Group(group.constData()));
                for (const auto &half : node.Children)
                    TypeQuantity(dialog, *half, halves);
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
                [&] { QCOMPARE(dialog.isVisible(), !accepted); }();
                if (dialog.isVisible())
                    dialog.reject();
                return dialog.result();
            });
            f.W.Select(f.W.Form->TreeModel().Folders(f.Controller)->GlobalVariables);
            f.W.Popup("PmGlobalVariables", "Config Memory");
        };
        config(cut, false);
        // For the words this reads: Variable Speed (%MW5) lies beyond the new quantity of
        // variables for %MW.
        QCOMPARE(f.W.Dialogs.Texts().last(),
                 QStringLiteral("Variable %1 (%2) lies beyond the new quantity of variables for %3")
                     .arg(variable, iecName, prefix));
        QCOMPARE(f.Group(group.constData())->Length, length);
        QVERIFY(f.Model().FindTopRow(variable) >= 0);

        // A refusal must not block a second try with a sufficient quantity.
        config(kept, true);
        QVERIFY(f.Model().FindTopRow(variable) >= 0);
        f.W.Trigger("ActionSaveAll");
        QVERIFY(f.W.Project()->Saved());
        QVERIFY(f.W.Form->Session().CloseProject(true));
        f.W.Form->OpenArgument(f.W.File);
        // Renewed because Group goes through it.
        f.Controller = f.W.Project()->Controllers()[0];
        const TIECGlobalVariables &reopened = *f.Group(group.constData());
        // Two halves of kept variables each: for the words 2 x 4 x 2 bytes, 16 in all.
        QCOMPARE(reopened.Length, 2 * kept.toInt() * reopened.VarLength);
        QVERIFY(reopened.FindVariable(variable));
        QCOMPARE(static_cast<TIECGlobalVariable *>(reopened.FindVariable(variable))->IECName, iecName);
    }
};

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestGlobalDBForm)
#include "tst_globaldbform.moc"
