// Global variable groups: addresses, names, look-up, reading and the Modbus
// positions of data blocks.
#include "model/globals/DataBlockModbus.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "support/IECTypes.h"

#include <QtTest>

namespace {

// Fills in the four properties that most tests here vary; the remaining fields keep the defaults
// of TGlobalVariableProperties, and a test that needs a description, length or initial value sets
// it on the returned copy.
TGlobalVariableProperties Props(const QString &name, TIECDataType *type, const QString &iecName, int offset)
{
    TGlobalVariableProperties p;
    p.Name = name;
    p.DataType = type;
    p.IECName = iecName;
    p.Offset = offset;
    return p;
}

} // namespace

// The K7M libraries loaded, for readers that look types up as the
// application sees them.
struct TLoadedLibraries {
    // Declare this before the group in a test. Locals are destroyed in reverse order, so the group
    // goes first and the types its variables point to outlive it. The destructor also runs when a
    // failed QCOMPARE or QVERIFY returns early from the test.
    TLoadedLibraries() { LoadSystemLibraries(QStringLiteral("K7M")); }
    ~TLoadedLibraries() { FreeSystemLibraries(); }
};

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Groups and type scopes are local to a test, while the message sink is
// shared, so a test that checks messages has to clear it first. FSink stands before FLog because
// FLog is constructed with its address.
class TestGlobalGroups : public QObject {
    Q_OBJECT

    TRecordingMessageSink FSink;
    TLogManager FLog{&FSink};

private slots:
    void initTestCase() { SetLogManager(&FLog); }
    // The log manager is a member of this object, so the global pointer is reset before the object
    // goes away and leaves it dangling.
    void cleanupTestCase() { SetLogManager(nullptr); }

    // The prefix is the part of the address in front of the digits, returned in upper case even
    // when the address was written in lower case.
    void extractPrefix()
    {
        TIECGlobalVariable variable;
        variable.IECName = QStringLiteral("%ix0.2");
        QCOMPARE(variable.ExtractPrefix(), QStringLiteral("%IX"));
        variable.IECName = QStringLiteral("%MW12");
        QCOMPARE(variable.ExtractPrefix(), QStringLiteral("%MW"));
    }

    // In a group with fixed addresses the place of a variable follows from its offset, not from
    // its position in the list. With two bytes a variable, offset 11 lies 22 bytes into the block,
    // giving 1000 + 22 = 1022, and 11 registers on, giving 3000 + 11 = 3011.
    void fixedAddressesAndModbus()
    {
        K7Test::TIECTypesScope types;
        TIECGlobalVariables group;
        group.SetProperties(40, 1000, 1, 0, QStringLiteral("%MW"), false, 2);
        group.ModbusAddress = 3000;
        group.Add(Props(QString(), types.Type("INT"), QStringLiteral("%MW1"), 0));
        group.Add(Props(QString(), types.Type("INT"), QStringLiteral("%MW12"), 11));
        group.SetVariablesAddresses(1000);
        QCOMPARE(group.GetItem(0)->IOAddress(), 1000u);
        QCOMPARE(group.GetItem(1)->IOAddress(), 1022u);
        QCOMPARE(group.GetItem(1)->DataBlockOffset(), 22u);
        QCOMPARE(group.DataBlockSize(), 40u);
        QCOMPARE(group.GetItem(1)->CalcModbusAddress(), 3011);
        // At four bytes a variable, offset 11 is 44 bytes or 22 registers into the block, hence
        // 3000 + 22. The addresses are worked out again after the change of length.
        group.VarLength = 4;
        group.SetVariablesAddresses(1000);
        QCOMPARE(group.GetItem(1)->CalcModbusAddress(), 3022); // two registers a variable
        // A Modbus address set on the variable itself takes precedence over the one computed from
        // the group.
        group.GetItem(1)->SetModbusAddress(7);
        QCOMPARE(group.GetItem(1)->CalcModbusAddress(), 7);
    }

