/*
 * Checks how declared variables turn into memory: alignment, addresses and sizes of elementary,
 * string, array and structure variables, and then their names, attributes, lookup, filtering and
 * XML output. A test declares variables from type text into a local TIECReferences, has that
 * collection or a single reference compute the addresses, and compares them with fixed numbers.
 * The types live in a scope object that init creates and cleanup drops; it also holds the
 * structure S that many declarations name. Table-driven tests come in pairs, where the _data slot
 * supplies the rows for the slot of the same name.
 */
#include "model/iec/Align.h"
#include "model/iec/ArrayMember.h"
#include "model/iec/DeclarationParser.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"
#include "model/xml/XmlWriter.h"
#include "support/IECTypes.h"

#include <QDomDocument>
#include <QtTest>

using K7Test::Declare;

namespace {

// Collects the addresses of the direct members in member order. It does not descend, so the
// members of an array element need a second call on that element, as in structureMembers.
QList<uint32_t> MemberAddresses(const TIECReference *reference)
{
    QList<uint32_t> addresses;
    for (int i = 0; i < reference->Members().Count(); ++i)
        addresses.append(reference->GetMember(i)->IOAddress());
    return addresses;
}

} // namespace

class TestIECReferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so a test that edits S, as
    // refreshMembers does, cannot affect the next one.
    void init()
    {
        FTypes = std::make_unique<K7Test::TIECTypesScope>();
        // In S, flag takes byte 0 and speed moves on to offset 4, the next multiple of 4, so S is
        // 8 bytes long. The expected addresses below build on these numbers.
        FTypes->Structure("S", "BOOL flag, DINT speed");
    }
    // Runs when the test's local references are already gone, so none of them outlives its types.
    // It also ends the old scope before init builds the next one; the assignment in init alone
    // would construct the new scope first and destroy the old one afterwards.
    void cleanup() { FTypes.reset(); }

    void align_data();
    void align();
    void layout_data();
    void layout();
    void stringArrayElementsAgree();
    void structureMembers();
    void attributes();
    void names();
    void splitArrayMember_data();
    void splitArrayMember();
    void findVariable_data();
    void findVariable();
    void filter_data();
    void filter();
    void refreshMembers();
    void clipboardElement();
    void typeMaintenance();

private:
    std::unique_ptr<K7Test::TIECTypesScope> FTypes;
};

void TestIECReferences::align_data()
{
    QTest::addColumn<uint>("offset");
    QTest::addColumn<uint>("n");
    QTest::addColumn<uint>("result");
    QTest::newRow("to 2") << 3u << 2u << 4u;
    QTest::newRow("to 4") << 5u << 4u << 8u;
    QTest::newRow("to 1") << 5u << 1u << 5u;
    // Rounding 2 up to a multiple of 3 gives 3, which is odd, so the expected result moves on to
    // 4. With n = 1 the odd offset 5 stays as it is.
    QTest::newRow("odd multiple of 3 made even") << 2u << 3u << 4u;
    QTest::newRow("already aligned") << 8u << 4u << 8u;
}

void TestIECReferences::align()
{
    QFETCH(uint, offset);
    QFETCH(uint, n);
    QFETCH(uint, result);
    QCOMPARE(AlignTo(offset, n), result);
    // The helpers with a fixed alignment do not depend on the row, so these checks simply repeat
    // for each of them.
    QCOMPARE(AlignTo4(5), 8u);
    QCOMPARE(AlignTo4096(4097), 8192u);
    QCOMPARE(AlignWordTo4(uint16_t(13)), uint16_t(16));
}

