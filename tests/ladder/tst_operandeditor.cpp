// The operand editor in the ladder window, offscreen: a double click opens
// it over the operand at the rectangle the core computed, typing commits,
// Esc keeps the stored operand, Enter walks a timer's pins; and the control
// itself (buttons, widths).

#include "ladder/editing/OperandEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/FrmLadder.h"
#include "support/ExampleLadder.h"
#include "support/ManualClock.h"
#include "support/PlainLadderWindows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace K7Test;

namespace {

// A double click as the window system delivers it: a click, then the
// double-click event (QTest sends the latter alone).
void DoubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// The example program's editor in a plain window.
struct TWindowFixture {
    // The clock comes first, so it is in place before the example program and the windows are
    // built and is destroyed after both of them.
    TManualClock clock;
    TExampleLadder example;
    TPlainLadderWindows windows;
    TFrmLadder *form = nullptr;
    // This reference binds to the program owned by `example`, so `example` must stay declared
    // above it.
    TPOULadder &pou = *example.Program;

    TWindowFixture()
    {
        // The form is read from the windows object after Show, and the accessors below dereference
        // it without a test, so nothing may use them before this constructor is through.
        pou.Show();
        form = windows.Form;
    }
    QWidget *Area() const { return form->CodeArea(); }
    QLineEdit *Edit() const { return form->EditParam->Edit(); }
    TLadderBlock *Element(int rung, int index) const { return pou.Rungs.Items(rung)->LadderBlocks.Items(index); }
    // A rung's pixels as the editor's last layout placed them.
    const TRungGeometry &Geometry(int rung) const { return form->Editor().Geometry(pou.Rungs.Items(rung)); }
    // Presses the key in the operand editor after the opening guard.
    void Press(int key)
    {
        clock.Pass(150);
        QTest::keyClick(Edit(), Qt::Key(key));
    }
    QString Pin() const
    {
        const TLadderConnector *c = form->Editing().FCurrentConnector;
        // No current connector gives "-", which lets a test tell "the walk has left the pins" from
        // a pin's name.
        return c ? c->FParamName : QStringLiteral("-");
    }
};

} // namespace

