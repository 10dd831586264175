#include "comm/supervision/Tag.h"
#include "comm/supervision/Tags.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderConnector.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/LadderOnline.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/IECVariables.h"
#include "support/ExampleLadder.h"
#include "support/IECTypes.h"

#include <QtTest>

using namespace K7Test;

namespace {

// The workbench's side of "Go Inside": where the last build placed an
// instance, as told, and the data block the POU is inspected in after.
struct TPlacedInstances : ILadderOnline {
    // The result of FindInstance: true plays a program that has been built, false one for which no
    // instance is known.
    bool Placed = false;
    uint32_t DataBlock = 0;
    // Mutable because FindInstance is const but has to record the key it was asked for.
    mutable QString AskedKey;
    // Stays null until Inspect is called, which is how a test can tell that "Go Inside" stopped
    // before it.
    const TPOU *InspectedPou = nullptr;
    uint32_t InspectedBlock = 0;
    QRecursiveMutex *PaintLock(const TPOULadder &) const override { return nullptr; }
    void RefreshOnlineView(TPOULadder &) override {}
    void Force(TPOULadder &, const TOnlineOperand &) override {}
    void SetValue(TPOULadder &, const TOnlineOperand &) override {}
    void AddToWatch(TPOULadder &, const std::vector<TWatchOperand> &) override {}
    void ForceBoolean(TPOULadder &, const TForcedOperand &, bool) override {}
    void ResetAllForces(TPOULadder &) override {}
    bool FindInstance(const TPOULadder &, const QString &key, int &fatIndex, uint32_t &dataBlock) const override
    {
        // Both output values are filled even when the result is false, so the caller has to go by
        // the result and not by the data block.
        AskedKey = key;
        fatIndex = 3;
        dataBlock = DataBlock;
        return Placed;
    }
    void Inspect(TPOU &pou, uint32_t dataBlock) override
    {
        InspectedPou = &pou;
        InspectedBlock = dataBlock;
    }
};

} // namespace

// Which operand the ladder editor's online commands take from the element
// under the cursor, and in which scope the dialogs open, on the example
// program (global direct and named operands, a timer box, a local BOOL).
class TestLadderOnline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this one before the others, and takes the rows of each test from the function
    // with the same name and "_data".
    void initTestCase();
    void operands_data();
    void operands();
    void goInside_data();
    void goInside();
    void viewStyleOnWholeNumberPins();

private:
    // Declared ahead of the program, so the types are set up before it is built and are destroyed
    // after it.
    TIECTypesScope FTypes;
    std::unique_ptr<TExampleLadder> FExample;
};

void TestLadderOnline::initTestCase()
{
    // Built here and not in a constructor, so that a failed check is reported as a test failure
    // and the remaining tests do not run.
    FExample = std::make_unique<TExampleLadder>();
    QVERIFY(FExample->Program);
    QVERIFY(Declare(*FExample->Program->LocalVariables(), QStringLiteral("FLAG"), QStringLiteral("BOOL")));
}

void TestLadderOnline::operands_data()
{
    QTest::addColumn<int>("rung");
    QTest::addColumn<QString>("variable"); // of the contact or coil; empty: the box
    QTest::addColumn<QString>("pin");      // the box's current pin
    QTest::addColumn<QString>("operand");  // as the dialogs get it
    QTest::addColumn<bool>("ownScope");    // the dialogs open in the POU's scope
    QTest::addColumn<QStringList>("watched");
    QTest::newRow("direct global") << 0 << "%MX1"
                                   << ""
                                   << "%MX1" << false << QStringList{"%MX1"};
    QTest::newRow("named global") << 0 << "Running"
                                  << ""
                                  << "Running" << false << QStringList{"Running"};
    // A variable of the POU itself opens the dialogs in its own scope and gives the watch list
    // nothing, unlike the two global operands above.
    QTest::newRow("local is not watched") << 0 << "FLAG"
                                          << ""
                                          << "FLAG" << true << QStringList{};
    // The empty variable selects the box. Setting a value follows the current pin, Q, and gets
    // %MX4, while watching takes the whole box and gets two operands.
    QTest::newRow("box pins") << 1 << ""
                              << "Q"
                              << "%MX4" << false << QStringList{"Running", "%MX4"};
}

