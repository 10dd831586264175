// A user's road through the ladder editor of the workbench's main window,
// every key sent as a keyboard sends it: to the window that has the focus,
// whose shortcuts see it first and whose focused widget then gets it. The
// shortcut letters open their editors empty, a save keeps what is still
// being typed, and the Properties page counts the rungs as they come.

#include "inspector/Inspector.h"
#include "inspector/grid/PropertyPage.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/GridCellDelegate.h"
#include "ladder/ui/PouGridView.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "ladder/variables/PouGridModel.h"
#include "model/app/App.h"
#include "model/iec/IECDataType.h"
#include "model/pou/IECVariables.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "support/ManualClock.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QtTest>

using namespace K7Test;

namespace {

TPOULadder *Program0(const TWorkbench &w)
{
    return static_cast<TPOULadder *>(w.Project()->Controllers()[0]->App()->Find(QStringLiteral("Program0")));
}

// The sample open, its Program0 shown with the keyboard in its code area,
// in a window that is active as a user's is.
struct TRoad {
    TManualClock Clock;
    TWorkbench W;
    TFrmLadder *Ladder = nullptr;

    TRoad() { Open(); }
    void Open()
    {
        W.Form->OpenArgument(W.File);
        QVERIFY(W.Project());
        Program0(W)->Show();
        Ladder = W.Form->ActiveLadderForm();
        QVERIFY(Ladder);
        QApplication::setActiveWindow(W.Form.get());
        QVERIFY(QTest::qWaitForWindowActive(W.Form.get()));
        Ladder->CodeArea()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Ladder->CodeArea());
    }
    TPOULadder &Pou() const { return *Program0(W); }
    // A new empty rung below the last one, current.
    void NewLastRung()
    {
        Type(Qt::Key_End, Qt::ControlModifier);
        Type(Qt::Key_I);
        QCOMPARE(Pou().CurrentRung(), Pou().Rungs.Items(Pou().Rungs.Count() - 1));
    }
    // Saves with the save key, closes the project and opens it again.
    void SaveAndReopen()
    {
        Type(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(W.Project()->Saved());
        QVERIFY(W.Form->Session().CloseProject(true));
        Open();
    }
    const TRung &LastRung() const { return *Pou().Rungs.Items(Pou().Rungs.Count() - 1); }
    QString ElementOperand(const TRung &rung) const
    {
        for (const TLadderBlock *block : rung.LadderBlocks)
            if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block))
                return simple->Variable;
        return QStringLiteral("(no element)");
    }
};

} // namespace

class TstEditingRoad : public QObject {
    Q_OBJECT

private slots:
    // A, K, L and M on a rung open their editors; the letter itself is no
    // character of what the user types into them.
    void shortcutLetterOpensAnEmptyEditor_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("commit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("A: contact") << int(Qt::Key_A) << int(Qt::Key_Return) << "operand";
        QTest::newRow("K: coil") << int(Qt::Key_K) << int(Qt::Key_Return) << "operand";
        QTest::newRow("L: label") << int(Qt::Key_L) << int(Qt::Key_Return) << "label";
        QTest::newRow("M: comment") << int(Qt::Key_M) << int(Qt::Key_Escape) << "comment";
    }
    void shortcutLetterOpensAnEmptyEditor()
    {
        QFETCH(int, key);
        QFETCH(int, commit);
        QFETCH(QString, stored);
        TRoad road;
        road.NewLastRung();
        Type(key);
        QVERIFY(QApplication::focusWidget() != road.Ladder->CodeArea());
        TypeText(QStringLiteral("Z1"));
        road.Clock.Pass(200);
        Type(commit);
        const TRung &rung = road.LastRung();
        QTRY_COMPARE(stored == QLatin1String("operand") ? road.ElementOperand(rung)
                     : stored == QLatin1String("label") ? rung.FLabelName
                                                        : rung.FComment.join(QLatin1Char('\n')),
                     QStringLiteral("Z1"));
    }

