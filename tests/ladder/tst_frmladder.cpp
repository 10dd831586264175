// The ladder editor window offscreen, hosted in a plain window: the example
// program shown, status panels, variable pages, scroll-bar visibility,
// Page Down and Page Up, the wheel, and painting that follows the rungs in
// view.

#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/PouGridView.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "ladder/variables/PouGridModel.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"
#include "support/ManualClock.h"
#include "support/PlainLadderWindows.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace K7Test;

namespace {

// The example program's editor opened in a plain 1000 × 700 window.
struct TWindowFixture {
    TExampleLadder example;
    TPlainLadderWindows windows;
    TFrmLadder *form = nullptr;
    QWidget &host;

    TWindowFixture() : host(Open()) {}
    QWidget &Open()
    {
        example.Program->Show();
        form = windows.Form;
        return *windows.Host;
    }
    void AddRungs(int count)
    {
        for (int i = 0; i < count; ++i) {
            TRung *rung = example.Program->Rungs.Add();
            LinkSeries(AddContact(rung->LadderBlocks, "A"), AddCoil(rung->LadderBlocks, "B"));
            rung->FMustRefreshBlocksWidth = true;
        }
        form->Repaint();
    }
};

} // namespace

class TstFrmLadder : public QObject {
    Q_OBJECT

private slots:
    // A closed page is deleted only later and its POU may go first: from
    // the close on, no grid of the page reads the POU's rows (a layout its
    // view has pending ran on a freed POU before).
    void aClosedPageLetsGoOfItsPou()
    {
        TWindowFixture f;
        TPouVariablesPanel *panel = f.form->Panel1;
        for (const PouGrid::TVarGrid kind : {PouGrid::vgLocal, PouGrid::vgFB})
            QCOMPARE(panel->Grid(kind)->model(), &panel->Grid(kind)->Model());
        f.form->close();
        QVERIFY(!f.example.Program->Form());
        for (const PouGrid::TVarGrid kind : {PouGrid::vgLocal, PouGrid::vgFB, PouGrid::vgGlobal})
            QVERIFY(panel->Grid(kind)->model() != &panel->Grid(kind)->Model());
    }
    void showsTheExampleProgram()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QCOMPARE(f.form->windowTitle(), f.example.Program->Name());
        const QSize area = f.form->CodeArea()->size();
        QVERIFY(area.width() > 900 && area.height() > 300);
        QCOMPARE(f.form->Editor().Picture().size(), area);
        QCOMPARE(f.form->Editor().View().Rungs.size(), size_t(3));
        // Three rungs fit: no scroll bars.
        QVERIFY(f.form->SbVertical->isHidden());
        QVERIFY(f.form->SbHorizontal->isHidden());
        QCOMPARE(f.form->SbPou.size(), 3);
        QCOMPARE(f.form->SbPou.at(0)->width(), 400);
        QCOMPARE(f.form->SbPou.at(1)->width(), 200);
        QCOMPARE(f.form->SbPou.at(2)->width(), 50);
        // A program has local variables and function-block instances.
        TPouVariablesPanel *panel = f.form->Panel1;
        QStringList tabs;
        for (int i = 0; i < panel->count(); ++i)
            if (panel->isTabVisible(i))
                tabs << panel->tabText(i);
        QCOMPARE(tabs, QStringList({"Local Variables", "Function Blocks"}));
        QVERIFY(f.form->IsPageActive(TPouVariablesPage::LocalVariables));
        // The area shows the picture as drawn.
        const QImage shown = f.form->CodeArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixelColor(84, area.height() - 5), QColor(Qt::black));
    }

    void scrollBarsFollowTheProgram()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        f.AddRungs(200);
        QVERIFY(f.form->SbVertical->isVisible());
        QVERIFY(f.form->SbHorizontal->isHidden());
        // Only the rungs in view are drawn.
        const int drawn = int(f.form->Editor().View().Rungs.size());
        QVERIFY(drawn > 0 && drawn < 20);
        // Scrolling down makes a later rung the first one drawn.
        f.form->SbVertical->setValue(30);
        QVERIFY(f.example.Program->Rungs.IndexOf(f.example.Program->ReferenceRung()) > 0);
        QVERIFY(f.form->Editor().View().Rungs.front().Rung != f.example.Program->Rungs.Items(0));
        // A narrow window shows the horizontal bar.
        f.host.resize(400, 700);
        QTRY_VERIFY(f.form->SbHorizontal->isVisible());
    }

    // The cursor carried past the window's right edge scrolls the rungs
    // sideways: the bar shows how far, and its left arrow brings the left
    // rail back. The bar stayed at its start, so the arrow could not.
    void horizontalBarFollowsTheCursor()
    {
        TWindowFixture f;
        f.host.resize(400, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QScrollBar *bar = f.form->SbHorizontal;
        QTRY_VERIFY(bar->isVisible());
        TLadderEditor &editor = f.form->Editor();
        for (int i = 0; i < 40 && editor.HScrollPos() == 0; ++i)
            QTest::keyClick(f.form->CodeArea(), Qt::Key_Right);
        QVERIFY(editor.HScrollPos() > 0);
        QCOMPARE(bar->value(), editor.HScrollPos());
        for (int i = 0; i < 40 && editor.HScrollPos() > 0; ++i)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3, bar->height() / 2));
        QCOMPARE(editor.HScrollPos(), 0);
        QVERIFY(editor.Layout().InitialPowerx > 0);
    }

    // An operand opened at a pin left of the window's left edge, the rungs
    // scrolled sideways: the rungs scroll back so that the editor shows
    // whole. It opened cut, the text typed into it hidden.
    void operandEditorOpensWhole()
    {
        TWindowFixture f;
        f.host.resize(400, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        TLadderEditor &editor = f.form->Editor();
        TPOULadder &pou = *f.example.Program;
        QWidget *area = f.form->CodeArea();
        // The cursor onto the timer, the rungs then scrolled by the bar's
        // right arrow until the box stands at the left edge.
        QTest::keyClick(area, Qt::Key_Down);
        for (int i = 0; i < 10 && !dynamic_cast<TLadderComplexBlock *>(pou.Cursor.FLadderBlock); ++i)
            QTest::keyClick(area, Qt::Key_Right);
        QVERIFY(dynamic_cast<TLadderComplexBlock *>(pou.Cursor.FLadderBlock));
        QScrollBar *bar = f.form->SbHorizontal;
        QTRY_VERIFY(bar->isVisible());
        const QPoint rightArrow(bar->width() - 3, bar->height() / 2);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, rightArrow);
        const int scrolled = editor.HScrollPos();
        QVERIFY(scrolled > 0);
        // Enter edits the instance name; Down goes on to the first pin.
        TManualClock clock;
        QTest::keyClick(area, Qt::Key_Return);
        QTRY_VERIFY(f.form->EditParam->isVisible());
        clock.Pass(1000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTRY_VERIFY(f.form->EditParam->isVisible());
        QCOMPARE(pou.IndexEditParam, 0);
        const QRect shown = f.form->EditParam->geometry();
        QVERIFY2(shown.left() >= 0 && shown.right() < area->width(),
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(shown.left()).arg(shown.right()).arg(area->width())));
        QVERIFY(editor.HScrollPos() < scrolled);
        QCOMPARE(bar->value(), editor.HScrollPos());
    }

    void pageKeysMoveTheCurrentRung()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        TPOULadder &pou = *f.example.Program;
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(0));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_PageDown);
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(1));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_PageDown);
        QTest::keyClick(f.form->CodeArea(), Qt::Key_PageDown);
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(2));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_PageUp);
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(1));
        QVERIFY(f.form->FormKeyDown(Qt::Key_Home, Qt::NoModifier));
        QVERIFY(!f.form->FormKeyDown(Qt::Key_Z, Qt::NoModifier));
    }

    void pageDownScrollsPastTheWindow()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        f.AddRungs(100);
        TPOULadder &pou = *f.example.Program;
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(f.form->CodeArea(), Qt::Key_PageDown);
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(40));
        // The current rung stays in view.
        const auto &drawn = f.form->Editor().View().Rungs;
        QVERIFY(
            std::any_of(drawn.begin(), drawn.end(), [&](const TViewRung &r) { return r.Rung == pou.CurrentRung(); }));
        QVERIFY(f.form->SbVertical->value() > 0);
        // Page Up brings the view back with the cursor.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(f.form->CodeArea(), Qt::Key_PageUp);
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(0));
        QCOMPARE(f.form->Editor().View().Rungs.front().Rung, pou.Rungs.Items(0));
        QCOMPARE(f.form->SbVertical->value(), 0);
    }

    void wheelScrollsTheCodeArea_data()
    {
        QTest::addColumn<QList<int>>("notches"); // angle deltas, in eighths of a degree
        QTest::addColumn<int>("rows");           // rows the view moves down
        QTest::newRow("one notch down") << QList<int>{-120} << 3;
        QTest::newRow("two notches down, one up") << QList<int>{-120, -120, 120} << 3;
        QTest::newRow("half notches add up") << QList<int>{-60, -60} << 3;
        QTest::newRow("up at the top") << QList<int>{120} << 0;
    }

    void wheelScrollsTheCodeArea()
    {
        QFETCH(QList<int>, notches);
        QFETCH(int, rows);
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        f.AddRungs(100);
        TPOULadder &pou = *f.example.Program;
        const TRung *current = pou.CurrentRung();
        const std::pair<const TRung *, int> top{pou.ReferenceRung(), pou.RlPosition};
        QWidget *area = f.form->CodeArea();
        const QPointF at(area->width() / 2, area->height() / 2);
        for (const int delta : notches) {
            QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        }
        QCOMPARE(f.form->SbVertical->value(), rows);
        QCOMPARE(pou.CurrentRung(), current); // the cursor stays
        const std::pair<const TRung *, int> shown{pou.ReferenceRung(), pou.RlPosition};
        QCOMPARE(shown != top, rows > 0);
    }
};

QTEST_MAIN(TstFrmLadder)
#include "tst_frmladder.moc"
