// Rungs and the code document: writing, reading back byte for byte,
// renumbering, damaged documents, cloning, and rungs copied through the
// clipboard and pasted into another rung.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/layout/RungGeometry.h"
#include "ladder/rungs/Rungs.h"
#include "ladder/rungs/RungsPayload.h"
#include "model/archive/SaveState.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/library/AvailableBlock.h"
#include "model/library/SystemLibraries.h"
#include "model/xml/XmlWriter.h"
#include "support/LadderBuild.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace K7Test;

namespace {

TLadderFunctionBlock *AddTimer(TLadderBlocks &blocks, const QString &instance, const QString &guid)
{
    auto *fb = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
    fb->Name = "TON";
    fb->LocationName = "IEC61131";
    fb->InstanceName = instance;
    fb->InstanceIndex = 1;
    fb->Guid = guid;
    // EN and ENO are set as names here and not added as connectors, so the text form of this timer
    // lists four pins. The adder in FillRung carries them as ordinary connectors instead.
    fb->AutoEnable = true;
    fb->EnableIn = "EN";
    fb->EnableOut = "ENO";
    fb->Connectors.Add("IN", "Start", dirIn);
    fb->Connectors.Add("PT", "T#2s", dirIn);
    fb->Connectors.Add("Q", "Done", dirOut);
    fb->Connectors.Add("ET", "", dirOut);
    return fb;
}

// Every kind of element: contact in parallel with a second contact, a
// timer, an adder with a repeated group, a jump; a second row with a call
// and a return.
void FillRung(TRung &rung)
{
    // The order of the Add calls fixes the indexes that tests rely on: Low 0, Manual 1, timer 2,
    // adder 3, coil 4, jump 5, call 6, return 7. A new element belongs at the end, or Items(3) and
    // the expected text list have to change with it.
    TLadderBlocks &blocks = rung.LadderBlocks;
    rung.FComment = QStringList({"Start the pump", "when the tank is low"});
    rung.FLabelName = "START";
    auto *a = AddContact(blocks, "Low");
    auto *d = AddContact(blocks, "Manual", csClosedContact);
    TLadderFunctionBlock *timer = AddTimer(blocks, "T1", "00112233445566778899AABBCCDDEEFF");
    auto *add = static_cast<TLadderFunction *>(blocks.Add(lbsFunction));
    add->Name = "ADD";
    add->LocationName = "IEC61131";
    add->Owner = loUser;
    add->Connectors.Add("EN", "", dirIn);
    // Both inputs are marked as members of the repeated group. With EN added before them, IN1 is
    // connector 1, the one whose flag the round trip checks.
    for (const char *name : {"IN1", "IN2"})
        add->Connectors.Add(name, "Level", dirIn)->FIsMultiple = true;
    add->Connectors.Add("ENO", "", dirOut)->FAcceptNull = true;
    add->Connectors.Add("OUT", "Sum", dirOut);
    auto *coil = AddCoil(blocks, "Pump", csSetCoil);
    LinkSeries(a, timer);
    LinkSeries(timer, add);
    LinkSeries(add, coil);
    // Manual lies in parallel with Low: the branch leaves at Low's left and comes back at its
    // right, so both calls name the same two elements.
    LinkBranchStart(a, d);
    LinkBranchJoin(a, d);
    auto *jump = static_cast<TLadderJump *>(blocks.Add(lbsJump));
    jump->FLabelName = "END";
    auto *call = static_cast<TLadderCall *>(blocks.Add(lbsCall));
    call->FPouName = "Sub";
    // The return stays without any link, so writing, reading and cloning also meet an element that
    // stands alone.
    blocks.Add(lbsReturn);
    LinkSeries(call, jump);
}

QByteArray Written(TRungs &rungs)
{
    return rungs.GetAsXmlStream();
}

// Writing changes the rung: its blocks are renumbered from 0, so a Number noted before this call
// may no longer hold after it.
QByteArray RungElement(TRung &rung)
{
    return RungText(rung);
}

// Lists the elements in storage order, which is the order they were added or read in and not their
// place in the drawing.
QStringList Texts(const TRung &rung)
{
    QStringList texts;
    for (const TLadderBlock *block : rung.LadderBlocks)
        texts << block->ToString();
    return texts;
}

// The elements of the rung by operand, for reading links in a test.
TLadderBlock *ByOperand(const TRung &rung, const QString &operand)
{
    // Elements that are not simple blocks fail the cast and are passed over. The first match wins,
    // so a test needs distinct operands within a rung to get the element it means.
    for (TLadderBlock *block : rung.LadderBlocks)
        if (auto *simple = dynamic_cast<TLadderSimpleBlock *>(block); simple && simple->Variable == operand)
            return block;
    return nullptr;
}

// What the paste of selected elements does with a rung read from the
// clipboard, up to linking them into the target rung.
bool PasteSelected(TRung &target, TRung &source, TLadderBlock *left, TLadderBlock *right, bool beforeNode)
{
    // left and right are the elements on either side of the cursor in the target; a null left
    // stands for the left rail. The result is false, with the target untouched, when the selection
    // does not form one run with two ends. The source is altered on the way, so a rung read from
    // the clipboard serves for one paste.
    TLadderBlock *leftPoint = nullptr;
    TLadderBlock *rightPoint = nullptr;
    if (!source.TestForTwoConnectionPoints(leftPoint, rightPoint))
        return false;
    // The ends of the run are passed on below as block numbers of the source rung. The target
    // numbers its own blocks too, so its ids are invalidated before the clones arrive, or an old
    // block could answer to the number of a pasted one.
    target.InvalidateBlocksId();
    // The unselected elements are not cloned, so a link to one of them has no counterpart in the
    // target. They are invalidated before the run is joined up.
    source.InvalidateNonSelectedBlocks();
    for (const TLadderBlock *block : source.LadderBlocks)
        if (block->FSelected)
            target.CloneBlock(*block);
    // The right neighbour comes before the left one in this call, the reverse of this helper's own
    // parameters. Both are plain block pointers, so the compiler would not notice a swap.
    target.ConnectPastedBlocks(leftPoint->Number, rightPoint->Number, beforeNode, right, left, source);
    return true;
}

// Copies the rungs to the clipboard and reads them back from it.
std::vector<std::unique_ptr<TRung>> ThroughClipboard(TRungs &rungs, int from, int to)
{
    // Copying and pasting use separate clipboard objects, so what arrives has passed through the
    // written form. The selection flags travel with it: tests set FSelected before copying, and
    // PasteSelected reads it on the rungs that come back. The caller owns the returned rungs.
    TGenericClipboard copy(QStringLiteral("plant.qrj"));
    copy.Copy(QString::fromLatin1(ClipboardKey::LadderRungs), [&](TXmlWriter &writer) {
        // The callback adds a further section after being told which rungs were copied. A
        // variables element holding their count is enough to give the reader something beside the
        // rungs.
        WriteRungsPayload(writer, rungs, from, to, [](TXmlWriter &payload, const std::vector<TRung *> &copied) {
            payload.Start(u"variables");
            payload.Integer(u"count", qint64(copied.size()));
            payload.End();
        });
    });
    TGenericClipboard paste;
    QString key;
    TRungsPayload payload;
    const auto read = [&payload](TXmlStreamParser &parser) { payload = ReadRungsPayload(parser); };
    // The order matters: the key is filled in by Paste, so it can be compared only afterwards. Any
    // failure gives an empty vector, which the size checks in the tests then catch.
    if (!paste.IsLadderValid() || !paste.Paste(key, read) || key != ClipboardKey::LadderRungs)
        return {};
    TSaveState context;
    return PayloadRungs(payload, context);
}

} // namespace