    // Ctrl+S while a rung comment, an operand or a grid cell is still being
    // typed saves what was typed; the file opened again holds it.
    void saveKeepsWhatIsBeingTyped_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("rung comment") << "comment";
        QTest::newRow("operand") << "operand";
        QTest::newRow("grid cell") << "cell";
    }
    void saveKeepsWhatIsBeingTyped()
    {
        QFETCH(QString, edit);
        TRoad road;
        if (edit == QLatin1String("cell")) {
            TPouGridView *grid = road.Ladder->Panel1->Grid(PouGrid::vgLocal);
            // A name on the entry line, then Right to its type, still open
            // when the save comes.
            grid->setFocus();
            grid->FocusLine(grid->model()->index(0, 1));
            QTRY_COMPARE(QApplication::focusWidget(), grid);
            TypeText(QStringLiteral("Z1"));
            Type(Qt::Key_Return);
            QTRY_COMPARE(grid->Model().Top(0)->Data.Name, QStringLiteral("Z1"));
            QTRY_COMPARE(QApplication::focusWidget(), grid);
            Type(Qt::Key_Right);
            TypeText(QStringLiteral("INT"));
            QVERIFY(grid->Delegate().Editor());
            road.SaveAndReopen();
            const TIECVariables &locals = *road.Pou().LocalVariables();
            QCOMPARE(locals.Count(), 1);
            QCOMPARE(locals.GetItem(0)->Name(), QStringLiteral("Z1"));
            QCOMPARE(locals.GetItem(0)->DataType()->Name, QStringLiteral("INT"));
            return;
        }
        road.NewLastRung();
        Type(edit == QLatin1String("comment") ? Qt::Key_M : Qt::Key_A);
        TypeText(QStringLiteral("Z1"));
        road.SaveAndReopen();
        if (edit == QLatin1String("comment"))
            QCOMPARE(road.LastRung().FComment.join(QLatin1Char('\n')), QStringLiteral("Z1"));
        else
            QCOMPARE(road.ElementOperand(road.LastRung()), QStringLiteral("Z1"));
    }

    // Space before anything is typed in an operand editor browses the box's
    // pins as on the code area and types nothing; a blank typed inside a
    // name still joins its words with "_".
    void spaceNeverStartsAnOperand()
    {
        TRoad road;
        road.NewLastRung();
        Type(Qt::Key_A);
        QVERIFY(QApplication::focusWidget() != road.Ladder->CodeArea());
        TypeText(QStringLiteral(" Z 1"));
        road.Clock.Pass(200);
        Type(Qt::Key_Return);
        QTRY_COMPARE(road.ElementOperand(road.LastRung()), QStringLiteral("Z_1"));
    }

    // Right and Left in a grid cell being typed move the caret inside the
    // text and, past its end or its start, go on to the neighbouring cell,
    // which the next letters open.
    void rightAndLeftLeaveACellAtItsEdges_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("Right past the end") << "AuxBit>BOOL"
                                            << "AuxBit"
                                            << "BOOL";
        QTest::newRow("Left inside, Right twice") << "AuxBt<i>>BOOL"
                                                  << "AuxBit"
                                                  << "BOOL";
        QTest::newRow("Right, Left back to the name") << "Aux>BOOL<<<<<X"
                                                      << "X"
                                                      << "BOOL";
    }
    void rightAndLeftLeaveACellAtItsEdges()
    {
        QFETCH(QString, keys);
        QFETCH(QString, name);
        QFETCH(QString, type);
        TRoad road;
        TPouGridView *grid = road.Ladder->Panel1->Grid(PouGrid::vgLocal);
        grid->setFocus();
        grid->FocusLine(grid->model()->index(0, 1));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        for (const QChar key : keys) {
            if (key == QLatin1Char('>') || key == QLatin1Char('<')) {
                Type(key == QLatin1Char('>') ? Qt::Key_Right : Qt::Key_Left);
                QCoreApplication::processEvents();
            } else {
                TypeText(QString(key));
            }
        }
        Type(Qt::Key_Return);
        QTRY_VERIFY(!grid->Delegate().Editor());
        QTRY_COMPARE(grid->Model().Top(0)->Data.Name, name);
        QTRY_COMPARE(grid->Model().Top(0)->Data.sDataType, type);
    }

    // Letters typed faster than the grid opens its cell editor stay in
    // their order: the key that opened the editor reached it only after the
    // keys already waiting, and "Stop" became "tSop".
    void quickLettersOpenACellInTheirOrder()
    {
        TRoad road;
        TPouGridView *grid = road.Ladder->Panel1->Grid(PouGrid::vgLocal);
        grid->setFocus();
        grid->FocusLine(grid->model()->index(0, 1));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // All four wait in the window's queue, as a quick typist's keys do.
        QWindow *window = grid->window()->windowHandle();
        for (const QChar c : QStringLiteral("Stop"))
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(window, new QKeyEvent(type, c.toUpper().unicode(), Qt::NoModifier, c));
        QTRY_VERIFY(grid->Delegate().Editor());
        Type(Qt::Key_Return);
        QTRY_VERIFY(!grid->Delegate().Editor());
        QTRY_COMPARE(grid->Model().Top(0)->Data.Name, QStringLiteral("Stop"));
    }

    // The Properties page of the program counts the rungs that the keys add.
    void propertiesCountTheRungs()
    {
        TRoad road;
        const TTreeNode *node =
            FirstNode(road.W.Form->TreeModel().Folders(road.W.Project()->Controllers()[0])->Controller,
                      [&](const TTreeNode &n) { return n.Data == &road.Pou(); });
        QVERIFY(node);
        road.W.Select(node);
        const auto lines = [&] {
            const TPropertyItem *item = road.W.Form->Inspector().Page().Find(QStringLiteral("linesQty"), 0);
            return item ? item->Value() : QString();
        };
        QTRY_COMPARE(lines(), QString::number(road.Pou().Rungs.Count()));
        road.Ladder->CodeArea()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), road.Ladder->CodeArea());
        const int before = road.Pou().Rungs.Count();
        Type(Qt::Key_I);
        Type(Qt::Key_I);
        QCOMPARE(road.Pou().Rungs.Count(), before + 2);
        QTRY_COMPARE(lines(), QString::number(before + 2));
    }
};

QTEST_MAIN(TstEditingRoad)
#include "tst_editingroad.moc"
