// The small text, bit, file and variable helpers of the shared services.
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/UsedVariables.h"
#include "model/services/BitMask.h"
#include "model/services/FileHelpers.h"
#include "model/services/HMIEditorDisplay.h"
#include "model/services/QualifiedNames.h"
#include "model/services/StoredTexts.h"
#include "model/services/TextHelpers.h"
#include "support/IECTypes.h"

#include <QtTest>

// QtTest runs the private slots in the order declared here and calls a slot with a _data partner
// once for each row of its table. The class has no fields and no init step, so each slot builds
// the objects it needs and leaves nothing for the next one to rely on.
class TestHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textHelpers();
    void intToBinText_data();
    void intToBinText();
    void qualifiedNames_data();
    void qualifiedNames();
    void bitMasks();
    void fileHelpers();
    void sameCounterMode_data();
    void sameCounterMode();
    void normalizeParityText_data();
    void normalizeParityText();
    void fitsInGroup();
    void usedVariablesAndGlobalReferences();
    void hmiEditorDisplayForgetsDestroyedWindow();
};

void TestHelpers::textHelpers()
{
    QCOMPARE(CountChar(QLatin1Char('.'), QStringLiteral("a.b.c")), 2);
    QCOMPARE(ReplaceChar(QStringLiteral("a.b.c"), QLatin1Char('.'), QLatin1Char('_')), QStringLiteral("a_b_c"));
    // Positions count from 1, so deleting at 1 takes the "a" and deleting at 3, the length, takes
    // the "c". Positions 0 and 4 lie just outside the text and must return it unchanged.
    QCOMPARE(DeleteCharAt(QStringLiteral("abc"), 1), QStringLiteral("bc"));
    QCOMPARE(DeleteCharAt(QStringLiteral("abc"), 3), QStringLiteral("ab"));
    QCOMPARE(DeleteCharAt(QStringLiteral("abc"), 0), QStringLiteral("abc"));
    QCOMPARE(DeleteCharAt(QStringLiteral("abc"), 4), QStringLiteral("abc"));
    // Digits are cut from the end only up to the first other character: "Timer12" loses both,
    // while "T1x" ends in a letter and keeps its 1. A text made of digits alone comes back whole
    // instead of empty, so a caller never gets an empty stem from a non-empty text.
    QCOMPARE(RemoveTrailingDigits(QStringLiteral("Timer12")), QStringLiteral("Timer"));
    QCOMPARE(RemoveTrailingDigits(QStringLiteral("T1x")), QStringLiteral("T1x"));
    QCOMPARE(RemoveTrailingDigits(QStringLiteral("123")), QStringLiteral("123"));
    QCOMPARE(RemoveTrailingDigits(QString()), QString());
    QVERIFY(IsDigitChar(QLatin1Char('0')) && IsDigitChar(QLatin1Char('9')));
    QVERIFY(!IsDigitChar(QLatin1Char('a')));
    // QChar::isDigit accepts this character, so the row pins the narrower rule that only 0 to 9
    // count.
    QVERIFY(!IsDigitChar(QChar(0x0663))); // an Arabic-Indic three is no digit here
}

void TestHelpers::intToBinText_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    // The digits are grouped in fours from the right with an underscore between groups, so eight
    // digits give nine characters. Leading zeros are written out, since the count is fixed by the
    // caller and not by the value.
    QTest::newRow("5 in 8") << 5u << 8 << "0000_0101";
    QTest::newRow("nibble") << 0xAu << 4 << "1010";
    QTest::newRow("word") << 0x8001u << 16 << "1000_0000_0000_0001";
    // Only the lowest bits asked for are shown. 0x1F0 is 1_1111_0000 in binary, so its last four
    // digits are all zero and the set bits above them vanish without a sign.
    QTest::newRow("high bits cut") << 0x1F0u << 4 << "0000";
    // All 32 bits in use is the widest case, which would show a shift or sign error at the top
    // bit.
    QTest::newRow("dword") << 0xFFFFFFFFu << 32 << "1111_1111_1111_1111_1111_1111_1111_1111";
    // Zero digits give an empty text, with no underscore left over.
    QTest::newRow("none") << 5u << 0 << "";
}