    // FindVariable accepts either an address or a name, with different rules: the address must
    // match in case, the name need not. Find goes by offset, which here is one less than the
    // number in the address, and yields null where no variable has that offset.
    void findVariable()
    {
        K7Test::TIECTypesScope types;
        TIECGlobalVariables group;
        group.SetProperties(40, 0, 1, 0, QStringLiteral("%MW"), false, 2);
        group.Add(Props(QStringLiteral("Speed"), types.Type("INT"), QStringLiteral("%MW12"), 11));
        QVERIFY(group.FindVariable(QStringLiteral("%MW12")));
        QVERIFY(!group.FindVariable(QStringLiteral("%mw12")));
        QCOMPARE(group.FindVariable(QStringLiteral("sPEED")), group.GetItem(0));
        QCOMPARE(group.Find(11), group.GetItem(0));
        QVERIFY(!group.Find(3));
    }

    // The offset identifies a variable, so adding at an occupied offset returns the existing
    // object and the count stays the same. Whether the new properties are taken over depends on
    // the description: once there is one, the name and type passed later are both ignored.
    void addKeepsDescribedVariable()
    {
        K7Test::TIECTypesScope types;
        TIECGlobalVariables group;
        group.SetProperties(40, 0, 1, 0, QStringLiteral("%MW"), false, 2);
        TGlobalVariableProperties p = Props(QString(), types.Type("INT"), QStringLiteral("%MW3"), 2);
        p.Description = QStringLiteral("kept");
        TIECGlobalVariable *first = group.Add(p);
        TIECGlobalVariable *again =
            group.Add(Props(QStringLiteral("Other"), types.Type("WORD"), QStringLiteral("%MW3"), 2));
        QCOMPARE(again, first);
        QCOMPARE(group.Count(), 1);
        QCOMPARE(again->Name(), QString());
        QCOMPARE(again->DataType(), types.Type("INT"));
        // An undescribed variable at the offset is filled in again.
        TIECGlobalVariable *bare = group.Add(Props(QString(), types.Type("INT"), QStringLiteral("%MW4"), 3));
        // The same object is refilled rather than replaced, so a pointer obtained from the earlier
        // Add still refers to the variable.
        QCOMPARE(group.Add(Props(QStringLiteral("Named"), types.Type("WORD"), QStringLiteral("%MW4"), 3)), bare);
        QCOMPARE(bare->Name(), QStringLiteral("Named"));
        QCOMPARE(bare->DataType(), types.Type("WORD"));
    }

    // An initial value longer than the declared string length is cut to it: length 3 turns abcdef
    // into abc. The variable belongs to no group here, so neither the cut nor the message prefix,
    // made of address and name, depends on one.
    void setPropertiesCutsStringValue()
    {
        K7Test::TIECTypesScope types;
        TIECGlobalVariable variable;
        TGlobalVariableProperties p = Props(QStringLiteral("Text"), types.Type("STRING"), QStringLiteral("%MB1"), 1);
        p.Length = 3;
        p.InitialValue = QStringLiteral("abcdef");
        variable.SetProperties(p);
        QCOMPARE(variable.InitialValue(), QStringLiteral("abc"));
        QCOMPARE(variable.MessagePrefix(), QStringLiteral("%MB1:Text:"));
    }

    // Deleting closes the gap in the addresses: V2 moves from %MB2 to %MB1 and V3 from %MB3 to
    // %MB2. Offsets are brought into line in a separate step, AdjustIECName, so between the two
    // calls address and offset disagree.
    void deleteAndAdjustNames()
    {
        K7Test::TIECTypesScope types;
        TIECGlobalVariables group;
        group.SetProperties(100, 0, 1, 0, QStringLiteral("%MB"), true, 1);
        for (int i = 1; i <= 3; ++i)
            group.Add(Props(QStringLiteral("V%1").arg(i), types.Type("INT"), QStringLiteral("%MB%1").arg(i), i));
        // Adding variables may itself mark the group as changed, so the flag is reset to make the
        // later check speak for the deletion alone.
        group.ClearModified();
        group.DeleteVariable(0);
        QCOMPARE(group.Count(), 2);
        QCOMPARE(group.GetItem(0)->IECName, QStringLiteral("%MB1"));
        QCOMPARE(group.GetItem(1)->IECName, QStringLiteral("%MB2"));
        QCOMPARE(group.GetItem(1)->Offset, 3); // the offset stays
        QVERIFY(group.Modified());
        group.AdjustIECName();
        QCOMPARE(group.GetItem(1)->Offset, 2);
    }

