/*
 * Checks the IEC data type list: parsing declaration texts, enforcing size limits, finding types
 * by name and location, laying out structures, and storing types as XML. The tests work on the
 * global list returned by IECDataTypes(), which a types scope sets up anew for each test. A
 * declaration goes through the tokenizer and Parse into a TDataTypeText; GetInfo adds the limits
 * and tells the user, and Validate gives a plain yes or no. Tests that expect messages install a
 * dialog or log recorder first.
 */
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/iec/DeclarationParser.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/Libraries.h"
#include "model/log/LogManager.h"
#include "platform/Dialogs.h"
#include "support/IECTypes.h"

#include <QTemporaryDir>
#include <QtTest>

class TestIECDataTypes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init and cleanup around every test and every data row, so types added by one do
    // not show up in the next. The _data functions run outside this pair and must not use FTypes.
    void init() { FTypes = std::make_unique<K7Test::TIECTypesScope>(); }
    void cleanup() { FTypes.reset(); }

    void tokens();
    void parse_data();
    void parse();
    void getInfoLimits_data();
    void getInfoLimits();
    void caseOfStoredNames();
    void elementaryProperties();
    void structureSize_data();
    void structureSize();
    void nextFreeNames();
    void lookups();
    void documentRoundTrip();
    void documentWrongRoot();
    void documentThroughArchive();

private:
    std::unique_ptr<K7Test::TIECTypesScope> FTypes;
};

void TestIECDataTypes::tokens()
{
    // Tokens are upper-cased, and brackets separate them even without blanks. A range stays one
    // token, "1..10", so the parser can read both bounds from it at once.
    QCOMPARE(TToken(QStringLiteral("array [1..10]of  int")).Tokens(),
             QStringList({"ARRAY", "[", "1..10", "]", "OF", "INT"}));
}

void TestIECDataTypes::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("varType");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("length");
    // The name comes back in upper case. Bounds and length that the text does not give stay 0.
    QTest::newRow("name") << "int" << true << "INT" << true << int(ivtSingle) << 0 << 0 << 0;
    QTest::newRow("string") << "String[ 10 ]" << true << "STRING" << true << int(ivtSingle) << 0 << 0 << 10;
    QTest::newRow("array") << "array[0..9] of int" << true << "INT" << true << int(ivtArray) << 0 << 9 << 0;
    QTest::newRow("array of string") << "ARRAY[1..3] OF STRING[5]" << true << "STRING" << true << int(ivtArray) << 1
                                     << 3 << 5;
    // Blanks split the range into several tokens, so no bounds are read. The array kind was set
    // before that and remains, because a failed parse keeps what it has filled in so far.
    QTest::newRow("blank in range") << "ARRAY [0 .. 9] OF INT" << false << "" << false << int(ivtArray) << 0 << 0 << 0;
    QTest::newRow("negative bound") << "ARRAY[-1..5] OF INT" << false << "" << false << int(ivtArray) << 0 << 0 << 0;
    // The outer bounds 1 and 2 are already stored when the second ARRAY stops the parse, so they
    // show up although the result is false.
    QTest::newRow("nested array") << "ARRAY[1..2] OF ARRAY[1..2] OF INT" << false << "" << false << int(ivtArray) << 1
                                  << 2 << 0;
    // The first name is kept, but the parse ends before it is looked up, so no type is set even
    // though INT exists.
    QTest::newRow("two names") << "INT INT" << false << "INT" << false << int(ivtSingle) << 0 << 0 << 0;
    // Type and length are complete before the missing bracket is noticed. Callers must therefore
    // not take a filled result as a sign of success.
    QTest::newRow("unclosed string") << "STRING[10" << false << "STRING" << true << int(ivtSingle) << 0 << 0 << 10;
    QTest::newRow("string alone sets the type")
        << "STRING" << false << "STRING" << true << int(ivtSingle) << 0 << 0 << 0;
    // An unknown name is still a well-formed declaration and returns true. Whether the type exists
    // has to be read from dataType, which is null here.
    QTest::newRow("unknown type") << "motor" << true << "MOTOR" << false << int(ivtSingle) << 0 << 0 << 0;
}

