// The ladder compiler's words, the reduction of rungs to instruction-list
// text and the assembly of that text into code words.
#include "build/compiler/ILLineNote.h"
#include "build/compiler/ILWords.h"
#include "build/compiler/LadderCompiler.h"
#include "build/compiler/RungTranslator.h"
#include "build/compiler/TokenList.h"
#include "ladder/pou/POULadder.h"
#include "ladder/rungs/Rung.h"
#include "model/app/App.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/LadderBuild.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// A rung described by a few letters: elements A, B, C (contacts), Y (coil),
// J (jump to L), and how they are linked.
struct TRungBuilder {
    TRung Rung;
    // Elements enter the rung's block list in the order of the calls, so a test that names the
    // coil first gets a list whose order differs from the wiring. Linking is a separate step, done
    // by the caller.
    TLadderContact *Contact(const char *name) { return AddContact(Rung.LadderBlocks, QLatin1String(name)); }
    TLadderCoil *Coil(const char *name) { return AddCoil(Rung.LadderBlocks, QLatin1String(name)); }
    QString Text()
    {
        // Folds both outcomes into one string: the text when the translator reports nothing,
        // otherwise its message behind "error: ". A test can then compare success and refusal with
        // the same QCOMPARE. A message takes precedence over whatever text came back with it.
        QString error;
        const QString text = TRungTranslator().RungText(Rung, error);
        return error.isEmpty() ? text : QStringLiteral("error: ") + error;
    }
};

QString Hex(const QByteArray &bytes)
{
    // Lower-case pairs with a blank between them, so the word 0x000C stored low byte first reads
    // "0c 00". The expected strings of the assembly rows are written in this form.
    return QString::fromLatin1(bytes.toHex(' '));
}

// The data table carries these as int, which Qt can fetch without registering the type, and
// notedLines casts them back.
enum TShape { shSeries, shBranch, shParallel };

// Contacts named by `names` before a coil named by the last: in series
// (A, Y); A in series with B parallel C (A, B, C, Y); A parallel B (A, B,
// Y).
void BuildShape(TRung &rung, TShape shape, const QStringList &names, TIECCoilStyle coilStyle)
{
    // The count of names must fit the shape, since they are taken by index: two for shSeries, four
    // for shBranch, three for shParallel. The last name is taken for the coil.
    TLadderBlocks &blocks = rung.LadderBlocks;
    TLadderContact *a = AddContact(blocks, names[0]);
    // `last` is the block the coil is linked behind. It stays A for a series or a parallel pair,
    // because B's branch is joined back at A's right side, and it moves to B when B continues the
    // wire.
    TLadderBlock *last = a;
    if (shape == shBranch) {
        TLadderContact *b = AddContact(blocks, names[1]);
        TLadderContact *c = AddContact(blocks, names[2]);
        // B must be wired behind A before C is branched around B. Start and join both name B, so C
        // bridges B alone and not A.
        LinkSeries(a, b);
        LinkBranchStart(b, c);
        LinkBranchJoin(b, c);
        last = b;
    } else if (shape == shParallel) {
        TLadderContact *b = AddContact(blocks, names[1]);
        LinkBranchStart(a, b);
        LinkBranchJoin(a, b);
    }
    LinkSeries(last, AddCoil(blocks, names.last(), coilStyle));
}

// What an assembly gave: the messages with their line and the element
// and pin they point at, the code and the links.
struct TAssembled {
    // Two results are compared field by field, so a difference shows whether the messages, the
    // code or the links went apart.
    QStringList Logged;
    QString Code;
    QStringList Links;
    bool Ok = false;
};

