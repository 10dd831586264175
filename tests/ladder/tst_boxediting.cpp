// Changing boxes in place without a window: repeated parameters through a
// scripted dialog, EN/ENO (also on a box that no longer matches its
// prototype), pins rebuilt from the prototype, contact and coil styles, and
// the current connector forgotten whenever a box's pins change.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "platform/K7Exception.h"
#include "support/LadderEditFixture.h"
#include "support/ScriptedMultipleParameters.h"

#include <QtTest>

using namespace K7Test;

namespace {

// Builds a box on an emptied program, changes it through the editing services, and reads the
// outcome back as pin names in connector order. The services take no box as argument: they act on
// the element at the cursor, which after an insertion is the new box, so the order of insertions
// and moves matters. A scripted object answers in place of the repeated-parameters dialog and
// records each request, which shows both what was asked and whether anything was asked at all.
QString Pins(const TLadderComplexBlock &box)
{
    QStringList pins;
    for (int i = 0; i < box.Connectors.Count(); ++i)
        pins << box.Connectors.Items(i)->FParamName;
    return pins.join(' ');
}

// A prototype whose repeated group has two pins, IN# and K#, 1 to 4 groups.
std::unique_ptr<TAvailableBlock> PairedPrototype()
{
    // This block belongs to no collection, so its parameter list has to be created here before
    // definitions can be added.
    auto block = std::make_unique<TAvailableBlock>();
    block->Name = QStringLiteral("PAIRS");
    block->Kind = bkFunction;
    block->Params = std::make_unique<TInterfaceParameters>();
    // Limits are set only for repeated definitions. Both pins of the group get the same 1 to 4,
    // since they are repeated together.
    auto add = [&](const char *name, TIECDirection direction, bool multiple, const char *description) {
        TParameterDefinition definition;
        definition.FName = QLatin1String(name);
        definition.FDirection = direction;
        definition.FMultiple = multiple;
        definition.FMin = multiple ? 1 : 0;
        definition.FMax = multiple ? 4 : 0;
        definition.FDescription = QLatin1String(description);
        block->Params->AddDefinition(definition);
    };
    // The order of definitions becomes the order of pins, and # is replaced by the group's number:
    // the new box reads EN IN1 K1 ENO OUT.
    add("EN", dirIn, false, "");
    add("IN#", dirIn, true, "value");
    add("K#", dirIn, true, "weight");
    add("ENO", dirOut, false, "");
    add("OUT", dirOut, false, "sum");
    return block;
}

// The example program emptied to one rung.
struct TBoxFixture : TLadderEditFixture {
    TBoxFixture() { Empty(); }
    // Dereferences the lookup directly, so the name must exist in the loaded libraries.
    static TAvailableBlock &Prototype(const char *name) { return *AvailableBlocks()->Find(QLatin1String(name)); }
    // A null from NewFunction stays null through the cast, so callers check the result before
    // using it.
    TLadderComplexBlock *Function(TAvailableBlock &prototype)
    {
        return static_cast<TLadderComplexBlock *>(edit.NewFunction(prototype));
    }
    TLadderFunctionBlock *FunctionBlock(const char *name)
    {
        return static_cast<TLadderFunctionBlock *>(edit.NewFunctionBlock(Prototype(name)));
    }
    QStringList Messages() const { return example.Messages.Sink.Messages; }
};

} // namespace

