// Editing operands, labels and comments in place without a window: the pin
// order of a box, commits with their corrections and refusals, the
// instance-name rules, the time guards on an injected clock, the status
// texts with Space browsing, and direct-address completion.

#include "ladder/editing/CorrectParam.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/LadderStatus.h"
#include "ladder/editing/OperandEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/IECFunctionBlockInstances.h"
#include "model/pou/IECVariables.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"
#include "support/ManualClock.h"

#include <QtTest>

using namespace K7Test;

namespace {

// The editor control as the core sees it: where it stands, what it holds.
struct TFakeControl : IOperandControl {
    // The tests read these three fields to see what the core did, and write Value to stand for
    // typing. Setting Value tells the core nothing: it reads the text when it commits.
    QRect Bounds;
    bool Visible = false;
    QString Value;
    void SetBounds(const QRect &rect) override { Bounds = rect; }
    void ShowFocused() override { Visible = true; }
    void Hide() override { Visible = false; }
    QString Text() const override { return Value; }
    void SetText(const QString &text) override { Value = text; }
    // A fixed width, so that walkingATimer can work out where the control must end to leave room
    // for its buttons.
    int ButtonsWidth() const override { return 44; }
    int EditorHeight() const override { return 20; }
    void SetFontPointSize(int) override {}
};

// The same idea for labels and comments. Unlike the operand control, which is one object reused
// for every edit, a new one of these is created each time an edit opens.
struct TFakeTextEditor : IInPlaceEditor {
    QRect Bounds;
    QString Value;
    bool Visible = false;
    void SetBounds(const QRect &rect) override { Bounds = rect; }
    void ShowFocused() override { Visible = true; }
    void Hide() override { Visible = false; }
    QString Text() const override { return Value; }
    void SetText(const QString &text) override { Value = text; }
};

// Builds fake label and comment editors and remembers the last of each.
struct TFakeTextEditors : IRungTextEditors {
    // Neither pointer owns its editor: the caller of the Create method does. Use them while the
    // edit is open, since the caller may destroy the editor when it ends.
    TFakeTextEditor *Label = nullptr;
    TFakeTextEditor *Comment = nullptr;
    std::unique_ptr<IInPlaceEditor> CreateLabelEditor(const QRect &rect, int) override
    {
        auto editor = std::make_unique<TFakeTextEditor>();
        editor->Bounds = rect;
        // The address is taken before the return hands over ownership.
        Label = editor.get();
        return editor;
    }
    std::unique_ptr<IInPlaceEditor> CreateCommentEditor(const QRect &rect, int) override
    {
        auto editor = std::make_unique<TFakeTextEditor>();
        editor->Bounds = rect;
        Comment = editor.get();
        return editor;
    }
};

// Answers the question of which block to insert without a dialog. It registers itself on
// construction and withdraws on destruction, so no pointer to a dead chooser stays behind. A null
// Answer is returned as it is.
struct TScriptedChooser : IBlockChooser {
    TAvailableBlock *Answer = nullptr;
    TScriptedChooser() { SetBlockChooser(this); }
    ~TScriptedChooser() override { SetBlockChooser(nullptr); }
    TAvailableBlock *ChooseBlock(const TAvailableBlock *, bool &) override { return Answer; }
};

// The example program with an empty rung, edited in a 1000 × 700 view at
// zoom 70 through the fake control.
struct TOperandFixture {
    // The members depend on one another from top to bottom: pou refers to the program held by
    // example, editor works on pou, edit on editor, and operand is a part of edit. Reordering them
    // would bind references to objects that do not exist yet.
    TLoadedLibraries libraries;
    TExampleLadder example;
    TPOULadder &pou = *example.Program;
    TLadderEditor editor{pou};
    TLadderEditing edit{editor};
    TOperandEditing &operand = edit.Operand();
    TFakeControl control;
    TFakeTextEditors texts;
    // Time moves when a test calls Pass, so the limits around 100 ms can be hit to the millisecond
    // without waiting.
    TManualClock clock;
    TScriptedChooser chooser;

