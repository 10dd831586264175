#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderConnector.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/LadderOnline.h"
#include "ladder/pou/POULadder.h"
#include "model/pou/IECVariables.h"
#include "support/ExampleLadder.h"
#include "support/IECTypes.h"

#include <QtTest>

using namespace K7Test;

// Which operand the ladder editor's online commands take from the element
// under the cursor, and in which scope the dialogs open, on the example
// program (global direct and named operands, a timer box, a local BOOL).
class TestLadderOnline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void operands_data();
    void operands();

private:
    TIECTypesScope FTypes;
    std::unique_ptr<TExampleLadder> FExample;
};

void TestLadderOnline::initTestCase()
{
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
    QTest::newRow("local is not watched") << 0 << "FLAG"
                                          << ""
                                          << "FLAG" << true << QStringList{};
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
        if (variable.isEmpty() && dynamic_cast<TLadderComplexBlock *>(block))
            element = block;
        else if (simple && variable == QLatin1String("FLAG") && simple->Variable == QLatin1String("%MX2")) {
            // The stop contact reads the local variable for this row.
            renamed = simple;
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
    const TLadderConnector *current = box ? box->Connectors.Find(pin) : nullptr;

    const TOnlineOperand forced = ForceOperand(program);
    QCOMPARE(forced.Name, box ? QString() : operand); // a box is not forced from here
    if (!box)
        QCOMPARE(forced.Scope != nullptr, ownScope);
    const TOnlineOperand set = SetValueOperand(program, current);
    QCOMPARE(set.Name, operand);
    QCOMPARE(set.Scope != nullptr, ownScope);
    QStringList names;
    for (const TWatchOperand &watch : WatchOperands(program, element)) {
        QVERIFY(watch.Reference);
        names << watch.Name;
    }
    QCOMPARE(names, watched);
    if (renamed)
        renamed->Variable = original;
}

QTEST_MAIN(TestLadderOnline)
#include "tst_ladderonline.moc"