// Qt Test runs the private slots as test functions. The window tests build a fixture of their own,
// so an operand changed in one is not seen by the next.
class TstOperandEditor : public QObject {
    Q_OBJECT

private slots:
    void doubleClickEditsAContact()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.windows.Host.get()));
        auto *contact = static_cast<TLadderContact *>(f.Element(0, 0));
        QCOMPARE(contact->Variable, QString("%MX1"));
        f.clock.Pass(1000);
        DoubleClick(f.Area(), f.Geometry(0).OperandRect(contact).center());
        QCOMPARE(f.pou.Cursor.FLadderBlock, contact);
        QVERIFY(f.form->EditParam->isVisible());
        QVERIFY(f.pou.FIsEditingParam);
        // At the core's rectangle, 4 pixels above the operand's.
        const QRect rect = f.form->Editing().Operand().EditRect();
        const QRect operand = f.Geometry(0).OperandRect(contact);
        // The top moves up by 4 and the height grows by 4, so the bottom edge stays on the
        // operand's. An operand at y 40 with height 16 gives an editor at y 36 with height 20.
        QCOMPARE(rect, QRect(operand.x(), operand.y() - 4, operand.width(), operand.height() + 4));
        QCOMPARE(f.form->EditParam->pos(), rect.topLeft());
        QCOMPARE(f.Edit()->width(), rect.width());
        QCOMPARE(f.Edit()->text(), QString("%MX1"));
        // The whole text is selected on opening, so the first key typed replaces it. The Esc part
        // below relies on this when it types without clearing.
        QCOMPARE(f.Edit()->selectedText(), QString("%MX1"));
        QVERIFY(f.Edit()->hasFocus());
        // Typing: a blank becomes "_"; Enter commits and closes.
        f.Edit()->clear();
        QTest::keyClicks(f.Edit(), "motor run");
        QCOMPARE(f.Edit()->text(), QString("motor_run"));
        f.Press(Qt::Key_Return);
        QCOMPARE(contact->Variable, QString("motor_run"));
        QVERIFY(f.form->EditParam->isHidden());
        QVERIFY(f.Area()->hasFocus());
        QVERIFY(f.pou.Modified());
        // Esc leaves the stored operand.
        f.clock.Pass(500);
        // The rectangle is asked for again instead of reusing `operand`, because the contact's
        // text has changed since that one was taken.
        DoubleClick(f.Area(), f.Geometry(0).OperandRect(contact).center());
        QVERIFY(f.form->EditParam->isVisible());
        QTest::keyClicks(f.Edit(), "other");
        f.Press(Qt::Key_Escape);
        QVERIFY(f.form->EditParam->isHidden());
        QCOMPARE(contact->Variable, QString("motor_run"));
        // The status bar names the operand under the cursor.
        QCOMPARE(f.form->SbPou.at(0)->text(), QString("motor_run : Not identified"));
    }

    void enterWalksATimer()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.windows.Host.get()));
        auto *timer = static_cast<TLadderFunctionBlock *>(f.Element(1, 0));
        QTest::mouseClick(f.Area(), Qt::LeftButton, {}, f.Geometry(1).DrawRect(timer).center());
        QCOMPARE(f.pou.Cursor.FLadderBlock, timer);
        f.clock.Pass(500);
        QTest::keyClick(f.Area(), Qt::Key_Return);
        // The instance name first.
        QVERIFY(f.form->EditParam->isVisible());
        QCOMPARE(f.Edit()->text(), QString("Delay"));
        QStringList walked;
        // Three pins and the closing Enter make four presses. The bound keeps the test finite if
        // the editor fails to close, and the visibility test ends it early if it closes too soon.
        for (int i = 0; i < 4 && f.form->EditParam->isVisible(); ++i) {
            f.Press(Qt::Key_Return);
            // The pin is read after the key, so the list holds where Enter arrived and not where
            // it started: the first press leaves the instance name and records IN.
            walked << f.Pin();
            if (f.form->EditParam->isVisible())
                QCOMPARE(f.form->EditParam->pos(), f.form->Editing().Operand().EditRect().topLeft());
        }
        QCOMPARE(walked.join(' '), QString("IN PT Q -"));
        QVERIFY(f.form->EditParam->isHidden());
        // Walking through without typing must leave the pins' operands as they were.
        QCOMPARE(timer->Connectors.Find("IN")->FVarName, QString("Running"));
        QCOMPARE(timer->Connectors.Find("Q")->FVarName, QString("%MX4"));
    }

    void labelAndCommentEditors()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.windows.Host.get()));
        QTest::keyClick(f.Area(), Qt::Key_L);
        // Only direct children are searched, so a line edit nested in another child, as an operand
        // editor's is, can't be taken for the label's.
        auto *label = f.Area()->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(label && label->isVisible());
        QTest::keyClicks(label, "start motor");
        QCOMPARE(label->text(), QString("START_MOTOR"));
        f.clock.Pass(150);
        QTest::keyClick(label, Qt::Key_Return);
        // The label may be stored after the key event returns, so the comparison is retried while
        // events are processed.
        QTRY_COMPARE(f.pou.CurrentRung()->FLabelName, QString("START_MOTOR"));
        QVERIFY(!f.form->Editing().RungText().IsEditingLabel());
        QTest::keyClick(f.Area(), Qt::Key_M);
        auto *memo = f.Area()->findChild<QPlainTextEdit *>();
        QVERIFY(memo && memo->isVisible());
        QCOMPARE(memo->toPlainText(), QString("Start and stop"));
        memo->selectAll();
        QTest::keyClicks(memo, "one");
        // In the comment editor Return starts a new line and Esc closes with the text stored,
        // unlike the operand editor, where Esc discards what was typed.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "two");
        f.clock.Pass(150);
        QTest::keyClick(memo, Qt::Key_Escape);
        QTRY_VERIFY(!f.form->Editing().RungText().IsEditingComment());
        QCOMPARE(f.pou.CurrentRung()->FComment, QStringList({"one", "two"}));
    }

    void editParamControl()
    {
        TEditParam control;
        control.SetUseCancelBtn(false);
        const int w = control.BtnAdd()->width();
        QCOMPARE(control.ButtonsWidth(), 2 * w);
        control.AdjustWidth(100);
        // The buttons follow the 100 pixels of the edit box directly and 5 pixels remain to their
        // right. With buttons of 22 pixels the control is 149 wide.
        QCOMPARE(control.width(), 100 + 2 * w + 5);
        QCOMPARE(control.BtnAdd()->x(), 100);
        QCOMPARE(control.BtnFilter()->x(), 100 + w);
        // Off and on again: 22 pixels.
        control.SetUseFilterBtn(false);
        QCOMPARE(control.ButtonsWidth(), w);
        control.SetUseFilterBtn(true);
        QCOMPARE(control.BtnFilter()->width(), 22);
        // The font is the edit box's.
        QFont font = control.Font();
        font.setPixelSize(17);
        control.SetFont(font);
        QCOMPARE(control.Edit()->font().pixelSize(), 17);
        int filtered = 0;
        control.OnFilter = [&] { ++filtered; };
        control.BtnFilter()->click();
        QCOMPARE(filtered, 1);
    }
};

// The class is declared in a source file, so its moc output has to be included below it.
QTEST_MAIN(TstOperandEditor)
#include "tst_operandeditor.moc"
