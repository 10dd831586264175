// Editing ladder without a window: cursor moves, parallels, insertion with
// its refusals, deletion with its questions, selection by pixel position and
// the clipboard. Every edit must leave the links consistent.

#include "comm/online/OnlineSession.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/variables/PouGridModel.h"
#include "model/archive/SaveState.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/ReferenceClipboard.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/IECFunctionBlockInstances.h"
#include "model/pou/IECVariables.h"
#include "model/services/CurrentController.h"
#include "model/services/ProgramVersion.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"
#include "support/LadderEditFixture.h"

#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

using namespace K7Test;

namespace {

// Gives every element a short text that the tests can search and compare. A null pointer becomes
// "-", a branch's open end "node", a contact or coil its variable, and a function block its
// instance name, such as "Delay". The cast on the last line is unchecked: whatever gets past the
// earlier tests must really be a TLadderComplexBlock, so a new kind of element needs its own case
// above it.
QString Operand(const TLadderBlock *block)
{
    if (!block)
        return QStringLiteral("-");
    if (block->Style() == lbsNode)
        return QStringLiteral("node");
    if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block))
        return simple->Variable;
    if (const auto *fb = dynamic_cast<const TLadderFunctionBlock *>(block))
        return fb->InstanceName;
    return static_cast<const TLadderComplexBlock *>(block)->Name;
}

// Stands in for the question where copied rungs shall go. Answer 0 pastes below the current rung
// and -1 cancels, as cutAndPasteRungs shows. Asked keeps the rung number passed in, which counts
// from 1: with Items(2) current it is 3.
struct TPasteAnswer : IPasteTarget {
    int Answer = 0;
    int Asked = 0;
    int GetRungToPaste(int number) override
    {
        Asked = number;
        return Answer;
    }
};

// Answers the block chooser with a prototype, counting the calls.
struct TScriptedChooser : IBlockChooser {
    TAvailableBlock *Answer = nullptr;
    const TAvailableBlock *Calling = nullptr;
    // The chooser registers itself for its own lifetime, so a test only has to declare it before
    // calling NewBlock. The destructor clears the registration, so no pointer to a dead object
    // stays behind when the test ends or a check returns early.
    TScriptedChooser() { SetBlockChooser(this); }
    ~TScriptedChooser() override { SetBlockChooser(nullptr); }
    // The bool reference is left as the caller set it; only the prototype is answered. Answer may
    // be changed between two insertions, and while it stays set each call returns the same
    // prototype.
    TAvailableBlock *ChooseBlock(const TAvailableBlock *calling, bool &) override
    {
        Calling = calling;
        return Answer;
    }
};

// The example program with the paste target answered.
struct TEditFixture : TLadderEditFixture {
    TPasteAnswer paste;

    // Registers the answering member, and the destructor withdraws it before that member is
    // destroyed. When two fixtures live at once, the one built last is the one registered.
    TEditFixture() { SetPasteTarget(&paste); }
    ~TEditFixture() { SetPasteTarget(nullptr); }
    TController &Controller() const { return *example.Project->Controllers()[0]; }
    // Hides the base's method of the same name and turns its result into a test check. QVERIFY
    // returns from this helper only, so after a failure the calling test still runs on.
    void Empty() { QVERIFY(TLadderEditFixture::Empty()); }
    // Dereferences the current rung, so one must exist. After the last rung is deleted
    // CurrentRung() is null; tests then use pou directly and not the helpers built on this one.
    TRung &Current() const { return *pou.CurrentRung(); }
    // Types a contact at the cursor and names it afterwards. A refused insertion returns null,
    // which is passed on unnamed so that tests can check for the refusal.
    TLadderBlock *Contact(const char *name, TIECContactStyle style = csOpenContact)
    {
        TLadderBlock *block = edit.NewContact(style);
        if (block)
            static_cast<TLadderSimpleBlock *>(block)->Variable = QLatin1String(name);
        return block;
    }
    TLadderBlock *Coil(const char *name)
    {
        TLadderBlock *block = edit.NewCoil(csCoil);
        if (block)
            static_cast<TLadderSimpleBlock *>(block)->Variable = QLatin1String(name);
        return block;
    }
    // Searches the current rung only and returns the first match in list order, or null. After a
    // paste two elements can share an operand; the pasted one stands later in the list, so the
    // older one is found.
    TLadderBlock *Find(const QString &operand) const
    {
        for (TLadderBlock *block : Current().LadderBlocks)
            if (Operand(block) == operand)
                return block;
        return nullptr;
    }
    // The rectangle belongs to a layout, so tests call editor.LayOut() after their last edit
    // before they ask for pixel positions.
    QRect DrawRect(const QString &operand) const { return Geometry(&Current()).DrawRect(Find(operand)); }
    QRect ConnectionRect(const QString &operand) const { return Geometry(&Current()).ConnectionRect(Find(operand)); }
    // "A(1,0) B(2,0)": each element's operand and cell after a fresh layout.
    QString Cells()
    {
        editor.LayOut();
        QStringList cells;
        // The cells are listed in the order the rung stores its elements, not from left to right.
        // An element inserted later comes last: N typed between A and B gives "A(1,0) B(3,0)
        // K(12,0) N(2,0)".
        for (const TLadderBlock *block : Current().LadderBlocks)
            cells << QStringLiteral("%1(%2,%3)").arg(Operand(block)).arg(block->x).arg(block->y);
        return cells.join(' ');
    }
    // Writes the cursor as one line, for example "on - left A right B after" for a gap between A
    // and B. The first field is "-" in a gap, and a neighbour is "-" where the cursor has none.
    // The last word is FBeforeNode, which decides on which side of a branch's joint an insertion
    // goes.
    QString Cursor() const
    {
        const TCursorLadder &c = pou.Cursor;
        return QStringLiteral("on %1 left %2 right %3 %4")
            .arg(Operand(c.FLadderBlock), Operand(c.FLeftLadderBlock), Operand(c.FRightLadderBlock),
                 c.FBeforeNode ? "before" : "after");
    }
    QStringList Messages() const { return example.Messages.Sink.Messages; }
    // Sets the cursor fields directly instead of moving there, so a test can start from a gap
    // without a chain of key moves. A null name leaves that side empty. The row comes from the
    // left neighbour as last laid out, or is 0 without one; for a gap after C on row 1 the cursor
    // gets y = 1.
    void CursorBetween(const char *left, const char *right, bool before = true)
    {
        TCursorLadder &c = pou.Cursor;
        c.FLadderBlock = nullptr;
        c.FLeftLadderBlock = left ? Find(QLatin1String(left)) : nullptr;
        c.FRightLadderBlock = right ? Find(QLatin1String(right)) : nullptr;
        c.y = c.FLeftLadderBlock ? c.FLeftLadderBlock->y : 0;
        c.FBeforeNode = before;
    }
    // A, B and coil K in series, typed with the cursor.
    void SeriesABK()
    {
        Empty();
        Contact("A");
        // A typed element leaves the cursor on itself. One step right brings it into the gap
        // behind, where the next element is to go.
        edit.MoveRight();
        Contact("B");
        edit.MoveRight();
        Coil("K");
    }
};