void TestHelpers::intToBinText()
{
    QFETCH(uint, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(IntToBinText(value, digits), text);
}

void TestHelpers::qualifiedNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("blockLocation");
    QTest::addColumn<QString>("blockName");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("instance");
    // The columns after the text hold two different splits of it. The block split cuts at the
    // first dot, and the instance split needs a type and an instance. A name without a dot is
    // therefore a complete block name, but gives the instance split nothing to return.
    QTest::newRow("none") << "TON"
                          << ""
                          << "TON"
                          << ""
                          << ""
                          << "";
    // With a single dot the two splits disagree on purpose: "TON" is the location of a block for
    // one and the type of an instance for the other, which then has no location.
    QTest::newRow("one") << "TON.T1"
                         << "TON"
                         << "T1"
                         << ""
                         << "TON"
                         << "T1";
    QTest::newRow("two") << "lib.TON.T1"
                         << "lib"
                         << "TON.T1"
                         << "lib"
                         << "TON"
                         << "T1";
    // Dots beyond the second are not split further. The instance split gives a, b and "c.d", so
    // the instance part may itself contain dots.
    QTest::newRow("three") << "a.b.c.d"
                           << "a"
                           << "b.c.d"
                           << "a"
                           << "b"
                           << "c.d";
}

void TestHelpers::qualifiedNames()
{
    QFETCH(QString, text);
    QString location, name, type, instance;
    SplitQualifiedBlockName(text, location, name);
    QTEST(location, "blockLocation");
    QTEST(name, "blockName");
    // A stale value is put in before the second call because the rows "none" and "one" expect an
    // empty location. The check then proves that the function clears its output and does not
    // merely leave it alone.
    location = QStringLiteral("old");
    SplitQualifiedInstanceName(text, location, type, instance);
    QTEST(location, "location");
    QTEST(type, "type");
    QTEST(instance, "instance");
}

void TestHelpers::bitMasks()
{
    QCOMPARE(BitMask(0), 1u);
    QCOMPARE(BitMask(31), 0x80000000u);
    // Bit numbers wrap at 32: 33 selects bit 1, which is 2, and -1 selects bit 31. Callers may
    // pass such numbers, so the result must not depend on an out-of-range shift, which C++ leaves
    // undefined.
    QCOMPARE(BitMask(33), 2u);
    QCOMPARE(BitMask(-1), 0x80000000u);
    QCOMPARE(InvertedBitMask(1), 0xFFFFFFFDu);
    // Only the two bytes of the low word change places, 0x5678 becoming 0x7856. The high word
    // 0x1234 stays as it is.
    QCOMPARE(Swap16(0x12345678u), 0x12347856u);
}