// Qt Test runs the slots one after another on a single object, so FRead gathers reports across
// tests. Tests that look at what a reading reported, or that read damaged documents, use a
// TSaveState of their own.
class TstRungs : public QObject {
    Q_OBJECT

    // What the readings report.
    TSaveState FRead;

private slots:
    void roundTripIsByteStable()
    {
        // With the libraries loaded, reading binds TON and ADD to their prototypes, which is what
        // makes add->Block non-null below. Declared first, the libraries are destroyed after the
        // rungs that point into them.
        TLoadedLibraries libraries;
        TRungs rungs;
        FillRung(*rungs.Add());
        rungs.Add(); // an empty rung
        const QByteArray first = Written(rungs);
        TRungs read;
        read.SetFromXmlStream(first, "C.pous.programs.Main.code.xml", "C.pous.programs.Main", FRead);
        QCOMPARE(read.Count(), 2);
        QCOMPARE(read.SerializedFileName(), QStringLiteral("C.pous.programs.Main.code.xml"));
        QCOMPARE(Written(read), first);
        QCOMPARE(Texts(*read.Items(0)), Texts(*rungs.Items(0)));
        QCOMPARE(read.Items(0)->FComment, QStringList({"Start the pump", "when the tank is low"}));
        QVERIFY(read.Items(1)->FComment.isEmpty());
        // Layout is not taken from the document: a rung just read asks for its widths to be
        // refreshed and has no valid positions until it is laid out.
        QVERIFY(read.Items(0)->FMustRefreshBlocksWidth);
        QVERIFY(!read.Items(0)->BlocksPositionsAreAllValid());
        const auto *add = static_cast<TLadderFunction *>(read.Items(0)->LadderBlocks.Items(3));
        QVERIFY(add->Block);
        QCOMPARE(add->Owner, loUser);
        QVERIFY(add->Connectors.Items(1)->FIsMultiple);
    }