// Looks at the newest message only and accepts it when it contains the expected text, so the
// message may carry more around it. With no message at all the answer is false, which makes a
// missing refusal fail the check.
bool LastMessageIs(const QStringList &messages, const QString &text)
{
    return !messages.isEmpty() && messages.last().contains(text);
}

// The example, its timer bound to its prototype as a project read back has
// it, and its latch driving a local variable with a description and an
// initial value: a copy holds a direct address, a global and a local
// variable, a timer with its instance and a call of the user function block.
struct TCopySource : TEditFixture {
    TIECVariable *Pump = nullptr;

    TCopySource()
    {
        // The ampersand and angle brackets here, and the quotes and line break in the description
        // below, are characters that XML has to escape. A writer that leaves them raw or alters
        // them no longer matches the golden text or the pasted description.
        example.Project->FileName = QStringLiteral("/projects/plant & <mill>.qrj");
        TVariableDeclaration declaration;
        declaration.Name = QStringLiteral("Pump");
        declaration.DataType = IECDataTypes().Find(QStringLiteral("BOOL"));
        declaration.InitialValue = QStringLiteral("TRUE");
        Pump = pou.LocalVariables()->Add(declaration);
        Pump->Description = QStringLiteral("Feed <pump> & \"motor\"\r\nsecond line");
        for (int i = 0; i < pou.Rungs.Count(); ++i)
            for (TLadderBlock *block : pou.Rungs.Items(i)->LadderBlocks)
                if (auto *fb = dynamic_cast<TLadderFunctionBlock *>(block); fb && fb->Name == "TON") {
                    // Find needs the libraries to be loaded already, so a test declares
                    // TLoadedLibraries before this fixture. Without a prototype the box stays
                    // unbound and its maximum is 0.
                    fb->Block = AvailableBlocks()->Find(fb->Name);
                    fb->MaximumId = fb->Block ? fb->Block->FMaximumId : 0;
                } else if (block->Style() == lbsCoil) {
                    // Only elements of style lbsCoil are redirected to Pump. In the example that
                    // turns the first rung from "%MX1 %MX2 Running" into "%MX1 %MX2 Pump", while
                    // the contact named Running in the third rung keeps its global variable.
                    static_cast<TLadderSimpleBlock *>(block)->Variable = Pump->Name();
                }
    }
};