void TestLadderOnline::operands()
{
    QFETCH(int, rung);
    QFETCH(QString, variable);
    QFETCH(QString, pin);
    QFETCH(QString, operand);
    QFETCH(bool, ownScope);
    QFETCH(QStringList, watched);
    TPOULadder &program = *FExample->Program;
    TRung *row = program.Rungs.Items(rung);
    TLadderBlock *element = nullptr;
    TLadderSimpleBlock *renamed = nullptr;
    QString original;
    for (TLadderBlock *block : row->LadderBlocks) {
        auto *simple = dynamic_cast<TLadderSimpleBlock *>(block);
        // An empty variable stands for a box, and the first one on the rung is taken.
        if (variable.isEmpty() && dynamic_cast<TLadderComplexBlock *>(block))
            element = block;
        else if (simple && variable == QLatin1String("FLAG") && simple->Variable == QLatin1String("%MX2")) {
            // The stop contact reads the local variable for this row.
            renamed = simple;
            // Kept so that the contact can be given its operand back at the end; later rows look
            // for it under that name.
            original = simple->Variable;
            simple->Variable = variable;
            element = simple;
        } else if (simple && simple->Variable == variable)
            element = simple;
        if (element)
            break;
    }
    QVERIFY(element);
    program.SetCurrentRung(row);
    program.Cursor.FLadderBlock = element;
    auto *box = dynamic_cast<TLadderComplexBlock *>(element);
    // Only a box has a current pin. For a contact or coil this stays null and the operand comes
    // from the element itself.
    const TLadderConnector *current = box ? box->Connectors.Find(pin) : nullptr;

    const TOnlineOperand forced = ForceOperand(program);
    QCOMPARE(forced.Name, box ? QString() : operand); // a box is not forced from here
    if (!box)
        QCOMPARE(forced.Scope != nullptr, ownScope);
    const TOnlineOperand set = SetValueOperand(program, current);
    QCOMPARE(set.Name, operand);
    QCOMPARE(set.Scope != nullptr, ownScope);
    QStringList names;
    // Gathers the names in the order they are returned, which the comparison below checks too.
    // Every operand must also come with its reference.
    for (const TWatchOperand &watch : WatchOperands(program, element)) {
        QVERIFY(watch.Reference);
        names << watch.Name;
    }
    QCOMPARE(names, watched);
    if (renamed)
        renamed->Variable = original;
}

void TestLadderOnline::goInside_data()
{
    QTest::addColumn<QString>("element"); // "contact", "system box", "user box"
    QTest::addColumn<QString>("calls");   // the user box's block, renamed when not empty
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("message");
    // The message column holds only the beginning of the expected text, and an empty one means
    // that "Go Inside" must succeed.
    QTest::newRow("a contact") << "contact"
                               << "" << true << "Selected block is not a user defined Function or Function Block.";
    QTest::newRow("a system block") << "system box"
                                    << "" << true << "System blocks can't be inspected.";
    // The box is given a name that no POU has, so the search for its prototype fails even though
    // the instance counts as placed.
    QTest::newRow("no such POU") << "user box"
                                 << "Missing" << true << "Prototype for selected block was not found";
    QTest::newRow("not built") << "user box"
                               << "" << false << "Could not find compiled information for instance #";
    QTest::newRow("built") << "user box"
                           << "" << true << "";
}