    TOperandFixture()
    {
        editor.SetZoom(70);
        editor.SetWindow(QSize(1000, 700), 0);
        // The control and the text editor factory must be in place before a test inserts an
        // element, because inserting one opens its operand for editing at once.
        operand.SetControl(&control);
        edit.RungText().SetFactory(&texts);
        // The appended rung becomes the current one, so tests insert their elements there and
        // leave the example's own rungs as they were.
        edit.NewRung(arpAppend);
    }
    QStringList Messages() const { return example.Messages.Sink.Messages; }
    const TRungGeometry &Geometry(const TRung *rung) const { return editor.Geometry(rung); }
    // Types the text and presses the key after the opening guard.
    bool Type(const QString &text, int key = Qt::Key_Return)
    {
        // 150 ms is past the 100 ms during which a key is ignored after the editor opens. Without
        // it the key would be refused and nothing stored.
        clock.Pass(150);
        control.Value = text;
        return operand.EditParamKeyDown(true, key, Qt::NoModifier);
    }
    // Inserts a TON at the cursor, which also opens its instance name for editing. A null result
    // passes through the cast, so callers check the pointer before using it. The answer stays set
    // for later insertions.
    TLadderFunctionBlock *NewTimer()
    {
        chooser.Answer = AvailableBlocks()->Find(QStringLiteral("TON"));
        return static_cast<TLadderFunctionBlock *>(edit.NewBlock());
    }
    // The name of the pin being edited, "-" for none.
    QString Pin() const { return edit.FCurrentConnector ? edit.FCurrentConnector->FParamName : QStringLiteral("-"); }
};

// Looks for a part of the message, so surrounding text does not matter. With no messages at all
// the answer is false.
bool LastMessageIs(const QStringList &messages, const QString &text)
{
    return !messages.isEmpty() && messages.last().contains(text);
}

// A function box with pins described as "I:A O:B ..." in list order.
TLadderFunction *BoxWithPins(TRung &rung, const QString &pins)
{
    // For I:IN1 the first letter gives the direction and everything after the second character is
    // the name. Empty parts are skipped, so an empty description makes a box without pins.
    auto *box = static_cast<TLadderFunction *>(rung.LadderBlocks.Add(lbsFunction));
    for (const QString &pin : pins.split(' ', Qt::SkipEmptyParts))
        box->Connectors.Add(pin.mid(2), QString(), pin.startsWith('I') ? dirIn : dirOut);
    return box;
}

} // namespace