class TstBoxEditing : public QObject {
    Q_OBJECT

private slots:
    void repeatedParameters_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("desired");
        QTest::addColumn<QString>("pins");
        QTest::addColumn<int>("rows");
        // Five inputs and EN make n = 6: 3 * 6 * 35 / 4 is 157 in whole numbers, and (29 + 157) /
        // 35 gives 5 rows.
        QTest::newRow("more") << true << 5 << "EN IN1 IN2 IN3 IN4 IN5 ENO OUT" << 5;
        // Here n = 3 gives 78, and (29 + 78) / 35 is 3 rows.
        QTest::newRow("fewer") << true << 2 << "EN IN1 IN2 ENO OUT" << 3;
        // Four inputs count as five pins.
        QTest::newRow("same") << true << 3 << "EN IN1 IN2 IN3 ENO OUT" << 4;
        // Cancel leaves the three starting inputs. With EN they are four, but the height takes n =
        // 5: (29 + 131) / 35 is 4 rows, where n = 4 would give only 3.
        QTest::newRow("cancelled") << false << 5 << "EN IN1 IN2 IN3 ENO OUT" << 4;
        // The dialog refuses these; an answer that slips through changes
        // nothing.
        QTest::newRow("below the minimum") << true << 1 << "EN IN1 IN2 IN3 ENO OUT" << 4;
        QTest::newRow("above the maximum") << true << 17 << "EN IN1 IN2 IN3 ENO OUT" << 4;
    }
    void repeatedParameters()
    {
        QFETCH(bool, accepted);
        QFETCH(int, desired);
        TBoxFixture f;
        TScriptedMultipleParameters dialog;
        TLadderComplexBlock *add = f.Function(TBoxFixture::Prototype("ADD"));
        QVERIFY(add);
        // Three inputs to start with.
        dialog.Accept(3);
        f.edit.ManageMultipleParameters();
        QCOMPARE(Pins(*add), QStringLiteral("EN IN1 IN2 IN3 ENO OUT"));
        // The request carries the count before the change: a new ADD has two inputs.
        QCOMPARE(dialog.Requests.back().ActualQuantity, 2);

        // The first change has already marked the program, so the flag is cleared to let the last
        // check see the second call alone.
        f.pou.SetModified(false);
        dialog.Answer = {accepted, desired};
        f.edit.ManageMultipleParameters();
        const TMultipleParametersRequest &asked = dialog.Requests.back();
        QCOMPARE(asked.Block, add->Block);
        QCOMPARE(asked.FunctionType, QStringLiteral("ADD"));
        QCOMPARE(asked.Min, 2);
        QCOMPARE(asked.Max, 16);
        // Three, not two: the quantity is counted from the box as it stands, not from its
        // prototype.
        QCOMPARE(asked.ActualQuantity, 3);
        QTEST(Pins(*add), "pins");
        // At zoom 70: (29 + 3·n·35/4) / 35 rows for the n inputs and EN.
        QTEST(add->Height, "rows");
        // Marked modified also after Cancel.
        QVERIFY(f.pou.Modified());
    }

    void repeatedGroupOfTwoPins()
    {
        TBoxFixture f;
        TScriptedMultipleParameters dialog;
        std::unique_ptr<TAvailableBlock> pairs = PairedPrototype();
        TLadderComplexBlock *box = f.Function(*pairs);
        QVERIFY(box);
        // A new box starts with the minimum of one group.
        QCOMPARE(Pins(*box), QStringLiteral("EN IN1 K1 ENO OUT"));
        dialog.Accept(3);
        f.edit.ManageMultipleParameters();
        // The descriptions of all pins in the group are joined into one text for the dialog.
        QCOMPARE(dialog.Requests.back().ParameterDescription, QStringLiteral("value \\ weight"));
        // The quantity counts groups, not pins: one group here, though it has two pins.
        QCOMPARE(dialog.Requests.back().ActualQuantity, 1);
        // New groups go in whole before ENO, so each IN keeps its K beside it.
        QCOMPARE(Pins(*box), QStringLiteral("EN IN1 K1 IN2 K2 IN3 K3 ENO OUT"));
        dialog.Accept(2);
        f.edit.ManageMultipleParameters();
        QCOMPARE(dialog.Requests.back().ActualQuantity, 3);
        // Groups are taken from the end, and the remaining ones keep their numbers.
        QCOMPARE(Pins(*box), QStringLiteral("EN IN1 K1 IN2 K2 ENO OUT"));
        // A box without a repeated group asks nothing.
        f.edit.MoveRight();
        // The cursor was moved off the first box, so TON is now the element the service acts on.
        TLadderFunctionBlock *ton = f.FunctionBlock("TON");
        QVERIFY(ton);
        const size_t asked = dialog.Requests.size();
        f.edit.ManageMultipleParameters();
        QCOMPARE(dialog.Requests.size(), asked);
    }

    void enableAndEnableOut_data()
    {
        QTest::addColumn<QStringList>("removed"); // pins taken away before
        QTest::addColumn<QString>("without");     // after the first change
        QTest::addColumn<QString>("with");        // after the second
        // Both pins return to their places in the prototype, EN at index 0 and ENO at index 3. In
        // the next row PT is missing, so index 3 falls behind Q and gives EN IN Q ENO ET.
        QTest::newRow("as its prototype") << QStringList() << "IN PT Q ET"
                                          << "EN IN PT ENO Q ET";
        // The prototype changed under the box: its pins are found by name.
        QTest::newRow("no PT") << QStringList{"PT"} << "IN Q ET"
                               << "EN IN Q ENO ET";
        // The first change finds no ENO to remove and still removes EN; the second adds both.
        QTest::newRow("no ENO") << QStringList{"ENO"} << "IN PT Q ET"
                                << "EN IN PT ENO Q ET";
        // Removing EN leaves no pins at all. ENO's index 3 then lies beyond the end, so it simply
        // comes last.
        QTest::newRow("only EN") << QStringList{"IN", "PT", "ENO", "Q", "ET"} << ""
                                 << "EN ENO";
    }
    void enableAndEnableOut()
    {
        QFETCH(QStringList, removed);
        TBoxFixture f;
        TLadderFunctionBlock *ton = f.FunctionBlock("TON");
        QVERIFY(ton);
        QVERIFY(ton->AutoEnable);
        // Confirms the starting order that the expected texts of every row build on.
        QCOMPARE(Pins(*ton), QStringLiteral("EN IN PT ENO Q ET"));
        for (const QString &pin : removed)
            ton->Connectors.DeleteConnector(ton->Connectors.Find(pin));
        f.pou.SetModified(false);
        // The service toggles: this call takes EN and ENO away, the second one brings them back.
        f.edit.ChangeEnabling();
        QVERIFY(!ton->AutoEnable);
        QTEST(Pins(*ton), "without");
        QVERIFY(f.pou.Modified());
        f.edit.ChangeEnabling();
        QVERIFY(ton->AutoEnable);
        QTEST(Pins(*ton), "with");
    }

    // F10, View Style and Set Value read the current connector: a change of
    // the pins leaves none.
    void pinChangesForgetTheCurrentConnector_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("EN/ENO") << 0;
        QTest::newRow("repeated parameters") << 1;
        QTest::newRow("adjust to prototype") << 2;
    }
    void pinChangesForgetTheCurrentConnector()
    {
        QFETCH(int, change);
        TBoxFixture f;
        TScriptedMultipleParameters dialog;
        dialog.Accept(2);
        // The cast gives both branches of the conditional the same pointer type.
        TLadderComplexBlock *box = change == 1 ? f.Function(TBoxFixture::Prototype("ADD"))
                                               : static_cast<TLadderComplexBlock *>(f.FunctionBlock("TON"));
        QVERIFY(box);
        // A new ADD already has two inputs, so answering 2 would change nothing. Raising it to
        // four first makes the later answer a real removal of pins.
        if (change == 1) {
            dialog.Accept(4);
            f.edit.ManageMultipleParameters();
            dialog.Accept(2);
        }
        // Set only after the preparation, which changes pins itself and would clear it again.
        // Connector and index name the same last pin, so both records must be reset.
        f.edit.FCurrentConnector = box->Connectors.Items(box->Connectors.Count() - 1);
        f.pou.IndexEditParam = box->Connectors.Count() - 1;
        if (change == 0)
            f.edit.ChangeEnabling();
        else if (change == 1)
            f.edit.ManageMultipleParameters();
        else
            f.edit.AdjustInstanceToPrototype();
        QCOMPARE(f.edit.FCurrentConnector, nullptr);
        // -1 is the index for "no pin", the counterpart of the null connector above.
        QCOMPARE(f.pou.IndexEditParam, -1);
    }

    // Blocks whose EN/ENO the library fixes keep them.
    void enablingFixedByTheLibrary()
    {
        TBoxFixture f;
        TLadderFunctionBlock *trigger = f.FunctionBlock("R_TRIG");
        QVERIFY(trigger);
        // The case rests on this setting in the library; with another value the call below would
        // be allowed to remove the pins.
        QCOMPARE(trigger->Block->FAutoEnable, laeAuto);
        const QString pins = Pins(*trigger);
        f.edit.ChangeEnabling();
        QCOMPARE(Pins(*trigger), pins);
        QVERIFY(trigger->AutoEnable);
    }

    void adjustToPrototype()
    {
        TBoxFixture f;
        TLadderFunctionBlock *ton = f.FunctionBlock("TON");
        QVERIFY(ton);
        // The value typed at a pin has to survive the rebuild, while the deleted ET gives the
        // service something to restore.
        ton->Connectors.Find(QStringLiteral("PT"))->FVarName = QStringLiteral("T#5S");
        ton->Connectors.DeleteConnector(ton->Connectors.Find(QStringLiteral("ET")));
        f.pou.SetModified(false);
        f.edit.AdjustInstanceToPrototype();
        QCOMPARE(Pins(*ton), QStringLiteral("EN IN PT ENO Q ET"));
        QCOMPARE(ton->Connectors.Find(QStringLiteral("PT"))->FVarName, QStringLiteral("T#5S"));
        // The rebuilt box no longer counts as validated, even though its pins now match the
        // prototype.
        QVERIFY(!ton->Validated);
        QVERIFY(f.pou.Modified());
        // A box whose block is gone keeps its pins; the message goes to the
        // window's catch boundary.
        ton->Name = QStringLiteral("GONE");
        // The prototype is looked up by the box's name, so renaming is enough to lose it. The
        // exception must come before any pin is touched, as the next line checks.
        QVERIFY_THROWS_EXCEPTION(K7Exception, f.edit.AdjustInstanceToPrototype());
        QCOMPARE(Pins(*ton), QStringLiteral("EN IN PT ENO Q ET"));
    }

    void contactStyles_data()
    {
        QTest::addColumn<int>("place"); // 0 no parallel, 1 beside one, 2 in its second row
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("result");
        QTest::newRow("closed") << 0 << int(csClosedContact) << int(csClosedContact);
        QTest::newRow("positive") << 0 << int(csPositiveTransitionContact) << int(csPositiveTransitionContact);
        QTest::newRow("closed in a parallel") << 1 << int(csClosedContact) << int(csClosedContact);
        // Refused, so the contact keeps the open style it was created with.
        QTest::newRow("negative in a parallel") << 1 << int(csNegativeTransitionContact) << int(csOpenContact);
        QTest::newRow("positive below") << 2 << int(csPositiveTransitionContact) << int(csOpenContact);
    }
    void contactStyles()
    {
        QFETCH(int, place);
        QFETCH(int, style);
        TBoxFixture f;
        // Inserts at the cursor, so the moves between calls decide where each contact lands. The
        // names only tell them apart.
        auto contact = [&](const char *name) {
            auto *block = static_cast<TLadderContact *>(f.edit.NewContact(csOpenContact));
            block->Variable = QLatin1String(name);
            return block;
        };
        TLadderContact *target = contact("A");
        f.edit.MoveRight();
        TLadderContact *b = contact("B");
        if (place > 0) {
            // C in a branch around B.
            f.edit.MoveLeft();
            f.edit.OpenParallel();
            TLadderContact *c = contact("C");
            // Closes the branch at the place the editor itself finds, which puts C in parallel
            // with B alone and leaves A outside.
            f.edit.CloseParallel(f.edit.DetermineCloserAvailableToClose());
            target = place == 1 ? b : c;
        }
        // Layout has to run first, because the cursor takes its y from the target's laid-out
        // position.
        f.editor.LayOut();
        f.pou.Cursor.FLadderBlock = target;
        f.pou.Cursor.y = target->y;
        f.edit.SetContactStyle(TIECContactStyle(style));
        QTEST(int(target->ContactStyle), "result");
        // Relies on the order of the enumeration: the transition styles come after open and
        // closed. The same styles are accepted when there is no parallel.
        const bool refused = style >= csPositiveTransitionContact && place > 0;
        // The emptiness test must come first, since last() needs an element. Comparing with
        // refused also checks that an accepted style leaves no such message.
        QCOMPARE(!f.Messages().isEmpty() &&
                     f.Messages().last().contains("Just Open and Closed contacts are allowed in parallel branches."),
                 refused);
    }

    void coilStyleAndOtherElements()
    {
        TBoxFixture f;
        auto *k = static_cast<TLadderCoil *>(f.edit.NewCoil(csCoil));
        QVERIFY(k);
        f.edit.SetCoilStyle(csSetRetentiveCoil);
        QCOMPARE(k->CoilStyle, csSetRetentiveCoil);
        // A contact style on a coil, and box services on a coil, do nothing.
        f.edit.SetContactStyle(csClosedContact);
        // The cursor is still on the coil. These services return quietly for it, whereas a box
        // without its block makes the last of them throw.
        f.edit.ChangeEnabling();
        f.edit.ManageMultipleParameters();
        f.edit.AdjustInstanceToPrototype();
        QCOMPARE(k->CoilStyle, csSetRetentiveCoil);
    }
};

QTEST_MAIN(TstBoxEditing)
#include "tst_boxediting.moc"