// Expected addresses and sizes for a layout that starts at 0. An array has 4 bytes in front of its
// first element, a string takes 4 bytes more than its declared length, and the block size is the
// end of the last variable rounded up to an even number.
void TestIECReferences::layout_data()
{
    QTest::addColumn<QStringList>("declarations");
    QTest::addColumn<QList<uint32_t>>("addresses");
    QTest::addColumn<QList<uint32_t>>("sizes");
    QTest::addColumn<uint>("blockSize");
    // BOOL ends at 1, so INT moves to 2 and ends at 4. STRING[5] takes 5 + 4 = 9 bytes and ends at
    // 13, so DINT moves to 16 and the block ends at 20.
    QTest::newRow("BOOL INT STRING[5] DINT") << QStringList({"BOOL", "INT", "STRING[5]", "DINT"})
                                             << QList<uint32_t>({0, 2, 4, 16}) << QList<uint32_t>({1, 2, 9, 4}) << 20u;
    // The array takes 4 + 3 * 2 = 10 bytes. BOOL follows at 10 and ends at 11, which is rounded up
    // to 12.
    QTest::newRow("array of INT then BOOL")
        << QStringList({"ARRAY[1..3] OF INT", "BOOL"}) << QList<uint32_t>({0, 10}) << QList<uint32_t>({10, 1}) << 12u;
    // The array size 21 is odd, yet BOOL goes to 22 and not to 21. It ends at 23, so the block
    // size is 24.
    QTest::newRow("array of STRING[4] then BOOL") << QStringList({"ARRAY[0..1] OF STRING[4]", "BOOL"})
                                                  << QList<uint32_t>({0, 22}) << QList<uint32_t>({21, 1}) << 24u;
    // The array takes 4 + 3 = 7 bytes, BOOL goes to 8 and ends at 9, and the block size becomes
    // 10.
    QTest::newRow("odd BYTE array gets a spare byte")
        << QStringList({"ARRAY[1..3] OF BYTE", "BOOL"}) << QList<uint32_t>({0, 8}) << QList<uint32_t>({7, 1}) << 10u;
    // S starts at 4 and not at 1, which also keeps its DINT member on a multiple of 4. The block
    // ends at 4 + 8 = 12.
    QTest::newRow("structure after BOOL")
        << QStringList({"BOOL", "S"}) << QList<uint32_t>({0, 4}) << QList<uint32_t>({1, 8}) << 12u;
    // 4 leading bytes and two elements of 8 bytes give 20.
    QTest::newRow("array of structures") << QStringList({"ARRAY[1..2] OF S"}) << QList<uint32_t>({0})
                                         << QList<uint32_t>({20}) << 20u;
}

void TestIECReferences::layout()
{
    QFETCH(QStringList, declarations);
    QFETCH(QList<uint32_t>, addresses);
    QFETCH(QList<uint32_t>, sizes);
    QFETCH(uint, blockSize);
    TIECReferences references;
    for (int i = 0; i < declarations.size(); ++i)
        Declare(references, QStringLiteral("v%1").arg(i), declarations.at(i));
    // With base 0 the address and the offset in the data block coincide, which is why one expected
    // list serves both checks.
    references.SetVariablesAddresses(0);
    for (int i = 0; i < declarations.size(); ++i) {
        QCOMPARE(references.GetItem(i)->IOAddress(), addresses.at(i));
        QCOMPARE(references.GetItem(i)->DataBlockOffset(), addresses.at(i));
        QCOMPARE(references.GetItem(i)->Size(), sizes.at(i));
    }
    QCOMPARE(references.DataBlockSize(), blockSize);
    // A second pass with another base moves the addresses but not the offsets: the first variable
    // goes to 100 and keeps offset 0. The block size does not include the base.
    references.SetVariablesAddresses(100);
    QCOMPARE(references.GetItem(0)->IOAddress(), 100u);
    QCOMPARE(references.GetItem(0)->DataBlockOffset(), 0u);
    QCOMPARE(references.DataBlockSize(), blockSize);
}

void TestIECReferences::stringArrayElementsAgree()
{
    // Elements of odd length: building them and laying them out again must
    // give the same addresses, so the size covers the last element.
    TIECReferences references;
    // A STRING[5] takes 9 bytes and the step to the next one is 12, so the elements start at 4, 16
    // and 28. The last one ends at 28 + 9 = 37, which the expected size of 38 covers.
    TIECReference *array = Declare(references, QStringLiteral("names"), QStringLiteral("ARRAY[1..3] OF STRING[5]"));
    QCOMPARE(MemberAddresses(array), QList<uint32_t>({4, 16, 28}));
    QCOMPARE(array->ElementLength(), 12u);
    QCOMPARE(array->Size(), 38u);
    // Moving the array moves its elements with it: 8 + 4 = 12, then steps of 12.
    array->SetIOAddress(8);
    QCOMPARE(MemberAddresses(array), QList<uint32_t>({12, 24, 36}));
    // Setting the bound the array already has must leave the elements in place. GetMember counts
    // from 0 while the names count from the declared lower bound, so member 2 is names[3].
    array->SetLastIndex(3);
    QCOMPARE(MemberAddresses(array), QList<uint32_t>({12, 24, 36}));
    QCOMPARE(array->GetMember(2)->Name(), QStringLiteral("names[3]"));
}