void TestHelpers::fileHelpers()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    const QString file = folder + QStringLiteral("/x.bin");
    // Neither the file nor its folder exists yet, and a missing file reports size 0, the same as
    // an empty one.
    QCOMPARE(FileSizeOf(file), qint64(0));
    // The argument is the path of the file, but what gets created is the folder chain "a/b" above
    // it. Without this step the open below would fail, because QFile does not create folders.
    ForceFileFolder(file);
    QVERIFY(QFileInfo(folder).isDir());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("12345");
    // Closing flushes the buffered bytes, so the size read next is the full five.
    f.close();
    QCOMPARE(FileSizeOf(file), qint64(5));
    QCOMPARE(FileSizeOf(folder), qint64(0));

    QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
    QFile kept(folder + QStringLiteral("/sub/kept.txt"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Only files directly in the folder are removed. x.bin goes, while the subfolder and the file
    // in it remain, and kept.txt is still needed for the permission checks below.
    DeleteFolderFiles(folder);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(kept.fileName()));
    // A folder that does not exist must be accepted quietly.
    DeleteFolderFiles(dir.filePath(QStringLiteral("missing")));

    QVERIFY(!IsReadOnlyFile(kept.fileName()));
    QVERIFY(!IsReadOnlyFolder(folder));
    QFile::setPermissions(kept.fileName(), QFileDevice::ReadOwner);
    QVERIFY(IsReadOnlyFile(kept.fileName()));
    // The execute right is kept so that the folder can still be entered. Without it the entries
    // below it, such as kept.txt, could not be examined on Unix.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVERIFY(IsReadOnlyFolder(folder));
    // Both paths are read-only at this point, so these two checks fail if either function ignores
    // the kind of entry it is given. A missing path counts as not read-only.
    QVERIFY(!IsReadOnlyFile(folder));
    QVERIFY(!IsReadOnlyFolder(kept.fileName()));
    QVERIFY(!IsReadOnlyFile(dir.filePath(QStringLiteral("missing"))));
    // The write right is given back so that QTemporaryDir can delete the folder's contents when it
    // goes out of scope.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestHelpers::sameCounterMode_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("normal") << "normal"
                            << "normal" << true;
    QTest::newRow("interruption") << "interruption"
                                  << "interruption" << true;
    QTest::newRow("z uni") << "zUniCounter"
                           << "zUniCounter" << true;
    QTest::newRow("z bi") << "zBiCounter"
                          << "zBiCounter" << true;
    // The aUni, aBi and bBi modes are recognised by a part of the text, so differing prefixes or
    // suffixes do not matter as long as both sides contain the same part.
    QTest::newRow("a uni parts") << "aUniCounter1"
                                 << "aUniCounter2" << true;
    QTest::newRow("a bi parts") << "x_aBiCounter"
                                << "aBiCounter_y" << true;
    QTest::newRow("b bi parts") << "bBiCounter"
                                << "bBiCounterZ" << true;
    QTest::newRow("different") << "normal"
                               << "interruption" << false;
    // Equal texts are not enough: both sides must name a known mode. This one carries an extra
    // digit that is not tolerated for the z modes, and the empty pair below fails for the same
    // reason.
    QTest::newRow("z uni is whole only") << "zUniCounter1"
                                         << "zUniCounter1" << false;
    QTest::newRow("case matters") << "Normal"
                                  << "normal" << false;
    QTest::newRow("uni and bi") << "aUniCounter"
                                << "aBiCounter" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestHelpers::sameCounterMode()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(SameCounterMode(a, b), "same");
}

void TestHelpers::normalizeParityText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal");
    // Portuguese and French words are mapped to the English one, so texts stored under different
    // languages compare equal. A word outside the table, such as "Mark", passes through unchanged,
    // and so does "par", because the match is case-sensitive.
    QTest::newRow("None") << "None"
                          << "None";
    QTest::newRow("Nenhum") << "Nenhum"
                            << "None";
    QTest::newRow("Nenhuma") << "Nenhuma"
                             << "None";
    QTest::newRow("Aucun") << "Aucun"
                           << "None";
    QTest::newRow("Even") << "Even"
                          << "Even";
    QTest::newRow("Par") << "Par"
                         << "Even";
    QTest::newRow("Paire") << "Paire"
                           << "Even";
    QTest::newRow("Odd") << "Odd"
                         << "Odd";
    QTest::newRow("Impar") << "Impar"
                           << "Odd";
    // The accented letter is given as an escape, so the tested text does not depend on the
    // encoding of the source file. Both spellings, with and without the accent, must lead to
    // "Odd".
    QTest::newRow("Ímpar") << QStringLiteral("\u00CDmpar") << "Odd";
    QTest::newRow("Impaire") << "Impaire"
                             << "Odd";
    QTest::newRow("Navigation") << "Navigation"
                                << "Navigation";
    QTest::newRow("Navegação") << QStringLiteral("Navega\u00E7\u00E3o") << "Navigation";
    QTest::newRow("other") << "Mark"
                           << "Mark";
    QTest::newRow("case kept") << "par"
                               << "par";
}

void TestHelpers::normalizeParityText()
{
    QFETCH(QString, text);
    QTEST(NormalizeParityText(text), "normal");
}