    void textFormsOfReadRung()
    {
        TLoadedLibraries libraries;
        TRungs rungs;
        FillRung(*rungs.Add());
        TRungs read;
        read.SetFromXmlStream(Written(rungs), "e", "p", FRead);
        QCOMPARE(Texts(*read.Items(0)),
                 QStringList({"opened_contact Low", "closed_contact Manual", "IEC61131.TON.T1 ( Start T#2s Done ???? )",
                              "IEC61131.ADD ( ???? Level Level null Sum )", "set_coil Pump", "jump_end END", "call Sub",
                              "return"}));
    }

    // Ids are renumbered 0..n-1 on writing, and the read rung writes the
    // same element again.
    void rungRenumberedAndStable()
    {
        TRung rung;
        auto *a = AddContact(rung.LadderBlocks, "A");
        auto *b = AddContact(rung.LadderBlocks, "B");
        auto *c = AddCoil(rung.LadderBlocks, "C");
        LinkSeries(a, b);
        LinkSeries(b, c);
        rung.LadderBlocks.DeleteBlockAndMakeDependencies(a);
        // Deleting A leaves a gap in the numbers: B was added second and keeps 2. Writing closes
        // the gap in the rung itself, so B becomes 0 and C becomes 1, in memory as well as in the
        // text.
        QCOMPARE(b->Number, 2);
        const QByteArray first = RungElement(rung);
        QCOMPARE(b->Number, 0);
        QCOMPARE(c->Number, 1);
        QVERIFY(first.contains("<id>0</id>"));
        QVERIFY(!first.contains("<id>2</id>"));

        TRung read;
        QVERIFY(ReadRungText(first, read, FRead));
        QCOMPARE(RungElement(read), first);
    }

    void emptyCommentIsAnEmptyElement()
    {
        TRung rung;
        const QByteArray written = RungElement(rung);
        // The two spellings are the same element in XML, so the test accepts either form from the
        // writer.
        QVERIFY(written.contains("<comment></comment>") || written.contains("<comment/>"));
    }

    void wrongRootIsReported()
    {
        TRecordedMessages messages;
        TRungs rungs;
        TSaveState context;
        // One rung is put in beforehand, so the count of 1 at the end shows that a failed reading
        // neither removes nor adds rungs.
        rungs.Add();
        // The first text is well-formed XML with another root, the second is not XML at all. Both
        // must end in the same message, and neither may set the file name.
        rungs.SetFromXmlStream("<pou/>", "e", "C.pous.programs.Main", context);
        rungs.SetFromXmlStream("not xml", "e", "C.pous.programs.Main", context);
        QCOMPARE(rungs.Count(), 1);
        QCOMPARE(messages.Sink.Messages, QStringList({"C.pous.programs.Main user code corrupted.",
                                                      "C.pous.programs.Main user code corrupted."}));
        QVERIFY(rungs.SerializedFileName().isEmpty());
    }

