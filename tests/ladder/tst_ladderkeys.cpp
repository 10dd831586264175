// The ladder editor window offscreen: the default keys of shortcuts.ini
// build a rung, the mouse puts the cursor and selects rungs, Shift+Delete
// asks its question, the offline popup follows the cursor, and keys typed
// into the variable grids stay there.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "model/settings/Shortcuts.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"
#include "support/ManualClock.h"
#include "support/PlainLadderWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

// Gives the short words that Cells() prints. Styles without a word of their own share "other", so
// a test that expects exact cells still fails on them.
const char *StyleName(const TLadderBlock *block)
{
    switch (block->Style()) {
    case lbsContact:
        return "contact";
    case lbsCoil:
        return "coil";
    case lbsNode:
        return "node";
    default:
        return "other";
    }
}

// The example program's editor in a plain 1000 × 700 window.
struct TKeysFixture {
    // Has to stay ahead of `pou`, which is bound through it while the members are being
    // initialised.
    TExampleLadder example;
    TPlainLadderWindows windows;
    TPOULadder &pou = *example.Program;
    TFrmLadder *form = nullptr;

    TKeysFixture()
    {
        pou.Show();
        form = windows.Form;
    }
    QWidget *Area() const { return form->CodeArea(); }
    // A rung's pixels as the editor's last layout placed them.
    const TRungGeometry &Geometry(int rung) const { return form->Editor().Geometry(pou.Rungs.Items(rung)); }
    // Each key in the code area; an operand editor that an insertion opens
    // is left with Esc (after its opening guard), as a user would.
    void Keys(const QList<int> &keys)
    {
        // The keys go one at a time, because an operand editor left open would receive the next
        // key in place of the code area.
        for (int key : keys) {
            QTest::keyClick(Area(), Qt::Key(key));
            if (form->EditParam->isVisible()) {
                // Moves the manual clock past the guard without really waiting; until then the
                // editor would not take the Esc.
                clock.Pass(200);
                QTest::keyClick(form->EditParam->Edit(), Qt::Key_Escape);
            }
        }
    }
    // Declared down here but still built before the constructor body runs, so it is in place when
    // Show() opens the editor.
    TManualClock clock;
    QString Cells() const
    {
        // Lays the rung out first, as the positions read below are set by the layout and would be
        // stale after an insertion. A contact in column 1 of the second line is printed as
        // "contact(1,1)".
        form->Editor().LayOut();
        QStringList cells;
        for (const TLadderBlock *block : pou.CurrentRung()->LadderBlocks)
            cells << QStringLiteral("%1(%2,%3)").arg(StyleName(block)).arg(block->x).arg(block->y);
        return cells.join(' ');
    }
    QPoint Centre(const QRect &rect) const { return rect.center(); }
};

} // namespace

class TstLadderKeys : public QObject {
    Q_OBJECT

private slots:
    // V checks the current rung alone: the Build list says where and how
    // it went.
    void vChecksTheCurrentRung_data()
    {
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QString>("verdict");
        // An empty operand leaves the rung as the example has it, which is the case without
        // errors.
        QTest::newRow("declared") << QString() << " - OK";
        QTest::newRow("undeclared") << "NOT_DECLARED"
                                    << " - has errors";
    }
    void vChecksTheCurrentRung()
    {
        QFETCH(QString, operand);
        QFETCH(QString, verdict);
        TKeysFixture f;
        TRung &first = *f.pou.Rungs.Items(0);
        if (!operand.isEmpty())
            for (TLadderBlock *block : first.LadderBlocks)
                if (auto *contact = dynamic_cast<TLadderContact *>(block)) {
                    // Only the first contact gets the undeclared name; one bad operand is enough
                    // to turn the verdict.
                    contact->Variable = operand;
                    break;
                }
        f.pou.Position(&first, nullptr);
        // Calls the handler directly, so no focus or exposed window is needed. True means that the
        // key was taken.
        QVERIFY(f.form->FormKeyDown(Qt::Key_V, Qt::NoModifier));
        const QStringList lines = f.example.Messages.Sink.Build;
        QVERIFY2(!lines.isEmpty(), "no build line");
        // Compares the end only, so a line may carry something in front. Rung numbers in messages
        // start at 1: index 0 is "rung 1".
        QVERIFY2(lines.first().endsWith(QStringLiteral("Checking Controller1.Program0 \\ rung 1...")),
                 qPrintable(lines.first()));
        QVERIFY2(lines.last().endsWith(QStringLiteral("Controller1.Program0 \\ rung 1") + verdict),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // On an empty rung: A, [, A, ], Right twice (past the branch point), K
    // give A with a contact in parallel, then a coil.
    void defaultKeysBuildARung()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        // The appended rung becomes the current one and is empty, so the cells below come from the
        // typed keys alone.
        f.form->Editing().NewRung(arpAppend);
        QCOMPARE(f.pou.CurrentRung()->LadderBlocks.Count(), 0);
        f.Keys(
            {Qt::Key_A, Qt::Key_BracketLeft, Qt::Key_A, Qt::Key_BracketRight, Qt::Key_Right, Qt::Key_Right, Qt::Key_K});
        TRung &rung = *f.pou.CurrentRung();
        // CheckLinks describes the first problem in the links as text, and an empty string means
        // that the links are consistent.
        QCOMPARE(CheckLinks(rung.LadderBlocks), QString());
        QCOMPARE(f.Cells(), QStringLiteral("contact(1,0) contact(1,1) coil(12,0)"));
        TLadderBlock *a = rung.LadderBlocks.Items(0);
        TLadderBlock *c = rung.LadderBlocks.Items(1);
        // Both ends of the branch are held by the upper contact: the left and the right link name
        // the same lower contact, so the branch spans just this one element.
        QCOMPARE(a->FLeftToBlock, c);
        QCOMPARE(a->FRightFromBlock, c);
        QVERIFY(f.pou.Modified());
        QCOMPARE(f.form->SbPou.at(2)->text(), QStringLiteral("Insert"));
        // The handler switches the mode and still returns false, so the result does not tell
        // whether a key had an effect.
        QVERIFY(!f.form->FormKeyDown(Qt::Key_Insert, Qt::NoModifier));
        QCOMPARE(f.form->SbPou.at(2)->text(), QStringLiteral("Overwrite"));
        // Switches back, so that the mode is Insert again when the test ends.
        f.form->FormKeyDown(Qt::Key_Insert, Qt::NoModifier);
    }

    void aClickPutsTheCursorOnTheElement()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        TRung *second = f.pou.Rungs.Items(1);
        // An element of the second rung is taken, so the click has to move both the current rung
        // and the cursor.
        TLadderBlock *target = second->LadderBlocks.Items(second->LadderBlocks.Count() - 1);
        // The geometry comes from the last layout, so that has to be up to date before a click
        // position is worked out from it.
        f.form->Editor().LayOut();
        QTest::mouseClick(f.Area(), Qt::LeftButton, {}, f.Centre(f.Geometry(1).DrawRect(target)));
        QCOMPARE(f.pou.CurrentRung(), second);
        QCOMPARE(f.pou.Cursor.FLadderBlock, target);
    }