void TestIECDataTypes::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(int, varType);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, length);
    TDataTypeText info;
    QCOMPARE(IECDataTypes().Parse(text, info), ok);
    QCOMPARE(info.dataTypeName, name);
    QCOMPARE(info.dataType != nullptr, found);
    QCOMPARE(int(info.varType), varType);
    QCOMPARE(info.firstIndex, first);
    QCOMPARE(info.lastIndex, last);
    QCOMPARE(info.Length, length);
}

void TestIECDataTypes::getInfoLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // The count includes both bounds, so 1..2000 is exactly the 2000 allowed and 1..2001 is the
    // first to fail.
    QTest::newRow("2000 elements") << "ARRAY[1..2000] OF BOOL" << true << "";
    QTest::newRow("2001 elements") << "ARRAY[1..2001] OF BOOL" << false
                                   << "Can't declare a array with more than 2000 elements";
    QTest::newRow("256 chars") << "STRING[256]" << true << "";
    QTest::newRow("257 chars") << "STRING[257]" << false << "Can't declare a string bigger than 256 characters";
    // Both limits are broken here, but the array is checked first and ends the check, so the user
    // sees one message and not two.
    QTest::newRow("both: array first") << "ARRAY[1..3000] OF STRING[999]" << false
                                       << "Can't declare a array with more than 2000 elements";
    // False means only that a limit was passed. A text that cannot be parsed gives true and no
    // message, so it needs a separate check.
    QTest::newRow("no parse") << "INT INT" << true << "";
    // Unfinished or oversized texts carry no bound or length past the limits.
    QTest::newRow("unfinished array") << "ARRAY[1..99999] OF STRING" << false
                                      << "Can't declare a array with more than 2000 elements";
    QTest::newRow("huge array of long strings")
        << "ARRAY[7..651651] OF STRING[8891]" << false << "Can't declare a array with more than 2000 elements";
    QTest::newRow("unterminated string") << "STRING[300" << false
                                         << "Can't declare a string bigger than 256 characters";
    // Unfinished in the same way, but 30 is within the limit, so there is nothing to report.
    QTest::newRow("unterminated short string") << "STRING[30" << true << "";
}

void TestIECDataTypes::getInfoLimits()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TDataTypeText info;
    QCOMPARE(IECDataTypes().GetInfo(text, info), ok);
    // The whole list of dialog texts is compared, which also proves that no dialog appears for
    // accepted texts and only one for refused ones.
    QCOMPARE(dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList(message));
    // A refused array must not leave its large bound behind, where later code could use it as a
    // size.
    if (message.contains(QLatin1String("array")))
        QCOMPARE(info.lastIndex, 0);
}

void TestIECDataTypes::caseOfStoredNames()
{
    TIECDataType *upper = FTypes->Structure("STRUCT_1", "BOOL a");
    TIECDataType *lower = FTypes->Structure("Motor", "BOOL a");
    TDataTypeText info;
    QVERIFY(IECDataTypes().Parse(QStringLiteral("struct_1"), info));
    QCOMPARE(info.dataType, upper);
    // Parse looks up the upper-cased name, so it finds STRUCT_1 but not a type stored as "Motor".
    // It still returns true and resets the type left in info by the call before. GetInfo does find
    // "Motor" below, whatever the case, while Validate refuses it.
    QVERIFY(IECDataTypes().Parse(QStringLiteral("motor"), info));
    QCOMPARE(info.dataType, nullptr);
    QVERIFY(!IECDataTypes().Validate(QStringLiteral("motor")));
    QVERIFY(IECDataTypes().GetInfo(QStringLiteral("motor"), info));
    QCOMPARE(info.dataType, lower);
    QVERIFY(IECDataTypes().Validate(QStringLiteral("array[1..2] of struct_1")));
    // Validate applies the same limits as GetInfo, one above 2000 elements here and one above 256
    // characters below.
    QVERIFY(!IECDataTypes().Validate(QStringLiteral("array[1..2001] of struct_1")));
    QVERIFY(!IECDataTypes().Validate(QStringLiteral("STRING[257]")));
}