void TestIECReferences::structureMembers()
{
    TIECReferences references;
    TIECReference *motor = Declare(references, QStringLiteral("motor"), QStringLiteral("S"));
    motor->SetIOAddress(8);
    QCOMPARE(MemberAddresses(motor), QList<uint32_t>({8, 12}));
    QCOMPARE(motor->GetMember(1)->GetFullName(), QStringLiteral("motor.speed"));
    QCOMPARE(motor->ElementLength(), 8u);
    // No address has been set, so the array lies at 0: the elements start at 4 and 4 + 8 = 12, and
    // the members of the second one at 12 and 12 + 4 = 16.
    TIECReference *array = Declare(references, QStringLiteral("arr"), QStringLiteral("ARRAY[1..2] OF S"));
    QCOMPARE(MemberAddresses(array), QList<uint32_t>({4, 12}));
    QCOMPARE(MemberAddresses(array->GetMember(1)), QList<uint32_t>({12, 16}));
    // The element is itself named arr[2], so joining the names from the array down to the member
    // shows the array name twice.
    QCOMPARE(array->GetMember(1)->GetMember(1)->GetFullName(), QStringLiteral("arr.arr[2].speed"));
    QCOMPARE(array->GetMember(1)->GetFirstParent(), array);
    QCOMPARE(array->GetDefinitionString(), QStringLiteral("ARRAY [1..2] OF S"));
    // Lowering the last index from 2 to 1 drops the second element at once, while the length of
    // one element stays 8.
    array->SetLastIndex(1);
    QCOMPARE(array->Members().Count(), 1);
    QCOMPARE(array->ElementLength(), 8u);
}

void TestIECReferences::attributes()
{
    TIECReferences references;
    TIECReference *flag = Declare(references, QStringLiteral("flag"), QStringLiteral("BOOL"));
    TIECReference *count = Declare(references, QStringLiteral("count"), QStringLiteral("INT"));
    // No attribute has been set, so these are defaults that depend on the type: BOOL is not
    // retained and INT is. A reference without a type has none.
    QCOMPARE(flag->Attribute(), atbNonRetain);
    QCOMPARE(count->Attribute(), atbRetain);
    QCOMPARE(TIECReference().Attribute(), atbNone);
    TIECReference *motor = Declare(references, QStringLiteral("motor"), QStringLiteral("S"));
    // An initial value on one member is enough for the whole structure to count as initialized.
    motor->GetMember(0)->SetInitialValue(QStringLiteral("TRUE"));
    QVERIFY(motor->IsInitialized());
    // Setting the attribute on the structure passes it on to the members and makes the structure
    // count as uninitialized again, so initial values have to be set after the attribute.
    motor->SetAttribute(atbRetain);
    QVERIFY(!motor->IsInitialized());
    QCOMPARE(motor->GetMember(1)->StoredAttribute(), atbRetain);
    QCOMPARE(AttributeToText(atbNonRetain), QStringLiteral("NON RETAIN"));
    // The second argument is the fallback for atbNone.
    QCOMPARE(AttributeToTextDef(atbNone, atbConstant), QStringLiteral("CONSTANT"));
    QCOMPARE(TextToAttribute(QStringLiteral("non retain")), atbNonRetain);
    QCOMPARE(KeywordToAttribute(QStringLiteral("Retain")), atbRetain);
    // QString treats a null and an empty string as equal, so this accepts either.
    QCOMPARE(AttributeToKeyword(atbNone), QString());
    QCOMPARE(count->GetDefaultInitValue(), QStringLiteral("0"));
    QCOMPARE(Declare(references, QStringLiteral("d"), QStringLiteral("DATE"))->GetDefaultInitValue(),
             QStringLiteral("0001/01/01"));
}

void TestIECReferences::names()
{
    TIECReferences references;
    TIECReference *array = Declare(references, QStringLiteral("a"), QStringLiteral("ARRAY[5..6] OF INT"));
    // Renaming the array renames its elements too. Their numbers start at the declared lower
    // bound, so member 0 becomes b[5].
    array->SetName(QStringLiteral("b"));
    QCOMPARE(array->GetMember(0)->Name(), QStringLiteral("b[5]"));
    QCOMPARE(array->GetMember(1)->Name(), QStringLiteral("b[6]"));
    QCOMPARE(array->GetMember(1)->GetFullName(), QStringLiteral("b.b[6]"));
    QCOMPARE(array->GetDefinitionString(), QStringLiteral("ARRAY [5..6] OF INT"));
    QCOMPARE(Declare(references, QStringLiteral("s"), QStringLiteral("STRING[7]"))->GetDefinitionString(),
             QStringLiteral("STRING[7]"));
}

