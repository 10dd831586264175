// Ladder elements: text forms the compiler reads, the link graph and its
// queries, deletion with relinking, and box connectors against their
// prototypes.

#include "ladder/elements/LadderBlocks.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/rungs/Rung.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "platform/K7Exception.h"
#include "support/LadderBuild.h"

#include <QtTest>

using namespace K7Test;

namespace {

// Fields not named here keep the defaults of TParameterDefinition. Tests pass multiple as true for
// pins whose name ends in "#", such as "IN#", which stand for a numbered group like IN1, IN2.
TParameterDefinition Pin(const QString &name, TIECDirection direction, bool multiple = false)
{
    TParameterDefinition definition;
    definition.FName = name;
    definition.FDirection = direction;
    definition.FMultiple = multiple;
    return definition;
}

// A prototype built in code from its pins.
std::unique_ptr<TAvailableBlock> Prototype(const QString &name, const std::vector<TParameterDefinition> &pins)
{
    auto block = std::make_unique<TAvailableBlock>();
    block->Name = name;
    // Pins are added in the order given, and that order matters: the GetDefinition tests map
    // connector positions onto it.
    for (const TParameterDefinition &pin : pins)
        block->Params->AddDefinition(pin);
    // The caller owns the prototype. Tests that store its raw pointer in a box's Block declare the
    // prototype before the block list, so it is destroyed after the boxes that point at it.
    return block;
}

// The box comes from the list's own Add, so callers use the pointer but do not delete it. The
// static_cast is unchecked and relies on lbsFunction producing a TLadderFunction.
TLadderFunction *AddFunction(TLadderBlocks &blocks, const QString &location, const QString &name)
{
    auto *box = static_cast<TLadderFunction *>(blocks.Add(lbsFunction));
    box->LocationName = location;
    box->Name = name;
    return box;
}

// Names come back in list order, so a single comparison checks both which connectors exist and
// where they stand.
QStringList ConnectorNames(const TLadderConnectors &connectors)
{
    QStringList names;
    for (int i = 0; i < connectors.Count(); ++i)
        names << connectors.Items(i)->FParamName;
    return names;
}

} // namespace

