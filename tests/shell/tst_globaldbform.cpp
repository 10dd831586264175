// The global-variables window and the memory configuration dialog in the
// workbench, offscreen, on a copy of the sample project.
#include "inspector/memory/MemConfigModel.h"
#include "inspector/ui/FrmMemConfig.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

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
    TIECGlobalVariables *Group(const char *prefix) const
    {
        return Controller->GlobalDB()->UserArea.FindGlobalVariables(QLatin1String(prefix));
    }
    // The window on the user group, as the active page.
    void ShowUser(const char *prefix) const
    {
        Window().ShowController(Controller);
        Window().SelectArea(mgUser);
        Window().SelectGroup(Window().GetGroupComboIndex(Group(prefix)));
        QCOMPARE(W.Form->Pages().ActiveForm(), &Window());
    }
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
        Window().PopupMenu1Popup();
        QAction *item = Window().PopupMenu()->findChild<QAction *>(QLatin1String(action));
        QVERIFY(item && item->isVisible() && item->isEnabled());
        item->trigger();
    }
};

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

} // namespace

class TestGlobalDBForm : public QObject {
    Q_OBJECT

private slots:
    void showManagerOpensOnSystem()
    {
        TGlobalsFixture f;
        f.W.Select(f.W.Form->TreeModel().Folders(f.Controller)->GlobalVariables);
        f.W.Popup("PmGlobalVariables", "Show Manager");
        QCOMPARE(f.W.Form->Pages().ActiveForm(), &f.Window());
        QCOMPARE(f.Window().AreaList()->currentIndex(), int(mgSystem));
        QVERIFY(f.Model().TopCount() > 0);
        QVERIFY(f.Window().Grid()->isColumnHidden(gcAttribute));
        // A double click on the User area's node shows that area.
        f.W.Select(f.W.Form->TreeModel().Folders(f.Controller)->UserArea);
        f.W.Form->Manager()->OpenSelectedNode();
        QCOMPARE(f.Window().AreaList()->currentIndex(), int(mgUser));
        QVERIFY(!f.Window().Grid()->isColumnHidden(gcAttribute));
    }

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
        const int last = f.Model().TopCount() - 1;
        f.Window().Grid()->setCurrentIndex(f.Model().index(last, gcName));
        f.Window().Grid()->setFocus();
        QTest::keyClick(f.Window().Grid(), 'F');
        QWidget *editor = f.EditorAt(last, gcName);
        QVERIFY(editor);
        QTRY_COMPARE(static_cast<QLineEdit *>(editor)->text(), QStringLiteral("F"));
        QTest::keyClicks(editor, QStringLiteral("low rate"));
        QCOMPARE(static_cast<QLineEdit *>(editor)->text(), QStringLiteral("Flow_rate"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(block->Count(), count + 1);
        QCOMPARE(block->GetItem(count)->Name(), QStringLiteral("Flow_rate"));
        QCOMPARE(f.Model().TopCount(), last + 2);
        QCOMPARE(f.Model().CellText(*f.Model().Top(last + 1), gcName), QString());
    }

    void upOnTheFirstAndDownOnTheLastReopenTheCell()
    {
        TGlobalsFixture f;
        f.ShowUser("%MW");
        const int last = f.Model().TopCount() - 1;
        for (const auto &[row, key] : {std::pair{0, Qt::Key_Up}, std::pair{last, Qt::Key_Down}}) {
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
        QCOMPARE(f.Model().TopCount(), 8);
        f.W.Trigger("ActionSaveAll");
        f.W.Form->Session().CloseProject(true);
        f.W.Form->OpenArgument(f.W.File);
        TController *reopened = f.W.Project()->Controllers()[0];
        QCOMPARE(reopened->GlobalDB()->UserArea.FindGlobalVariables(QStringLiteral("%MT"))->Length, 32);
    }
};

QTEST_MAIN(TestGlobalDBForm)
#include "tst_globaldbform.moc"