// The clipboard's text, the program's version left out, against the golden
// text of that name under fixtures/clipboard; with K7_UPDATE_GOLDEN set in
// the environment the golden text is written instead. Returns an empty text
// or what differs.
QString CompareClipboardGolden(const QString &name)
{
    QString text = QGuiApplication::clipboard()->text();
    // The version is replaced by a fixed word, so a new program version does not change the golden
    // texts. The whole element is matched, which keeps the same digits elsewhere in the text
    // untouched.
    text.replace(QStringLiteral("<version>%1</version>").arg(GetProgramVersionText()),
                 QStringLiteral("<version>VERSION</version>"));
    QFile golden(QStringLiteral(K7_FIXTURES "/clipboard/") + name + QStringLiteral(".xml"));
    if (qEnvironmentVariableIsSet("K7_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(K7_FIXTURES "/clipboard"));
        const QByteArray bytes = text.toUtf8();
        // A short write counts as a failure, not just a file that can't be opened. In this mode a
        // successful write returns an empty text, so the calling check passes without having
        // compared anything.
        return golden.open(QIODevice::WriteOnly) && golden.write(bytes) == bytes.size()
                   ? QString()
                   : QStringLiteral("cannot write ") + golden.fileName();
    }
    if (!golden.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + golden.fileName();
    const QString expected = QString::fromUtf8(golden.readAll());
    // The comparison is exact, with white space and the order of elements included. On a
    // difference the whole actual text goes into the result, ready to be held against the file.
    return text == expected ? QString() : QStringLiteral("%1 differs from the golden text:\n%2").arg(name, text);
}

// What a paste left in the target: its rungs' elements by operand, its
// function block instances and its local variables with their
// descriptions and initial values.
QString PastedState(TPOULadder &pou)
{
    // The three parts become one string, so that a single comparison covers the rungs, the
    // instances and the variables. Rungs are separated by " | ", as in "%MX1 %MX2 Pump | Delay |
    // Running Motor"; a rung without elements leaves nothing between its separators.
    QStringList rungs;
    for (int i = 0; i < pou.Rungs.Count(); ++i) {
        QStringList operands;
        for (const TLadderBlock *block : pou.Rungs.Items(i)->LadderBlocks)
            operands << Operand(block);
        rungs << operands.join(QLatin1Char(' '));
    }
    QStringList instances;
    for (int i = 0; i < pou.FBInstances()->Count(); ++i)
        instances << pou.FBInstances()->GetItem(i)->Name();
    QStringList locals;
    for (int i = 0; i < pou.LocalVariables()->Count(); ++i) {
        const TIECReference &local = *pou.LocalVariables()->GetItem(i);
        // A local variable reads name=initial value/description, for example Pump=TRUE/Feed and so
        // on. The description is added as it is, so lost escapes or a changed line break show up
        // in the comparison.
        locals << local.Name() + QLatin1Char('=') + local.InitialValue() + QLatin1Char('/') + local.Description;
    }
    return rungs.join(QLatin1String(" | ")) + QLatin1String("\ninstances: ") + instances.join(QLatin1Char(' ')) +
           QLatin1String("\nlocals: ") + locals.join(QLatin1Char(' '));
}

} // namespace

// Each test builds its own fixture on the stack, so no program state passes from one to the next.
// What they do share lies outside the fixture: the system clipboard, the insert or overwrite mode
// and the current project. A test that depends on one of these sets it itself. After an edit,
// CheckLinks returns an empty string when the links agree and a description otherwise.
class TstEditing : public QObject {
    Q_OBJECT

private slots:
    void typingASeries()
    {
        TEditFixture f;
        f.SeriesABK();
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        QVERIFY(InSeriesCheck(f.Find("A"), f.Find("B")));
        QVERIFY(InSeriesCheck(f.Find("B"), f.Find("K")));
        // The contacts take columns 1 and 2 in the order typed. The coil does not follow in column
        // 3 but stands in column 12, at the right end of the rung.
        QCOMPARE(f.Cells(), QStringLiteral("A(1,0) B(2,0) K(12,0)"));
        QCOMPARE(f.Cursor(), QStringLiteral("on K left B right - before"));
        QVERIFY(f.pou.Modified());
    }

    // Open a parallel before B, type C into it, close it onto the element
    // the close-branch key chooses.
    void openInsertAndCloseAParallel()
    {
        TEditFixture f;
        f.SeriesABK();
        f.edit.MoveLeft(); // between B and K
        f.edit.MoveLeft(); // on B
        f.edit.MoveLeft(); // between A and B
        QCOMPARE(f.Cursor(), QStringLiteral("on - left A right B after"));
        // Opening a parallel creates the branch's open end as an element of its own, the node, and
        // moves the cursor onto it. While the branch is empty the cursor names B, the element the
        // branch runs under, as its left neighbour.
        f.edit.OpenParallel();
        QCOMPARE(f.Cursor(), QStringLiteral("on node left B right - before"));
        f.Contact("C");
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        // C takes column 2, directly under B, and pushes the open end on to column 3. The node is
        // listed before C because it was created first.
        QCOMPARE(f.Cells(), QStringLiteral("A(1,0) B(2,0) K(12,0) node(3,1) C(2,1)"));
        TLadderBlock *closer = f.edit.DetermineCloserAvailableToClose();
        QCOMPARE(Operand(closer), QStringLiteral("B"));
        // Closing removes the node and joins C's right end to B's. The joint is recorded on B,
        // whose FRightFromBlock now names C, and the cursor goes to B.
        f.edit.CloseParallel(closer);
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        QCOMPARE(f.Cells(), QStringLiteral("A(1,0) B(2,0) K(12,0) C(2,1)"));
        QCOMPARE(f.Find("B")->FRightFromBlock, f.Find("C"));
        QCOMPARE(f.Cursor(), QStringLiteral("on B left A right K after"));

        // Reopening the branch brings its open end back.
        f.CursorBetween("C", "B");
        // The cursor must stand in the gap between the branch's last element and the element it
        // joins. Reopening clears the joint on B and creates the node again at the right of C.
        f.edit.ReopenParallel();
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        QCOMPARE(f.Cursor(), QStringLiteral("on node left C right - before"));
        QVERIFY(!f.Find("B")->FRightFromBlock);

        // Dragging the open end onto B closes it again.
        f.editor.LayOut();
        const QRect nodeRect = f.DrawRect("node");
        // Pressing on the node starts a drag of the open end and not a selection. The target is
        // chosen while moving, so the move to B's right end has to come before the release that
        // closes the branch.
        f.edit.MouseDown(nodeRect.center().x(), nodeRect.center().y(), Qt::LeftButton);
        QVERIFY(f.edit.ParallelDrag().Active());
        const QRect b = f.ConnectionRect("B");
        f.edit.MouseMove(b.x() + b.width(), b.y() + 2);
        QCOMPARE(Operand(f.edit.ParallelDrag().Target()), QStringLiteral("B"));
        f.edit.MouseUp(b.x() + b.width(), b.y() + 2);
        QVERIFY(!f.edit.ParallelDrag().Active());
        QVERIFY(!f.Find("node"));
        QCOMPARE(f.Find("B")->FRightFromBlock, f.Find("C"));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
    }

    // A drag from the open end released where nothing may be closed onto
    // ends the drag: the next drag selects elements again.
    void aDragReleasedWithoutTargetEnds()
    {
        TEditFixture f;
        f.SeriesABK();
        f.CursorBetween("A", "B", false);
        f.edit.OpenParallel();
        f.Contact("C");
        f.editor.LayOut();
        const QRect node = f.DrawRect("node");
        f.edit.MouseDown(node.center().x(), node.center().y(), Qt::LeftButton);
        QVERIFY(f.edit.ParallelDrag().Active());
        // A point far to the right and below, away from the elements of this small rung, so that
        // the release finds no target. The node must survive it, since nothing was closed.
        f.edit.MouseMove(900, 650);
        f.edit.MouseUp(900, 650);
        QVERIFY(!f.edit.ParallelDrag().Active());
        QVERIFY(f.Find("node"));
        const QRect a = f.DrawRect("A");
        // The press lies three pixels above A's rectangle and the move ends below it, so the drag
        // spans the element. A selection rectangle appears only if the earlier drag is really
        // over.
        f.edit.MouseDown(a.x() + 1, a.y() - 3, Qt::LeftButton);
        f.edit.MouseMove(a.x() + a.width() - 1, a.y() + a.height());
        QVERIFY(f.edit.FHasSelectionRectangle);
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
    }

    void openingTwiceAtOnePlaceIsRefused()
    {
        TEditFixture f;
        f.SeriesABK();
        f.CursorBetween("A", "B", false);
        f.edit.OpenParallel();
        // The first opening moved the cursor onto the new node, so it has to be put back into the
        // same gap before the second attempt.
        f.CursorBetween("A", "B", false);
        f.edit.OpenParallel();
        QVERIFY(LastMessageIs(f.Messages(), "It's not allowed to open a parallel where there already is one."));
    }

    void aCoilBranchClosesOnlyOntoACoil()
    {
        TEditFixture f;
        f.SeriesABK();
        f.CursorBetween("B", "K", true);
        f.edit.OpenParallel(); // under K
        // A coil is accepted on this branch row because the branch was opened right before a coil.
        // On a branch opened before a contact it is refused, as the row "coil on a branch row" in
        // refusals_data expects.
        QVERIFY(f.Coil("L"));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        f.edit.MoveRight();
        f.edit.MoveRight(); // onto the open end
        // The refused close must leave the node and the cursor as they were, because the next call
        // closes the same branch onto K from the same position.
        f.edit.CloseParallel(f.Find("B"));
        QVERIFY(LastMessageIs(f.Messages(), "This parallel can't be closed here."));
        QVERIFY(f.Find("node"));
        f.edit.CloseParallel(f.Find("K"));
        QVERIFY(!f.Find("node"));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
    }

    // A script is a list of steps separated by a semicolon and a space, which refusals() carries
    // out one after another. Only the last step is to be refused; the ones before it prepare the
    // situation. In "end; jump; right; contact" the jump is accepted behind B and the contact
    // after it is not.
    void refusals_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("jump with an element to its right") << "cursor A-B; jump"
                                                           << "This item is not allowed at this position";
        QTest::newRow("contact after a jump") << "end; jump; right; contact"
                                              << "This item is not allowed at this position";
        QTest::newRow("coil on a branch row") << "cursor A-B; open; coil"
                                              << "This item is not allowed at this position";
        QTest::newRow("jump on a branch row") << "cursor A-B; open; jump"
                                              << "This item is not allowed at this position";
        QTest::newRow("supervised") << "online; contact"
                                    << "Editing is not allowed while in supervision mode.";
        QTest::newRow("call while programmed online") << "end; programming; call"
                                                      << "Forbidden operation during online programming.";
    }
    void refusals()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        TEditFixture f;
        f.Empty();
        f.Contact("A");
        f.edit.MoveRight();
        f.Contact("B");
        // Declared after the fixture, so it is destroyed first, while the controller it refers to
        // still exists.
        TOnlineSession session(f.Controller());
        QString before;
        for (const QString &step : script.split(QStringLiteral("; "))) {
            // Taken anew before every step, so after the loop it holds the rung as it was just
            // before the last one. That is the state a refusal has to preserve; elements added by
            // earlier steps belong to it.
            before = f.Cells();
            // A step that matches no branch of this chain does nothing, so a new word in the table
            // needs its case here. The jump's result is not checked because some rows need it
            // accepted; call, coil and contact can serve only as refused steps.
            if (step == "cursor A-B")
                f.CursorBetween("A", "B", false);
            else if (step == "end")
                f.edit.MoveRight();
            else if (step == "right")
                f.edit.MoveRight();
            else if (step == "open")
                f.edit.OpenParallel();
            else if (step == "online")
                session.SetOnline(true);
            else if (step == "programming")
                f.Controller().SetIsProgrammingOnline(true);
            else if (step == "jump")
                f.edit.NewJump();
            else if (step == "call")
                QVERIFY(!f.edit.NewCall());
            else if (step == "coil")
                QVERIFY(!f.Coil("X"));
            else if (step == "contact")
                QVERIFY(!f.Contact("X"));
        }
        // Supervision is ended before the checks, since a failing check leaves the function at
        // once. It is done for every row, including those that never went online.
        session.SetOnline(false);
        QVERIFY2(LastMessageIs(f.Messages(), message), qPrintable(f.Messages().join('|')));
        QCOMPARE(f.Cells(), before);
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
    }

    // The accepted counterpart to the jump rows in refusals_data: on row 0, with nothing at its
    // right, a jump may follow a contact.
    void aJumpEndsRowZero()
    {
        TEditFixture f;
        f.Empty();
        f.Contact("A");
        f.edit.MoveRight();
        QVERIFY(f.edit.NewJump());
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
    }

    // Names the element whose right end C's branch must join once X is typed. With the cursor
    // before the joint the branch spans A and X; after it the branch still spans A alone.
    void insertionBeforeAndAfterTheNode_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("joinsAt");
        QTest::newRow("before the node") << true << "X";
        QTest::newRow("after the node") << false << "A";
    }
    // A with C in parallel (C's branch joins at A), then X typed right of
    // A: before the node the branch moves to X's right end.
    void insertionBeforeAndAfterTheNode()
    {
        QFETCH(bool, before);
        QFETCH(QString, joinsAt);
        TEditFixture f;
        f.Empty();
        TRung &rung = f.Current();
        TLadderBlock *a = AddContact(rung.LadderBlocks, "A");
        TLadderBlock *c = AddContact(rung.LadderBlocks, "C");
        TLadderBlock *k = AddCoil(rung.LadderBlocks, "K");
        // The rung is linked by hand so that the start does not depend on the editing commands
        // under test. C leaves the line where A begins and joins it again at A's right end.
        LinkSeries(a, k);
        LinkBranchStart(a, c);
        LinkBranchJoin(a, c);
        f.CursorBetween("A", "K", before);
        TLadderBlock *x = f.Contact("X");
        QVERIFY(x);
        QCOMPARE(CheckLinks(rung.LadderBlocks), QString());
        QCOMPARE(Operand(c->FRightToBlock), joinsAt);
        QVERIFY(InSeriesCheck(a, x));
        QVERIFY(InSeriesCheck(x, k));
    }

    void overwriteKeepsOperandAndLinks()
    {
        TEditFixture f;
        f.SeriesABK();
        f.edit.MoveLeft();
        f.edit.MoveLeft(); // on B
        // The mode is not part of the fixture, so it is set back straight after the one call that
        // needs it. If a check stood in between, its failure would leave the later tests
        // overwriting instead of inserting.
        SetLadderEditMode(lemOveright);
        TLadderBlock *coil = f.edit.NewCoil(csSetCoil);
        SetLadderEditMode(lemInsert);
        QVERIFY(coil);
        QCOMPARE(Operand(coil), QStringLiteral("B"));
        // Still three elements: the set coil replaced contact B in its place, took over its
        // operand and stands in series after A.
        QCOMPARE(f.Current().LadderBlocks.Count(), 3);
        QVERIFY(InSeriesCheck(f.Find("A"), coil));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
    }

    // Boxes from the block chooser: a system timer gets the next instance
    // index and its name, a user block the first free name; a function
    // block inside a function is refused.
    void insertingBoxes()
    {
        TLoadedLibraries libraries;
        TEditFixture f;
        TScriptedChooser chooser;
        f.Empty();
        // The prototype can be found because TLoadedLibraries was declared first. It decides the
        // connectors of the new box, among them the PT pin checked below.
        TAvailableBlock *ton = AvailableBlocks()->Find(QStringLiteral("TON"));
        QVERIFY(ton);
        chooser.Answer = ton;
        auto *box = static_cast<TLadderFunctionBlock *>(f.edit.NewBlock());
        QVERIFY2(box, qPrintable(f.Messages().join('|')));
        // The name follows from the index the box was given: index 4 would make it TON_4. The
        // instance is also declared in the POU, which is why FindVariable finds it.
        QCOMPARE(box->InstanceName, QStringLiteral("TON_%1").arg(box->InstanceIndex));
        QVERIFY(box->InstanceIndex >= 0);
        QVERIFY(box->Connectors.Find(QStringLiteral("PT")));
        QVERIFY(box->Height > 1);
        QVERIFY(f.pou.FindVariable(box->InstanceName));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        // A second timer takes another index.
        f.edit.MoveRight();
        auto *second = static_cast<TLadderFunctionBlock *>(f.edit.NewBlock());
        QVERIFY(second);
        QVERIFY(second->InstanceIndex != box->InstanceIndex);
        // On a branch row boxes are refused.
        f.edit.PutCursorAtRungBeggining(&f.Current());
        f.edit.OpenParallel();
        // The cursor now stands on the open end of a fresh, empty branch. The chooser would still
        // answer with the timer, so the null result comes from the position and not from a missing
        // choice.
        QVERIFY(!f.edit.NewBlock());
        QVERIFY(LastMessageIs(f.Messages(), "Functions and Function Blocks are not allowed in branches"));
    }

    void cursorMoves()
    {
        TEditFixture f;
        f.SeriesABK();
        f.edit.MoveRight();
        QCOMPARE(f.Cursor(), QStringLiteral("on - left K right - before"));
        f.edit.MoveLeft();
        // Coming back from the right sets the cursor to "after", while typing K left it at
        // "before". The side depends on the direction the cursor came from.
        QCOMPARE(f.Cursor(), QStringLiteral("on K left B right - after"));
        // A branch element on row 1 with nothing at its right cannot be passed.
        f.CursorBetween("A", "B", false);
        f.edit.OpenParallel();
        f.Contact("C");
        f.edit.MoveRight();
        f.edit.MoveRight();
        QCOMPARE(f.Cursor(), QStringLiteral("on node left C right - before"));
        f.edit.MoveRight(); // the open end on row 1 cannot be passed
        QCOMPARE(f.Cursor(), QStringLiteral("on node left C right - before"));
        // The node stands at (3,1), and on row 0 there are elements in columns 1, 2 and 12. Column
        // 3 is empty there, so B in column 2 is the nearest.
        f.edit.MoveUp(); // the nearest element above
        QCOMPARE(Operand(f.pou.Cursor.FLadderBlock), QStringLiteral("B"));
        f.edit.MoveDown();
        // Going down from B, column 2 leads to C at (2,1) and not back to the node in column 3
        // from which the cursor came up.
        QCOMPARE(Operand(f.pou.Cursor.FLadderBlock), QStringLiteral("C"));
        // Down from the last row goes to the next rung's start.
        f.edit.NewRung(arpAppend);
        TRung *second = f.pou.CurrentRung();
        f.edit.MovePreviousRung();
        QVERIFY(f.pou.CurrentRung() != second);
        // Sets the cursor on the rung's last row by hand. From a higher row, moving down could
        // stay inside this rung, which has a branch below its first row.
        f.pou.Cursor.y = f.Current().Height - 1;
        f.edit.MoveDown();
        QCOMPARE(f.pou.CurrentRung(), second);
        QCOMPARE(f.Cursor(), QStringLiteral("on - left - right - before"));
    }

    void deletionCommands()
    {
        TEditFixture f;
        f.SeriesABK();
        f.CursorBetween("A", "B", false);
        f.edit.OpenParallel();
        f.Contact("C");
        // The open end of a branch goes only once the branch is empty.
        f.edit.MoveRight();
        f.edit.MoveRight();
        QCOMPARE(Operand(f.pou.Cursor.FLadderBlock), QStringLiteral("node"));
        QVERIFY(!f.edit.DeleteBlock(f.Find("node")));
        QVERIFY(LastMessageIs(f.Messages(), "To delete branch, first delete all blocks in the branch"));
        // The answer is stored before the command, because the question is asked and answered
        // while DeleteSelection runs. Texts() then tells which question it was.
        f.example.Dialogs.Answer(TModalResult::mrNo);
        f.edit.MoveLeft();
        f.edit.MoveLeft(); // on C
        QCOMPARE(Operand(f.pou.Cursor.FLadderBlock), QStringLiteral("C"));
        // With no selection and the cursor on an element, the command concerns that element alone.
        // Answering no must leave C in place.
        f.edit.DeleteSelection();
        QCOMPARE(f.example.Dialogs.Texts().last(), QStringLiteral("Confirm delete block under cursor?"));
        QVERIFY(f.Find("C"));
        f.example.Dialogs.Answer(TModalResult::mrYes);
        f.edit.DeleteSelection();
        QVERIFY(!f.Find("C"));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        // The same call that was refused above succeeds now that C is gone. The rung is back to
        // the plain series, with the cells it had before the branch was opened.
        QVERIFY(f.edit.DeleteBlock(f.Find("node")));
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        QCOMPARE(f.Cells(), QStringLiteral("A(1,0) B(2,0) K(12,0)"));

        // A rung with elements is deleted after its question.
        f.CursorBetween("A", "B");
        f.example.Dialogs.Answer(TModalResult::mrYes);
        // The cursor stands in a gap, with nothing selected and no element under it, so the
        // command now means the whole rung. The question counts rungs from 1.
        f.edit.DeleteSelection();
        QCOMPARE(f.example.Dialogs.Texts().last(), QStringLiteral("Confirm delete rung 1?"));
        QCOMPARE(f.pou.Rungs.Count(), 0);
        // Deleting the last rung leaves no current rung and an empty cursor. From here on
        // Current() and the helpers that use it may not be called.
        QVERIFY(!f.pou.CurrentRung());
        QCOMPARE(f.Cursor(), QStringLiteral("on - left - right - before"));
    }

    void aRangeWithABoxIsKeptWhileProgrammingOnline()
    {
        TEditFixture f; // the example: its second rung holds a timer box
        const int count = f.pou.Rungs.Count();
        f.Controller().SetIsProgrammingOnline(true);
        // One box in the range is enough to refuse all of it: the rungs without a box stay too, so
        // the count does not change. Programming mode is switched off again before the checks.
        QVERIFY(!f.edit.DeleteRungs(f.pou.Rungs.Items(0), f.pou.Rungs.Items(count - 1)));
        f.Controller().SetIsProgrammingOnline(false);
        QCOMPARE(f.pou.Rungs.Count(), count);
        QVERIFY(LastMessageIs(f.Messages(), "Forbidden operation during online programming."));
    }

    void clickPutsTheCursor()
    {
        TEditFixture f;
        f.SeriesABK();
        f.editor.LayOut();
        const QRect b = f.DrawRect("B");
        f.edit.MouseDown(b.center().x(), b.center().y(), Qt::LeftButton);
        f.edit.MouseUp(b.center().x(), b.center().y());
        QCOMPARE(f.Cursor(), QStringLiteral("on B left A right K after"));
        // Right of A's middle, left of B: between them.
        const QRect a = f.DrawRect("A");
        // Three quarters of A's width lies right of its middle, and two pixels below its rectangle
        // is off the element. The click therefore selects the gap and leaves no element under the
        // cursor.
        f.edit.MouseDown(a.x() + a.width() * 3 / 4, a.y() + a.height() + 2, Qt::LeftButton);
        QVERIFY(!f.pou.Cursor.FLadderBlock);
    }

    // Clicks are tested against the layout of the model as it is: right
    // after an edit moved an element, with no drawing since (this fixture
    // never draws), a click on its operand puts the cursor on it.
    void aClickRightAfterAnEditFindsTheMovedOperand()
    {
        TEditFixture f;
        f.SeriesABK();
        f.CursorBetween("A", "B");
        QVERIFY(f.Contact("N"));
        const TLadderLayout &layout = f.editor.Layout();
        const TLadderMetrics &m = layout.Metrics();
        // B moved from column 2 to 3; its operand stands above its symbol
        // on the first row's wire.
        const int wire = m.Stepy + layout.Initialy;
        // The position is worked out from the metrics: horizontally the middle of column 3,
        // vertically half a contact's height and four more pixels above the wire. An old layout
        // would still have B in column 2 and miss this point.
        const QPoint operand(layout.ColumnX(3) + m.Stepx / 2, wire - m.ContactHeight / 2 - 4);
        f.edit.MouseDown(operand.x(), operand.y(), Qt::LeftButton);
        f.edit.MouseUp(operand.x(), operand.y());
        QCOMPARE(f.Cursor(), QStringLiteral("on B left N right K after"));
        // Cells() lays the rung out itself, so it is called only after the click. Used earlier it
        // would refresh the layout and the test would no longer show that the click does so.
        QCOMPARE(f.Cells(), QStringLiteral("A(1,0) B(3,0) K(12,0) N(2,0)"));
    }

    void rectangleAndMarginSelection()
    {
        TEditFixture f;
        f.SeriesABK();
        f.editor.LayOut();
        const QRect a = f.DrawRect("A");
        const QRect b = f.DrawRect("B");
        f.edit.MouseDown(a.x() + 1, a.y() - 3, Qt::LeftButton);
        // The rectangle runs from just above A's left edge to below B's right edge. It covers A
        // and B, which gives the count of 2; K, far off in column 12, is outside.
        f.edit.MouseMove(b.x() + b.width() - 1, b.y() + b.height());
        QVERIFY(f.edit.FHasSelectionRectangle);
        QCOMPARE(f.Current().LadderBlocks.SelectionCount(), 2);
        // A drag back to the left selects nothing.
        f.edit.MouseMove(a.x() - 5, a.y() + 3);
        QCOMPARE(f.Current().LadderBlocks.SelectionCount(), 0);
        f.edit.MouseUp(a.x() + 1, a.y() + 3);
        QVERIFY(!f.edit.FHasSelectionRectangle);

        // In the margin: rungs.
        f.edit.NewRung(arpAppend);
        f.edit.NewRung(arpAppend);
        f.editor.LayOut();
        const QRect first = f.RungRect(0);
        const QRect third = f.RungRect(2);
        // Three pixels left of InitialPowerx lies in the margin, where a press starts a range of
        // rungs instead of a rectangle of elements.
        const int margin = f.editor.Layout().InitialPowerx - 3;
        f.edit.MouseDown(margin, first.y() + 5, Qt::LeftButton);
        f.edit.MouseMove(margin, third.y() + 5);
        QVERIFY(f.edit.RungRange().Active());
        QVERIFY(f.pou.Rungs.Items(0)->FSelected && f.pou.Rungs.Items(2)->FSelected);
        f.edit.MouseUp(margin, third.y() + 5);
        f.example.Dialogs.Answer(TModalResult::mrYes);
        f.edit.DeleteSelection();
        // With a range of rungs selected the command asks about the lines and not about the
        // cursor's element or rung. The emptied program had one rung and two were added, so
        // deleting all three leaves none.
        QCOMPARE(f.example.Dialogs.Texts().last(), QStringLiteral("Confirm delete line(s) selection?"));
        QCOMPARE(f.pou.Rungs.Count(), 0);
    }

    void copyAnElementAndPasteItBetweenTwo()
    {
        TEditFixture f;
        f.SeriesABK();
        f.edit.MoveLeft();
        f.edit.MoveLeft(); // on B
        f.edit.ClipboardCopy();
        QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1String("ladder_blocks")));
        QVERIFY(!f.Find("B")->FSelected);
        f.CursorBetween("A", "B", true);
        f.edit.ClipboardPaste();
        QCOMPARE(f.Current().LadderBlocks.Count(), 4);
        QCOMPARE(CheckLinks(f.Current().LadderBlocks), QString());
        QCOMPARE(f.Cells(), QStringLiteral("A(1,0) B(3,0) K(12,0) B(2,0)"));
        QCOMPARE(Operand(f.pou.Cursor.FLadderBlock), QStringLiteral("B"));
        // Two elements are now called B, so the operand alone does not tell them apart. Column 2
        // shows that the cursor is on the pasted one, since the original moved to column 3.
        QCOMPARE(f.pou.Cursor.FLadderBlock->x, 2);
    }

    void twoSeparateElementsDoNotPaste()
    {
        TEditFixture f;
        f.SeriesABK();
        // The selection is put together by hand, flags and rectangle marker both, because a
        // dragged rectangle from A to K would take in B as well. Without B the two copied elements
        // have no link between them, so they can't be fitted into one gap.
        f.Find("A")->FSelected = true;
        f.Find("K")->FSelected = true;
        f.edit.FHasSelectionRectangle = true;
        f.edit.ClipboardCopy();
        f.edit.ResetSelection(&f.Current());
        f.CursorBetween("A", "B");
        const QString before = f.Cells();
        f.edit.ClipboardPaste();
        QVERIFY(LastMessageIs(f.Messages(), "Copied blocks have more than 2 connection points."));
        QCOMPARE(f.Cells(), before);
    }

    // Copied rungs carry the variables they use: each simple element's
    // variable once per use, a global one with its direct address; a
    // global variable only on a box connector is left out.
    void copiedRungsCarryTheirVariables()
    {
        TEditFixture f;
        // The range is given from the last rung to the first, as an upward drag would do it. The
        // copy must still hold all three rungs, followed by a single list of variables.
        f.edit.RungRange().Select(f.pou.Rungs.Items(2), f.pou.Rungs.Items(0));
        f.edit.ClipboardCopy();
        QDomDocument document;
        QVERIFY(document.setContent(QGuiApplication::clipboard()->text()));
        const QDomElement data = document.documentElement().firstChildElement("data");
        QStringList children;
        for (QDomElement child = data.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            children << child.tagName();
        QCOMPARE(children, QStringList({"rung", "rung", "rung", "variables"}));
        QStringList running;
        // The last child is the list of variables, as the comparison above has made sure. Entries
        // are collected with their repeats, since a variable is written once for each use.
        for (QDomElement reference = data.lastChildElement().firstChildElement("reference"); !reference.isNull();
             reference = reference.nextSiblingElement("reference"))
            if (reference.firstChildElement("name").text() == QLatin1String("Running"))
                running << reference.firstChildElement("iecName").text();
        // The latch's coil and the call's contact; the timer's IN pin is not written.
        QCOMPARE(running, QStringList({"%MX3", "%MX3"}));
    }

    // Copies of rungs, of one element and of variables put the same bytes
    // on the clipboard whatever writes them, and paste into the project
    // they come from and into another one.
    void copiesKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("otherProject");
        QTest::addColumn<QString>("pasted");
        // The tail expected when the target POU holds Pump, because it is the source itself or
        // because the variable was pasted. The other tail stands for a POU without local
        // variables.
        const QString pump = QStringLiteral("\nlocals: Pump=TRUE/Feed <pump> & \"motor\"\r\nsecond line");
        const QString none = QStringLiteral("\nlocals: ");
        // Rungs go below the current one, their boxes with new instances;
        // the variables they carry are not declared.
        QTest::newRow("rungs, same project")
            << "rungs" << false
            << "%MX1 %MX2 Pump | %MX1 %MX2 Pump | Delay1 | Running Motor1 | Delay | Running Motor\n"
               "instances: Delay Motor Delay1 Motor1" +
                   pump;
        QTest::newRow("rungs, other project")
            << "rungs" << true
            << "%MX1 %MX2 Running | %MX1 %MX2 Pump | Delay1 | Running Motor1 | Delay | Running Motor\n"
               "instances: Delay Motor Delay1 Motor1" +
                   none;
        // The pasted %MX2 stands in the gap before the existing one but comes last in the list,
        // hence "%MX1 %MX2 Pump %MX2".
        QTest::newRow("element, same project")
            << "element" << false << "%MX1 %MX2 Pump %MX2 | Delay | Running Motor\ninstances: Delay Motor" + pump;
        QTest::newRow("element, other project")
            << "element" << true << "%MX1 %MX2 Running %MX2 | Delay | Running Motor\ninstances: Delay Motor" + none;
        // A name the POU holds already is not declared again.
        QTest::newRow("variables, same project")
            << "variables" << false << "%MX1 %MX2 Pump | Delay | Running Motor\ninstances: Delay Motor" + pump;
        QTest::newRow("variables, other project")
            << "variables" << true << "%MX1 %MX2 Running | Delay | Running Motor\ninstances: Delay Motor" + pump;
    }

    void copiesKeepTheirBytes()
    {
        QFETCH(QString, payload);
        QFETCH(bool, otherProject);
        TLoadedLibraries libraries;
        TCopySource source;
        // Without a second project the source is pasted into itself. The second fixture is built
        // after the source, so its paste target is the one in force; both answer 0, which places
        // the rungs below the current one.
        const std::unique_ptr<TEditFixture> other = otherProject ? std::make_unique<TEditFixture>() : nullptr;
        TEditFixture &target = other ? *other : source;
        // The current project is the source while copying and is switched to the target before
        // pasting, so that each half runs as it would in its own project.
        SetCurrentProject(source.example.Project.get());
        if (payload == "rungs") {
            source.edit.RungRange().Select(source.pou.Rungs.Items(0), source.pou.Rungs.Items(2));
            source.edit.ClipboardCopy();
            // The range has to be dropped before pasting, or the source would still have its rungs
            // selected when it is also the target.
            source.edit.ResetRungsSelection(true);
        } else if (payload == "element") {
            source.pou.SetCurrentRung(source.pou.Rungs.Items(0));
            source.pou.Cursor.FLadderBlock = source.Find("%MX2");
            source.edit.ClipboardCopy();
        } else {
            TGenericClipboard clipboard;
            CopyVariables(clipboard, {source.Pump});
        }
        // Checked before the paste, so that a wrong copy is not reported as a wrong paste. The
        // golden text is chosen by payload alone: both rows of a payload must produce the same
        // bytes.
        QCOMPARE(CompareClipboardGolden(payload), QString());

        SetCurrentProject(target.example.Project.get());
        if (payload == "rungs") {
            target.pou.SetCurrentRung(target.pou.Rungs.Items(0));
            target.edit.ClipboardPaste();
        } else if (payload == "element") {
            target.pou.SetCurrentRung(target.pou.Rungs.Items(0));
            target.CursorBetween("%MX1", "%MX2");
            target.edit.ClipboardPaste();
        } else {
            TPouGridModel grid(target.pou, PouGrid::vgLocal);
            // Variables are pasted through the grid of local variables, at its last top-level row,
            // and not through the ladder editor.
            grid.PasteVariables(grid.TopCount() - 1);
        }
        for (int i = 0; i < target.pou.Rungs.Count(); ++i)
            QCOMPARE(CheckLinks(target.pou.Rungs.Items(i)->LadderBlocks), QString());
        QTEST(PastedState(target.pou), "pasted");
    }

    void cutAndPasteRungs()
    {
        TEditFixture f;
        const int count = f.pou.Rungs.Count(); // 3
        for (int i = 0; i < 2; ++i)
            f.edit.NewRung(arpAppend);
        QCOMPARE(f.pou.Rungs.Count(), count + 2);
        TRung *first = f.pou.Rungs.Items(0);
        // The count is kept because the rung itself is gone after the cut; the pointer must not be
        // used from then on.
        const int cutBlocks = first->LadderBlocks.Count();
        f.edit.RungRange().Select(first, first);
        f.edit.ClipboardCut();
        QCOMPARE(f.pou.Rungs.Count(), count + 1);
        // Cancelled: nothing.
        f.pou.SetCurrentRung(f.pou.Rungs.Items(2));
        f.paste.Answer = -1;
        f.edit.ClipboardPaste();
        // The current rung is Items(2), the third, and was asked about as number 3. Cancelling
        // must leave the clipboard as it is, since the next paste uses it again.
        QCOMPARE(f.paste.Asked, 3);
        QCOMPARE(f.pou.Rungs.Count(), count + 1);
        // Below rung 3.
        f.paste.Answer = 0;
        f.edit.ClipboardPaste();
        QCOMPARE(f.pou.Rungs.Count(), count + 2);
        // Pasting below rung 3 puts the rung at index 3. Its element count tells it from the empty
        // rungs appended at the start.
        QCOMPARE(f.pou.Rungs.Items(3)->LadderBlocks.Count(), cutBlocks);
        QCOMPARE(CheckLinks(f.pou.Rungs.Items(3)->LadderBlocks), QString());
    }

    // The timer rung copied twice and pasted: the boxes get instance
    // indexes and names of their own, and instances in the POU.
    void twoPastedTimersGetTheirOwnIndexes()
    {
        TLoadedLibraries libraries;
        TEditFixture f;
        // The example's timer bound to its prototype, as a project read back has it.
        for (int i = 0; i < f.pou.Rungs.Count(); ++i)
            for (TLadderBlock *block : f.pou.Rungs.Items(i)->LadderBlocks)
                if (auto *fb = dynamic_cast<TLadderFunctionBlock *>(block); fb && fb->Name == "TON") {
                    fb->Block = AvailableBlocks()->Find(fb->Name);
                    QVERIFY(fb->Block);
                    fb->MaximumId = fb->Block->FMaximumId;
                }
        int timerRung = -1;
        for (int i = 0; i < f.pou.Rungs.Count() && timerRung < 0; ++i)
            for (const TLadderBlock *block : f.pou.Rungs.Items(i)->LadderBlocks)
                if (block->Style() == lbsFunctionBlock && static_cast<const TLadderFunctionBlock *>(block)->Block)
                    timerRung = i;
        QVERIFY(timerRung >= 0);
        TRung *timer = f.pou.Rungs.Items(timerRung);
        f.pou.SetCurrentRung(timer);
        TRung *copy = f.pou.Rungs.Insert(timerRung + 1);
        TSaveState context;
        // Writing the rung to text and reading it into the new one gives a second timer with the
        // data of the first. The clipboard so gets two boxes that paste must tell apart from each
        // other as well as from the original.
        QVERIFY(ReadRungText(RungText(*timer), *copy, context));
        f.edit.RungRange().Select(timer, copy);
        f.edit.ClipboardCopy();
        f.edit.ResetRungsSelection(true);
        // The helper rung is removed before pasting, so one original timer remains in the program.
        // The selection was reset first because the range ends at this rung.
        f.pou.Rungs.Delete(timerRung + 1);
        const int instances = f.pou.FBInstances()->Count();
        f.edit.ClipboardPaste();
        QVERIFY2(f.pou.Rungs.Count() >= 5, qPrintable(f.Messages().join('|')));
        QSet<int> indexes;
        QSet<QString> names;
        for (int i = 0; i < f.pou.Rungs.Count(); ++i)
            for (const TLadderBlock *block : f.pou.Rungs.Items(i)->LadderBlocks)
                if (const auto *fb = dynamic_cast<const TLadderFunctionBlock *>(block); fb && fb->Name == "TON") {
                    indexes.insert(fb->InstanceIndex);
                    names.insert(fb->InstanceName);
                }
        // One original and two pasted timers must give three different indexes and names; a shared
        // one would shrink the set. The POU gains exactly two instances.
        QCOMPARE(indexes.size(), 3);
        QCOMPARE(names.size(), 3);
        QCOMPARE(f.pou.FBInstances()->Count(), instances + 2);
    }

private:
    // Requires the link in both directions, so a pair joined on one side only fails. Null is
    // allowed and gives false, which lets tests pass the result of Find() unchecked.
    static bool InSeriesCheck(const TLadderBlock *a, const TLadderBlock *b)
    {
        return a && b && a->FRightToBlock == b && b->FLeftFromBlock == a;
    }
};

// Supplies the main function with the application object that the clipboard calls need, and runs
// the private slots as tests, each with the rows of its _data slot if it has one.
QTEST_MAIN(TstEditing)
#include "tst_editing.moc"