    // Forms our writer never produces read as the DOM read them: the first
    // of repeated fields, text around comments and in character data, text
    // of blanks alone dropped, the first `blocks` only, unknown elements
    // passed over. Each reads as its plain twin.
    void handEditedFormsReadAsTheirPlainTwin_data()
    {
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<QByteArray>("plain");
        // Wraps the given fields in a document of one rung with one block, so the two columns of a
        // row differ in nothing but the form under test.
        const auto rung = [](const QByteArray &fields, const QByteArray &block) {
            return "<rungs><rung>" + fields + "<blocks><block><id>0</id><style>0</style>" + block +
                   "</block></blocks></rung></rungs>";
        };
        QTest::newRow("repeated field") << rung("<label>L1</label><label>L2</label>",
                                                "<variable>A</variable><variable>B</variable>")
                                        << rung("<label>L1</label>", "<variable>A</variable>");
        QTest::newRow("comment, character data")
            << rung("<label><![CDATA[L<1>]]></label>", "<variable>A<!-- x -->B</variable>")
            << rung("<label>L&lt;1&gt;</label>", "<variable>AB</variable>");
        QTest::newRow("blanks alone") << rung("<comment>  \n </comment>", "<variable> </variable>") << rung("", "");
        // Three decoys surround the real block: a blocks element inside the unknown x, operand B
        // inside the unknown u, and a second blocks element. The real block also gives its style
        // before its id, so field order must not matter. What remains is one block with operand A.
        QTest::newRow("unknown and second blocks")
            << QByteArray("<rungs><rung><x><blocks><block><id>0</id><style>1</style></block></blocks></x>"
                          "<blocks><block><style>0</style><id>0</id><u><variable>B</variable></u>"
                          "<variable>A</variable></block></blocks>"
                          "<blocks><block><id>0</id><style>1</style></block></blocks></rung></rungs>")
            << rung("", "<variable>A</variable>");
    }

    void handEditedFormsReadAsTheirPlainTwin()
    {
        QFETCH(QByteArray, edited);
        QFETCH(QByteArray, plain);
        TRungs fromEdited;
        fromEdited.SetFromXmlStream(edited, "e", "p", FRead);
        TRungs fromPlain;
        fromPlain.SetFromXmlStream(plain, "e", "p", FRead);
        // Two documents that both failed to read would also write the same text, so the count
        // makes sure that a rung was really read before the comparison means anything.
        QCOMPARE(fromEdited.Count(), 1);
        QCOMPARE(fromEdited.GetAsXmlStream(), fromPlain.GetAsXmlStream());
    }