// The index is -1 both when there are no brackets and when the brackets hold something other than
// a number.
void TestIECReferences::splitArrayMember_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("index");
    QTest::newRow("plain") << "motor"
                           << "motor"
                           << "" << -1;
    QTest::newRow("element") << "motor[2]"
                             << "motor"
                             << "" << 2;
    QTest::newRow("element member") << "motor[2].speed"
                                    << "motor"
                                    << "speed" << 2;
    // Brackets behind the dot belong to the member text, so they stay there and give no index.
    QTest::newRow("member with element") << "s.a[2]"
                                         << "s"
                                         << "a[2]" << -1;
    // Brackets that are empty, or that are followed by further text as in a[1]x, are not split
    // off, and the whole text remains the name.
    QTest::newRow("empty brackets") << "a[]"
                                    << "a[]"
                                    << "" << -1;
    // The brackets are removed here although i is no number, so the three results are the same as
    // for a plain "a".
    QTest::newRow("variable index") << "a[i]"
                                    << "a"
                                    << "" << -1;
    QTest::newRow("bracket not last") << "a[1]x"
                                      << "a[1]x"
                                      << "" << -1;
}

void TestIECReferences::splitArrayMember()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, member);
    QFETCH(int, index);
    QString gotName, gotMember;
    // No row expects 0, so a call that left the index untouched would fail in every row.
    int gotIndex = 0;
    SplitArrayMember(text, gotName, gotMember, gotIndex);
    QCOMPARE(gotName, name);
    QCOMPARE(gotMember, member);
    QCOMPARE(gotIndex, index);
}

// An empty full name stands for "not found". The search ignores case, and the result shows the
// declared spelling.
void TestIECReferences::findVariable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fullName");
    QTest::newRow("element member, any case") << "Motor[2].Speed"
                                              << "motor.motor[2].speed";
    QTest::newRow("element") << "MOTOR[3]"
                             << "motor.motor[3]";
    // The declared bounds are 1..3, so index 9 finds nothing instead of a neighbouring element.
    QTest::newRow("outside the bounds") << "Motor[9]"
                                        << "";
    QTest::newRow("missing member") << "motor[2].torque"
                                    << "";
    QTest::newRow("structure member") << "pump.flag"
                                      << "pump.flag";
    QTest::newRow("whole") << "PUMP"
                           << "pump";
    QTest::newRow("unknown") << "valve"
                             << "";
}

void TestIECReferences::findVariable()
{
    QFETCH(QString, text);
    QFETCH(QString, fullName);
    TIECReferences references;
    Declare(references, QStringLiteral("motor"), QStringLiteral("ARRAY[1..3] OF S"));
    Declare(references, QStringLiteral("pump"), QStringLiteral("S"));
    const TIECReference *found = references.FindVariable(text);
    // A null result is turned into an empty string so that found and missing variables go through
    // one comparison.
    QCOMPARE(found ? found->GetFullName() : QString(), fullName);
}

void TestIECReferences::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    // A leading star means "contains" and not "ends with", since pump1 matches as well. MainPump
    // shows that case is ignored.
    QTest::newRow("contains") << "*pump" << QStringList({"pump1", "MainPump", "pump"});
    // With the star at the end the name has to begin with the text, which leaves out MainPump.
    QTest::newRow("starts") << "pump*" << QStringList({"pump1", "pump"});
    QTest::newRow("equal") << "PUMP" << QStringList({"pump"});
    QTest::newRow("all") << "*" << QStringList({"pump1", "MainPump", "valve", "pump"});
    // An empty filter selects nothing; selecting everything takes a single star.
    QTest::newRow("empty") << "" << QStringList();
}

void TestIECReferences::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    TIECReferences references;
    for (const char *name : {"pump1", "MainPump", "valve", "pump"})
        Declare(references, QString::fromLatin1(name), QStringLiteral("INT"));
    QList<TIECReference *> list;
    references.FilterVariables(filter, list);
    QStringList got;
    for (const TIECReference *reference : list)
        got.append(reference->Name());
    QCOMPARE(got, names);
}