class TstOperandEditing : public QObject {
    Q_OBJECT

private slots:
    // The visited column lists the pin after the first call and after every key, with - once no
    // pin is current. Inputs are visited before outputs, each group in list order.
    void connectorOrder_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<QString>("keys"); // n: next, p: previous
        QTest::addColumn<QString>("visited");
        QTest::newRow("inputs then output") << "I:IN1 I:IN2 O:OUT"
                                            << "nnn"
                                            << "IN1 IN2 OUT -";
        QTest::newRow("up on the first input ends") << "I:IN1 I:IN2 O:OUT"
                                                    << "p"
                                                    << "IN1 -";
        // The list order is Q A R B, yet the walk starts at A, goes on to B, and only then takes
        // the outputs Q and R. The fourth step finds nothing more.
        QTest::newRow("mixed list: inputs first") << "O:Q I:A O:R I:B"
                                                  << "nnnn"
                                                  << "A B Q R -";
        QTest::newRow("up from an output to the one before") << "I:A O:Q O:R"
                                                             << "nnp"
                                                             << "A Q R Q";
        QTest::newRow("up from the first output to the last input before it") << "I:A I:B O:Q"
                                                                              << "nnp"
                                                                              << "A B Q B";
        QTest::newRow("outputs only") << "O:Q O:R"
                                      << "nn"
                                      << "Q R -";
        // There is no pin to start on, so the first call already gives - and a further step stays
        // there.
        QTest::newRow("no pins") << ""
                                 << "n"
                                 << "- -";
    }
    void connectorOrder()
    {
        QFETCH(QString, pins);
        QFETCH(QString, keys);
        QFETCH(QString, visited);
        TOperandFixture f;
        TLadderFunction *box = BoxWithPins(*f.pou.CurrentRung(), pins);
        // The comma makes each entry a move followed by a reading of the pin where it ended. Pin
        // has to be evaluated after the move, which the comma operator guarantees.
        QStringList seen{(f.operand.GoToFirstConnector(*box), f.Pin())};
        for (QChar key : keys)
            seen << ((key == 'n' ? f.operand.GoToNextConnector(*box) : f.operand.GoToPreviousConnector(*box)), f.Pin());
        QCOMPARE(seen.join(' '), visited);
    }

    // A contact typed with the cursor opens the editor over its operand;
    // the typed text is stored with its corrections, Esc keeps the old one.
    void commitsOperands_data()
    {
        // With a BuildConfig of 2 an input or output address gets 1. in front of its numbers, and
        // addresses are also stored in upper case: %i0.2 becomes %I1.0.2. Names and the time
        // literal are stored as typed.
        QTest::addColumn<int>("buildConfig");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("variable") << 1 << "motor_run"
                                  << "motor_run";
        QTest::newRow("literal") << 1 << "T#5s"
                                 << "T#5s";
        QTest::newRow("address upper-cased") << 1 << "%mx4"
                                             << "%MX4";
        QTest::newRow("chassis added") << 2 << "%i0.2"
                                       << "%I1.0.2";
        QTest::newRow("sized chassis added") << 2 << "%qx0.3"
                                             << "%QX1.0.3";
    }
    void commitsOperands()
    {
        QFETCH(int, buildConfig);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TOperandFixture f;
        // Set before the contact is inserted, since the correction made at the commit depends on
        // it.
        f.example.Project->Controllers()[0]->BuildConfig = buildConfig;
        auto *contact = static_cast<TLadderContact *>(f.edit.NewContact(csOpenContact));
        QVERIFY(contact);
        QVERIFY(f.pou.FIsEditingParam);
        QVERIFY(f.control.Visible);
        // Over the operand, 4 pixels taller.
        const QRect p = f.Geometry(f.pou.CurrentRung()).OperandRect(contact);
        // The top moves up by 4 and the height grows by 4, so the bottom edge stays level with
        // that of the operand.
        QCOMPARE(f.control.Bounds, QRect(p.x(), p.y() - 4, p.width(), p.height() + 4));
        QCOMPARE(f.control.Value, QString("????"));
        // Inserting the contact is a change of its own. Clearing the flag here makes the later
        // check speak for the commit alone.
        f.pou.SetModified(false);
        QVERIFY(f.Type(typed));
        QCOMPARE(contact->Variable, stored);
        QVERIFY(f.pou.Modified());
        QVERIFY(!f.control.Visible);
        QVERIFY(!f.pou.FIsEditingParam);
    }

    // Escape is still reported as handled and still closes the editor; the difference from Return
    // is that the typed text is dropped.
    void escapeKeepsTheOperand()
    {
        TOperandFixture f;
        auto *coil = static_cast<TLadderCoil *>(f.edit.NewCoil(csCoil));
        QVERIFY(f.Type("Done"));
        // EditCurrentBlock opens whatever the cursor stands on, so the cursor is put back on the
        // coil first.
        f.pou.Cursor.FLadderBlock = coil;
        f.operand.EditCurrentBlock(true);
        QCOMPARE(f.control.Value, QString("Done"));
        QVERIFY(f.Type("Other", Qt::Key_Escape));
        QCOMPARE(coil->Variable, QString("Done"));
        QVERIFY(!f.control.Visible);
        // A jump's label is stored without the address completion.
        f.example.Project->Controllers()[0]->BuildConfig = 2;
        auto *jump = static_cast<TLadderJump *>(f.edit.NewJump());
        QVERIFY(jump);
        QVERIFY(f.Type("%i0.2"));
        // A contact with the same text and the same BuildConfig would store %I1.0.2. The jump's
        // label is put in upper case and nothing more.
        QCOMPARE(jump->FLabelName, QString("%I0.2"));
    }

    // The click or key that opened the editor does not also act on it.
    void timingGuards()
    {
        TOperandFixture f;
        auto *contact = static_cast<TLadderContact *>(f.edit.NewContact(csOpenContact));
        f.control.Value = "A";
        f.clock.Pass(99);
        QVERIFY(!f.operand.EditParamKeyDown(true, Qt::Key_Return, Qt::NoModifier));
        QCOMPARE(contact->Variable, QString("????"));
        // Closing within 100 ms (inclusive) is ignored too.
        f.clock.Pass(1);
        f.operand.EndEditParam();
        QVERIFY(f.control.Visible);
        // Now 101 ms since the editor opened, the first moment at which ending the edit is
        // accepted. At exactly 100 the same call was ignored.
        f.clock.Pass(1);
        f.operand.EndEditParam();
        QVERIFY(!f.control.Visible);
        // A mouse press commits an open edit.
        f.pou.Cursor.FLadderBlock = contact;
        f.operand.EditCurrentBlock(true);
        f.control.Value = "Clicked";
        f.clock.Pass(200);
        // The point is near the lower left corner of the 1000 × 700 view, away from the operand
        // being edited. The press has to commit the open text before it does anything else with
        // the cursor.
        f.edit.MouseDown(5, 690, Qt::LeftButton);
        QCOMPARE(contact->Variable, QString("Clicked"));
        QVERIFY(!f.pou.FIsEditingParam);
    }

    // A zoom change ends an open operand edit, keeping what was typed as a
    // click elsewhere would, even at once after the editor opened.
    void zoomEndsAnOpenEdit_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("wait"); // milliseconds since the editor opened
        QTest::addColumn<QString>("stored");
        QTest::newRow("contact") << "contact"
                                 << "Motor" << 150 << "Motor";
        // With no time passed, EndEditParam on its own would be ignored. The zoom change has to
        // get past that guard, or the control would stay open at its old size and place.
        QTest::newRow("contact at once") << "contact"
                                         << "Motor" << 0 << "Motor";
        QTest::newRow("timer instance") << "timer"
                                        << "T9" << 150 << "T9";
        // A refused name keeps the stored one; the editor still closes.
        QTest::newRow("timer refused name") << "timer"
                                            << "9T" << 150 << "-";
    }
    void zoomEndsAnOpenEdit()
    {
        QFETCH(QString, element);
        QFETCH(QString, typed);
        QFETCH(int, wait);
        QFETCH(QString, stored);
        TOperandFixture f;
        TLadderBlock *block = element == "contact" ? f.edit.NewContact(csOpenContact) : f.NewTimer();
        QVERIFY(block);
        QVERIFY(f.control.Visible);
        // Taken before the zoom change, because the timer received its instance name on insertion
        // and the refused case must end with exactly that name.
        const QString before =
            element == "contact" ? QString() : static_cast<TLadderFunctionBlock *>(block)->InstanceName;
        f.control.Value = typed;
        f.clock.Pass(wait);
        f.edit.SetZoom(150);
        QVERIFY(!f.control.Visible);
        QVERIFY(!f.pou.FIsEditingParam);
        // Closing the edit must not use up the request: the new zoom is in force as well.
        QCOMPARE(f.editor.Layout().Metrics().Zoom, 150);
        if (element == "contact")
            QCOMPARE(static_cast<TLadderContact *>(block)->Variable, stored);
        else
            QCOMPARE(static_cast<TLadderFunctionBlock *>(block)->InstanceName, stored == "-" ? before : stored);
        // Nothing opens again at the next repaint.
        f.editor.Paint();
        QVERIFY(!f.control.Visible);
    }

    // The label and comment editors are closed by a zoom change, their
    // texts kept.
    void zoomClosesRungTextEditors()
    {
        TOperandFixture f;
        TRungTextEditing &text = f.edit.RungText();
        TRung &rung = *f.pou.CurrentRung();
        text.BeginComment();
        QVERIFY(text.IsEditingComment());
        // Written straight into the open fake editor, as if typed. BeginComment has to come first,
        // since it is what creates the editor.
        f.texts.Comment->Value = "kept";
        f.clock.Pass(150);
        f.edit.SetZoom(100);
        QVERIFY(!text.IsEditingComment());
        QCOMPARE(rung.FComment, QStringList{"kept"});
        text.BeginLabel();
        f.texts.Label->Value = "start";
        f.clock.Pass(150);
        f.edit.SetZoom(70);
        QVERIFY(!text.IsEditingLabel());
        // The label goes through the same storing step as an ordinary end of editing, which turns
        // start into START.
        QCOMPARE(rung.FLabelName, QString("START"));
    }

    // A blank becomes an underscore because names cannot contain one. After the prefixes STRING#,
    // DT# and DATE_AND_TIME#, in upper or lower case, it stays a blank, as such literals may hold
    // one. With Ctrl held, and for Enter, no character is inserted.
    void typedCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("result"); // the character inserted, empty when swallowed
        QTest::newRow("blank becomes underscore") << "motor" << false << "_";
        QTest::newRow("blank in a STRING literal") << "STRING#'a" << false << " ";
        QTest::newRow("blank in a DT literal") << "dt#2020-01-01" << false << " ";
        QTest::newRow("blank in a DATE_AND_TIME literal") << "Date_And_Time#" << false << " ";
        QTest::newRow("blank with Ctrl held") << "motor" << true << "";
        QTest::newRow("letter") << "motor" << false << "x";
        QTest::newRow("enter") << "motor" << false << "";
    }
    void typedCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, ctrl);
        QFETCH(QString, result);
        TOperandFixture f;
        f.control.Value = text;
        // The key press carries no modifiers, so the Ctrl state must be remembered from an earlier
        // key down.
        if (ctrl)
            f.operand.EditParamKeyDown(true, Qt::Key_Control, Qt::ControlModifier);
        // The row's name selects the character, so renaming the letter or enter row would silently
        // turn it into a test of a blank.
        const QString tag = QTest::currentDataTag();
        QChar character = tag == "letter" ? QChar('x') : tag == "enter" ? QChar('\r') : QChar(' ');
        // The character is passed by reference and may be replaced in place, as with the
        // underscore. The return value says whether it is to be inserted at all.
        const bool kept = f.operand.EditParamKeyPress(character);
        QCOMPARE(kept ? QString(character) : QString(), result);
        // A key up without modifiers must clear the remembered Ctrl state, or later blanks would
        // go on being swallowed.
        f.operand.EditParamKeyUp(Qt::NoModifier);
        QVERIFY(!f.operand.FCtrlDown);
    }

    // Enter from a timer's instance name walks its pins, then closes.
    void walkingATimer()
    {
        TOperandFixture f;
        TLadderFunctionBlock *box = f.NewTimer();
        QVERIFY2(box, qPrintable(f.Messages().join('|')));
        QVERIFY(f.pou.FIsEditingParam);
        // An index of -1 means that the instance name is being edited; from 0 on it is the
        // position of a pin in the connector list.
        QCOMPARE(f.pou.IndexEditParam, -1);
        QCOMPARE(f.control.Value, box->InstanceName);
        QStringList walked;
        QStringList typed;
        // The limit of 6 covers the six pins and stops the loop if the walk should ever go round
        // in circles.
        for (int i = 0; i < 6 && f.pou.FIsEditingParam; ++i) {
            // The first round confirms the instance name unchanged and lands on EN. Round 1 then
            // types v1 into EN and lands on IN, and so on, until round 5 fills Q and lands on ET.
            f.Type(i == 0 ? box->InstanceName : QStringLiteral("v%1").arg(i));
            walked << f.Pin();
            // An input's buttons end where the operand text ends.
            if (f.edit.FCurrentConnector && f.edit.FCurrentConnector->FParamDirection == dirIn)
                QCOMPARE(RightEdge(f.control.Bounds) + f.control.ButtonsWidth(),
                         f.Geometry(f.pou.CurrentRung()).DrawRect(box).x() - f.editor.Layout().Metrics().PinLength);
        }
        // With EN and ENO (the workbench's default for timers).
        QCOMPARE(walked.join(' '), QString("EN IN PT ENO Q ET"));
        // ET is the last pin, so this commit has nowhere to go and closes the editor.
        f.Type("v6");
        QVERIFY(!f.pou.FIsEditingParam);
        QCOMPARE(box->Connectors.Find("EN")->FVarName, QString("v1"));
        QCOMPARE(box->Connectors.Find("ET")->FVarName, QString("v6"));
        // Up from the first input closes.
        f.pou.IndexEditParam = 0;
        // The index and the current connector describe the same pin and must be set together
        // before the edit is opened by hand.
        f.edit.FCurrentConnector = box->Connectors.Items(0);
        f.operand.EditCurrentBlock(true);
        f.Type("v1", Qt::Key_Up);
        QVERIFY(!f.pou.FIsEditingParam);
    }

    // A refused name leaves the editor open with the former name. MOTOR in one row and Motor in
    // another are both refused, so a change of case does not make a name free.
    void instanceNames_data()
    {
        QTest::addColumn<QString>("kind"); // "system" timer or "user" block
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("valid") << "system"
                               << "Oven_timer"
                               << "";
        QTest::newRow("invalid identifier") << "system"
                                            << "1abc"
                                            << "Invalid name";
        QTest::newRow("another timer's name") << "system"
                                              << "Delay"
                                              << "This instance name is already used.";
        QTest::newRow("another block's instance") << "system"
                                                  << "MOTOR"
                                                  << "This instance name is already used.";
        QTest::newRow("a local variable") << "system"
                                          << "Local1"
                                          << "This name is already used by a local variable";
        QTest::newRow("user block renamed") << "user"
                                            << "Pump"
                                            << "";
        QTest::newRow("user block onto another instance") << "user"
                                                          << "Motor"
                                                          << "This instance name is already used.";
    }
    void instanceNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TOperandFixture f;
        // Declared for every row, though it matters for the one that types Local1. Instance names
        // and local variables share one set of names.
        TVariableDeclaration local;
        local.Name = "Local1";
        f.pou.LocalVariables()->Add(local);
        TLadderFunctionBlock *box = nullptr;
        if (kind == "system")
            box = f.NewTimer();
        else {
            TApp &app = *f.example.Project->Controllers()[0]->App();
            // Takes the first function block among the project's POUs and stops there. If none
            // existed, the answer would stay null and the check on box below would end the test.
            for (int i = 0; i < app.GetPOUCount() && !f.chooser.Answer; ++i)
                if (app.GetItem(i)->Kind() == kinFunctionBlock)
                    f.chooser.Answer = app.GetItem(i)->Block();
            box = static_cast<TLadderFunctionBlock *>(f.edit.NewBlock());
        }
        QVERIFY2(box, qPrintable(f.Messages().join('|')));
        const QString before = box->InstanceName;
        TIECFunctionBlockInstances &instances = *f.pou.FBInstances();
        // Counted after the insertion, so the new box is included. Accepted or refused, a rename
        // must neither add an instance nor lose one.
        const int count = instances.Count();
        f.Type(typed);
        if (refusal.isEmpty()) {
            QCOMPARE(box->InstanceName, typed);
            // The instance is looked up by the box's Guid, which stays the same when the name
            // changes. The name has to be updated on both sides, in the box and in the instance
            // list.
            QVERIFY(instances.Find(box->Guid));
            QCOMPARE(instances.Find(box->Guid)->Name(), typed);
            if (kind == "system")
                QCOMPARE(f.Pin(), QString("EN"));
        } else {
            // A refusal keeps the user at the same place: the editor is still open on the instance
            // name, and both the box and the control show the former name again.
            QVERIFY(f.pou.FIsEditingParam);
            QVERIFY2(LastMessageIs(f.Messages(), refusal), qPrintable(f.Messages().join('|')));
            QCOMPARE(box->InstanceName, before);
            QCOMPARE(f.control.Value, before);
            QCOMPARE(f.pou.IndexEditParam, -1);
        }
        QCOMPARE(instances.Count(), count);
    }

    void correctParam_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buildConfig");
        QTest::addColumn<QString>("result");
        QTest::newRow("input") << "%I0.2" << 2 << "%I1.0.2";
        QTest::newRow("sized input") << "%IX0.2" << 2 << "%IX1.0.2";
        // The case of the letters is left alone here. Upper case is added by the commit, not by
        // CorrectParam.
        QTest::newRow("lower-case output") << "%q3.1" << 3 << "%q1.3.1";
        // Three numbers already include the chassis, so a second commit of the same text does not
        // add another 1.
        QTest::newRow("already with chassis") << "%I1.0.2" << 2 << "%I1.0.2";
        QTest::newRow("memory") << "%M5" << 2 << "%M5";
        QTest::newRow("too short") << "%I." << 2 << "%I.";
        QTest::newRow("one chassis level") << "%I0.2" << 1 << "%I0.2";
        // A dot alone does not make an address: text without the leading percent sign is returned
        // unchanged.
        QTest::newRow("name") << "IN.PUT" << 2 << "IN.PUT";
    }
    void correctParam()
    {
        QFETCH(QString, text);
        QFETCH(int, buildConfig);
        QFETCH(QString, result);
        QCOMPARE(CorrectParam(text, buildConfig), result);
    }

    // Space shows a box's pins one after the other; the status names a
    // global with its address, type and description.
    void statusAndSpaceBrowsing()
    {
        TOperandFixture f;
        // The example's timer: IN Running, PT T#5S, Q %MX4.
        TRung *rung = f.pou.Rungs.Items(1);
        // The current rung, the reference rung and the cursor are set by hand, so the status is
        // asked for the timer without any click or key.
        f.pou.SetCurrentRung(rung);
        f.pou.SetReferenceRung(f.pou.Rungs.Items(0));
        f.pou.RlPosition = 0;
        f.pou.Cursor.FLadderBlock = rung->LadderBlocks.Items(0);
        auto *box = static_cast<TLadderFunctionBlock *>(f.pou.Cursor.FLadderBlock);
        // A fourth pin with a name that is declared nowhere, to reach the Not identified text.
        box->Connectors.Add("ET", "Zz", dirOut);
        QStringList shown{RefreshStatusBar(f.pou, false).Variable};
        // True stands for a press of Space and moves on by one pin before reading. Starting from
        // IN, the four steps give PT, Q, ET and IN again, which is why the fifth text equals the
        // first.
        for (int i = 0; i < 4; ++i)
            shown << RefreshStatusBar(f.pou, true).Variable;
        QCOMPARE(shown.at(0), QString("%MX3 : 1002 : Running : BOOL : Sample bit"));
        // A literal is not reported.
        QCOMPARE(shown.at(1), QString());
        QVERIFY2(shown.at(2).startsWith("%MX4 : "), qPrintable(shown.at(2)));
        QCOMPARE(shown.at(3), QString("Zz : Not identified"));
        QCOMPARE(shown.at(4), shown.at(0));
        // A repaint does not browse.
        QCOMPARE(RefreshStatusBar(f.pou, false).Variable, shown.at(0));
        // While a pin is edited, the status shows that pin.
        f.pou.IndexEditParam = 3;
        f.edit.FCurrentConnector = box->Connectors.Items(3);
        f.operand.EditCurrentBlock(true);
        QVERIFY(f.pou.FIsEditingParam);
        // Space is passed here too, but an open edit takes precedence: the text stays with ET
        // instead of moving on to IN.
        QCOMPARE(RefreshStatusBar(f.pou, true).Variable, shown.at(3));
        QCOMPARE(RefreshStatusBar(f.pou, false).Mode, QString("Insert"));
        SetLadderEditMode(lemOveright);
        QCOMPARE(RefreshStatusBar(f.pou, false).Mode, QString("Overwrite"));
        // The mode is set without naming an editor, so it outlasts this fixture. It is put back
        // for the tests that follow.
        SetLadderEditMode(lemInsert);
    }

    void helpAndSelectionPredicates()
    {
        TOperandFixture f;
        auto *contact = f.edit.NewContact(csOpenContact);
        // Help speaks about the element under the cursor. Inserting an element leaves the cursor
        // on it, so the two calls give different messages.
        f.edit.Help();
        QVERIFY(LastMessageIs(f.Messages(), "help of contacts and coils cannot be shown"));
        TLadderFunctionBlock *box = f.NewTimer();
        f.edit.Help();
        QVERIFY(LastMessageIs(f.Messages(), "help of block TON cannot be shown"));
        QVERIFY(f.edit.HasDeleteSelection());
        // A range of rungs without elements is empty; one with elements is not.
        QVERIFY(!f.edit.SelectionIsEmpty());
        TRung *empty = f.pou.Rungs.Add();
        f.edit.RungRange().Select(empty, empty);
        QVERIFY(f.edit.SelectionIsEmpty());
        // The range now runs from the current rung, which holds the contact and the timer, to the
        // empty rung at the end. One rung with elements is enough to make it count as filled.
        f.edit.RungRange().SetFirst(f.pou.CurrentRung());
        QVERIFY(!f.edit.SelectionIsEmpty());
        // Reversed ends count as empty.
        f.edit.RungRange().Select(empty, f.pou.CurrentRung());
        QVERIFY(f.edit.SelectionIsEmpty());
        Q_UNUSED(contact);
        Q_UNUSED(box);
    }

    void labels()
    {
        TOperandFixture f;
        TRungTextEditing &text = f.edit.RungText();
        text.BeginLabel();
        QVERIFY(f.texts.Label && f.texts.Label->Visible);
        const TLadderMetrics &m = f.editor.Layout().Metrics();
        QCOMPARE(f.texts.Label->Bounds.width(), 4 * m.Stepx);
        // Half a column right of InitialPowerx: 21 + 84 = 105 at zoom 70.
        QCOMPARE(f.texts.Label->Bounds.x(), m.Stepx / 2 + f.editor.Layout().InitialPowerx);
        // The typed characters: a blank becomes "_", letters upper case.
        QString typed;
        // The loop variable is a copy that LabelKeyPress may change. What is appended is the
        // changed character, so the blank arrives as an underscore.
        for (QChar c : QString("start motor"))
            if (text.LabelKeyPress(c))
                typed += c;
        QCOMPARE(typed, QString("START_MOTOR"));
        f.texts.Label->Value = typed;
        // The key handlers for labels and comments only name the action to take. The editor is
        // still open after both of these calls, and the caller has to act on the answer.
        QCOMPARE(text.LabelKeyDown(Qt::Key_Return), rtaEndLabel);
        QCOMPARE(text.LabelKeyDown(Qt::Key_Escape), rtaCancelLabel);
        // The double click's own end request is ignored.
        f.clock.Pass(99);
        text.EndLabel();
        QVERIFY(text.IsEditingLabel());
        // At exactly 100 ms the label may be ended, whereas an operand edit still ignores the
        // request at that moment.
        f.clock.Pass(1);
        f.pou.SetModified(false);
        text.EndLabel();
        QVERIFY(!text.IsEditingLabel());
        QCOMPARE(f.pou.CurrentRung()->FLabelName, QString("START_MOTOR"));
        QVERIFY(f.pou.Modified());
        // Cancel keeps the label.
        text.BeginLabel();
        f.texts.Label->Value = "OTHER";
        // Cancelling works at once, with no time passed since the editor opened.
        text.CancelLabel();
        QCOMPARE(f.pou.CurrentRung()->FLabelName, QString("START_MOTOR"));
    }

    void comments()
    {
        TOperandFixture f;
        TRungTextEditing &text = f.edit.RungText();
        TRung &rung = *f.pou.CurrentRung();
        rung.FComment = QStringList{"first", "second"};
        text.BeginComment();
        QVERIFY(f.texts.Comment);
        QCOMPARE(f.texts.Comment->Value, QString("first\nsecond"));
        const TLadderMetrics &m = f.editor.Layout().Metrics();
        // 13 columns by one row for each of the two lines: 546 × 70 pixels at zoom 70.
        QCOMPARE(f.texts.Comment->Bounds.size(), QSize(13 * m.Stepx, 2 * m.Stepy));
        // Escape keeps a comment, unlike a label, where it cancels. Return gives no action,
        // because in a comment it starts a new line.
        QCOMPARE(text.CommentKeyDown(Qt::Key_Escape), rtaEndComment);
        QCOMPARE(text.CommentKeyDown(Qt::Key_Return), rtaNone);
        // Both kinds of line ending must be split: the editor was filled with a plain newline but
        // may give back a carriage return as well.
        f.texts.Comment->Value = "one\r\ntwo";
        f.clock.Pass(50);
        text.EndComment();
        QVERIFY(text.IsEditingComment());
        f.clock.Pass(50);
        text.EndComment();
        QCOMPARE(rung.FComment, QStringList({"one", "two"}));
        // Edited down to one empty line: no comment.
        for (const char *emptied : {"", "\r\n"}) {
            text.BeginComment();
            f.texts.Comment->Value = emptied;
            // The clock goes on from each BeginComment, so every opening needs its own wait of 100
            // ms.
            f.clock.Pass(100);
            text.EndComment();
            QVERIFY(rung.FComment.isEmpty());
            // Gives the next round something to empty, and after the last round it is the comment
            // that the cancel below must leave untouched.
            rung.FComment = QStringList{"back"};
        }
        text.BeginComment();
        f.texts.Comment->Value = "changed";
        text.CancelComment();
        QCOMPARE(rung.FComment, QStringList({"back"}));
        // Clears the stored comment directly, with no editor open.
        text.ClearComments();
        QVERIFY(rung.FComment.isEmpty());
    }
};

QTEST_MAIN(TstOperandEditing)
#include "tst_operandediting.moc"