void TestIECDataTypes::elementaryProperties()
{
    QCOMPARE(FTypes->Type("TIME_OF_DAY")->ElementaryDataType(), edtTimeOfDay);
    QCOMPARE(FTypes->Type("BYTE")->ElementaryDataType(), edtByte);
    QCOMPARE(FTypes->Type("ANY_NUM")->GenericDataType(), gdtAnyNum);
    QCOMPARE(FTypes->Type("INT")->GenericDataType(), gdtNone);
    QCOMPARE(FTypes->Type("WORD")->OPCName(), QStringLiteral("uint16"));
    QCOMPARE(FTypes->Type("STRING")->OPCName(), QStringLiteral("text"));
    QVERIFY(FTypes->Type("REAL")->IsPlotableDataType());
    QVERIFY(!FTypes->Type("WORD")->IsPlotableDataType());
    TIECDataType *structure = FTypes->Structure("S", "INT a");
    // Structures have neither an OPC name nor an elementary type. Code that maps types must handle
    // the empty text and edtNone.
    QCOMPARE(structure->OPCName(), QString());
    QCOMPARE(structure->ElementaryDataType(), edtNone);
    // REAL has no integer limit and reports 0, so 0 means no limit known and not a largest value
    // of zero.
    QCOMPARE(MaxValueOfType(FTypes->Type("REAL")), 0);
    // 4294967295 does not fit a signed 32-bit integer, so the result has to be wider than int.
    QCOMPARE(MaxValueOfType(FTypes->Type("UDINT")), 4294967295LL);
    QCOMPARE(MaxValueOfType(FTypes->Type("INT")), 32767);
    QCOMPARE(structure->Member(0)->ToString(), QStringLiteral("a (INT)"));
    // The length belongs to the member, not to the shared STRING type, so two members of type
    // STRING can differ in length.
    structure->AddMember(QStringLiteral("s"), FTypes->Type("STRING"), 8);
    QCOMPARE(structure->Member(1)->ToString(), QStringLiteral("s (STRING[8])"));
    QVERIFY(structure->HasElementaryType(edtString));
    QVERIFY(!structure->HasElementaryType(edtBool));
    QCOMPARE(IECDataTypes().GetDataTypeParent(structure->Member(1)), structure);
}

void TestIECDataTypes::structureSize_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<int>("size");
    // BOOL is padded so that the DINT starts at 4 and ends at 8. The string and its padding take
    // the other 16 bytes.
    QTest::newRow("BOOL DINT STRING[10]") << "BOOL a, DINT b, STRING[10] c" << 24;
    QTest::newRow("BOOL INT") << "BOOL a, INT b" << 4;
    // The DINT is moved from 2 to 4, the last INT ends at 10, and the total is rounded up to 12.
    QTest::newRow("INT DINT INT") << "INT a, DINT b, INT c" << 12;
    QTest::newRow("none") << "" << 0;
    QTest::newRow("empty structure member") << "BOOL a, EMPTY e" << 4;
    // The empty member adds no bytes of its own but is aligned to 4, so the second BOOL starts
    // there and the total is rounded from 5 to 8.
    QTest::newRow("empty structure member aligned") << "BOOL a, EMPTY e, BOOL b" << 8;
    // A member whose type is not found adds nothing. The 4 is the BOOL with its padding.
    QTest::newRow("unknown member type") << "BOOL a, NOPE b" << 4;
}

void TestIECDataTypes::structureSize()
{
    QFETCH(QString, members);
    QFETCH(int, size);
    // EMPTY must be in the list before S is built, because the rows that use it as a member look
    // it up by name.
    FTypes->Structure("EMPTY", "");
    TIECDataType *type = FTypes->Structure("S", members.toLatin1().constData());
    QCOMPARE(type->Size, size);
    QVERIFY(type->Modified);
}

void TestIECDataTypes::nextFreeNames()
{
    FTypes->Structure("STRUCT_1", "");
    TIECDataType *type = FTypes->Structure("STRUCT_3", "INT MEMBER_1, INT MEMBER_3");
    // The lowest unused number is taken, not the highest plus one: 1 and 3 are in use, so 2 is
    // next. Once MEMBER_1 is deleted below, its number is offered again.
    QCOMPARE(IECDataTypes().NextFreeName(), QStringLiteral("STRUCT_2"));
    QCOMPARE(type->NextFreeNameMember(), QStringLiteral("MEMBER_2"));
    type->DeleteMember(type->Member(0));
    QCOMPARE(type->MemberCount(), 1);
    QCOMPARE(type->NextFreeNameMember(), QStringLiteral("MEMBER_1"));
}