void TestIECReferences::refreshMembers()
{
    TIECReferences references;
    TIECReference *motor = Declare(references, QStringLiteral("motor"), QStringLiteral("S"));
    motor->GetMember(1)->SetInitialValue(QStringLiteral("7"));
    // Clears the flag after the setup, so that the final check reflects the refresh and not the
    // declaration or the initial value.
    references.ClearModified();
    TIECDataType *type = IECDataTypes().Find(QStringLiteral("S"));
    type->DeleteMember(type->Member(0));
    type->AddMember(QStringLiteral("name"), FTypes->Type("STRING"), 12);
    // Variables follow an edited type through this call. It returns how many variables were
    // affected, here motor alone.
    QCOMPARE(references.RefreshVariablesOfType(type), 1);
    QCOMPARE(motor->Members().Count(), 2);
    QCOMPARE(motor->GetMember(0)->Name(), QStringLiteral("speed"));
    // Members are matched by name and not by position: speed moved from index 1 to 0 and still has
    // its value 7.
    QCOMPARE(motor->GetMember(0)->InitialValue(), QStringLiteral("7"));
    QCOMPARE(motor->GetMember(1)->Name(), QStringLiteral("name"));
    QCOMPARE(motor->GetMember(1)->VarLength(), 12);
    QVERIFY(references.Modified());
}

void TestIECReferences::clipboardElement()
{
    TIECReferences references;
    TIECReference *array = Declare(references, QStringLiteral("arr"), QStringLiteral("ARRAY[1..2] OF S"));
    array->Description = QStringLiteral("two motors");
    array->SetIsMotorola(true);
    TXmlWriter writer(false);
    // The reference is written as a fragment inside a root element, and Finish has to return a
    // complete document for the parser to accept it.
    writer.Start(u"root");
    array->GetAsXmlStream(writer);
    QDomDocument doc;
    QVERIFY(doc.setContent(writer.Finish()));
    const QDomElement root = doc.documentElement();
    const QDomElement reference = root.firstChildElement(QStringLiteral("reference"));
    QStringList children;
    for (QDomElement e = reference.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children.append(e.tagName());
    // This pins the order of the children as well as their presence. The array itself has no
    // address entry, while its elements do, as the checks below show.
    QCOMPARE(children, QStringList({"name", "description", "data_type", "var_type", "length", "first_index",
                                    "last_index", "initial_value", "attrib", "motorola", "members"}));
    QCOMPARE(reference.firstChildElement(QStringLiteral("attrib")).text(), QStringLiteral("1"));
    QCOMPARE(reference.firstChildElement(QStringLiteral("motorola")).text(), QStringLiteral("true"));
    // A missing child gives a null QDomElement with empty text, so a wrong structure ends in a
    // failed comparison and not in a crash.
    const QDomElement element = reference.firstChildElement(QStringLiteral("members")).firstChildElement();
    QCOMPARE(element.firstChildElement(QStringLiteral("name")).text(), QStringLiteral("arr[1]"));
    QCOMPARE(element.firstChildElement(QStringLiteral("address")).text(), QStringLiteral("4"));
    const QDomElement nested = element.firstChildElement(QStringLiteral("members")).lastChildElement();
    QCOMPARE(nested.firstChildElement(QStringLiteral("name")).text(), QStringLiteral("speed"));
    // The first element starts at 4 and speed lies 4 bytes into S, which gives 8.
    QCOMPARE(nested.firstChildElement(QStringLiteral("address")).text(), QStringLiteral("8"));
}

void TestIECReferences::typeMaintenance()
{
    TIECReferences references;
    Declare(references, QStringLiteral("a"), QStringLiteral("S"));
    Declare(references, QStringLiteral("b"), QStringLiteral("INT"));
    Declare(references, QStringLiteral("c"), QStringLiteral("ARRAY[1..2] OF S"));
    // A base other than 0 makes the subtraction visible: without a Modbus address of its own, a
    // variable gets its distance from the base.
    references.SetVariablesAddresses(10);
    QCOMPARE(references.GetItem(1)->CalcModbusAddress(), int(references.GetItem(1)->IOAddress() - 10));
    // An address set explicitly takes precedence over the computed one.
    references.GetItem(1)->SetModbusAddress(40);
    QCOMPARE(references.GetItem(1)->CalcModbusAddress(), 40);
    // An array counts by its element type, so both a and c are removed, and b moves from position
    // 1 to 0.
    QCOMPARE(references.DeleteVariablesOfType(IECDataTypes().Find(QStringLiteral("S"))), 2);
    QCOMPARE(references.Count(), 1);
    QCOMPARE(references.Find(references.GetItem(0)), 0);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestIECReferences)
#include "tst_iecreferences.moc"