    // Each row gives the number of initial value records expected for one variable. A plain INT
    // needs a record when it has a value or is not retained, while a STRING needs one even without
    // a value.
    void initValuesQty_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("records");
        QTest::newRow("retained INT") << "%MA"
                                      << "INT" << int(atbNone) << "" << 0;
        QTest::newRow("INT with value") << "%MA"
                                        << "INT" << int(atbNone) << "5" << 1;
        QTest::newRow("non retained INT") << "%MA"
                                          << "INT" << int(atbNonRetain) << "" << 1;
        QTest::newRow("BOOL") << "%MA"
                              << "BOOL" << int(atbNone) << "" << 0;
        QTest::newRow("STRING") << "%MA"
                                << "STRING[5]" << int(atbNone) << "" << 1;
        // Same declaration as the row before; the prefix alone brings the count from one to none.
        QTest::newRow("STRING of %SA") << "%SA"
                                       << "STRING[5]" << int(atbNone) << "" << 0;
        QTest::newRow("retained INT array") << "%MA"
                                            << "ARRAY [1..3] OF INT" << int(atbRetain) << "" << 1;
        // One record for the array and one for each of its three elements, 1 + 3 = 4. The retained
        // array above gets by with the first.
        QTest::newRow("non retained INT array") << "%MA"
                                                << "ARRAY [1..3] OF INT" << int(atbNonRetain) << "" << 4;
        // Two strings, so 1 + 2 = 3, although no attribute is given.
        QTest::newRow("STRING array") << "%MA"
                                      << "ARRAY [0..1] OF STRING[4]" << int(atbNone) << "" << 3;
    }

    void initValuesQty()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, declaration);
        QFETCH(int, attribute);
        QFETCH(QString, initial);
        QFETCH(int, records);
        K7Test::TIECTypesScope types;
        TIECGlobalVariables group;
        group.SetProperties(100, 0, 1, 0, prefix, true, 1);
        // The attribute travels through the test table as an int, the type its column was declared
        // with, and is cast back here.
        TIECReference *variable = K7Test::Declare(group, QStringLiteral("V"), declaration, TIECAttribute(attribute));
        variable->SetInitialValue(initial);
        QCOMPARE(group.GetInitValuesQty(), records);
    }

    // Variables are laid out one after the other from the group's Modbus address. The INT takes
    // register 100, the five characters of the string need three registers, 101 to 103, and the
    // REAL takes 104 and 105. The variable without a type takes up no room, so the BOOL follows at
    // 106.
    void modbusPositions()
    {
        K7Test::TIECTypesScope types;
        TIECGlobalVariables group;
        group.SetProperties(100, 0, 1, 0, QStringLiteral("%MA"), true, 1);
        group.ModbusAddress = 100;
        K7Test::Declare(group, QStringLiteral("A"), QStringLiteral("INT"));
        K7Test::Declare(group, QStringLiteral("B"), QStringLiteral("STRING[5]"));
        K7Test::Declare(group, QStringLiteral("C"), QStringLiteral("REAL"));
        K7Test::Declare(group, QStringLiteral("Untyped"), QStringLiteral(""));
        K7Test::Declare(group, QStringLiteral("Next"), QStringLiteral("BOOL"));
        group.SetVariablesAddresses(0);
        RefreshModbusAddress(group);
        QCOMPARE(group.GetItem(0)->ModbusAddress(), 100);
        QCOMPARE(group.GetItem(1)->ModbusAddress(), 101);
        QCOMPARE(group.GetItem(2)->ModbusAddress(), 104);
        QCOMPARE(group.GetItem(4)->ModbusAddress(), 106);
    }

    // Positions are relative to the group's Modbus address: members lists those of the elements or
    // fields, next that of the variable declared afterwards.
    void modbusPositionsOfArraysAndStructures_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<int>("next");
        // Two bytes share a register, so the first two elements are both at 0 and the third is at
        // 1.
        QTest::newRow("BYTE array") << "ARRAY [1..3] OF BYTE" << QList<int>{0, 0, 1} << 2;
        // BOOL elements get a position each instead of being packed, and the following variable
        // starts at 4, not 3.
        QTest::newRow("BOOL array") << "ARRAY [1..3] OF BOOL" << QList<int>{0, 1, 2} << 4;
        QTest::newRow("INT array") << "ARRAY [1..2] OF INT" << QList<int>{0, 1} << 2;
        // The BYTE leaves half of its register free, but the INT still starts in a new one.
        QTest::newRow("structure") << "S" << QList<int>{0, 1} << 2;
    }

    void modbusPositionsOfArraysAndStructures()
    {
        QFETCH(QString, declaration);
        QFETCH(QList<int>, members);
        QFETCH(int, next);
        K7Test::TIECTypesScope types;
        types.Structure("S", "BYTE b, INT i");
        TIECGlobalVariables group;
        group.SetProperties(100, 0, 1, 0, QStringLiteral("%MA"), true, 1);
        group.ModbusAddress = 10;
        TIECReference *variable = K7Test::Declare(group, QStringLiteral("V"), declaration);
        // This second variable makes the space taken by the first one visible, since its position
        // is where the first one ends.
        K7Test::Declare(group, QStringLiteral("After"), QStringLiteral("INT"));
        group.SetVariablesAddresses(0);
        RefreshModbusAddress(group);
        // Comparing the counts first keeps the loop from asking for a member that does not exist.
        QCOMPARE(variable->Members().Count(), int(members.size()));
        for (int i = 0; i < members.size(); ++i)
            QCOMPARE(variable->GetMember(i)->ModbusAddress(), 10 + members.at(i));
        QCOMPARE(group.GetItem(1)->ModbusAddress(), 10 + next);
    }

    // The refresh has to cope with a group that has no first variable to start from.
    void emptyGroupKeepsPositions()
    {
        TIECGlobalVariables group;
        group.ModbusAddress = 5;
        RefreshModbusAddress(group);
        QCOMPARE(group.Count(), 0);
    }

    // Reads a record that mixes good entries with faulty ones. Of the six variables two remain:
    // Lost has an unknown type, Again repeats the offset of a described variable, NoType names no
    // type and Huge asks for 2000000001 elements. A bad entry is passed over and the reading goes
    // on.
    void readGroup()
    {
        TLoadedLibraries libraries;
        const QByteArray xml = R"(<global_variables>
  <id>4</id><address>4294971392</address><length>64</length><var_length>1</var_length>
  <is_free>true</is_free><prefix>%MB</prefix><slot>0</slot>
  <data_types><data_type>INT</data_type><data_type>NOSUCH</data_type><data_type>STRING</data_type></data_types>
  <variables>
    <var><name>A</name><desc>first</desc><data_type>INT</data_type><offset>5</offset><mod_add>77</mod_add>
      <motorola>true</motorola><attrib>3</attrib><initial_value>7</initial_value></var>
    <var><name>Lost</name><data_type>NOSUCH</data_type><offset>6</offset></var>
    <var><name>Again</name><desc>same offset</desc><data_type>INT</data_type><offset>5</offset><mod_add>77</mod_add>
      <motorola>true</motorola></var>
    <var><name>NoType</name><offset>7</offset></var>
    <item><name>Arr</name><data_type>INT</data_type><offset>9</offset><var_type>1</var_type>
      <first_index>1</first_index><last_index>2</last_index>
      <members><member><description>one</description><initial_value>3</initial_value><mod_add>12</mod_add></member>
        <member><description>two</description></member><member><description>extra</description></member></members></item>
    <var><name>Huge</name><data_type>INT</data_type><offset>10</offset><var_type>1</var_type>
      <first_index>0</first_index><last_index>2000000000</last_index></var>
  </variables>
</global_variables>)";
        FSink.Messages.clear();
        TIECGlobalVariables group;
        group.SetFromXmlStream(ReadGroupRecord(xml), true);
        QCOMPARE(group.Id, 4);
        // The record holds 4294971392, which is 2^32 + 4096.
        QCOMPARE(group.InitialAddress, 4096u); // kept to 32 bits
        // The record gives no rack, so this is the default.
        QCOMPARE(group.Rack, 1);
        // Three types are listed and the unknown one is dropped.
        QCOMPARE(int(group.DataTypes.size()), 2);
        QCOMPARE(group.Count(), 2);
        TIECGlobalVariable *a = group.GetItem(0);
        QCOMPARE(a->Name(), QStringLiteral("A")); // a later one at its offset leaves it
        QCOMPARE(a->Description, QStringLiteral("first"));
        // No address is stored for this variable; it is put together from the group's prefix and
        // the offset.
        QCOMPARE(a->IECName, QStringLiteral("%MB5"));
        QCOMPARE(a->ModbusAddress(), 77);
        QVERIFY(a->IsMotorola());
        QCOMPARE(a->Attribute(), atbNonRetain);
        // In a free group the first variable sits at the start of the block, whatever its offset;
        // offset 5 adds nothing here.
        QCOMPARE(a->IOAddress(), 4096u);
        TIECGlobalVariable *arr = group.GetItem(1);
        // The bounds 1 to 2 decide the number of members, so the third member entry in the record
        // is ignored.
        QCOMPARE(arr->Members().Count(), 2);
        QCOMPARE(arr->GetMember(0)->Description, QStringLiteral("one"));
        QCOMPARE(arr->GetMember(0)->ModbusAddress(), 12);
        QCOMPARE(arr->GetMember(1)->Description, QStringLiteral("two"));
        // Filling a group from a record does not count as a change by the user.
        QVERIFY(!group.Modified());
        QVERIFY(FSink.Messages.contains(QStringLiteral("Global variable %MB6 has an unknown data type NOSUCH")));
        QVERIFY(FSink.Messages.contains(
            QStringLiteral("Global variable %MB10 has an invalid declaration and was not read.")));
        // Renumbers by position in the list: the array is the second variable, so %MB9 becomes
        // %MB2.
        group.AdjustIECName();
        QCOMPARE(arr->IECName, QStringLiteral("%MB2"));
    }

    // Here the entries bring their own addresses. The one with the unknown type is reported and
    // left out, and the entry after it is still added.
    void loadDescriptions()
    {
        TLoadedLibraries libraries;
        const TGroupRecord node = ReadGroupRecord(R"(<global_variables><variables>
  <var><name>FIRST</name><desc>First</desc><offset>0</offset><iec_name>%SX1</iec_name><data_type>BOOL</data_type></var>
  <var><name>W</name><offset>3</offset><iec_name>%SX4</iec_name><data_type>WHAT</data_type></var>
  <var><name>LATE</name><offset>4</offset><iec_name>%SX5</iec_name><data_type>BOOL</data_type></var>
</variables></global_variables>)");
        FSink.Messages.clear();
        TIECGlobalVariables group;
        group.SetProperties(64, 3000, 1, 0, QStringLiteral("%SX"), false, 1);
        group.LoadDescriptions(node);
        QCOMPARE(group.Count(), 2);
        // LATE is second in the list but has offset 4, and with one byte a variable that gives
        // 3000 + 4.
        QCOMPARE(group.GetItem(1)->IOAddress(), 3004u);
        // The whole list is compared, so a further message would fail the test as well; that is
        // why the sink is cleared above.
        QCOMPARE(FSink.Messages, QStringList{QStringLiteral("Global variable %SX4 has an unknown data type WHAT")});
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGlobalGroups)
#include "tst_globalgroups.moc"