void TestIECDataTypes::lookups()
{
    TIECDataTypes &types = IECDataTypes();
    TIECDataType *other =
        types.Add(QStringLiteral("S"), dtkUserDefined, QStringLiteral("Other"), scApplication, nullptr, QString(), 0);
    TIECDataType *mine =
        types.Add(QStringLiteral("S"), dtkUserDefined, QStringLiteral("App"), scApplication, nullptr, QString(), 0);
    TIECDataType *lib =
        types.Add(QStringLiteral("TON_T"), dtkUserDefined, QStringLiteral("Timers"), scLibrary, nullptr, QString(), 0);
    // A search by name alone returns the first match in the order added, here the one from
    // "Other". Giving a location picks that location's own type.
    QCOMPARE(types.Find(QStringLiteral("S")), other);
    auto loaded = [](const QString &name) { return name == QLatin1String("Timers"); };
    QCOMPARE(types.Find(QStringLiteral("S"), QStringLiteral("App"), loaded), mine);
    // "App" has no TON_T, so the search goes on to library types, but only of libraries the caller
    // reports as loaded. With an empty function, a null list or an empty vector, as in the calls
    // below, the type exists but is not found.
    QCOMPARE(types.Find(QStringLiteral("TON_T"), QStringLiteral("App"), loaded), lib);
    QCOMPARE(types.Find(QStringLiteral("TON_T"), QStringLiteral("App"), {}), nullptr);
    TLibraries libraries;
    TLibrary *timers = libraries.Add(QStringLiteral("Timers"), QStringLiteral("/lib/Timers"), QStringLiteral("F"));
    QCOMPARE(types.Find(QStringLiteral("TON_T"), QStringLiteral("App"), &libraries), lib);
    // The cast picks the overload taking a TLibraries pointer, as a bare null could match more
    // than one.
    QCOMPARE(types.Find(QStringLiteral("TON_T"), QStringLiteral("App"), static_cast<const TLibraries *>(nullptr)),
             nullptr);
    QCOMPARE(types.Find(QStringLiteral("TON_T"), QStringLiteral("App"), std::vector<TLibrary *>{timers}), lib);
    QCOMPARE(types.Find(QStringLiteral("TON_T"), QStringLiteral("App"), std::vector<TLibrary *>{}), nullptr);
    QCOMPARE(TIECDataTypes::GetLibrary({timers}, QStringLiteral("Timers")), timers);
    // Library names are compared with case, unlike the type names that GetInfo finds.
    QCOMPARE(TIECDataTypes::GetLibrary({timers}, QStringLiteral("timers")), nullptr);
    // Builds the chain lib, mine, other. IsParent has to climb both steps to find other, and a
    // type does not count as its own parent.
    lib->ParentData = mine;
    mine->ParentData = other;
    QVERIFY(TIECDataTypes::IsParent(other, lib));
    QVERIFY(!TIECDataTypes::IsParent(lib, lib));
    QStringList names;
    types.GetAll(names);
    // Generic types such as ANY cannot be declared, so they are left out of the names offered.
    QVERIFY(!names.contains(QStringLiteral("ANY")));
    QVERIFY(names.contains(QStringLiteral("BOOL")));
    QCOMPARE(TIECDataTypes::GetDefinitionString(FTypes->Type("STRING"), 12), QStringLiteral("STRING[12]"));
    QCOMPARE(TIECDataTypes::GetDefinitionString(nullptr, 12), QString());
}

void TestIECDataTypes::documentRoundTrip()
{
    // The last member names a type that does not exist, to check that a document with an
    // unresolved member can still be written and read.
    TIECDataType *type = FTypes->Structure("STRUCT_1", "BOOL a, DINT b, STRING[10] c, NOPE d");
    const QByteArray document = type->GetAsXmlStream();
    TIECDataType *read =
        IECDataTypes().Add(QString(), dtkUserDefined, QStringLiteral("App"), scApplication, nullptr, QString(), 0);
    read->SetFromXmlStream(document, QStringLiteral("App.STRUCT_1.xml"), QStringLiteral("App"));
    QCOMPARE(read->Name, QStringLiteral("STRUCT_1"));
    // The size matches the same three known members in structureSize_data, so the unresolved
    // fourth adds nothing after reading either.
    QCOMPARE(read->Size, 24);
    QCOMPARE(read->MemberCount(), 4);
    QCOMPARE(read->Member(2)->VarLength, 10);
    QCOMPARE(read->Member(3)->DataType, nullptr);
    QCOMPARE(read->SerializedFileName(), QStringLiteral("App.STRUCT_1.xml"));
    // Writing the type again must give the same bytes, so reading loses nothing that the document
    // holds.
    QCOMPARE(read->GetAsXmlStream(), document);
    // The round trip would still pass if writer and reader changed together. These literal
    // elements pin the stored form that existing projects rely on.
    QVERIFY(document.contains("<kind>3</kind>"));
    QVERIFY(document.contains("<data_type>STRING</data_type>"));
}