TAssembled Assembled(TController *controller, TPOULadder *pou, const TILText &il)
{
    TAssembled assembled;
    // A new compiler for every call, so that nothing kept from one assembly can influence the
    // other one it is compared with.
    TLadderCompiler compiler;
    compiler.FController = controller;
    // The callback writes into the local result by reference and must not be called after this
    // function returns. A message may contain an address such as %MX1; the later arg calls leave
    // it alone, because a place marker needs a digit after the percent sign.
    compiler.LogError = [&](const QString &msg, TCompileErrorSeverity, int line, TRungPlace place) {
        assembled.Logged << QStringLiteral("%1:%2 @%3/%4").arg(line).arg(msg).arg(place.Element).arg(place.Pin);
    };
    QByteArray code;
    TLinkList links;
    // The code and links are kept even when Assemble returns false, since the output after an
    // error has to agree as well.
    assembled.Ok = compiler.Assemble(pou, il, code, links);
    assembled.Code = Hex(code);
    assembled.Links = LinkInfoLines(links);
    return assembled;
}

} // namespace

// The tests climb through the compiler's stages: single words, tokens, a rung reduced to text, the
// text split into lines, and the lines assembled into code. The later tests then compare two ways
// of assembling the same input, or two assemblies that share state, so they rely on the exact
// bytes being pinned down by the assembly rows.
class TestCompiler : public QObject {
    Q_OBJECT

private slots:
    void operatorWords_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("word");
        // The rows mix upper, lower and mixed case on purpose: keywords are recognised whatever
        // their case.
        QTest::newRow("andld") << "ANDLD" << 0x000C;
        QTest::newRow("orld lower") << "orld" << 0x000D;
        QTest::newRow("end line") << "End_Line" << 0x0031;
        QTest::newRow("function") << "FUNCTION" << 0x02F1;
        QTest::newRow("function block end") << "function_block_end" << 0x02F2;
        QTest::newRow("jump") << "JUMP_END" << 0x0030;
        QTest::newRow("call") << "CALL" << 0x000E;
        QTest::newRow("return") << "return" << 0x000F;
        // LD is a known operator, so LoadOperator accepts it, but 0xFFFF says that it has no word
        // alone. Its word comes from operator and operand together: logicWords expects 0x0000 for
        // LD with OPENED_CONTACT.
        QTest::newRow("ld has no word of its own") << "LD" << 0xFFFF;
    }
    void operatorWords()
    {
        QFETCH(QString, keyword);
        QFETCH(int, word);
        TILOperator op;
        QVERIFY(LoadOperator(keyword, op));
        QCOMPARE(int(OperatorWord(op)), word);
    }

    void logicWords_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<int>("word"); // -1: the operand is refused
        // Zero is a valid word, which is why a refused operand is marked with -1 and the test asks
        // for word >= 0 rather than for a non-zero word.
        QTest::newRow("ld open") << "LD"
                                 << "OPENED_CONTACT" << 0x0000;
        QTest::newRow("and closed") << "and"
                                    << "closed_contact" << 0x0004;
        QTest::newRow("or negative") << "OR"
                                     << "NEGATIVE_TRANSITION_CONTACT" << 0x000B;
        QTest::newRow("out_ld coil") << "OUT_LD"
                                     << "COIL" << 0x0010;
        QTest::newRow("out_end set") << "OUT_END"
                                     << "SET_COIL" << 0x002C;
        QTest::newRow("out_or reset") << "OUT_OR"
                                      << "RESET_COIL" << 0x0029;
        QTest::newRow("out_or_end set-reset") << "OUT_OR_END"
                                              << "SET_RESET_COIL" << 0x0033;
        QTest::newRow("out_end set-reset") << "OUT_END"
                                           << "SET_RESET_COIL" << 0x0032;
        QTest::newRow("out_and positive") << "OUT_AND"
                                          << "POSITIVE_TRANSITION_COIL" << 0x001E;
        // Whether an operand is accepted depends on the operator before it: COIL passes after
        // OUT_LD above and is refused after LD. The next row is the opposite case, a contact after
        // an output operator.
        QTest::newRow("coil after ld") << "LD"
                                       << "COIL" << -1;
        QTest::newRow("contact after out") << "OUT_END"
                                           << "OPENED_CONTACT" << -1;
        // The retentive styles are refused even after an output operator, where the other coil
        // styles in this table are accepted.
        QTest::newRow("retentive coil") << "OUT_END"
                                        << "retentive_coil" << -1;
        QTest::newRow("set retentive coil") << "OUT_END"
                                            << "SET_RETENTIVE_COIL" << -1;
    }
    void logicWords()
    {
        QFETCH(QString, op);
        QFETCH(QString, operand);
        QFETCH(int, word);
        TILOperator o;
        QVERIFY(LoadOperator(op, o));
        TILOperand d;
        // The operator has to be loaded first, because LoadOperand judges the operand against it.
        const bool loaded = LoadOperand(operand, o, d);
        QCOMPARE(loaded, word >= 0);
        if (loaded)
            QCOMPARE(int(LogicWord(o, d)), word);
    }

    void tokens()
    {
        // The second line is empty and the last one has two blanks in a row. The empty line gives
        // no token at all, while the doubled blank gives an empty token between "a" and "b".
        const TILText text(
            {QStringLiteral("ld opened_contact X"), QString(), QStringLiteral("END_LINE"), QStringLiteral("a  b")});
        TTokenList list(text);
        QStringList seen;
        // The loop must end on a null view and not on an empty one. Testing isEmpty here would
        // stop at the doubled blank and lose the final "b".
        for (QStringView t = list.GetToken(); !t.isNull(); t = list.GetToken())
            seen << (t.isEmpty() ? QStringLiteral("<empty>") : t.toString());
        QCOMPARE(seen, QStringList({"ld", "opened_contact", "X", "END_LINE", "a", "<empty>", "b"}));
    }

    void reductions()
    {
        {
            TRungBuilder r; // A and B in series driving Y
            auto *a = r.Contact("A");
            auto *b = r.Contact("B");
            LinkSeries(a, b);
            LinkSeries(b, r.Coil("Y"));
            // In rung text each instruction ends with '@'. The first contact loads, the next one
            // in the wire is and-ed, and the coil that ends the rung takes out_end.
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@and opened_contact B@out_end coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // the same wire, its elements listed from the right
            // The list now runs Y, B, A while the links still run A, B, Y. Getting the same text
            // as before shows that the reduction follows the links and not the list.
            auto *y = r.Coil("Y");
            auto *b = r.Contact("B");
            auto *a = r.Contact("A");
            LinkSeries(a, b);
            LinkSeries(b, y);
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@and opened_contact B@out_end coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // A driving two coils in series
            auto *a = r.Contact("A");
            auto *y = r.Coil("Y");
            LinkSeries(a, y);
            LinkSeries(y, r.Coil("Z"));
            // A coil with another coil behind it takes out_and, and the last one takes out_end, so
            // the end of the output chain can be read from the operators.
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@out_and coil Y@out_end coil Z@END_LINE@"));
        }
        {
            TRungBuilder r; // two coils in series from the rail
            auto *y = r.Coil("Y");
            LinkSeries(y, r.Coil("Z"));
            // No contact has loaded a value here, so the first coil opens the chain with out_ld
            // instead of out_and.
            QCOMPARE(r.Text(), QStringLiteral("out_ld coil Y@out_end coil Z@END_LINE@"));
        }
        {
            TRungBuilder r; // a wire and a branch after it: (A, B parallel C), Y
            auto *a = r.Contact("A");
            auto *b = r.Contact("B");
            auto *c = r.Contact("C");
            LinkSeries(a, b);
            // C starts at A's left side and joins at B's right side, so it bridges both. A plain
            // "or" after "A and B" is then enough, as it applies to everything gathered so far.
            LinkBranchStart(a, c);
            LinkBranchJoin(b, c);
            LinkSeries(b, r.Coil("Y"));
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@and opened_contact B@or opened_contact C@"
                                              "out_end coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // A parallel B, then Y
            auto *a = r.Contact("A");
            auto *b = r.Contact("B");
            LinkBranchStart(a, b);
            LinkBranchJoin(a, b);
            LinkSeries(a, r.Coil("Y"));
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@or opened_contact B@out_end coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // A in series with (B parallel C), then Y
            auto *a = r.Contact("A");
            auto *b = r.Contact("B");
            auto *c = r.Contact("C");
            LinkSeries(a, b);
            LinkBranchStart(b, c);
            LinkBranchJoin(b, c);
            LinkSeries(b, r.Coil("Y"));
            // B starts with its own ld because C bridges B alone. The text "A and B or C" would
            // mean (A and B) or C; loading B or C separately and closing with andld gives A and (B
            // or C).
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@ld opened_contact B@or opened_contact C@andld@"
                                              "out_end coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // A, B and C in parallel, then Y
            auto *a = r.Contact("A");
            auto *b = r.Contact("B");
            auto *c = r.Contact("C");
            LinkBranchStart(a, b);
            LinkBranchJoin(a, b);
            // C is tied to B's branch and not to A directly. The chained branches still come out
            // as one flat row of or instructions, without an orld.
            LinkBranchStart(b, c);
            LinkBranchJoin(b, c);
            LinkSeries(a, r.Coil("Y"));
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@or opened_contact B@or opened_contact C@"
                                              "out_end coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // a coil alone
            r.Coil("Y");
            // The operator is in capitals here, unlike the out_end of the wired cases. The
            // comparison is exact, so the spelling counts in this test even though the assembler
            // reads keywords in either case.
            QCOMPARE(r.Text(), QStringLiteral("OUT_END coil Y@END_LINE@"));
        }
        {
            TRungBuilder r; // a contact before a jump
            // Add returns the general block type, and the cast relies on lbsJump having made a
            // TLadderJump. The jump enters the list before the contact, which again has no effect
            // on the text.
            auto *jump = static_cast<TLadderJump *>(r.Rung.LadderBlocks.Add(lbsJump));
            jump->FLabelName = QStringLiteral("L");
            LinkSeries(r.Contact("A"), jump);
            QCOMPARE(r.Text(), QStringLiteral("ld opened_contact A@jump_end L@END_LINE@"));
        }
        {
            TRungBuilder r; // a label and a closed contact driving a set coil
            // The label becomes an instruction of its own ahead of the logic, ended by '@' like
            // the others.
            r.Rung.FLabelName = QStringLiteral("L1");
            auto *a = r.Contact("A");
            a->ContactStyle = csClosedContact;
            LinkSeries(a, r.Coil("Y"));
            // The coil was created inside the call above, so it is reached through the link that
            // LinkSeries set. The cast holds because A's right neighbour is that coil.
            static_cast<TLadderCoil *>(a->FRightToBlock)->CoilStyle = csSetCoil;
            QCOMPARE(r.Text(), QStringLiteral("LABEL L1@ld closed_contact A@out_end set_coil Y@END_LINE@"));
        }
    }

    void refusedRungs()
    {
        {
            TRungBuilder r;
            // Nothing was added to the rung. Each of these blocks expects the message itself, so a
            // change in the wording breaks the test.
            QCOMPARE(r.Text(), QStringLiteral("error: Can't have an empty rung"));
        }
        {
            TRungBuilder r;
            r.Contact("A");
            QCOMPARE(r.Text(), QStringLiteral("error: Rung can't terminate with a contact"));
        }
        {
            TRungBuilder r;
            // A node with just one path leaving it stands for a branch that never closes.
            auto *node = r.Rung.LadderBlocks.Add(lbsNode);
            LinkSeries(node, r.Coil("Y"));
            QCOMPARE(r.Text(), QStringLiteral("error: Rung can't have an opened parallel branch"));
        }
        {
            // Two coils side by side without any link: neither reduction
            // merges them, and the rung is refused instead of looping.
            TRungBuilder r;
            r.Coil("Y");
            r.Coil("Z");
            QCOMPARE(r.Text(), QStringLiteral("error: Rung structure can't be compiled"));
        }
    }

    void lineSplit()
    {
        TRungBuilder r;
        LinkSeries(r.Contact("A"), r.Coil("Y"));
        TILText lines;
        QString error;
        // The 7 is the rung number. It appears padded to four digits in the heading and as a plain
        // number in the heading's note.
        QVERIFY(TRungTranslator().Translate(r.Rung, 7, lines, error));
        // The '@' of the rung text is gone: each instruction is a line, and an empty line closes
        // the rung. In Text() the empty line has its own line end too, which gives the double
        // "\r\n" at the close.
        QCOMPARE(lines.Lines(),
                 QStringList({"(* line 0007 *)", "ld opened_contact A", "out_end coil Y", "END_LINE", ""}));
        QCOMPARE(lines.Text().toString(),
                 QStringLiteral("(* line 0007 *)\r\nld opened_contact A\r\nout_end coil Y\r\nEND_LINE\r\n\r\n"));
        // Each line but the empty one carries its words in its note.
        const TILLineNote heading = TILLineNote::Read(lines.Note(0));
        QCOMPARE(int(heading.Kind), int(TILLineNote::lnHeading));
        QCOMPARE(heading.Rung, 7);
        const TILLineNote coil = TILLineNote::Read(lines.Note(2));
        QCOMPARE(int(coil.Kind), int(TILLineNote::lnLogic));
        QCOMPARE(int(coil.Op), int(iloOutEnd));
        QCOMPARE(int(coil.Operand), int(ildCoil));
        // NameAt is the offset of the name in its line. In "out_end coil Y" the operator and its
        // blank take 8 characters and "coil" and its blank 5 more, so Y stands at 13.
        QCOMPARE(lines.Line(2).sliced(coil.NameAt).toString(), QStringLiteral("Y"));
        QCOMPARE(int(TILLineNote::Read(lines.Note(3)).Kind), int(TILLineNote::lnOperator));
        QCOMPARE(lines.Note(4), 0u);
    }

    void assembly_data()
    {
        QTest::addColumn<QStringList>("il");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("errors");
        // The frame without entries, expected by the rows that define no label and make no jump or
        // call.
        const QStringList empty{"<linkinfo>", "</linkinfo>"};
        // Even without a line of input the code is closed by the word 0xFFFF.
        QTest::newRow("nothing") << QStringList() << "ff ff" << empty << QStringList();
        // Words are stored low byte first: 0x0000 for ld with an open contact, 0x1000 for %MX1,
        // 0x002C for out_end with a set coil, 0x1001 for %MX2, then the closing 0xFFFF. END_LINE
        // adds nothing here.
        QTest::newRow("contact and coil")
            << QStringList({"ld opened_contact %MX1", "OUT_END set_coil %MX2", "END_LINE"})
            << "00 00 00 10 2c 00 01 10 ff ff" << empty << QStringList();
        // The label writes no code, so its address is 0, where the jump's word 0x0030 begins. The
        // jump's link names address 2, the four zero bytes right after that word.
        QTest::newRow("label and jump") << QStringList({"LABEL L", "JUMP_END L", "END_LINE"})
                                        << "30 00 00 00 00 00 ff ff"
                                        << QStringList({"<linkinfo>", " <label name=\"L\" address=\"0\" />",
                                                        "  <jump label=\"L\" address=\"2\" />", "</linkinfo>"})
                                        << QStringList();
        // As with the jump, the link points just past the operator word, here 0x000E. Here the
        // word 0x0031 follows the operand, which the jump row does not have.
        QTest::newRow("call end") << QStringList({"CALL_END Sub2", "END_LINE"}) << "0e 00 00 00 00 00 31 00 ff ff"
                                  << QStringList({"<linkinfo>", "  <call pou=\"Sub2\" address=\"2\" />", "</linkinfo>"})
                                  << QStringList();
        // The name goes into an attribute between quotes, so <, " and & have to be escaped in the
        // link text.
        QTest::newRow("escaped label") << QStringList({"LABEL a<\"&", "END_LINE"}) << "ff ff"
                                       << QStringList({"<linkinfo>",
                                                       " <label name=\"a&lt;&quot;&amp;\" address=\"0\" />",
                                                       "</linkinfo>"})
                                       << QStringList();
        QTest::newRow("andld orld return")
            << QStringList({"ANDLD", "orld", "Return"}) << "0c 00 0d 00 0f 00 ff ff" << empty << QStringList();
        // After the error, reading resumes behind END_LINE. The ORLD that follows still gives its
        // word 0x000D, so one bad rung does not hide the next.
        QTest::newRow("unknown operator skips its line")
            << QStringList({"FOO x", "END_LINE", "ORLD"}) << "0d 00 ff ff" << empty
            << QStringList({"1:Waiting for operator but FOO found"});
        QTest::newRow("refused operand") << QStringList({"OUT_END retentive_coil %MX1", "END_LINE"}) << "ff ff" << empty
                                         << QStringList({"1:Operand retentive_coil not allowed at this point"});
        // The doubled blank arrives as an empty token. If it were taken for the end of the text,
        // the ANDLD after it would leave no 0x000C in the code.
        QTest::newRow("two blanks are an error, not the end")
            << QStringList({"ld  opened_contact %MX1", "END_LINE", "ANDLD"}) << "0c 00 ff ff" << empty
            << QStringList({"1:Unexpected blank in instruction line"});
        // The word for the contact is already written when the name fails, so 0x0000 remains in
        // the code without an address behind it.
        QTest::newRow("unknown variable is reported once")
            << QStringList({"LD opened_contact nothing", "END_LINE"}) << "00 00 ff ff" << empty
            << QStringList({"1:Identifier nothing is unknown."});
        QTest::newRow("unknown name on a pin is no null pin")
            << QStringList({"FUNCTION_BLOCK_END IEC61131.TON.T1 ( nothing T#1S %MX2 )", "END_LINE"}) << "ff ff" << empty
            << QStringList({"1:Identifier nothing is unknown."});
        // The heading sets the rung number, so the message says 2 although this is the first rung
        // in the text.
        QTest::newRow("rungs keep their numbers after one left out")
            << QStringList({"(* line 0002 *)", "LD opened_contact nothing", "END_LINE"}) << "00 00 ff ff" << empty
            << QStringList({"2:Identifier nothing is unknown."});
        QTest::newRow("constant in logic") << QStringList({"LD opened_contact BOOL#TRUE", "END_LINE"}) << "00 00 ff ff"
                                           << empty << QStringList({"1:Can't use constant in boolean logic"});
        QTest::newRow("word in logic") << QStringList({"LD opened_contact INT#5", "END_LINE"}) << "00 00 ff ff" << empty
                                       << QStringList({"1:Invalid data type for boolean logic"});
        QTest::newRow("call of a task's program")
            << QStringList({"END_LINE", "CALL Program0"}) << "ff ff" << empty
            << QStringList({"2:Programs associated to tasks can't be called as subroutines."});
        QTest::newRow("unknown function") << QStringList({"FUNCTION_END APPLICATION.F ( %MX1 )", "END_LINE"}) << "ff ff"
                                          << empty << QStringList({"1:Function APPLICATION.F not found"});
        // The instance name is what follows the last dot, and it is empty here.
        QTest::newRow("function block without instance name")
            << QStringList({"FUNCTION_BLOCK_END IEC61131.TON. ( %MX1 )", "END_LINE"}) << "ff ff" << empty
            << QStringList({"1:Can't use empty instace name"});
        QTest::newRow("missing parenthesis") << QStringList({"FUNCTION_BLOCK_END IEC61131.TON.T1 %MX1 )", "END_LINE"})
                                             << "ff ff" << empty << QStringList({"1:Waiting '(' but '%MX1' found"});
    }
    void assembly()
    {
        QFETCH(QStringList, il);
        QFETCH(QString, code);
        QFETCH(QStringList, links);
        QFETCH(QStringList, errors);
        TRecordedMessages messages;
        // Declared before the project, so the folder is removed after the project has been
        // destroyed.
        QTemporaryDir dir;
        std::unique_ptr<TProject> project = MakeGoodProject(dir.filePath(QStringLiteral("p.qrj")));
        TLadderCompiler compiler;
        compiler.FController = project->Controllers()[0];
        QStringList logged;
        compiler.LogError = [&](const QString &msg, TCompileErrorSeverity, int line, TRungPlace) {
            logged << QString::number(line) + QLatin1Char(':') + msg;
        };
        // The POU being compiled: Sub, so that calls of Program0 are tested.
        TPOULadder *sub = LadderPou(*project, QStringLiteral("Sub"));
        // Gives the "call end" row a program to call that is not associated with a task; a call of
        // Program0 is refused for that reason.
        project->Controllers()[0]->App()->AddPOU(kinProgram, lagLadder, false)->SetName(QStringLiteral("Sub2"));
        QVERIFY(sub);
        QByteArray bytes;
        TLinkList linkList;
        const bool ok = compiler.Assemble(sub, TILText(il), bytes, linkList);
        const QStringList linkInfo = LinkInfoLines(linkList);
        QCOMPARE(logged, errors);
        // Any logged message must make Assemble return false, but the code and links are compared
        // in failing rows as well.
        QCOMPARE(ok, errors.isEmpty());
        QCOMPARE(Hex(bytes), code);
        QCOMPARE(linkInfo, links);
    }

    // The translator notes the lines it writes, and the assembler takes
    // their words from the notes: the code, the links and the messages
    // (with the element they point at) are those of the same text read
    // word by word, also where a name is no plain word.
    void notedLines_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("coilStyle");
        QTest::addColumn<QString>("label");
        // The column type is int, so the enumerator is converted once here.
        const int coil = csCoil;
        QTest::newRow("series") << int(shSeries) << QStringList({"%MX1", "%MX2"}) << coil << QString();
        QTest::newRow("branch joined by ANDLD")
            << int(shBranch) << QStringList({"%MX1", "%MX2", "%MX3", "%MX4"}) << coil << QString();
        QTest::newRow("parallel") << int(shParallel) << QStringList({"%MX1", "%MX2", "%MX4"}) << coil << QString();
        QTest::newRow("label") << int(shSeries) << QStringList({"%MX1", "%MX2"}) << coil << QStringLiteral("L1");
        QTest::newRow("unknown name") << int(shBranch) << QStringList({"%MX1", "nothing", "%MX3", "%MX4"}) << coil
                                      << QString();
        // Read word by word, this name falls apart into two tokens. The noted line knows where the
        // name starts and must still give the same messages and code.
        QTest::newRow("name with a blank") << int(shSeries) << QStringList({"%MX1 x", "%MX2"}) << coil << QString();
        // '@' ends an instruction in the rung text, so this name looks like a contact followed by
        // another instruction.
        QTest::newRow("name with the line separator")
            << int(shSeries) << QStringList({"%MX1@ld", "%MX2"}) << coil << QString();
        QTest::newRow("name that opens a comment") << int(shSeries) << QStringList({"(*", "%MX2"}) << coil << QString();
        QTest::newRow("empty name") << int(shSeries) << QStringList({"", "%MX2"}) << coil << QString();
        // The first contact fails, and the search for the end of the rung then meets a contact
        // named like the closing keyword. Both ways of reading have to resume at the same place.
        QTest::newRow("line end sought after an error")
            << int(shBranch) << QStringList({"nothing", "end_line", "%MX3", "%MX4"}) << coil << QString();
        QTest::newRow("coil style without an operand")
            << int(shSeries) << QStringList({"%MX1", "%MX2"}) << int(csRetentiveCoil) << QString();
    }
    void notedLines()
    {
        QFETCH(int, shape);
        QFETCH(QStringList, names);
        QFETCH(int, coilStyle);
        QFETCH(QString, label);
        QTemporaryDir dir;
        std::unique_ptr<TProject> project = MakeGoodProject(dir.filePath(QStringLiteral("p.qrj")));
        TController *controller = project->Controllers()[0];
        auto *pou = static_cast<TPOULadder *>(controller->App()->AddPOU(kinProgram, lagLadder, false));
        // Removes whatever rungs a new POU comes with, so that Items(0) and Items(2) below are the
        // first and third rung built here.
        pou->Rungs.Clear();
        // Rungs 1 and 3 are written: the numbers of the headings count.
        for (int i = 0; i < 3; ++i) {
            TRung *rung = pou->Rungs.Add();
            rung->FLabelName = label;
            BuildShape(*rung, TShape(shape), names, TIECCoilStyle(coilStyle));
        }
        TILText noted;
        TRungTranslator translator;
        QString error;
        QVERIFY(translator.Translate(*pou->Rungs.Items(0), 1, noted, error));
        QVERIFY(translator.Translate(*pou->Rungs.Items(2), 3, noted, error));
        const TAssembled fromNotes = Assembled(controller, pou, noted);
        // Rebuilding the text from its bare lines drops the notes, which forces the assembler to
        // read words. The two results are compared with each other and not with fixed values, so a
        // row needs no expected output.
        const TAssembled wordByWord = Assembled(controller, pou, TILText(noted.Lines()));
        QCOMPARE(fromNotes.Logged, wordByWord.Logged);
        QCOMPARE(fromNotes.Code, wordByWord.Code);
        QCOMPARE(fromNotes.Links, wordByWord.Links);
        QCOMPARE(fromNotes.Ok, wordByWord.Ok);
    }

    // The compiles of one build share the globals they found: a direct
    // address one POU's contact was allowed is checked again where it is
    // refused, and one refused stays refused.
    void sharedGlobals_data()
    {
        QTest::addColumn<QString>("operand");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("bit in another program") << "%MX1" << int(kinProgram) << QStringList();
        // The first compile, in the program Sub, allows %MX1 and leaves it among the shared
        // globals. The function must be refused all the same.
        QTest::newRow("bit in a function")
            << "%MX1" << int(kinFunction) << QStringList({"1:Global variable %MX1 can't be used inside a Function"});
        QTest::newRow("word refused again")
            << "%MW1" << int(kinProgram) << QStringList({"1:Invalid data type for boolean logic"});
    }
    void sharedGlobals()
    {
        QFETCH(QString, operand);
        QFETCH(int, kind);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        std::unique_ptr<TProject> project = MakeGoodProject(dir.filePath(QStringLiteral("p.qrj")));
        TLadderCompiler compiler;
        TGlobalsFound found;
        compiler.FController = project->Controllers()[0];
        // This shared object is what links the two compiles. Without it the second one would look
        // everything up afresh and the test would prove nothing about sharing.
        compiler.FGlobalsFound = &found;
        QStringList logged;
        compiler.LogError = [&](const QString &msg, TCompileErrorSeverity, int line, TRungPlace) {
            logged << QString::number(line) + QLatin1Char(':') + msg;
        };
        const TILText il(QStringList({QStringLiteral("ld opened_contact ") + operand, QStringLiteral("END_LINE")}));
        QByteArray first, second;
        TLinkList links;
        const bool firstOk = compiler.Assemble(LadderPou(*project, QStringLiteral("Sub")), il, first, links);
        // The first compile runs in the program Sub, so it fails just where a program is refused.
        // For the function row it succeeds although errors are expected later; for %MW1 in a
        // program it fails too.
        QCOMPARE(firstOk, kind == kinFunction || errors.isEmpty());
        // Leaves just the messages of the second compile for the comparison.
        logged.clear();
        auto *other =
            static_cast<TPOULadder *>(project->Controllers()[0]->App()->AddPOU(TPOUKind(kind), lagLadder, false));
        const bool ok = compiler.Assemble(other, il, second, links);
        QCOMPARE(logged, errors);
        QCOMPARE(ok, errors.isEmpty());
        // An address taken from the shared globals must give the same bytes as one found afresh.
        // After an error there is no valid code to compare.
        if (ok)
            QCOMPARE(Hex(second), Hex(first));
    }
};

// Supplies main with a QCoreApplication, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCompiler)
#include "tst_compiler.moc"