    void marginDragAndShiftDelete()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        f.form->Editor().LayOut();
        // Four pixels left of the power rail, which is in the margin where a drag selects rungs.
        // The check below makes sure that the point is still inside the area.
        const int margin = f.form->Editor().Layout().InitialPowerx - 4;
        QVERIFY(margin > 0);
        const QRect first = f.Geometry(0).Rect();
        const QRect third = f.Geometry(2).Rect();
        QTest::mousePress(f.Area(), Qt::LeftButton, {}, QPoint(margin, first.y() + 4));
        // Built by hand to carry the state of a drag: a move has no button of its own, but the
        // left one is reported as held. It ends 4 pixels above the bottom of the third rung, so
        // all three are covered.
        QMouseEvent move(QEvent::MouseMove, QPointF(margin, third.y() + third.height() - 4),
                         f.Area()->mapToGlobal(QPointF(margin, third.y() + third.height() - 4)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Area(), &move);
        QTest::mouseRelease(f.Area(), Qt::LeftButton, {}, QPoint(margin, third.y() + third.height() - 4));
        for (int i = 0; i < 3; ++i)
            QVERIFY(f.pou.Rungs.Items(i)->FSelected);

        // A click on rung 3 ends the range; Shift+Delete asks for rung 3.
        const TLadderBlock *element = f.pou.Rungs.Items(2)->LadderBlocks.Items(0);
        QTest::mouseClick(f.Area(), Qt::LeftButton, {}, f.Geometry(2).DrawRect(element).center());
        QVERIFY(!f.pou.Rungs.Items(0)->FSelected);
        // The answer has to be queued before the key, since the question is asked while keyClick
        // is running.
        f.example.Dialogs.Answer(TModalResult::mrNo);
        QTest::keyClick(f.Area(), Qt::Key_Delete, Qt::ShiftModifier);
        // The rung at index 2 is called 3 in the question. After No the example still has its 3
        // rungs, after Yes there are 2.
        QCOMPARE(f.example.Dialogs.Texts().last(), QStringLiteral("Confirm delete rung 3 ?"));
        QCOMPARE(f.pou.Rungs.Count(), 3);
        f.example.Dialogs.Answer(TModalResult::mrYes);
        QTest::keyClick(f.Area(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(f.pou.Rungs.Count(), 2);
    }

    void shiftDownGrowsTheRungRange()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        f.Keys({Qt::Key_Home});
        QTest::keyClick(f.Area(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(f.Area(), Qt::Key_Down, Qt::ShiftModifier);
        // The range takes the rungs that were passed, not the one reached: two steps from index 0
        // select 0 and 1, while the cursor stands on 2.
        QVERIFY(f.pou.Rungs.Items(0)->FSelected);
        QVERIFY(f.pou.Rungs.Items(1)->FSelected);
        QVERIFY(!f.pou.Rungs.Items(2)->FSelected);
        QCOMPARE(f.pou.CurrentRung(), f.pou.Rungs.Items(2));
        // Any other key ends the range.
        f.Keys({Qt::Key_Left});
        QVERIFY(!f.pou.Rungs.Items(0)->FSelected);
    }

    void aConfiguredKeyNeverHidesAFixedOne()
    {
        TKeysFixture f;
        // Shortcuts() hands out settings shared by the whole process, so the old key is kept here
        // and put back for the other tests.
        const TShortcutKey saved = Shortcuts().ladder.coil;
        Shortcuts().ladder.coil = TShortcutKey::FromText(QStringLiteral("F1"));
        f.pou.SetCurrentRung(f.pou.Rungs.Items(0));
        const int count = f.pou.CurrentRung()->LadderBlocks.Count();
        // F1 has a fixed meaning that wins over the coil set on it, so it is taken without
        // inserting anything. K is no longer bound to the coil and is not taken.
        QVERIFY(f.form->FormKeyDown(Qt::Key_F1, Qt::NoModifier));
        QVERIFY(!f.form->FormKeyDown(Qt::Key_K, Qt::NoModifier));
        Shortcuts().ladder.coil = saved;
        QCOMPARE(f.pou.CurrentRung()->LadderBlocks.Count(), count);
    }

    void keysInAVariableGridStayThere()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        QTreeView *grid = nullptr;
        for (QTreeView *table : f.form->Panel1->findChildren<QTreeView *>())
            if (table->isVisible())
                grid = table;
        QVERIFY(grid);
        // A widget only gets the focus in an active window, and focus arrives through events,
        // hence the retrying check below.
        QApplication::setActiveWindow(f.form->window());
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        const int count = f.pou.CurrentRung()->LadderBlocks.Count();
        // False hands the key on to the grid. With the focus in the code area the same key would
        // insert a contact.
        QVERIFY(!f.form->FormKeyDown(Qt::Key_A, Qt::NoModifier));
        QCOMPARE(f.pou.CurrentRung()->LadderBlocks.Count(), count);
    }

    void theOfflinePopupFollowsTheCursor()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        f.Area()->setFocus();
        TRung *rung = f.pou.Rungs.Items(0);
        f.pou.SetCurrentRung(rung);
        f.form->Editing().PutCursorAtRungBeggining(rung);
        // Only works out which items apply to the cursor and does not open the menu, so the
        // actions can be read straight away.
        f.form->PreparePopup();
        QVERIFY(f.form->MenuItem("Insert1")->isVisible());
        QVERIFY(!f.form->MenuItem("Copy1")->isVisible());
        f.form->Editing().MoveRight(); // onto the first element
        QVERIFY(f.pou.Cursor.FLadderBlock);
        f.form->PreparePopup();
        QVERIFY(!f.form->MenuItem("Insert1")->isVisible());
        QVERIFY(f.form->MenuItem("Copy1")->isVisible());
        // Checked both ways: the item has to show on a contact and has to be hidden on any other
        // element.
        QCOMPARE(f.form->MenuItem("ChangeContactStyle1")->isVisible(),
                 f.pou.Cursor.FLadderBlock->Style() == lbsContact);
    }

    // The timer's pins change through the popup while F10 would read the
    // pin last clicked: the window never reads a freed pin.
    void f10AfterThePinsChanged()
    {
        TKeysFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        f.Area()->setFocus();
        f.pou.ValidateBlocksReferences();
        TLadderComplexBlock *timer = nullptr;
        // The outer loop stops after the rung that holds a TON, and the current rung is set
        // together with the timer so that the two always match.
        for (int r = 0; r < f.pou.Rungs.Count() && !timer; ++r)
            for (TLadderBlock *block : f.pou.Rungs.Items(r)->LadderBlocks)
                if (auto *box = dynamic_cast<TLadderFunctionBlock *>(block); box && box->Name == "TON") {
                    timer = box;
                    f.pou.SetCurrentRung(f.pou.Rungs.Items(r));
                }
        QVERIFY(timer);
        f.pou.Cursor.FLadderBlock = timer;
        // The example's timer has no ET: it no longer matches its prototype.
        for (const char *pins : {"EN IN PT ENO Q", "IN PT Q"}) {
            // The pin a click chose, ENO once there.
            f.form->Editing().FCurrentConnector = timer->Connectors.Items(timer->Connectors.Count() - 2);
            f.form->PreparePopup();
            QAction *action = f.form->MenuItem(QStringLiteral("HasENENO1"));
            QVERIFY(action->isVisible() && action->isEnabled());
            action->trigger();
            // Has to be null before F10 is pressed: the pointer may name a pin that the change has
            // removed, and reading it would touch freed memory.
            QCOMPARE(f.form->Editing().FCurrentConnector, nullptr);
            QTest::keyClick(f.Area(), Qt::Key_F10);
            QStringList names;
            for (int i = 0; i < timer->Connectors.Count(); ++i)
                names << timer->Connectors.Items(i)->FParamName;
            QCOMPARE(names.join(' '), QLatin1String(pins));
        }
    }
};

QTEST_MAIN(TstLadderKeys)
#include "tst_ladderkeys.moc"