void TestIECDataTypes::documentWrongRoot()
{
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    SetLogManager(&log);
    TIECDataType *type = FTypes->Structure("S", "INT a");
    // The XML is well formed but has the wrong root. The type must keep its name and member, and
    // the log line must carry the name passed as the last argument.
    type->SetFromXmlStream("<task><name>X</name></task>", QStringLiteral("e.xml"), QStringLiteral("PLC1"));
    QCOMPARE(type->Name, QStringLiteral("S"));
    QCOMPARE(type->MemberCount(), 1);
    QCOMPARE(sink.Messages, QStringList({"PLC1 Application data corrupted."}));
    type->SetFromXmlStream("not xml at all", QStringLiteral("e.xml"), QStringLiteral("PLC1"));
    QCOMPARE(type->Name, QStringLiteral("S"));
    // The log manager is a local object, so the global pointer is cleared before it is destroyed.
    SetLogManager(nullptr);
}

// The archive pair stores a changed type, replaces the entry it had before a
// rename, and reports a missing entry without touching the type.
void TestIECDataTypes::documentThroughArchive()
{
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    SetLogManager(&log);
    // Declared before the archive, so the archive is destroyed first and the folder holding its
    // file is removed after it.
    QTemporaryDir folder;
    TArchive archive;
    archive.SetFileName(folder.filePath(QStringLiteral("p.qrj")));
    archive.CreateArchive();
    TIECDataType *type = FTypes->Structure("STRUCT_1", "BOOL a, DINT b");
    type->GetAsXmlStream(QStringLiteral("P.App.data_types.STRUCT_1.xml"), archive, {});
    // Storing clears the changed mark and records the entry name, which the next store needs.
    QVERIFY(!type->Modified);
    QCOMPARE(type->SerializedFileName(), QStringLiteral("P.App.data_types.STRUCT_1.xml"));
    type->Name = QStringLiteral("MOTOR");
    // The old entry name is not passed in, so the type has to remember where it was last stored.
    // Otherwise the renamed type would be in the archive twice.
    type->GetAsXmlStream(QStringLiteral("P.App.data_types.MOTOR.xml"), archive, {});
    QVERIFY(!archive.FileExists(QStringLiteral("P.App.data_types.STRUCT_1.xml")));
    QVERIFY(archive.FileExists(QStringLiteral("P.App.data_types.MOTOR.xml")));

    TIECDataType *read =
        IECDataTypes().Add(QString(), dtkUserDefined, QStringLiteral("App"), scApplication, nullptr, QString(), 0);
    read->SetFromXmlStream(QStringLiteral("P.App.data_types.MOTOR.xml"), archive, QStringLiteral("P"));
    QCOMPARE(read->Name, QStringLiteral("MOTOR"));
    // The BOOL padded to 4 plus the DINT gives 8.
    QCOMPARE(read->Size, 8);
    QCOMPARE(read->SerializedFileName(), QStringLiteral("P.App.data_types.MOTOR.xml"));
    // After the failed read the type still holds MOTOR, and the only message in the log is for
    // this call, so the earlier read reported nothing.
    read->SetFromXmlStream(QStringLiteral("P.App.data_types.GONE.xml"), archive, QStringLiteral("P"));
    QCOMPARE(read->Name, QStringLiteral("MOTOR"));
    QCOMPARE(sink.Messages, QStringList({"P Application data corrupted."}));
    SetLogManager(nullptr);
}

QTEST_GUILESS_MAIN(TestIECDataTypes)
#include "tst_iecdatatypes.moc"