    // A comment's lines end with CR LF, LF or CR, the last line end
    // optional; one line with its line end is the common case.
    void commentLinesReadWithEveryLineEnd_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QStringList>("lines");
        // The CR is written as a character reference because an XML parser turns a literal CR LF
        // into a single LF, and the reader would then not see the CR.
        QTest::newRow("one line, CR LF") << QByteArray("Start&#13;\n") << QStringList{"Start"};
        QTest::newRow("one line, LF") << QByteArray("Start\n") << QStringList{"Start"};
        QTest::newRow("one line, no end") << QByteArray("Start") << QStringList{"Start"};
        QTest::newRow("one line, CR") << QByteArray("Start&#13;") << QStringList{"Start"};
        // A lone line end gives no lines at all, whereas the empty line between a and b in the
        // last row is kept as an entry of its own.
        QTest::newRow("line end alone") << QByteArray("&#13;\n") << QStringList{};
        QTest::newRow("two lines") << QByteArray("a&#13;\nb&#13;\n") << QStringList{"a", "b"};
        QTest::newRow("mixed ends") << QByteArray("a\nb&#13;c") << QStringList{"a", "b", "c"};
        QTest::newRow("CR inside") << QByteArray("a&#13;b\n") << QStringList{"a", "b"};
        QTest::newRow("blank line between") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    }

    void commentLinesReadWithEveryLineEnd()
    {
        QFETCH(QByteArray, comment);
        QFETCH(QStringList, lines);
        TRungs rungs;
        rungs.SetFromXmlStream("<rungs><rung><comment>" + comment + "</comment><blocks/></rung></rungs>", "e", "p",
                               FRead);
        QCOMPARE(rungs.Count(), 1);
        QCOMPARE(rungs.Items(0)->FComment, lines);
    }

    void damagedBlocksAreDropped()
    {
        // Blocks 1, 2 and 3 are dropped, the last of them for having no style, so 0 and 4 remain.
        // The links of the survivors are bad as well: 0 points to the dropped 1 and to itself, and
        // 4 names a block 7 that does not exist and an id that is not a number.
        const QByteArray document = R"(<rungs><rung><blocks>
            <block><id>0</id><style>0</style><variable>A</variable><right_to>1</right_to><left_to>0</left_to></block>
            <block><id>1</id><style>4</style></block>
            <block><id>2</id><style>99</style></block>
            <block><id>3</id></block>
            <block><id>4</id><style>1</style><left_from>7</left_from><right_to>x</right_to></block>
            </blocks></rung></rungs>)";
        TRungs rungs;
        TSaveState context;
        rungs.SetFromXmlStream(document, "e", "p", context);
        const TRung &rung = *rungs.Items(0);
        QCOMPARE(rung.LadderBlocks.Count(), 2);
        const TLadderBlock *contact = rung.LadderBlocks.Items(0);
        QCOMPARE(contact->FRightToBlock, nullptr);
        QCOMPARE(contact->FLeftToBlock, nullptr); // never to itself
        // Index 1 is the block with id 4, moved up after the three between were dropped. Ids in
        // the document and indexes in the rung are not the same thing.
        QCOMPARE(rung.LadderBlocks.Items(1)->FLeftFromBlock, nullptr);
        QCOMPARE(CheckLinks(rung.LadderBlocks), QString());
    }

    void functionBlockWithoutGuidGetsOne()
    {
        const QByteArray document = R"(<rungs><rung><blocks><block><id>0</id><style>3</style>
            <block_name>TON</block_name><instance_name>T1</instance_name></block></blocks></rung></rungs>)";
        TRungs rungs;
        TSaveState context;
        rungs.SetFromXmlStream(document, "e", "p", context);
        const auto *fb = static_cast<TLadderFunctionBlock *>(rungs.Items(0)->LadderBlocks.Items(0));
        // The id made up here has 32 characters, the same length as the one FillRung gives its
        // timer. The reading also marks the context, so that the caller can tell the document was
        // changed by being read.
        QCOMPARE(fb->Guid.size(), 32);
        QVERIFY(context.RepairedGuid());
    }

    // Without the library, the boxes keep what the document says of their
    // pins.
    void unboundBoxesKeepTheirPins()
    {
        const QByteArray document = R"(<rungs><rung><blocks>
            <block><id>0</id><style>2</style><block_name>CAN_NMT</block_name><scope>0</scope><owner>1</owner>
              <connectors><connector><param_name>NODE</param_name><param_direction>1</param_direction>
              <var_name>Drive</var_name><multiple>false</multiple><null>true</null><systemObject>1</systemObject>
              </connector><connector/></connectors></block>
            <block><id>1</id><style>3</style><block_name>CAN_SDO_READ</block_name><guid>AB</guid>
              <connectors><connector><param_name>NODE</param_name><param_direction>1</param_direction>
              <var_name>Drive</var_name><systemObject>1</systemObject></connector></connectors></block>
            </blocks></rung></rungs>)";
        TRungs rungs;
        TSaveState context;
        rungs.SetFromXmlStream(document, "e", "p", context);
        const TRung &rung = *rungs.Items(0);
        const auto *function = static_cast<TLadderFunction *>(rung.LadderBlocks.Items(0));
        QCOMPARE(function->Block, nullptr);
        QCOMPARE(function->Owner, loUser);
        QCOMPARE(function->Connectors.Count(), 2);
        QCOMPARE(function->Connectors.Items(0)->FSystemObjectType, sobjCanDevice);
        QVERIFY(function->Connectors.Items(0)->FAcceptNull);
        QCOMPARE(function->Connectors.Items(1)->FParamName, QStringLiteral("????"));
        QCOMPARE(function->Connectors.Items(1)->FParamDirection, dirIn);
        // The document gives no location name, so the text starts with the bare dot. The operand
        // of a CAN device pin gets the system object prefix before its name.
        QCOMPARE(function->ToString(), QStringLiteral(".CAN_NMT ( _**sysobj_candevice_Drive ???? )"));
        const auto *fb = static_cast<TLadderFunctionBlock *>(rung.LadderBlocks.Items(1));
        QCOMPARE(fb->Connectors.Items(0)->FSystemObjectType, sobjCanDevice);
    }

    // A bound function block takes null and system objects from its pins.
    void boundFunctionBlockTakesPinsFromPrototype()
    {
        TLoadedLibraries libraries;
        // The document says 0 for the system object of NODE, yet sobjCanDevice is expected below,
        // which shows that the prototype wins once the block is bound.
        const QByteArray document = R"(<rungs><rung><blocks>
            <block><id>0</id><style>3</style><block_name>CAN_SDO_READ</block_name><guid>AB</guid>
              <connectors><connector><param_name>NODE</param_name><param_direction>1</param_direction>
              <var_name>Drive 2</var_name><systemObject>0</systemObject></connector>
              <connector><param_name>REQ</param_name></connector></connectors></block>
            </blocks></rung></rungs>)";
        TRungs rungs;
        TSaveState context;
        rungs.SetFromXmlStream(document, "e", "p", context);
        const auto *fb = static_cast<TLadderFunctionBlock *>(rungs.Items(0)->LadderBlocks.Items(0));
        QVERIFY(fb->Block);
        QCOMPARE(fb->MaximumId, fb->Block->FMaximumId);
        // This differs from the unbound function above, where a connector with no fields at all is
        // kept with default values.
        QCOMPARE(fb->Connectors.Count(), 1); // REQ lacks its direction
        QCOMPARE(fb->Connectors.Items(0)->FSystemObjectType, sobjCanDevice);
        // The blank in the operand Drive 2 comes out as the character with code 2, not the digit,
        // so the expected text has to be put together from parts.
        QCOMPARE(fb->Connectors.Items(0)->OperandText(), QString("_**sysobj_candevice_Drive") + QChar(2) + "2");
    }

    void cloneCopiesElementsAndLinks()
    {
        TLoadedLibraries libraries;
        TRungs rungs;
        TRung *source = rungs.Add();
        FillRung(*source);
        source->FCommentHeight = 2;
        TRung *copy = rungs.Clone(*source);
        QCOMPARE(copy->Height, 1);
        QCOMPARE(copy->FCommentHeight, 2);
        // Links are written as ids, so equal texts mean the same elements joined in the same way.
        // CheckLinks then looks at the pointers within the copy, and the last line makes sure that
        // the elements are new objects and not shared with the source.
        QCOMPARE(RungElement(*copy), RungElement(*source));
        QCOMPARE(CheckLinks(copy->LadderBlocks), QString());
        QVERIFY(copy->LadderBlocks.Items(0) != source->LadderBlocks.Items(0));
    }

    void rungQueries()
    {
        TRung rung;
        QCOMPARE(rung.LastBlock(), nullptr);
        QCOMPARE(rung.GetFirstBlock(), nullptr);
        auto *a = AddContact(rung.LadderBlocks, "A");
        auto *c = AddCoil(rung.LadderBlocks, "C");
        auto *d = AddContact(rung.LadderBlocks, "D");
        LinkSeries(a, c);
        LinkBranchStart(a, d);
        QCOMPARE(rung.GetFirstBlock(), a);
        // A branch that starts and simply stops does not count as open. It becomes open once a
        // node element stands at its end, as the next lines show.
        QVERIFY(!rung.HasOpenParallel());
        TLadderBlock *node = rung.LadderBlocks.Add(lbsNode);
        LinkSeries(d, node);
        QVERIFY(rung.HasOpenParallel());
        // The node was added last, yet the coil is the last block: the answer follows the links of
        // the main line and not the order of adding.
        QCOMPARE(rung.LastBlock(), c);
        // Every element needs both coordinates before the positions count as valid. D in row 1 is
        // the lowest element, so the height comes out as 2 rows.
        a->x = a->y = c->y = d->x = node->y = 0;
        c->x = 12;
        d->y = 1;
        node->x = 1;
        QVERIFY(rung.BlocksPositionsAreAllValid());
        QCOMPARE(rung.CalcHeightByBlocks(), 2);
        TRungGeometry geometry;
        // The far edges count as inside: with x 10 and width 5, 15 is a hit and 16 is not. QRect's
        // own right() would be 14, so its contains() would give a different answer at 15.
        geometry.SetRect(QRect(10, 10, 5, 5));
        QVERIFY(geometry.CheckIsInside(15, 15));
        QVERIFY(!geometry.CheckIsInside(16, 15));
    }

    void copiedRangeInRungOrder()
    {
        TRungs rungs;
        for (const char *label : {"R0", "R1", "R2"})
            rungs.Add()->FLabelName = label;
        // The bounds are given backwards on purpose, as when a selection is drawn upwards. Both
        // ends are included, and the rungs still come out as R1, R2.
        const auto pasted = ThroughClipboard(rungs, 2, 1);
        QCOMPARE(pasted.size(), size_t(2));
        QCOMPARE(pasted.at(0)->FLabelName, QStringLiteral("R1"));
        QCOMPARE(pasted.at(1)->FLabelName, QStringLiteral("R2"));
    }

    // B selected in A - B - C is pasted between X and Y: X - B - Y.
    void pasteInSeries()
    {
        TRungs rungs;
        TRung *source = rungs.Add();
        auto *a = AddContact(source->LadderBlocks, "A");
        auto *b = AddContact(source->LadderBlocks, "B");
        auto *c = AddCoil(source->LadderBlocks, "C");
        LinkSeries(a, b);
        LinkSeries(b, c);
        b->FSelected = true;
        auto pasted = ThroughClipboard(rungs, 0, 0);
        QCOMPARE(pasted.size(), size_t(1));

        TRung target;
        auto *x = AddContact(target.LadderBlocks, "X");
        auto *y = AddCoil(target.LadderBlocks, "Y");
        LinkSeries(x, y);
        // A and C travel through the clipboard with the rung, but being unselected they must not
        // reach the target.
        QVERIFY(PasteSelected(target, *pasted.front(), x, y, true));
        TLadderBlock *copy = ByOperand(target, "B");
        QVERIFY(copy);
        QCOMPARE(x->FRightToBlock, copy);
        QCOMPARE(copy->FLeftFromBlock, x);
        QCOMPARE(copy->FRightToBlock, y);
        QCOMPARE(y->FLeftFromBlock, copy);
        QCOMPARE(CheckLinks(target.LadderBlocks), QString());
    }

    void pasteAtLeftRailAndAtBranchEnd()
    {
        TRungs rungs;
        TRung *source = rungs.Add();
        auto *p = AddContact(source->LadderBlocks, "P");
        auto *q = AddContact(source->LadderBlocks, "Q");
        LinkSeries(p, q);
        p->FSelected = q->FSelected = true;
        auto pasted = ThroughClipboard(rungs, 0, 0);

        // At the left rail, before X.
        TRung target;
        auto *x = AddContact(target.LadderBlocks, "X");
        auto *y = AddCoil(target.LadderBlocks, "Y");
        LinkSeries(x, y);
        QVERIFY(PasteSelected(target, *pasted.front(), nullptr, x, true));
        QCOMPARE(ByOperand(target, "P")->FLeftFromBlock, nullptr);
        QCOMPARE(ByOperand(target, "Q")->FRightToBlock, x);
        QCOMPARE(x->FLeftFromBlock, ByOperand(target, "Q"));
        QCOMPARE(CheckLinks(target.LadderBlocks), QString());

        // At the end of branch D, which joins at A's right.
        auto again = ThroughClipboard(rungs, 0, 0);
        // The rung is read from the clipboard a second time because the first paste altered the
        // one it was given.
        TRung branched;
        auto *a = AddContact(branched.LadderBlocks, "A");
        auto *d = AddContact(branched.LadderBlocks, "D");
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
        // D's right link leads back to A, so A serves as the right neighbour although it is not
        // next in series. The result is D - P - Q with Q joining at A's right, which is why A is
        // checked through FRightFromBlock.
        QVERIFY(PasteSelected(branched, *again.front(), d, a, true));
        TLadderBlock *pq = ByOperand(branched, "Q");
        QCOMPARE(d->FRightToBlock, ByOperand(branched, "P"));
        QCOMPARE(a->FRightFromBlock, pq);
        QCOMPARE(pq->FRightToBlock, a);
        QCOMPARE(CheckLinks(branched.LadderBlocks), QString());
    }

    // The pasted run's right element has a selected branch joining below it;
    // pasted at a cursor before A's join node, A's old branch joins below the
    // pasted branch.
    void pasteBeforeJoinNode()
    {
        TRungs rungs;
        TRung *source = rungs.Add();
        auto *p = AddContact(source->LadderBlocks, "P");
        auto *e = AddContact(source->LadderBlocks, "E");
        LinkBranchStart(p, e);
        LinkBranchJoin(p, e);
        p->FSelected = e->FSelected = true;
        auto pasted = ThroughClipboard(rungs, 0, 0);

        TRung target;
        auto *a = AddContact(target.LadderBlocks, "A");
        auto *y = AddCoil(target.LadderBlocks, "Y");
        auto *d = AddContact(target.LadderBlocks, "D");
        LinkSeries(a, y);
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
        // The cursor stands before the node where D joins A - Y, so the new run lands inside that
        // parallel and D then spans both A and P. The joins below the main line become a chain: E
        // joins at P, and D joins at E. A is left with no join of its own.
        QVERIFY(PasteSelected(target, *pasted.front(), a, y, true));
        TLadderBlock *pp = ByOperand(target, "P");
        TLadderBlock *pe = ByOperand(target, "E");
        QCOMPARE(a->FRightToBlock, pp);
        QCOMPARE(pp->FRightToBlock, y);
        QCOMPARE(a->FRightFromBlock, nullptr);
        QCOMPARE(pp->FRightFromBlock, pe);
        QCOMPARE(pe->FRightFromBlock, d);
        QCOMPARE(d->FRightToBlock, pe);
        QCOMPARE(CheckLinks(target.LadderBlocks), QString());
    }

    void twoConnectionPointsNeeded()
    {
        TRung rung;
        TLadderBlock *left = nullptr;
        TLadderBlock *right = nullptr;
        QVERIFY(!rung.TestForTwoConnectionPoints(left, right));
        auto *a = AddContact(rung.LadderBlocks, "A");
        auto *b = AddContact(rung.LadderBlocks, "B");
        auto *d = AddContact(rung.LadderBlocks, "D");
        LinkSeries(a, b);
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
        a->FSelected = true;
        QVERIFY(rung.TestForTwoConnectionPoints(left, right));
        QCOMPARE(left, a);
        QCOMPARE(right, a);
        // The query also changes the rung: it cuts the links between the selection and the rest,
        // so it is not a harmless check to call on a rung that must stay whole.
        QCOMPARE(a->FLeftToBlock, nullptr); // cut from the unselected D
        a->FSelected = false;
        // B lies on the main line and D on the branch, with no link between them, so there is no
        // single left end and right end to connect.
        b->FSelected = d->FSelected = true; // two separate runs
        QVERIFY(!rung.TestForTwoConnectionPoints(left, right));
    }
};

QTEST_MAIN(TstRungs)
#include "tst_rungs.moc"