void TestLadderOnline::goInside()
{
    QFETCH(QString, element);
    QFETCH(QString, calls);
    QFETCH(bool, placed);
    QFETCH(QString, message);
    TPOULadder &program = *FExample->Program;
    TLadderBlock *found = nullptr;
    TRung *rung = nullptr;
    for (int r = 0; r < program.Rungs.Count() && !found; ++r)
        for (TLadderBlock *block : program.Rungs.Items(r)->LadderBlocks) {
            auto *box = dynamic_cast<TLadderComplexBlock *>(block);
            // Any text other than "contact" and "system box" ends in the last branch, a box whose
            // owner is the user.
            const bool wanted = element == QLatin1String("contact") ? dynamic_cast<TLadderContact *>(block) != nullptr
                                : element == QLatin1String("system box") ? box && box->Owner != loUser
                                                                         : box && box->Owner == loUser;
            if (wanted) {
                found = block;
                rung = program.Rungs.Items(r);
                break;
            }
        }
    QVERIFY(found);
    program.SetCurrentRung(rung);
    program.Cursor.FLadderBlock = found;
    auto *box = dynamic_cast<TLadderComplexBlock *>(found);
    const QString name = box ? box->Name : QString();
    // Only a "user box" row has a name here, so `box` is not null when it is renamed.
    if (!calls.isEmpty())
        box->Name = calls;
    TPlacedInstances online;
    online.Placed = placed;
    online.DataBlock = 0x3000;
    const QString refused = GoInside(program, online);
    // Put back ahead of the checks: a failing one returns from the test at once, and the next row
    // uses the same program.
    if (box)
        box->Name = name;
    // The empty message needs a case of its own, because every string starts with an empty one and
    // a refusal would pass.
    QVERIFY2(message.isEmpty() ? refused.isEmpty() : refused.startsWith(message), qPrintable(refused));
    // Only "not built" and "built" go on from here; the other rows are refused before an instance
    // matters.
    if (element != QLatin1String("user box") || !calls.isEmpty())
        return;
    // The instance is known by the box's own GUID.
    const auto *instance = dynamic_cast<const TLadderFunctionBlock *>(box);
    QVERIFY(instance);
    QCOMPARE(online.AskedKey, instance->Guid);
    if (placed) {
        // Looked up by the box's name in the application, so the POU that is inspected has to be
        // the very same object and not just an equal one.
        const TPOU *called = program.Controller()->App()->Find(name);
        QCOMPARE(online.InspectedPou, called);
        QCOMPARE(online.InspectedBlock, 0x3000u);
    } else {
        QVERIFY(!online.InspectedPou);
        // The refusal has to name the instance by its GUID and then go on with a hint on a second
        // line.
        QVERIFY(refused.contains(instance->Guid + QStringLiteral(".\r\nIf some modification")));
    }
}

void TestLadderOnline::viewStyleOnWholeNumberPins()
{
    TPOULadder &program = *FExample->Program;
    QVERIFY(Declare(*program.LocalVariables(), QStringLiteral("COUNT"), QStringLiteral("INT")));
    QVERIFY(Declare(*program.LocalVariables(), QStringLiteral("DELAY"), QStringLiteral("TIME")));
    // Declared before the pin, so the tags outlive the connector that points to one of them.
    TTags tags;
    TLadderConnector pin;
    QVERIFY(!ViewStyleTag(program, nullptr));
    pin.FVarName = QStringLiteral("COUNT");
    QVERIFY(!ViewStyleTag(program, &pin)); // offline: no tag
    // The variable stays COUNT and only the tag is new, so the tag alone makes the difference from
    // the check above.
    pin.FTag = tags.Add(0x100, 2, mdSDRAM);
    QCOMPARE(ViewStyleTag(program, &pin), pin.FTag);
    // The tag stays on the pin, so it is now the type that rules it out: INT is a whole number and
    // TIME is not. The undeclared name below has no type to go by at all.
    pin.FVarName = QStringLiteral("DELAY");
    QVERIFY(!ViewStyleTag(program, &pin));
    pin.FVarName = QStringLiteral("NOT_DECLARED");
    QVERIFY(!ViewStyleTag(program, &pin));
}

QTEST_MAIN(TestLadderOnline)
#include "tst_ladderonline.moc"