void TestHelpers::fitsInGroup()
{
    // Declared before the group so that it is destroyed after it, as the variables refer to its
    // types.
    K7Test::TIECTypesScope types;
    TIECGlobalVariables group;
    group.SetProperties(20, 1000, 1, 0, QStringLiteral("%MW"), false, 2);
    TGlobalVariableProperties p;
    p.DataType = types.Type("INT");
    p.Length = 2;
    for (int offset : {0, 7, 9}) {
        // The number in the name is one above the offset, so a lookup that confused the two would
        // miss. Offsets 7 and 9 also leave gaps, which keeps them apart from list positions in a
        // group of three.
        p.IECName = QStringLiteral("%MW%1").arg(offset + 1);
        p.Offset = offset;
        group.Add(p);
    }
    group.SetVariablesAddresses(1000);
    TIECGlobalVariable *first = group.Find(0);
    TIECGlobalVariable *eighth = group.Find(7);
    TIECGlobalVariable *last = group.Find(9);
    QVERIFY(first && eighth && last);
    // The group ends at offset 10, and a count fits when offset plus count does not pass it. From
    // the first variable 0 + 10 fits and 0 + 11 does not; from the eighth 7 + 3 fits and 7 + 4
    // does not.
    QVERIFY(FitsInGroup(first, 10));
    QVERIFY(!FitsInGroup(first, 11));
    QVERIFY(FitsInGroup(eighth, 3));
    QVERIFY(!FitsInGroup(eighth, 4));
    QVERIFY(FitsInGroup(last, 1));
    // Without a variable, or with one that belongs to no group, there is no end to run past, so
    // any count is accepted.
    QVERIFY(FitsInGroup(nullptr, 5));
    TIECGlobalVariable loose;
    QVERIFY(FitsInGroup(&loose, 5));
}

void TestHelpers::usedVariablesAndGlobalReferences()
{
    K7Test::TIECTypesScope types;
    TIECGlobalVariables group;
    group.SetProperties(100, 0, 1, 0, QStringLiteral("%MA"), true, 1);
    TIECReference *array = K7Test::Declare(group, QStringLiteral("arr"), QStringLiteral("ARRAY[1..2] OF INT"));
    QVERIFY(array && array->Members().Count() == 2);
    // Members are indexed from 0 whatever the declared bounds are, so this is arr[2].
    TIECReference *element = array->Members().GetItem(1);
    QCOMPARE(element->Parent(), array);

    QVERIFY(IsGlobalReference(array));
    // An element counts as global because the array above it is, and in the same way an element of
    // a local array is not.
    QVERIFY(IsGlobalReference(element));
    QVERIFY(!IsGlobalReference(nullptr));
    TIECReferences locals;
    TIECReference *local = K7Test::Declare(locals, QStringLiteral("loc"), QStringLiteral("ARRAY[1..2] OF INT"));
    QVERIFY(!IsGlobalReference(local));
    QVERIFY(!IsGlobalReference(local->Members().GetItem(0)));

    std::vector<TIECReference *> used;
    // Adding an element also adds its parent after it, giving element, array. The next call adds
    // only the first element, since the array is already listed, and the last two calls add
    // nothing: one is a duplicate, the other null. The order of first use is kept.
    AddUsedVariable(used, element);
    AddUsedVariable(used, array->Members().GetItem(0));
    AddUsedVariable(used, array);
    AddUsedVariable(used, nullptr);
    QCOMPARE(used, (std::vector<TIECReference *>{element, array, array->Members().GetItem(0)}));
}

void TestHelpers::hmiEditorDisplayForgetsDestroyedWindow()
{
    QCOMPARE(GetHMIEditorDisplay(), nullptr);
    auto display = std::make_unique<QObject>();
    SetHMIEditorDisplay(display.get());
    QCOMPARE(GetHMIEditorDisplay(), display.get());
    // The setter leaves ownership with the caller, so the window can go at any time. The getter
    // must then return null by itself, without anyone calling the setter again. This also leaves
    // the global value empty, as it was at the start.
    display.reset();
    QCOMPARE(GetHMIEditorDisplay(), nullptr);
}

// A guiless main is enough because a plain QObject stands for the window above. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
