// The library model on its own: instance-index lists shared by maximum id,
// look-ups, pin counts and the libraries collection.

#include "model/library/AvailableBlocks.h"
#include "model/library/Libraries.h"

#include <QtTest>

namespace {

// Every block built here has the location "LIB" and whatever scope the declaration starts with, so
// a test that cares about scope or location has to overwrite those fields before calling Add.
TBlockDeclaration FunctionBlock(const QString &name, int maximumId, TLibraryOwner owner = loSystem)
{
    TBlockDeclaration d;
    d.Name = name;
    d.Kind = bkFunctionBlock;
    d.MaximumId = maximumId;
    d.Owner = owner;
    d.LocationName = QStringLiteral("LIB");
    return d;
}

// With the defaults this is a plain single pin. A minimum is passed only together with multiple,
// where it changes how many pins the definition counts for.
TParameterDefinition Pin(const QString &name, TIECDirection direction, bool multiple = false, int min = 0)
{
    TParameterDefinition d;
    d.FName = name;
    d.FDirection = direction;
    d.FMultiple = multiple;
    d.FMin = min;
    return d;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name. The class has no fields, and each test builds its own collection,
// so the tests do not depend on their order.
class TestLibrariesModel : public QObject {
    Q_OBJECT

private slots:
    void blocksOfOneMaximumIdShareTheirIndexes()
    {
        TAvailableBlocks blocks;
        TAvailableBlock *first = blocks.Add(FunctionBlock("PWM", 3));
        TAvailableBlock *second = blocks.Add(FunctionBlock("PTO", 3));
        TAvailableBlock *other = blocks.Add(FunctionBlock("TON", 5));
        // The first block with a given maximum id holds the list itself. A later block with the
        // same id borrows that list and is flagged for it.
        QVERIFY(!first->FListIsInOtherBlock);
        QVERIFY(second->FListIsInOtherBlock);
        QVERIFY(!other->FListIsInOtherBlock);
        QVERIFY(first->AddInstanceIndex(1));
        // Index 1 was added through the first block, yet the second now gets 2 because both read
        // one list. The block with maximum id 5 has a separate list and still gets 1.
        QCOMPARE(second->GetFreeIndex(), 2);
        QCOMPARE(other->GetFreeIndex(), 1);
        // The expected 6 is one more than the highest maximum id, 5; it is not the number of
        // blocks, which is 3.
        QCOMPARE(blocks.FBPrototypesCounter, 6);

        // Clearing through the borrowing block empties the shared list, so the block that holds it
        // loses index 1 as well.
        second->ClearInstanceIndexList();
        QVERIFY(!first->HasInstanceIndex(1));
        other->AddInstanceIndex(1);
        blocks.ResetIndexes();
        QVERIFY(!other->HasInstanceIndex(1));
    }

    void blocksWithoutMaximumIdShareOneList()
    {
        TAvailableBlocks blocks;
        TAvailableBlock *system = blocks.Add(FunctionBlock("TON", -1));
        TAvailableBlock *user = blocks.Add(FunctionBlock("MYFB", -1, loUser));
        system->AddInstanceIndex(1);
        // A maximum id of -1 groups blocks like any other value, even across system and user
        // owners.
        QVERIFY(user->HasInstanceIndex(1));
        QCOMPARE(blocks.FBPrototypesCounter, 0); // user blocks do not count
    }

    void functionsHaveNoIndexList()
    {
        TAvailableBlocks blocks;
        TBlockDeclaration d;
        d.Name = QStringLiteral("ADD");
        d.Kind = bkFunction;
        TAvailableBlock *add = blocks.Add(d);
        // A function gets no list at all, so the pointer is null and HasInstanceIndex must answer
        // false without one.
        QVERIFY(!add->FIndexList);
        QVERIFY(!add->HasInstanceIndex(1));
    }

    void freeIndex_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("free");
        QTest::newRow("empty") << QList<int>{} << 1;
        // The free index is the lowest unused number from 1 up, whatever the order of insertion:
        // with 4, 1 and 2 taken, the answer is 3, not 5.
        QTest::newRow("gap") << QList<int>{4, 1, 2} << 3;
        QTest::newRow("full run") << QList<int>{2, 3, 1} << 4;
        QTest::newRow("starts above one") << QList<int>{2, 5} << 1;
    }

    void freeIndex()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, free);
        TAvailableBlocks blocks;
        TAvailableBlock *block = blocks.Add(FunctionBlock("CTU", 1));
        // Each add must return true, so a data row may not contain the same index twice.
        for (int index : used)
            QVERIFY(block->AddInstanceIndex(index));
        QCOMPARE(block->GetFreeIndex(), free);
    }

    void addingAnIndexTwiceKeepsTheList()
    {
        TAvailableBlocks blocks;
        TAvailableBlock *block = blocks.Add(FunctionBlock("CTU", 1));
        QVERIFY(block->AddInstanceIndex(2));
        QVERIFY(!block->AddInstanceIndex(2));
        QCOMPARE(block->FIndexList->size(), size_t(1));
    }

    // A limit counts as reached once the count equals it, so 2 of 2 is reached and 0 of 0 is too.
    // Any negative maximum switches the check off.
    void negativeMaximumIsNoLimit_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("reached");
        QTest::newRow("no limit") << -1 << 100000 << false;
        QTest::newRow("any negative") << -5 << 0 << false;
        QTest::newRow("below") << 2 << 1 << false;
        QTest::newRow("at") << 2 << 2 << true;
        QTest::newRow("zero allows none") << 0 << 0 << true;
    }

    void negativeMaximumIsNoLimit()
    {
        QFETCH(int, maximum);
        QFETCH(int, count);
        QFETCH(bool, reached);
        QCOMPARE(IsMaximumReached(maximum, count), reached);
    }

    void findByScopeAndLocation()
    {
        TAvailableBlocks blocks;
        TBlockDeclaration user = FunctionBlock("Motor", -1, loUser);
        user.Scope = scApplication;
        // This value must not survive: for application scope, Add stores "APPLICATION" as the
        // location instead.
        user.LocationName = QStringLiteral("ignored");
        TAvailableBlock *app = blocks.Add(user);
        TBlockDeclaration a = FunctionBlock("MOTOR", -1);
        a.LocationName = QStringLiteral("IEC61131");
        TAvailableBlock *libA = blocks.Add(a);
        TBlockDeclaration b = FunctionBlock("motor", -1);
        b.LocationName = QStringLiteral("SYSTEM");
        TAvailableBlock *libB = blocks.Add(b);

        QCOMPARE(app->LocationName, QStringLiteral("APPLICATION"));
        // The three names differ only in case, and block look-up ignores case, so scope and
        // location have to tell them apart. With neither given, the application block, added
        // first, is found.
        QCOMPARE(blocks.Find(QStringLiteral("motor")), app);
        // An empty location matches any library, which yields the first library block added.
        QCOMPARE(blocks.Find(QStringLiteral("Motor"), scLibrary, QString()), libA);
        QCOMPARE(blocks.Find(QStringLiteral("Motor"), scLibrary, QStringLiteral("system")), libB);
        QCOMPARE(blocks.Find(QStringLiteral("Motor"), scApplication, QStringLiteral("application")), app);
        QVERIFY(!blocks.Find(QStringLiteral("Pump")));
        // Find with a block pointer returns its zero-based position, so the third block added
        // gives 2.
        QCOMPARE(blocks.Find(libB), 2);
    }

    void namesOfAMaximumId()
    {
        TAvailableBlocks blocks;
        blocks.Add(FunctionBlock("PWM", 3));
        blocks.Add(FunctionBlock("TON", 4));
        blocks.Add(FunctionBlock("PTO", 3));
        QString text;
        blocks.GetBlocksNameOfMaximumId(3, text);
        QCOMPARE(text, QStringLiteral("PWM/PTO"));
        // The names are appended to what the text already holds, with a slash between, so a caller
        // that wants only the names must pass an empty string.
        text = QStringLiteral("HS");
        blocks.GetBlocksNameOfMaximumId(4, text);
        QCOMPARE(text, QStringLiteral("HS/TON"));
    }

    void pinCounts()
    {
        TAvailableBlocks blocks;
        TBlockDeclaration d;
        d.Name = QStringLiteral("ADD");
        d.Kind = bkFunction;
        TAvailableBlock *add = blocks.Add(d);
        add->Params->AddDefinition(Pin("EN", dirIn));
        add->Params->AddDefinition(Pin("IN", dirIn, true, 2));
        add->Params->AddDefinition(Pin("OUT", dirOut));
        // A multiple pin counts as its minimum: EN gives 1 and IN gives 2, making 3 inputs.
        // dirNone takes all directions, so OUT raises the total to 4.
        QCOMPARE(add->Params->GetParamDefCount(dirIn), 3);
        QCOMPARE(add->Params->GetParamDefCount(dirNone), 4);
        QCOMPARE(add->Params->GetParamDefCount(dirOut), 1);
        // This counts definitions rather than pins, so IN counts once and the result is 2 where
        // GetParamDefCount gives 3.
        QCOMPARE(add->GetParamTypeCount(dirIn), 2);
        QCOMPARE(add->Params->GetMultiplePairsCount(), 1);
        QCOMPARE(add->Params->GetFirstMultipleIndex(), 1);
        QCOMPARE(add->Params->GetNotMultipleParamCount(), 2);
        QVERIFY(add->HasMultipleParameter());
        QCOMPARE(add->GetMultipleParameterDefinition()->FName, QStringLiteral("IN"));
        // Pin names are matched with case, unlike block names, so "out" finds nothing.
        QCOMPARE(add->Params->GetDefinition(QStringLiteral("OUT")), add->Params->Definition(2));
        QVERIFY(!add->Params->GetDefinition(QStringLiteral("out")));
    }

    void librariesAddAndFind()
    {
        TLibraries libraries;
        TLibrary *base = libraries.Add("IEC61131", "/a", "K7M");
        // Name and third argument together identify a library. Adding the same pair again returns
        // the existing entry and replaces its path, while a different third argument creates a new
        // entry.
        QCOMPARE(libraries.Add("IEC61131", "/b", "K7M"), base);
        QCOMPARE(libraries.Count(), 1);
        QCOMPARE(base->Path, QStringLiteral("/b"));
        TLibrary *other = libraries.Add("IEC61131", "/c", "K7S");
        QCOMPARE(libraries.Count(), 2);
        // An empty second argument matches any value, so the first library of that name is
        // returned.
        QCOMPARE(libraries.Find("IEC61131", QString()), base);
        QCOMPARE(libraries.Find("IEC61131", "K7S"), other);
        QVERIFY(!libraries.Find("iec61131", "K7S"));
        // With one argument, Find looks at the value given third to Add, not at the library name.
        QCOMPARE(libraries.Find("K7S"), other);
        QVERIFY(!libraries.Find("K7R"));
        libraries.Clear();
        QCOMPARE(libraries.Count(), 0);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestLibrariesModel)
#include "tst_librariesmodel.moc"