// Qt Test runs the private slots as separate tests, and each builds its own lists, so no test
// depends on what another left behind. The usual path is to add blocks, link them, run one
// operation, then compare the link fields. After a deletion, CheckLinks walks the remaining blocks
// too, and an empty string from it means the links agree.
class TstElements : public QObject {
    Q_OBJECT

private slots:
    // Supplies the rows for simpleTextForms, which Qt pairs with it through the _data suffix. Enum
    // values travel as int and are cast back in the test, so the enums need no registration with
    // Qt's type system.
    void simpleTextForms_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QString>("text");
        QTest::newRow("fresh contact") << int(lbsContact) << int(csOpenContact) << QString() << "opened_contact ????";
        QTest::newRow("closed contact") << int(lbsContact) << int(csClosedContact) << "X1"
                                        << "closed_contact X1";
        QTest::newRow("negative contact") << int(lbsContact) << int(csNegativeTransitionContact) << "X1"
                                          << "negative_transition_contact X1";
        QTest::newRow("fresh coil") << int(lbsCoil) << int(csCoil) << QString() << "coil ????";
        QTest::newRow("set/reset coil") << int(lbsCoil) << int(csSetResetCoil) << "Y"
                                        << "set_reset_coil Y";
        // Unlike the QString() in the fresh rows, "" arrives as an empty but non-null string. The
        // operand is therefore really assigned, and this row shows that an emptied operand prints
        // the same placeholder as one never set.
        QTest::newRow("cleared contact") << int(lbsContact) << int(csOpenContact) << ""
                                         << "opened_contact ????";
    }
    void simpleTextForms()
    {
        QFETCH(int, style);
        QFETCH(int, kind);
        QFETCH(QString, operand);
        QFETCH(QString, text);
        TLadderBlocks blocks;
        TLadderBlock *block = blocks.Add(TLadderBlockStyle(style));
        // The block's actual type decides how kind is read, because the same integer means one
        // thing as a contact style and another as a coil style.
        if (auto *contact = dynamic_cast<TLadderContact *>(block)) {
            contact->ContactStyle = TIECContactStyle(kind);
            // The test must be isNull, not isEmpty. With isEmpty the cleared row would skip the
            // assignment and merely repeat the fresh one.
            if (!operand.isNull())
                contact->Variable = operand;
        } else if (auto *coil = dynamic_cast<TLadderCoil *>(block)) {
            coil->CoilStyle = TIECCoilStyle(kind);
            if (!operand.isNull())
                coil->Variable = operand;
        }
        QCOMPARE(block->ToString(), text);
    }

    void jumpsAndCallsEndTheirRow()
    {
        TLadderBlocks blocks;
        auto *contact = AddContact(blocks, "X");
        auto *jump = static_cast<TLadderJump *>(blocks.Add(lbsJump));
        auto *call = static_cast<TLadderCall *>(blocks.Add(lbsCall));
        QCOMPARE(jump->ToString(), QStringLiteral("jump_end ????"));
        QCOMPARE(call->ToString(), QStringLiteral("call_end ????"));
        jump->FLabelName = "LBL";
        call->FPouName = "SUB";
        QCOMPARE(jump->ToString(), QStringLiteral("jump_end LBL"));
        // The first argument is the left element. After both calls the row reads call, jump,
        // contact, so the jump and the call each have a right neighbour and lose their suffix.
        LinkSeries(jump, contact);
        LinkSeries(call, jump);
        QCOMPARE(jump->ToString(), QStringLiteral("jump LBL"));
        QCOMPARE(call->ToString(), QStringLiteral("call SUB"));
        // Neither a return nor a node takes the "_end" suffix, although both are unlinked here.
        QCOMPARE(blocks.Add(lbsReturn)->ToString(), QStringLiteral("return"));
        QCOMPARE(blocks.Add(lbsNode)->ToString(), QStringLiteral("node"));
    }

    void boxTextForms()
    {
        TLadderBlocks blocks;
        TLadderFunction *box = AddFunction(blocks, "IEC61131", "ADD");
        QCOMPARE(box->ToString(), QStringLiteral("IEC61131.ADD ( )"));
        // Parameter names do not reach the text. What is printed is the operands in connector
        // order, so moving a connector changes the meaning of the line.
        box->Connectors.Add("IN1", "A", dirIn);
        // A blank inside an operand is written as character 2, since ordinary spaces separate the
        // operands. Otherwise "two words" would read as two of them.
        box->Connectors.Add("IN2", "two words", dirIn);
        box->Connectors.Add("IN3", "", dirIn)->FAcceptNull = true;
        // A system object type puts a prefix in front of the operand, and the blank in "Drive 1"
        // is still replaced by character 2.
        box->Connectors.Add("NODE", "Drive 1", dirIn)->FSystemObjectType = sobjCanDevice;
        box->Connectors.Add("PORT", "CAN", dirIn)->FSystemObjectType = sobjCanNetwork;
        box->Connectors.Add("OUT", "", dirOut);
        const QString blank2 = QString(QChar(2));
        QCOMPARE(box->ToString(), "IEC61131.ADD ( A two" + blank2 + "words null _**sysobj_candevice_Drive" + blank2 +
                                      "1 _**sysobj_cannetwork_CAN ???? )");

        // A function block adds its instance name as a third part after location and name, giving
        // IEC61131.TON.T1.
        auto *fb = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
        fb->LocationName = "IEC61131";
        fb->Name = "TON";
        fb->InstanceName = "T1";
        fb->Connectors.Add("IN", "X", dirIn);
        fb->Connectors.Add("Q", "Y", dirOut);
        QCOMPARE(fb->ToString(), QStringLiteral("IEC61131.TON.T1 ( X Y )"));
    }

    void addNumbersAndSizes()
    {
        TLadderBlocks blocks;
        // Add answers null both for the generic style and for a value outside the enum. Neither
        // attempt leaves an entry or uses up a number, so the contact added next still gets number
        // 1.
        QCOMPARE(blocks.Add(lbsGenericBlock), nullptr);
        QCOMPARE(blocks.Add(TLadderBlockStyle(42)), nullptr);
        QCOMPARE(blocks.Count(), 0);
        TLadderBlock *contact = blocks.Add(lbsContact);
        TLadderBlock *box = blocks.Add(lbsFunction);
        QCOMPARE(contact->Number, 1);
        QCOMPARE(box->Number, 2);
        QCOMPARE(contact->Width, 1);
        QCOMPARE(box->Width, 0);
        QVERIFY(!contact->IsPositioned());
        // Find takes the block's Number, which starts at 1, and not its list index: 2 finds the
        // box, which sits at index 1.
        QCOMPARE(blocks.Find(2), box);
    }

    // A in parallel with D, then B and coil C.
    void queries()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *b = AddContact(blocks, "B");
        auto *c = AddCoil(blocks, "C");
        auto *d = AddContact(blocks, "D");
        LinkSeries(a, b);
        LinkSeries(b, c);
        // Branch D starts at A's left side and rejoins at A's right side, so it spans A alone. The
        // join is stored in two places: D's FRightToBlock points to A and A's FRightFromBlock
        // points back to D.
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
        QCOMPARE(d->GetTopLeftParallel(), a);
        // B is on the main row and hangs below nothing, so there is no block above it to return.
        QCOMPARE(b->GetTopLeftParallel(), nullptr);
        QCOMPARE(d->GetTopMostLeftParallel(), a);
        QCOMPARE(d->GetTopMostRightParallel(), a);
        QCOMPARE(a->GetBottomMostRightParallel(), d);
        QVERIFY(a->IsAtLeftOf(c));
        QVERIFY(d->IsAtLeftOf(c)); // through the join
        QVERIFY(!c->IsAtLeftOf(a));
        QVERIFY(c->IsAtRightOf(a));
        QVERIFY(d->IsAbove(b));
        QVERIFY(d->IsShortCircuitedToBegin());
        // D starts directly at the left rail, as A does, but on its right B and C still lie
        // between it and the end. C has nothing after it and so does reach the end.
        QVERIFY(!d->IsShortCircuitedToEnd());
        QVERIFY(c->IsShortCircuitedToEnd());
    }

    // A and B are linked in a ring, both in series and through their joins. A walk that did not
    // notice blocks already visited would never return, so a regression here shows up as a hang
    // and not as a failed comparison.
    void walksStopOnCycles()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *b = AddContact(blocks, "B");
        LinkSeries(a, b);
        LinkSeries(b, a);
        LinkBranchJoin(a, b);
        LinkBranchJoin(b, a);
        // Z is linked to nothing, so the search has to exhaust the ring before it can answer
        // false.
        QVERIFY(!a->IsAtLeftOf(AddContact(blocks, "Z")));
        // In a ring no block is truly the topmost or the bottommost, so the test asks just for
        // some block, which proves that the walk ended.
        QVERIFY(a->GetTopMostRightParallel());
        QVERIFY(a->GetBottomMostRightParallel());
        QVERIFY(!a->GetTopLeftParallel());
    }

    void deleteSeriesElement()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *b = AddContact(blocks, "B");
        auto *c = AddCoil(blocks, "C");
        LinkSeries(a, b);
        LinkSeries(b, c);
        // B leaves the list here, so its pointer is not used again. The neighbours must be joined
        // in both directions: A's right link and C's left link are separate fields.
        blocks.DeleteBlockAndMakeDependencies(b);
        QCOMPARE(blocks.Count(), 2);
        QCOMPARE(a->FRightToBlock, c);
        QCOMPARE(c->FLeftFromBlock, a);
        QCOMPARE(CheckLinks(blocks), QString());
    }

    // The rung is not laid out: the branch must still go, and A must not be
    // left joined to itself.
    void deleteOnlyElementOfBranch()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *c = AddCoil(blocks, "C");
        auto *d = AddContact(blocks, "D");
        LinkSeries(a, c);
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
        blocks.DeleteBlockAndMakeDependencies(d);
        // The branch start and the join are separate links on A, and both must be cleared. A's
        // series link to C has to survive.
        QCOMPARE(a->FLeftToBlock, nullptr);
        QCOMPARE(a->FRightFromBlock, nullptr);
        QCOMPARE(a->FRightToBlock, c);
        QCOMPARE(CheckLinks(blocks), QString());
    }

    void deleteLastElementOfLongerBranch()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *d = AddContact(blocks, "D");
        auto *e = AddContact(blocks, "E");
        LinkBranchStart(a, d);
        LinkSeries(d, e);
        LinkBranchJoin(a, e);
        // D remains in the branch, so the branch stays. Its join moves one element left: A's
        // FRightFromBlock changes from E to D, and D now leads into A.
        blocks.DeleteBlockAndMakeDependencies(e);
        QCOMPARE(a->FRightFromBlock, d);
        QCOMPARE(d->FRightToBlock, a);
        QCOMPARE(CheckLinks(blocks), QString());
    }

    void deleteElementSpanningBranchLiftsIt()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *b = AddContact(blocks, "B");
        auto *c = AddCoil(blocks, "C");
        auto *d = AddContact(blocks, "D");
        LinkSeries(a, b);
        LinkSeries(b, c);
        LinkBranchStart(b, d);
        LinkBranchJoin(b, d);
        // The branch starts and joins at B itself, so removing B leaves nothing for D to be
        // parallel to. D takes B's place on the row, and A-B-C becomes A-D-C.
        blocks.DeleteBlockAndMakeDependencies(b);
        QCOMPARE(a->FRightToBlock, d);
        QCOMPARE(d->FLeftFromBlock, a);
        QCOMPARE(d->FRightToBlock, c);
        QCOMPARE(c->FLeftFromBlock, d);
        QCOMPARE(CheckLinks(blocks), QString());
    }

    // A branch below A and B joining at B's right: deleting B moves the
    // join to A.
    void deleteElementWithJoinMovesJoinLeft()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *b = AddContact(blocks, "B");
        auto *d = AddContact(blocks, "D");
        LinkSeries(a, b);
        LinkBranchStart(a, d);
        LinkBranchJoin(b, d);
        // The branch spanned A and B. Its start at A is untouched, and with the join moved it
        // spans A alone.
        blocks.DeleteBlockAndMakeDependencies(b);
        QCOMPARE(a->FRightFromBlock, d);
        QCOMPARE(d->FRightToBlock, a);
        QCOMPARE(CheckLinks(blocks), QString());
    }

    void deleteOpenedSegments()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *c = AddCoil(blocks, "C");
        auto *d = AddContact(blocks, "D");
        auto *e = AddContact(blocks, "E");
        // The node ends the lower row without joining the row above, which is what makes D, E and
        // the node an open segment.
        TLadderBlock *node = blocks.Add(lbsNode);
        LinkSeries(a, c);
        LinkBranchStart(a, d);
        LinkSeries(d, e);
        LinkSeries(e, node);
        // The whole open row goes, taking the count from five to two. A's branch start must be
        // cleared with it, or A would still point at a deleted block.
        blocks.DeleteOpenedSegments();
        QCOMPARE(blocks.Count(), 2);
        QCOMPARE(a->FLeftToBlock, nullptr);
        QCOMPARE(a->FRightToBlock, c);
        QCOMPARE(CheckLinks(blocks), QString());
    }

    void borrowedListFreesNothing()
    {
        TLadderBlocks owner;
        auto *a = AddContact(owner, "A");
        {
            TLadderBlocks borrowed;
            // The block is now in two lists. If the borrowed list deleted its entries at the end
            // of this scope, the ToString call below would read freed memory.
            borrowed.AppendPointer(a);
            QCOMPARE(borrowed.Count(), 1);
        }
        QCOMPARE(a->ToString(), QStringLiteral("opened_contact A"));
        owner.ClearPointers();
        QCOMPARE(owner.Count(), 0);
    }

    void connectorListOperations()
    {
        TLadderConnectors connectors;
        connectors.Add("EN", "", dirIn);
        connectors.Add("IN1", "A", dirIn)->FIsMultiple = true;
        connectors.Add("IN2", "B", dirIn)->FIsMultiple = true;
        connectors.Add("OUT", "C", dirOut);
        // Lookup by name is case-sensitive: "in1" does not find "IN1".
        QCOMPARE(connectors.Find("in1"), nullptr);
        QCOMPARE(connectors.Find("IN1")->FVarName, QStringLiteral("A"));
        QCOMPARE(connectors.GetConnectorsCount(dirIn), 3);
        // The last repeated connector is wanted, not the last in the list, so OUT behind it is
        // passed over.
        QCOMPARE(connectors.GetLastMultiple()->FParamName, QStringLiteral("IN2"));
        // The connector at index 3 goes to index 0 and the others shift right, keeping their
        // order.
        connectors.Move(3, 0);
        QCOMPARE(ConnectorNames(connectors), QStringList({"OUT", "EN", "IN1", "IN2"}));
        connectors.DeleteMultiple(1, 2);
        QCOMPARE(ConnectorNames(connectors), QStringList({"OUT", "EN"}));
        // No repeated connectors are left, so this call must leave OUT and EN alone.
        connectors.DeleteMultiple(0, 2);
        QCOMPARE(connectors.Count(), 2);
    }

    // Groups are numbered from the pins' initial index, as the box's first
    // groups are.
    void addMultipleUsesInitialIndex()
    {
        TParameterDefinition in = Pin("IN#", dirIn, true);
        in.FInitialIndex = 0;
        in.FSystemObjectType = sobjCanDevice;
        auto prototype = Prototype("MUX", {Pin("EN", dirIn), in, Pin("OUT", dirOut)});
        TLadderConnectors connectors;
        connectors.Add("EN", "", dirIn);
        connectors.Add("IN0", "", dirIn)->FIsMultiple = true;
        connectors.Add("IN1", "", dirIn)->FIsMultiple = true;
        connectors.Add("OUT", "", dirOut);
        // Two groups exist and numbering starts at 0, so the new one is 0 + 2 = 2, named IN2.
        // Starting at 1 would have given IN3.
        connectors.AddMultiple(*prototype, "X", 1);
        // The new connector goes behind the last repeated one and not at the end of the list, so
        // OUT stays last.
        QCOMPARE(ConnectorNames(connectors), QStringList({"EN", "IN0", "IN1", "IN2", "OUT"}));
        const TLadderConnector *added = connectors.Items(3);
        QVERIFY(added->FIsMultiple);
        QCOMPARE(added->FVarName, QStringLiteral("X"));
        QCOMPARE(added->FParamDirection, dirIn);
        // The type comes from the prototype's pin: the connectors IN0 and IN1 beside it were added
        // without one.
        QCOMPARE(added->FSystemObjectType, sobjCanDevice);
    }

    // A read connector belongs to the repeated group named by its name up
    // to the first digit, when that pin has its direction.
    void verifyParameterFindsRepeatedPin()
    {
        auto prototype = Prototype("MUX", {Pin("EN", dirIn), Pin("IN#", dirIn, true), Pin("OUT", dirOut)});
        TLadderConnectors connectors;
        TLadderConnector *in12 = connectors.Add("IN12", "", dirIn);
        TLadderConnector *wrongDirection = connectors.Add("IN3", "", dirOut);
        TLadderConnector *enable = connectors.Add("EN", "", dirIn);
        // VerifyParameter writes its result into the connector. IN12 is cut to "IN" and matches
        // "IN#", IN3 matches by name but is an output, and EN matches a pin that is not repeated.
        for (int i = 0; i < connectors.Count(); ++i)
            TRung::VerifyParameter(*prototype, *connectors.Items(i));
        QVERIFY(in12->FIsMultiple);
        QVERIFY(!wrongDirection->FIsMultiple);
        QVERIFY(!enable->FIsMultiple);
    }

    void getDefinitionWithRepeatedGroup()
    {
        auto prototype = Prototype("SEL2", {Pin("EN", dirIn), Pin("G#", dirIn, true), Pin("IN#", dirIn, true),
                                            Pin("ENO", dirOut), Pin("OUT", dirOut)});
        TLadderBlocks blocks;
        TLadderFunction *box = AddFunction(blocks, "LIB", "SEL2");
        box->Block = prototype.get();
        // Every connector is added as an input, even ENO and OUT, and none is flagged as repeated.
        // The expected pins are found all the same, so neither field has to be right for this
        // lookup.
        for (const char *name : {"EN", "G1", "IN1", "G2", "IN2", "ENO", "OUT"})
            box->Connectors.Add(name, "", dirIn);
        // G# and IN# form one group of two that occurs twice. Position 3 is two places past the
        // group's start at 1, so it begins the second round with G#. Position 5 follows the four
        // repeated connectors and gives ENO.
        const QStringList expected = {"EN", "G#", "IN#", "G#", "IN#", "ENO", "OUT"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(box->GetDefinition(i)->FName, expected.at(i));
        // Position 7 is one past the last connector and yields null, so callers must check the
        // result.
        QCOMPARE(box->GetDefinition(7), nullptr);
    }

    void getDefinitionWithUserChoiceEnabling()
    {
        auto prototype = Prototype(
            "MOVE", {Pin("EN", dirIn), Pin("IN", dirIn), Pin("K", dirIn), Pin("ENO", dirOut), Pin("OUT", dirOut)});
        // With this setting a box may lack EN and ENO. Connector positions then differ from pin
        // positions: 0, 1 and 2 map to pins 1, 2 and 4, stepping over EN at 0 and ENO at 3.
        prototype->FAutoEnable = laeUserChoice;
        TLadderBlocks blocks;
        TLadderFunction *box = AddFunction(blocks, "LIB", "MOVE");
        box->Block = prototype.get();
        for (const char *name : {"IN", "K", "OUT"})
            box->Connectors.Add(name, "", dirIn);
        QCOMPARE(box->GetDefinition(0)->FName, QStringLiteral("IN"));
        QCOMPARE(box->GetDefinition(1)->FName, QStringLiteral("K"));
        QCOMPARE(box->GetDefinition(2)->FName, QStringLiteral("OUT"));
    }

    void calcWidth()
    {
        TLadderBlocks blocks;
        TLadderFunction *box = AddFunction(blocks, "LIB", "F");
        // A fixed 10 units per character keeps the results independent of the fonts on the
        // machine.
        const TTextWidth width = [](const QString &text) { return int(text.size()) * 10; };
        QCOMPARE(box->CalcWidth("ABCD", width, 40), 4); // 52 < 80
        // Seven characters measure 70. With the same 12 units that turned 40 into 52 above, that
        // makes 82, which passes 80 and brings the next width, 6.
        QCOMPARE(box->CalcWidth("ABCDEFG", width, 40), 6);
        box->Connectors.Add("LONGNAME", "", dirIn);
        // The title is now a single character, so it is the long connector name that widens the
        // box.
        QCOMPARE(box->CalcWidth("A", width, 40), 6);
    }

    void prototypeValidationAndAdjustment()
    {
        TLoadedLibraries libraries;
        TLadderBlocks blocks;
        auto *fb = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
        fb->Name = "R_TRIG";
        fb->Connectors.Add("EN", "", dirIn);
        fb->Connectors.Add("XX", "Start", dirIn);
        fb->Connectors.Add("ENO", "", dirOut);
        fb->Connectors.Add("Q", "Pulse", dirOut);
        // Tells two failures apart: it ends up true when the prototype was found but its pins
        // differ, and false when no prototype has that name. ValidatePrototype throws in both
        // cases.
        bool exists = false;
        try {
            fb->ValidatePrototype(exists);
            QFAIL("a box that differs from its prototype was accepted");
        } catch (const K7Exception &error) {
            // The message lists the pins of both sides in order, joined by slashes, so the
            // mismatch of XX and CLK can be seen at the second place.
            QCOMPARE(error.Message(),
                     QStringLiteral(
                         "Block R_TRIG differs from its prototype. Instance:EN/XX/ENO/Q  Prototype:EN/CLK/ENO/Q"));
        }
        QVERIFY(exists);
        QVERIFY(!fb->Validated);
        // A failed validation must not leave the box bound to the prototype it differs from.
        QCOMPARE(fb->Block, nullptr);

        // Same count of inputs and outputs: operands stay by position.
        fb->AdjustInstanceToPrototype();
        QCOMPARE(ConnectorNames(fb->Connectors), QStringList({"EN", "CLK", "ENO", "Q"}));
        // XX was at index 1, where the prototype has CLK, so its operand "Start" passes to CLK
        // although the names differ.
        QCOMPARE(fb->Connectors.Items(1)->FVarName, QStringLiteral("Start"));
        // Validation has to be run again after the adjustment. This time the pins agree and Block
        // is set.
        fb->ValidatePrototype(exists);
        QVERIFY(fb->Block);

        fb->Name = "NOSUCH";
        QVERIFY_THROWS_EXCEPTION(K7Exception, fb->ValidatePrototype(exists));
        QVERIFY(!exists);
        QVERIFY_THROWS_EXCEPTION(K7Exception, fb->AdjustInstanceToPrototype());
    }

    void adjustCarriesOperandsByName()
    {
        TLoadedLibraries libraries;
        TLadderBlocks blocks;
        auto *fb = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
        fb->Name = "TON";
        fb->Connectors.Add("PT", "T#1s", dirIn);
        fb->Connectors.Add("Q", "Done", dirOut);
        fb->AdjustInstanceToPrototype();
        // Two connectors grow to the prototype's six, so positions no longer correspond and
        // operands are matched by name first.
        QCOMPARE(ConnectorNames(fb->Connectors), QStringList({"EN", "IN", "PT", "ENO", "Q", "ET"}));
        QCOMPARE(fb->Connectors.Find("PT")->FVarName, QStringLiteral("T#1s"));
        QCOMPARE(fb->Connectors.Find("Q")->FVarName, QStringLiteral("Done"));
        // EN and IN had no operand of their name: the old one at the place.
        QCOMPARE(fb->Connectors.Find("IN")->FVarName, QStringLiteral("Done"));
        // The old list held PT at index 0 and Q at index 1. EN, now at index 0, therefore gets
        // PT's operand, and IN at index 1 gets Q's.
        QCOMPARE(fb->Connectors.Find("EN")->FVarName, QStringLiteral("T#1s"));
        // Adjusting does not count as validating, so the flag stays false until ValidatePrototype
        // is run.
        QVERIFY(!fb->Validated);
    }

    void cloneCopiesContentNotLinks()
    {
        TLadderBlocks blocks;
        auto *fb = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
        fb->Name = "TON";
        fb->InstanceName = "T1";
        fb->InstanceIndex = 3;
        fb->Guid = "0123456789ABCDEF0123456789ABCDEF";
        auto *c = fb->Connectors.Add("IN", "X", dirIn);
        c->FAcceptNull = true;
        c->FSystemObjectType = sobjCanNetwork;
        auto *other = AddContact(blocks, "Z");
        LinkSeries(fb, other);
        auto *copy = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
        copy->Clone(*fb);
        // The source is linked to Z and the copy to nothing, yet the texts agree. The comparison
        // also covers the connector's system object type, which shows up as a prefix in the text.
        QCOMPARE(copy->ToString(), fb->ToString());
        // The Guid is copied as it is, so after cloning two blocks in the same list carry the same
        // one.
        QCOMPARE(copy->Guid, fb->Guid);
        QCOMPARE(copy->InstanceIndex, 3);
        QCOMPARE(copy->FRightToBlock, nullptr);
        // This needs its own check: the operand is "X", so the text would be the same with or
        // without the flag.
        QVERIFY(copy->Connectors.Items(0)->FAcceptNull);
    }
};

// The guiless main runs the tests without a GUI application, so no display is needed. Because the
// Q_OBJECT class is defined in a .cpp file, the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TstElements)
#include "tst_elements.moc"
