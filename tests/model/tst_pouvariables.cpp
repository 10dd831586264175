// POU variable collections: their documents (round trip, reader defaults,
// damaged input), counts for the build, literal bytes and the interface a
// user block takes from its parameters.

#include "model/archive/Archive.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/IECExternalVariables.h"
#include "model/pou/IECFunctionBlockInstances.h"
#include "model/pou/IECLiteralReferences.h"
#include "model/pou/IECParameters.h"
#include "model/pou/IECVariables.h"
#include "platform/K7Exception.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A name that is not in the table serves as the untyped case, as NOSUCH does in
// initialValueRecords and literalBytes.
TIECDataType *Type(const char *name)
{
    return IECDataTypes().Find(QString::fromLatin1(name));
}

// The description is derived from the name, so the round trips carry a non-empty and different
// text for each variable.
TVariableDeclaration Local(const QString &name, const char *type, const QString &initial = QString(),
                           TIECAttribute attribute = atbNone)
{
    TVariableDeclaration d;
    d.Name = name;
    d.DataType = Type(type);
    d.InitialValue = initial;
    d.Attribute = attribute;
    d.Description = name + " description";
    return d;
}

// Both bounds are inclusive, so 1 to 3 declares three elements. Members are still counted from
// zero, which makes GetMember(1) the element with index 2.
TVariableDeclaration Array(const QString &name, const char *type, int first, int last)
{
    TVariableDeclaration d = Local(name, type);
    d.VarType = ivtArray;
    d.FirstIndex = first;
    d.LastIndex = last;
    return d;
}

// With any other attribute a parameter would come back changed, and the documents compared in
// otherDocumentsRoundTrip would differ.
TParameterDeclaration Parameter(const QString &name, const char *type, TIECDirection direction)
{
    TParameterDeclaration d;
    d.Name = name;
    d.DataType = Type(type);
    d.Direction = direction;
    d.Description = name + " pin";
    d.Attribute = atbNonRetain; // what reading gives every parameter
    return d;
}

// Adds the root element the readers require, so the tests can spell out just the part they are
// about.
QByteArray Document(const QByteArray &variables)
{
    return "<variables>" + variables + "</variables>";
}

} // namespace

// The tests write collections to XML and read them back, or feed hand-written XML to the readers.
// What the readers report arrives in FSink through the log manager.
class TestPOUVariables : public QObject {
    Q_OBJECT

    TRecordingMessageSink FSink;
    // The log manager takes the address of FSink, which is why FSink is declared first: it is
    // built earlier and destroyed later.
    TLogManager FLog{&FSink};

private slots:
    void initTestCase()
    {
        // The macro must be a string literal, because the path is joined with it at compile time.
        LoadSystemLibraries(QStringLiteral("K7M"), QStringLiteral(K7_PROGRAM_DIR_BUILD "/lib/system"));
        // Gives the tests a structured type. The order of its members matters, since GetMember(0)
        // is used for X and GetMember(1) for NAME.
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("POINT"), dtkUserDefined, QStringLiteral("Application"),
                                                 scApplication, nullptr, "", 0);
        point->AddMember(QStringLiteral("X"), Type("INT"), 0);
        point->AddMember(QStringLiteral("NAME"), Type("STRING"), 6);
        // Installed after the libraries are loaded, so messages from loading do not reach the
        // sink.
        SetLogManager(&FLog);
    }

    void cleanupTestCase()
    {
        // The global pointer is cleared while FLog still exists.
        SetLogManager(nullptr);
        FreeSystemLibraries();
    }

    // Qt Test calls this before each test function and before each data row, so a comparison of
    // messages sees only those of its own run.
    void init() { FSink.Messages.clear(); }

    // Writes the locals, reads them into a second collection and writes that one again. Equal
    // documents alone would not reveal a value that both writes leave out, so single values are
    // checked as well.
    void localsRoundTrip()
    {
        TIECVariables locals;
        locals.Add(Local("run", "BOOL"));
        locals.Add(Local("speed", "INT", "12", atbConstant));
        TVariableDeclaration text = Local("label", "STRING", "abc");
        text.Length = 8;
        locals.Add(text);
        TIECVariable *table = locals.Add(Array("table", "INT", 1, 3));
        // The array starts at 1, so this sets the element with index 2, and the next line
        // describes the one with index 3.
        table->GetMember(1)->SetInitialValue("7");
        table->GetMember(2)->Description = "third";
        TIECVariable *points = locals.Add(Array("points", "POINT", 0, 1));
        // Goes two levels down, to X of the second element, so values inside structures inside
        // arrays are covered too.
        points->GetMember(1)->GetMember(0)->SetInitialValue("5");
        points->GetMember(1)->GetMember(1)->Description = "name of the second";
        TVariableDeclaration global = Local("shared", "DINT");
        global.LocationType = vltGlobal;
        locals.Add(global);

        const QByteArray written = locals.GetAsXmlStream();
        TIECVariables read;
        // The second argument becomes SerializedFileName. The third names the POU and begins the
        // error messages, as wrongRootKeepsTheCollection shows.
        read.SetFromXmlStream(written, "C.pou.variables.local.xml", "C.pou");
        QCOMPARE(read.GetAsXmlStream(), written);
        QCOMPARE(read.Count(), 6);
        // Reading fills the collection without marking it as modified.
        QVERIFY(!read.Modified());
        QCOMPARE(read.SerializedFileName(), QStringLiteral("C.pou.variables.local.xml"));
        QCOMPARE(read.GetItem(2)->VarLength(), 8);
        QCOMPARE(read.GetItem(3)->GetMember(1)->InitialValue(), QStringLiteral("7"));
        QCOMPARE(read.GetItem(4)->GetMember(1)->GetMember(0)->InitialValue(), QStringLiteral("5"));
        QCOMPARE(read.GetItem(5)->LocationType, vltGlobal);
        // A complete document must be read without a single message.
        QVERIFY(FSink.Messages.isEmpty());
    }

    // Does the same for externals, instances and parameters, each with empty and filled fields
    // next to each other.
    void otherDocumentsRoundTrip()
    {
        TIECExternalVariables externals;
        externals.Add("level", Type("REAL"), "tank level", atbRetain);
        externals.Add("alarm", Type("BOOL"), "", atbNone);
        TIECFunctionBlockInstances instances;
        instances.Add("T1", "TON", "{0A}", "delay", 3);
        instances.Add("C1", "CTU", "{0B}", "", 0);
        TIECParameters parameters;
        parameters.Add(Parameter("IN", "INT", dirIn));
        TParameterDeclaration list = Parameter("OUTS", "POINT", dirOut);
        list.VarType = ivtArray;
        list.LastIndex = 1;
        // Describes NAME of the first element, a text two levels below the parameter.
        parameters.Add(list)->GetMember(0)->GetMember(1)->Description = "first name";

        TIECExternalVariables externals2;
        externals2.SetFromXmlStream(externals.GetAsXmlStream(), "e", "C.pou");
        QCOMPARE(externals2.GetAsXmlStream(), externals.GetAsXmlStream());
        TIECFunctionBlockInstances instances2;
        instances2.SetFromXmlStream(instances.GetAsXmlStream(), "f", "C.pou");
        QCOMPARE(instances2.GetAsXmlStream(), instances.GetAsXmlStream());
        QCOMPARE(instances2.GetItem(0)->InstanceIndex, 3);
        QCOMPARE(instances2.GetItem(0)->Guid(), QStringLiteral("{0A}"));
        TIECParameters parameters2;
        parameters2.SetFromXmlStream(parameters.GetAsXmlStream(), "p", "C.pou");
        QCOMPARE(parameters2.GetAsXmlStream(), parameters.GetAsXmlStream());
        QCOMPARE(parameters2.GetItem(1)->GetMember(0)->GetMember(1)->Description, QStringLiteral("first name"));
        // Only the locals record the entry they were read from.
        QVERIFY(parameters2.SerializedFileName().isEmpty());
    }

    // Without a stored attribute the reader derives one: BOOL becomes non-retain, INT becomes
    // retain, and INT with an initial value becomes non-retain. Without a type the attribute stays
    // none.
    void localAttributeDefaults_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("attribute");
        QTest::newRow("BOOL") << QByteArray("<name>a</name><data_type>BOOL</data_type>") << int(atbNonRetain);
        QTest::newRow("INT") << QByteArray("<name>a</name><data_type>INT</data_type>") << int(atbRetain);
        QTest::newRow("INT with value")
            << QByteArray("<name>a</name><data_type>INT</data_type><initial_value>3</initial_value>")
            << int(atbNonRetain);
        // A stored value wins over the derived one: BOOL would give non-retain, but 1 makes it
        // retain.
        QTest::newRow("stored") << QByteArray("<name>a</name><data_type>BOOL</data_type><attrib>1</attrib>")
                                << int(atbRetain);
        // 9 is no valid attribute, so the result is the same as for an INT with none stored.
        QTest::newRow("out of range") << QByteArray("<name>a</name><data_type>INT</data_type><attrib>9</attrib>")
                                      << int(atbRetain);
        QTest::newRow("no type") << QByteArray("<name>a</name>") << int(atbNone);
    }

    void localAttributeDefaults()
    {
        QFETCH(QByteArray, variable);
        QFETCH(int, attribute);
        TIECVariables locals;
        locals.SetFromXmlStream(Document("<variable>" + variable + "</variable>"), "e", "P");
        QCOMPARE(int(locals.GetItem(0)->Attribute()), attribute);
    }

    void readerDefaults()
    {
        TIECVariables locals;
        // An empty element and one with another tag both count as variables, so the reader does
        // not check the tag of the children.
        locals.SetFromXmlStream(Document("<variable/><other><name>b</name><data_type>NOPE</data_type></other>"), "e",
                                "P");
        QCOMPARE(locals.Count(), 2);
        // A missing name is replaced by a visible placeholder and a missing length by 1.
        QCOMPARE(locals.GetItem(0)->Name(), QStringLiteral("????"));
        QCOMPARE(locals.GetItem(0)->VarLength(), 1);
        // The variable with an unknown type is kept with a null type and reported once. The first
        // variable, which has no type element at all, causes no message.
        QVERIFY(!locals.GetItem(1)->DataType());
        QCOMPARE(FSink.Messages, QStringList({"Local variable b has an unknown data type NOPE"}));

        TIECParameters parameters;
        parameters.SetFromXmlStream(
            Document("<variable><name>p</name><data_type>INT</data_type><attrib>1</attrib></variable>"), "e", "P");
        // The stored 1 would mean retain for a local, but a parameter is read as non-retain
        // whatever the document says. A missing direction counts as input.
        QCOMPARE(int(parameters.GetItem(0)->Attribute()), int(atbNonRetain));
        QCOMPARE(parameters.GetItem(0)->Direction, dirIn);

        TIECFunctionBlockInstances instances;
        // Text that is not a number gives index 0 and no exception.
        instances.SetFromXmlStream(Document("<variable><instance_index>x</instance_index></variable>"), "e", "P");
        QCOMPARE(instances.GetItem(0)->Name(), QStringLiteral("????"));
        QCOMPARE(instances.GetItem(0)->InstanceIndex, 0);
    }

    // The bounds 1 to 2 allow two elements while the document lists three, so the entry with the
    // value 9 is dropped. The bounds decide the count, not the list.
    void membersBeyondTheVariableAreIgnored()
    {
        TIECVariables locals;
        locals.SetFromXmlStream(Document("<variable><name>a</name><data_type>INT</data_type><var_type>1</var_type>"
                                         "<first_index>1</first_index><last_index>2</last_index><members>"
                                         "<member><initial_value>4</initial_value></member><member/>"
                                         "<member><initial_value>9</initial_value></member></members></variable>"),
                                "e", "P");
        const TIECVariable *a = locals.GetItem(0);
        QCOMPARE(a->Members().Count(), 2);
        QCOMPARE(a->GetMember(0)->InitialValue(), QStringLiteral("4"));
        // The second member entry is empty, and its element has the same attribute as the array.
        QCOMPARE(int(a->GetMember(1)->Attribute()), int(a->Attribute()));
    }

    // A wrong root, unreadable bytes and an empty document must all lead to the same result.
    void wrongRootKeepsTheCollection_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("other root") << QByteArray("<variable><variable/></variable>");
        QTest::newRow("not xml") << QByteArray("\x01\x02<<");
        QTest::newRow("empty") << QByteArray();
    }

    void wrongRootKeepsTheCollection()
    {
        QFETCH(QByteArray, document);
        TIECVariables locals;
        // Present before the read, so the count shows that a failed read does not empty the
        // collection.
        locals.Add(Local("kept", "INT"));
        locals.SetFromXmlStream(document, "e", "C.main");
        QCOMPARE(locals.Count(), 1);
        TIECExternalVariables externals;
        externals.SetFromXmlStream(document, "e", "C.main");
        // The two readers word the message differently: the one for locals ends with a full stop
        // and the one for externals does not. The sink holds them in call order.
        QCOMPARE(FSink.Messages, QStringList({"C.main data corrupted.", "C.main data corrupted"}));
    }

    // The text has seven characters and the declared length is 4. Add and the XML reader keep all
    // seven, and SetProperties cuts the text to abcd.
    void stringInitialValueIsCutOnlyByTheGrid()
    {
        TVariableDeclaration d = Local("s", "STRING", "abcdefg");
        d.Length = 4;
        TIECVariables locals;
        TIECVariable *s = locals.Add(d);
        QCOMPARE(s->InitialValue(), QStringLiteral("abcdefg"));
        QVERIFY(!s->IsNew);
        // Passes the same declaration again, so the cut comes from this call and not from a
        // changed value.
        s->SetProperties(d);
        QCOMPARE(s->InitialValue(), QStringLiteral("abcd"));
        TIECVariables read;
        read.SetFromXmlStream(Document("<variable><name>s</name><data_type>STRING</data_type><length>4</length>"
                                       "<initial_value>abcdefg</initial_value></variable>"),
                              "e", "P");
        QCOMPARE(read.GetItem(0)->InitialValue(), QStringLiteral("abcdefg"));
    }

    void archiveEntryIsReplaced()
    {
        // Declared before the archive and so destroyed after it; the directory is removed with the
        // object.
        QTemporaryDir dir;
        TArchive archive;
        archive.SetFileName(dir.filePath("p.qrj"));
        archive.CreateArchive();
        TIECFunctionBlockInstances instances;
        instances.Add("T1", "TON", "{1}", "", 1);
        instances.GetAsXmlStream("C.old.variables.fbinstance.xml", false, archive);
        // With false, the entry under the previous name is removed when the collection is written
        // under a new one, as on a rename.
        instances.GetAsXmlStream("C.new.variables.fbinstance.xml", false, archive);
        QVERIFY(!archive.FileExists("C.old.variables.fbinstance.xml"));
        // With true, the entry written before stays, as for a copy. The collection still takes the
        // new name as its own.
        instances.GetAsXmlStream("C.other.variables.fbinstance.xml", true, archive);
        QVERIFY(archive.FileExists("C.new.variables.fbinstance.xml"));
        QCOMPARE(instances.SerializedFileName(), QStringLiteral("C.other.variables.fbinstance.xml"));
        // Add changed the collection, and writing it to the archive clears the flag.
        QVERIFY(!instances.Modified());
        archive.CloseArchive();

        // Opens the closed archive again, so the instances are read from what was stored.
        archive.OpenArchive();
        TIECFunctionBlockInstances read;
        read.SetFromXmlStream("C.other.variables.fbinstance.xml", archive, "C.other");
        // An entry that does not exist leaves the collection as it was, so the instance from the
        // read before is still there.
        read.SetFromXmlStream("C.missing.variables.fbinstance.xml", archive, "C.missing");
        QCOMPARE(read.Count(), 1);
        QCOMPARE(read.GetItem(0)->FBType, QStringLiteral("TON"));
        archive.CloseArchive();
    }

    void instanceLookUps()
    {
        TIECFunctionBlockInstances instances;
        TIECFunctionBlockInstance *ton = instances.Add("T1", "TON", "{A}", "", 1);
        TIECFunctionBlockInstance *tof = instances.Add("t2", "TOF", "{B}", "", 1);
        // An empty type matches any type, and names are compared without case: t1 finds T1.
        QCOMPARE(instances.Find(QString(), "t1"), ton);
        // The type ignores case as well: tof finds the instance of TOF.
        QCOMPARE(instances.Find("tof", "T2"), tof);
        // Type and name must both fit. T1 exists, but as a TON.
        QVERIFY(!instances.Find("TOF", "T1"));
        QCOMPARE(instances.FindVariableOfBlock("", "T2"), tof);
        // With a single argument the search goes by GUID, and there case counts, so {b} finds
        // nothing.
        QCOMPARE(instances.Find(QStringLiteral("{B}")), tof);
        QVERIFY(!instances.Find(QStringLiteral("{b}")));
    }

    void initialValueRecords()
    {
        TIECVariables locals;
        locals.Add(Local("flag", "BOOL"));                   // NON RETAIN BOOL: 1
        locals.Add(Local("count", "INT"));                   // RETAIN, no value: 0
        locals.Add(Local("limit", "INT", "4", atbConstant)); // value: 1
        TVariableDeclaration text = Local("s", "STRING");
        text.Length = 4;
        locals.Add(text);                      // STRING: 1
        locals.Add(Array("arr", "INT", 1, 3)); // array 1 + 3 RETAIN elements: 1
        // The initial value given to X of the first element adds one to the record of the array
        // itself.
        TIECVariable *pts = locals.Add(Array("pts", "POINT", 0, 1));
        pts->GetMember(0)->GetMember(0)->SetInitialValue("1"); // array 1 + one member: 2
        locals.Add(Local("untyped", "NOSUCH"));                // no type: 0
        // The sum of the counts noted above: 1 + 0 + 1 + 1 + 1 + 2 + 0.
        QCOMPARE(locals.GetInitValuesQty(), 6);

        TIECParameters parameters;
        // An input adds nothing, although the output of the same type below adds one.
        parameters.Add(Parameter("IN", "STRING", dirIn));
        parameters.Add(Parameter("OUT", "STRING", dirOut)); // 1
        parameters.Add(Parameter("P", "POINT", dirOut));    // one STRING member: 1
        TParameterDeclaration list = Parameter("L", "POINT", dirOut);
        list.VarType = ivtArray;
        list.LastIndex = 2;
        parameters.Add(list); // 1 + 3 STRING members: 4
        // The sum is 0 + 1 + 1 + 4.
        QCOMPARE(parameters.GetInitValuesQty(), 6);
        // Counts parameters and not elements: OUT, P and the array L make three.
        QCOMPARE(parameters.GetParamTypeCount(dirOut), 3);
    }

    // Numbers come out with the low byte first and in the width of their type. Rows with encoded
    // false expect an empty result and no exception.
    void literalBytes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("encoded");
        QTest::addColumn<QByteArray>("bytes");
        // The bytes hold the value 3 twice as a 16-bit word and then the three characters, with no
        // terminator.
        QTest::newRow("STRING") << "STRING"
                                << "10"
                                << "abc" << true
                                << QByteArray::fromHex("0300030061626"
                                                       "3");
        // Underscores are skipped: 1_000 is 1000 or 0x03E8, stored as e8 03.
        QTest::newRow("INT") << "INT"
                             << "10"
                             << "1_000" << true << QByteArray::fromHex("e803");
        // Two's complement in 16 bits: -2 is 0xFFFE, stored as fe ff.
        QTest::newRow("INT negative") << "INT"
                                      << "10"
                                      << "-2" << true << QByteArray::fromHex("feff");
        QTest::newRow("UINT hex") << "UINT"
                                  << "16"
                                  << "FF_FF" << true << QByteArray::fromHex("ffff");
        // The binary text is 256 or 0x100, so the second byte holds the 1.
        QTest::newRow("DINT binary") << "DINT"
                                     << "2"
                                     << "1_0000_0000" << true << QByteArray::fromHex("00010000");
        // The largest value that fits in 32 bits. One more is a case in invalidLiterals_data.
        QTest::newRow("UDINT") << "UDINT"
                               << "10"
                               << "4294967295" << true << QByteArray::fromHex("ffffffff");
        QTest::newRow("WORD") << "WORD"
                              << "10"
                              << "65535" << true << QByteArray::fromHex("ffff");
        // Octal 17 is 15, which is 0x0F.
        QTest::newRow("DWORD octal") << "DWORD"
                                     << "8"
                                     << "17" << true << QByteArray::fromHex("0f000000");
        QTest::newRow("BYTE") << "BYTE"
                              << "16"
                              << "7F" << true << QByteArray::fromHex("7f");
        // 1.5 as a single-precision float is 0x3FC00000.
        QTest::newRow("REAL") << "REAL"
                              << "10"
                              << "1.5" << true << QByteArray::fromHex("0000c03f");
        // A real number is encoded in base 10; base 16 is declined with false and does not throw.
        QTest::newRow("REAL base 16") << "REAL"
                                      << "16"
                                      << "1" << false << QByteArray();
        // Counted in milliseconds: one second is 1000 or 0x3E8.
        QTest::newRow("TIME") << "TIME"
                              << "10"
                              << "1s" << true << QByteArray::fromHex("e8030000");
        // Counted in seconds since midnight, unlike TIME: one minute is 60 or 0x3C.
        QTest::newRow("TIME_OF_DAY") << "TIME_OF_DAY"
                                     << "10"
                                     << "00:01:00" << true << QByteArray::fromHex("3c000000");
        // Counted in seconds since 1970/01/01: one day is 86400 or 0x15180.
        QTest::newRow("DATE") << "DATE"
                              << "10"
                              << "1970/01/02" << true << QByteArray::fromHex("80510100");
        QTest::newRow("DATE_AND_TIME") << "DATE_AND_TIME"
                                       << "10"
                                       << "1970/01/01 00:00:10" << true << QByteArray::fromHex("0a000000");
        // BOOL has no binary form here, so even a valid value gives false.
        QTest::newRow("BOOL") << "BOOL"
                              << "10"
                              << "TRUE" << false << QByteArray();
        QTest::newRow("no type") << "NOSUCH"
                                 << "10"
                                 << "1" << false << QByteArray();
    }

    void literalBytes()
    {
        QFETCH(QString, type);
        QFETCH(QString, base);
        QFETCH(QString, value);
        QFETCH(bool, encoded);
        QFETCH(QByteArray, bytes);
        TIECLiteralReferences literals;
        TIECLiteralReference *literal = literals.Add(base, value, IECDataTypes().Find(type));
        // Filled beforehand to show that BinaryValue replaces the content, and empties it when it
        // returns false.
        QByteArray result("stale");
        QCOMPARE(literal->BinaryValue(result), encoded);
        QCOMPARE(result, bytes);
    }

    // These types can be encoded but the text does not fit them, so an exception naming the type
    // is expected instead of false.
    void invalidLiterals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("INT") << "INT"
                             << "x"
                             << "Invalid INT value";
        // 70000 is above 65535, the largest 16-bit value.
        QTest::newRow("WORD") << "WORD"
                              << "70000"
                              << "Invalid WORD value";
        // One more than the largest 32-bit value.
        QTest::newRow("UDINT") << "UDINT"
                               << "4294967296"
                               << "Invalid UDINT value";
        // The sign is refused and not wrapped round to 0xFFFFFFFF.
        QTest::newRow("DWORD") << "DWORD"
                               << "-1"
                               << "Invalid DWORD value";
        QTest::newRow("REAL") << "REAL"
                              << "1.2.3"
                              << "Invalid REAL value";
        QTest::newRow("BYTE") << "BYTE"
                              << ""
                              << "Invalid BYTE value";
    }

    void invalidLiterals()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TIECLiteralReferences literals;
        QByteArray bytes;
        try {
            literals.Add("10", value, IECDataTypes().Find(type))->BinaryValue(bytes);
            // Reached only if BinaryValue returns normally. QFAIL records the failure and leaves
            // the function without throwing, so the handler below does not see it.
            QFAIL("no exception");
        } catch (const K7Exception &e) {
            QCOMPARE(e.Message(), message);
        }
    }

    // Converts a scalar, an array and a string, since each of them gets its size in the block
    // interface in a different way.
    void userBlockInterfaceFollowsTheParameters()
    {
        TIECParameters parameters;
        parameters.Add(Parameter("EN", "BOOL", dirIn));
        TParameterDeclaration list = Parameter("VALUES", "INT", dirIn);
        list.VarType = ivtArray;
        list.FirstIndex = 2;
        list.LastIndex = 6;
        parameters.Add(list);
        TParameterDeclaration text = Parameter("TEXT", "STRING", dirOut);
        text.Length = 10;
        parameters.Add(text);

        // A collection of its own keeps MYFB out of the shared block table.
        TAvailableBlocks blocks;
        TBlockDeclaration d;
        d.Name = QStringLiteral("MYFB");
        d.Kind = bkFunctionBlock;
        d.Owner = loUser;
        d.Scope = scApplication;
        d.ConstantBytes = 4;
        d.HasENOVariable = false;
        TAvailableBlock *block = blocks.Add(d);
        block->ConvertIECParameter(parameters);
        block->ConvertIECParameter(parameters); // replaces, never appends
        QCOMPARE(block->LocationName, QStringLiteral("APPLICATION"));
        QCOMPARE(block->Params->DefinitionCount(), 3);
        // A user block has a single variant of its parameter types, however many parameters it
        // has.
        QCOMPARE(block->Params->ParametersSetCount(), 1);
        const TParameterTypeSet *variant = block->Params->ParametersSet(0);
        QCOMPARE(variant->FOpcode, 0);
        QCOMPARE(block->Params->Definition(2)->FDirection, dirOut);
        QCOMPARE(block->Params->Definition(1)->FBuildType, pbtAddressAndLength);
        // The expected value is 1, although the array starts at 2.
        QCOMPARE(block->Params->Definition(1)->FInitialIndex, 1);
        // A plain scalar carries -1 instead of a size.
        QCOMPARE(variant->Items(0)->FMaxArraySize, -1);
        // Both bounds count: 6 - 2 + 1 gives 5 elements.
        QCOMPARE(variant->Items(1)->FMaxArraySize, 5);
        QCOMPARE(variant->Items(1)->FVarType, ivtArray);
        // The declared length is 10 and the size is 14. The difference of 4 equals the number of
        // bytes ahead of the text in the STRING row of literalBytes_data.
        QCOMPARE(variant->Items(2)->FMaxArraySize, 14);
        QCOMPARE(variant->Items(2)->FDataType, Type("STRING"));
    }
};

// The macro defines main, so these tests form a program of their own and cannot be linked together
// with another test file that uses it.
QTEST_GUILESS_MAIN(TestPOUVariables)
#include "tst_pouvariables.moc"
