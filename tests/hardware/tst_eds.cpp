// EDS files read into maps, the catalog's list of them, the SDO lists a
// node's settings and PDOs make, and a new node's defaults from its EDS and
// its device specification document.
#include "CanopenFakes.h"
#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsNumbers.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/settings/Folders.h"
#include "model/xml/XmlText.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "support/BuildFixtures.h"
#include "support/CanopenProject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace K7Test;

namespace {

// The lines of eds_reference.py for a parsed map.
QStringList ReferenceLines(const TEdsMap &map)
{
    // The result has one line for each PDO and each object entry, receive PDOs first, then
    // transmit PDOs, then the object list. fixtureMatchesConfigparser compares the whole text with
    // the script's output, so this order and the spelling of each line must stay the same on both
    // sides.
    QStringList lines;
    // Builds one PDO line: tag, index, enabled flag, then one eight-digit word per mapping. The
    // word is the index in four hexadecimal digits, the sub-index in two and the bit length in
    // two, so 0x6200 sub 1 of 8 bits gives "62000108" and a whole line reads "rx 1400 1 62000108
    // 62000208". It appends to the captured list, so the order of the calls is the order of the
    // lines.
    auto pdoLine = [&](const char *tag, const TPDO &pdo) {
        QStringList words = {QLatin1String(tag), Eds::SectionName(quint32(pdo.Index)), pdo.Enabled ? "1" : "0"};
        for (int k = 0; k < pdo.GetCount(); ++k) {
            const TPDOMapping &m = *pdo.GetItem(k);
            words << QStringLiteral("%1%2%3")
                         .arg(m.Index, 4, 16, QLatin1Char('0'))
                         .arg(m.SubIndex, 2, 16, QLatin1Char('0'))
                         .arg(m.BitLength, 2, 16, QLatin1Char('0'))
                         .toUpper();
        }
        lines << words.join(QLatin1Char(' '));
    };
    // The collection numbers receive and transmit PDOs separately, each from 0 in the order the
    // parser added them. That order is part of what the reference comparison checks.
    const TPDOCollection &pdos = *map.PDOCollection();
    for (int i = 0; i < pdos.CountReceive(); ++i)
        pdoLine("rx", *pdos.GetReceivePDO(i));
    for (int i = 0; i < pdos.CountSend(); ++i)
        pdoLine("tx", *pdos.GetSendPDO(i));
    // Object lines carry index and sub-index alone. Names, default values and access types are not
    // compared here; fixtureDetails and objectSpellings look at those.
    const TSDOCollection &sdos = *map.SDOCollection();
    for (int i = 0; i < sdos.Count(); ++i)
        lines << QStringLiteral("object %1 %2")
                     .arg(Eds::SectionName(quint32(sdos.GetItem(i)->Index)))
                     .arg(sdos.GetItem(i)->SubIndex);
    return lines;
}

// An EDS of the given text (lines joined by CR LF) in a folder of its own.
struct TEdsFile {
    // Must be declared before Path, which is initialised from it. The folder and the EDS in it are
    // deleted with this struct, so a test that parses or reads Path later has to keep the struct
    // alive.
    QTemporaryDir Dir;
    QString Path;
    // Used by Parse. Tests that go on to load defaults into a node use AddFromEds with Path
    // instead, which brings a parser of its own.
    TEdsParser Parser;

    explicit TEdsFile(const QStringList &lines, const QString &name = QStringLiteral("device.eds"))
        : Path(Dir.filePath(name))
    {
        // The text goes out as Latin-1 with CR LF between lines and none after the last one. An
        // empty list writes an empty file, which generalDefaults then removes to get its missing
        // file.
        WriteFile(Path, lines.join(QStringLiteral("\r\n")).toLatin1());
    }
    // The caller owns the map. A value the parser refuses comes out of here as a K7Exception,
    // which refusedValues catches.
    std::unique_ptr<TEdsMap> Parse() { return Parser.parse(Path); }
};

// The fixture EDS copied into a folder with the given companions
// (".xml", ".kli") of its specification document.
struct TFixtureCopy {
    // A folder of its own keeps the EDS apart from the document that lies beside it in the
    // fixtures. With no companions given, the parser finds no document next to the copy, and a
    // test can write its own "quillon_io8.xml" there.
    QTemporaryDir Dir;
    QString Eds;
    explicit TFixtureCopy(const QStringList &companions, const QString &edsName = QStringLiteral("quillon_io8.eds"))
        : Eds(Dir.filePath(edsName))
    {
        // The companions keep the base name "quillon_io8" whatever edsName is, so an edsName with
        // another base would not be matched with them. The tests vary its extension only.
        QFile::copy(FixtureEds(), Eds);
        for (const QString &extension : companions)
            QFile::copy(Fixture(QStringLiteral("canopen/quillon_io8") + extension),
                        Dir.filePath(QStringLiteral("quillon_io8") + extension));
    }
};

// A node of the fake network given the defaults of an EDS.
TNetRemoteCan *AddFromEds(TNetwork &network, const QString &eds)
{
    // The node is made by the network and returned as a plain pointer. The tests declare their
    // TNetwork before the call and use the node only while that network is in scope.
    TNetRemoteCan *node = network.AddNode(QStringLiteral("Node"));
    TEdsParser parser;
    // The map dies with this function. A test that needs the EDS's object list afterwards, as
    // compactPdo does for CreateCommSdos, parses the file again.
    const std::unique_ptr<TEdsMap> map = parser.parse(eds);
    // Fills the node from the map and from the specification document beside the EDS if there is
    // one. The node's SDO lists are ready when this returns, and tests read SDOSConfig and
    // SDOSComm straight away.
    parser.loadDefaultsInRemoteCan(*node, *map);
    return node;
}

const TSDO *FindSdo(const TSDOCollection &list, int index, int subIndex)
{
    // Gives null when no entry matches, which documentConsumersBeyondTheEntries relies on to show
    // that 0x1016 sub 4 is absent. The other callers dereference the result at once, so they may
    // ask only for entries their list must hold.
    return list.Find(index, subIndex);
}

QString RowsOf(const TSDOCollection &list)
{
    // One word per entry, "index.sub=value", with index and value in hexadecimal and the sub-index
    // in decimal: 0x1017 sub 0 holding 200 gives "1017.0=c8". The list's own order is kept,
    // because for the start-up writes the order is part of what is tested, and an entry written
    // twice shows up twice.
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows << QStringLiteral("%1.%2=%3")
                    .arg(list.GetItem(i)->Index, 0, 16)
                    .arg(list.GetItem(i)->SubIndex)
                    .arg(list.GetItem(i)->DefaultValue, 0, 16);
    return rows.join(QLatin1Char(' '));
}

// A receive PDO of the collection with two 8-bit mappings of 0x6200.
TPDO *AddTwoMappings(TPDO *pdo)
{
    // The bit length comes before the sub-index in this call: 0x6200, 8, 1 is sub-index 1 with 8
    // bits and shows as 62000108 in the rows. The pointer that was passed in is returned, so the
    // call can wrap the one that adds the PDO.
    pdo->AddPdoMapping(QStringLiteral("Out1"), 0x6200, 8, 1)->DataType = edtByte;
    pdo->AddPdoMapping(QStringLiteral("Out2"), 0x6200, 8, 2)->DataType = edtByte;
    return pdo;
}

// What a parse of a file gives, as the short text a table row compares:
// "consumers", "guard", "rx"/"tx" (the PDOs' reference lines), "object
// <index>" (its entries in the object list), "mapped <index>" (the names of
// that PDO's mappings), "mappable", "product" and "pdos".
QString Fact(const QString &path, const QString &key)
{
    // Parses the file afresh for each question, so table rows do not depend on each other.
    // Messages from the parse go to the caller's TRecordedMessages, where vendorForms counts them.
    TEdsParser parser;
    const auto map = parser.parse(path);
    const QStringList lines = ReferenceLines(*map);
    // The key is split at its first blank: "mapped 1400" gives the word "mapped" and the
    // hexadecimal index 0x1400. A key without a second part gives index 0, which the one-word
    // facts do not use.
    const QString word = key.section(QLatin1Char(' '), 0, 0);
    const int index = key.section(QLatin1Char(' '), 1).toInt(nullptr, 16);
    QStringList texts;
    if (word == QLatin1String("consumers"))
        return QString::number(map->HeartbeatConsumerQty);
    if (word == QLatin1String("guard"))
        return QStringLiteral("%1/%2").arg(map->GuardTimeDefault).arg(map->LifeTimeFactorDefault);
    // The tag is anchored to the start of the line, so a match inside an object line cannot slip
    // in. Several PDOs of a direction are joined with semicolons.
    if (word == QLatin1String("rx") || word == QLatin1String("tx"))
        return lines.filter(QRegularExpression(QLatin1Char('^') + word)).join(QLatin1Char(';'));
    if (word == QLatin1String("pdos"))
        return QStringLiteral("%1/%2").arg(map->PDOCollection()->CountReceive()).arg(map->PDOCollection()->CountSend());
    if (word == QLatin1String("product"))
        return TEdsParser::parseInfo(path)->Name;
    // From here on the word is tested in the loop conditions, so the loops of the other words run
    // zero times and the texts come from one of them. A word that no branch knows gives an empty
    // string.
    for (int i = 0; word == QLatin1String("object") && i < map->SDOCollection()->Count(); ++i)
        if (const TSDO &sdo = *map->SDOCollection()->GetItem(i); sdo.Index == index)
            texts << QStringLiteral("%1:%2").arg(sdo.SubIndex).arg(sdo.Name);
    // The index is looked up among both receive and transmit PDOs. A lookup that finds nothing is
    // null, so the pointer must be tested before GetCount in the loop condition.
    for (const TPDO *pdo : {map->PDOCollection()->FindReceivePDO(index), map->PDOCollection()->FindSendPDO(index)})
        for (int k = 0; pdo && word == QLatin1String("mapped") && k < pdo->GetCount(); ++k)
            texts << pdo->GetItem(k)->Name;
    // The sub-index is printed signed, since headings carry -2 and plain objects -1: "6200/-2" is
    // the heading above "6200/1" and "6200/2". The bit lengths are left out here; mappableObjects
    // checks those.
    for (int k = 0; word == QLatin1String("mappable") && k < map->EnabledPDO()->GetCount(); ++k)
        texts << QStringLiteral("%1/%2")
                     .arg(map->EnabledPDO()->GetItem(k)->Index, 0, 16)
                     .arg(map->EnabledPDO()->GetItem(k)->SubIndex);
    return texts.join(QLatin1Char('|'));
}

} // namespace

// Each private slot is run by Qt Test as one test, and a slot ending in "_data" supplies the rows
// its namesake fetches by column name. The tests go from text to map, from map to catalog entry,
// from PDOs and settings to SDO lists, and last from EDS and document to a node. Each builds its
// own files, network and nodes; catalogFiles alone changes settings of the whole process and puts
// them back. Where messages matter, a TRecordedMessages must exist before the parse that emits
// them.
class TestEds : public QObject {
    Q_OBJECT

private slots:
    // --- The parser ---

    void fixtureMatchesConfigparser()
    {
        // A Python script reads the same fixture on its own and prints the lines ReferenceLines
        // makes, so the test needs python3 on the machine. Its output is trimmed because it may
        // end in a line break, which the joined lines do not.
        QByteArray reference;
        QCOMPARE(RunTool(QStringLiteral("python3"),
                         {QStringLiteral(K7_SOURCE_DIR "/tests/hardware/eds_reference.py"), FixtureEds()}, &reference),
                 0);
        TEdsParser parser;
        const auto map = parser.parse(FixtureEds());
        QCOMPARE(ReferenceLines(*map).join(QLatin1Char('\n')), QString::fromLatin1(reference).trimmed());
        // Entries of 0x1018 are counted with the object's own entry, which stands in the list
        // beside its sub-objects. The expected 6 is therefore one more than the number of
        // sub-objects.
        int identity = 0;
        for (int i = 0; i < map->SDOCollection()->Count(); ++i)
            identity += map->SDOCollection()->GetItem(i)->Index == 0x1018 ? 1 : 0;
        QCOMPARE(identity, 6);
        // The parser keeps the path of the file it parsed last, spelled as it was passed in.
        QCOMPARE(parser.FileName(), FixtureEds());
    }

    void fixtureDetails()
    {
        TEdsParser parser;
        const auto map = parser.parse(FixtureEds());
        QVERIFY(map->EnableEmergencyCobId);
        // The map holds the COB-ID in the notation ParseCobId reads, with "16#" for hexadecimal,
        // and not in the EDS's own "0x" form. parseCobId shows that a "0x" prefix would be refused
        // there.
        QCOMPARE(map->EmergencyCobId, QStringLiteral("$NODEID+16#80"));
        QCOMPARE(map->HeartbeatConsumerQty, 3);
        QVERIFY(!map->EnableSyncProducer);
        QVERIFY(!map->EnableNodeGuarding);
        const TPDO &rx = *map->PDOCollection()->GetReceivePDO(0);
        QCOMPARE(rx.Name, QStringLiteral("Receive PDO 1 parameter"));
        QCOMPARE(rx.GetItem(1)->Name, QStringLiteral("Outputs 9 to 16"));
        // Access types are held in upper case, and the later tests compare with "RW" and "RO" in
        // the same way.
        QCOMPARE(rx.GetItem(1)->AccessType, QStringLiteral("RWW"));
        QCOMPARE(rx.GetItem(1)->DataType, edtByte);
        QVERIFY(rx.GetItem(1)->HasDefaultValue);
        // 0x6000's entries have no default value.
        QVERIFY(!map->PDOCollection()->GetSendPDO(0)->GetItem(0)->HasDefaultValue);
        // The object of 0x1018 and its "sub0" share sub-index 0; Find
        // gives the latter.
        QCOMPARE(map->SDOCollection()->Find(0x1018, 0)->Name, QStringLiteral("Number of entries"));
        // 0x1000 has no sub-objects here, so its value stands on the object's own entry, at
        // sub-index 0.
        QCOMPARE(map->SDOCollection()->Find(0x1000, 0)->DefaultValue, qint64(0x00030191));
    }

    // The PDO-mappable objects: headings (-2) before their entries, a
    // plain object (-1); "const" and entries without PDOMapping are left
    // out.
    void mappableObjects()
    {
        TEdsParser parser;
        const auto map = parser.parse(FixtureEds());
        QStringList rows;
        // Each row is index, sub-index and bit length. A heading has no length of its own and
        // shows 0, as in "6200/-2/0", while the plain object 0x1001 keeps its 8 bits.
        for (int k = 0; k < map->EnabledPDO()->GetCount(); ++k) {
            const TPDOMapping &m = *map->EnabledPDO()->GetItem(k);
            rows << QStringLiteral("%1/%2/%3").arg(m.Index, 0, 16).arg(m.SubIndex).arg(m.BitLength);
        }
        QCOMPARE(rows.join(QLatin1Char(' ')), QStringLiteral("1001/-1/8 6000/-2/0 6000/1/8 6000/2/8 6200/-2/0 "
                                                             "6200/1/8 6200/2/8 6401/-2/0 6401/1/16 6401/2/16"));
    }

    void generalDefaults_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<QString>("cobId");
        QTest::addColumn<int>("consumers");
        QTest::addColumn<bool>("guarding");
        // The rows have no object list, so these sections are read without being listed. A number
        // relative to the node id is rewritten from either base, so 0x80 and 128 both become
        // "$NODEID+16#80", and a fixed 133 becomes "16#85". A value left empty gives the standard
        // "$NODEID+16#80", and a file without 0x1016 counts as having one consumer.
        QTest::newRow("writable emergency") << QStringList{"[1014]", "AccessType=rw", "DefaultValue=$NODEID+0x80"}
                                            << true << "$NODEID+16#80" << 1 << false;
        // Access decides whether the emergency COB-ID may be set, not whether it is read: with
        // "ro" the flag is false, yet the offset 0x81 still arrives. The node id is recognised in
        // any letter case and written back in capitals.
        QTest::newRow("read-only emergency") << QStringList{"[1014]", "AccessType=ro", "DefaultValue=$nodeid+0x81"}
                                             << false << "$NODEID+16#81" << 1 << false;
        QTest::newRow("emergency offset in decimal")
            << QStringList{"[1014]", "AccessType=rw", "DefaultValue=$NODEID+128"} << true << "$NODEID+16#80" << 1
            << false;
        QTest::newRow("emergency with blanks, node id last")
            << QStringList{"[1014]", "AccessType=rw", "DefaultValue=0x82 + $NODEID"} << true << "$NODEID+16#82" << 1
            << false;
        QTest::newRow("emergency of a fixed COB-ID")
            << QStringList{"[1014]", "AccessType=rw", "DefaultValue=133"} << true << "16#85" << 1 << false;
        QTest::newRow("emergency without a value")
            << QStringList{"[1014]", "AccessType=rw", "DefaultValue="} << true << "$NODEID+16#80" << 1 << false;
        QTest::newRow("no emergency object") << QStringList{"[1017]"} << false << "$NODEID+16#80" << 1 << false;
        QTest::newRow("three consumers") << QStringList{"[1016sub0]", "DefaultValue=0x03"} << false << "$NODEID+16#80"
                                         << 3 << false;
        QTest::newRow("guard time") << QStringList{"[100C]", "DefaultValue=100", "[100D]"} << false << "$NODEID+16#80"
                                    << 1 << true;
        // The empty line list stands for a file that does not exist. Parsing it must give an empty
        // map with the general defaults and must not throw.
        QTest::newRow("missing file") << QStringList() << false << "$NODEID+16#80" << 1 << false;
    }
    void generalDefaults()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, emergency);
        QFETCH(QString, cobId);
        QFETCH(int, consumers);
        QFETCH(bool, guarding);
        TEdsFile file(lines);
        // The file has to be removed after TEdsFile has written it and before the parse. The
        // folder remains, so the path is a valid one with nothing behind it.
        if (lines.isEmpty())
            QFile::remove(file.Path);
        const auto map = file.Parse();
        QCOMPARE(map->EnableEmergencyCobId, emergency);
        QCOMPARE(map->EmergencyCobId, cobId);
        QCOMPARE(map->HeartbeatConsumerQty, consumers);
        QCOMPARE(map->EnableNodeGuarding, guarding);
        if (lines.isEmpty())
            QCOMPARE(map->SDOCollection()->Count() + map->PDOCollection()->CountReceive(), 0);
    }

    // Mapping values: a 32-bit number IIIISSLL in any base an EDS writes.
    void mappingValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mapped");
        // 0x62000108 splits into index 0x6200, sub-index 1 and 8 bits. 1644167432 and 014200000410
        // are the same number in decimal and octal, so they must give the same object.
        QTest::newRow("object") << "0x62000108"
                                << "6200/1/8";
        // A missing leading zero is not guessed back on the right: 0x6200010 is read as
        // 0x06200010, that is index 0x0620, sub-index 0 and 16 bits.
        QTest::newRow("leading zero left out") << "0x6200010"
                                               << "620/0/16";
        QTest::newRow("upper-case prefix") << "0X62000108"
                                           << "6200/1/8";
        QTest::newRow("decimal") << "1644167432"
                                 << "6200/1/8";
        QTest::newRow("octal") << "014200000410"
                               << "6200/1/8";
    }
    void mappingValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, mapped);
        // The value under test is the first of two mappings and the second is fixed. Checking that
        // the second still has sub-index 2 shows that reading the first did not disturb the count
        // or the order.
        TEdsFile file({"[DeviceInfo]", "NrOfRXPDO=1", "[OptionalObjects]", "SupportedObjects=2", "1=0x1400", "2=0x1600",
                       "[1400]", "ParameterName=RPDO1", "[1600sub0]", "DefaultValue=2", "[1600sub1]",
                       "DefaultValue=" + value, "[1600sub2]", "DefaultValue=0x62000208"});
        const auto map = file.Parse();
        const TPDO &pdo = *map->PDOCollection()->GetReceivePDO(0);
        // The PDO is enabled because its mapping object maps something by default. pdoPairing has
        // the opposite case, a count of 0 that leaves the PDO disabled.
        QVERIFY(pdo.Enabled);
        QCOMPARE(pdo.GetCount(), 2);
        const TPDOMapping &m = *pdo.GetItem(0);
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(m.Index, 0, 16).arg(m.SubIndex).arg(m.BitLength), mapped);
        QCOMPARE(pdo.GetItem(1)->SubIndex, 2);
    }

    // An object with its sub-objects as tools spell them: the letter case
    // of hexadecimal digits, "sub" and keys, blanks around '=' and after
    // values, a comments section, and sub-object sections that stand apart
    // from their object, as an INI file's sections may.
    void objectSpellings_data()
    {
        QTest::addColumn<QStringList>("lines");
        // The file is kept in four blocks so that a row can reorder whole sections without editing
        // them. Mapping entry 1 points at 0x6000 sub 1, which is declared only in the last block,
        // so its name "In1" has to be found after all sections are known.
        const QStringList head = {"[DeviceInfo]",       "NrOfTXPDO=1", "[OptionalObjects]",
                                  "SupportedObjects=3", "1=0x1800",    "2=0x1A00",
                                  "3=0x6000",           "[1800]",      "ParameterName=TPDO1"};
        const QStringList mapping = {"[1A00]",
                                     "ParameterName=TPDO1 mapping",
                                     "SubNumber=2",
                                     "[1A00sub0]",
                                     "ParameterName=Count",
                                     "DataType=0x0005",
                                     "DefaultValue=1",
                                     "[1A00sub1]",
                                     "ParameterName=Map 1",
                                     "DataType=0x0007",
                                     "DefaultValue=0x60000108"};
        const QStringList object = {"[6000]", "ParameterName=Inputs", "SubNumber=2"};
        const QStringList subs = {"[6000sub0]",   "ParameterName=Count", "DataType=0x0005", "DefaultValue=1",
                                  "[6000sub1]",   "ParameterName=In1",   "DataType=0x0005", "AccessType=ro",
                                  "PDOMapping=1", "DefaultValue=0x12"};
        const QStringList plain = head + mapping + object + subs;
        // Applies one change to a copy of every line and leaves the plain lines as they are for
        // the next row. All rows share the expected values in objectSpellings, so a change may
        // alter the spelling but not the meaning.
        auto changed = [&](const std::function<void(QString &)> &change) {
            QStringList lines = plain;
            std::for_each(lines.begin(), lines.end(), change);
            return lines;
        };
        QTest::newRow("as tools write it") << plain;
        // Changes the list entry "2=0x1A00" as well as the section names, so the two still match
        // each other and only the letter case differs from the other rows.
        QTest::newRow("lower-case hexadecimal") << changed([](QString &l) { l.replace("1A00", "1a00"); });
        // QString's replace respects letter case, so "sub" changes in the section names, while the
        // key SubNumber already has its capital and stays.
        QTest::newRow("letter case of sub and keys") << changed([](QString &l) {
            l.replace("sub", "Sub").replace("DefaultValue", "defaultvalue").replace("PDOMapping", "pdomapping");
        });
        // Section lines have no '=' and are skipped, so blanks are added to key lines alone. The
        // trailing blanks would spoil numbers and names if they were kept as part of the value.
        QTest::newRow("blanks around = and after values") << changed([](QString &l) {
            if (l.contains('='))
                l.replace("=", " = ").append("  ");
        });
        QTest::newRow("comments") << head + QStringList{"[Comments]", "Lines=1", "Line1=made by hand"} + mapping +
                                         object + subs;
        // The object 0x6000 comes first in the file and its sub-objects come last, with the device
        // information, the lists and the PDO sections between them.
        QTest::newRow("sub-objects apart from their object") << object + head + mapping + subs;
    }
    void objectSpellings()
    {
        QFETCH(QStringList, lines);
        TEdsFile file(lines);
        const auto map = file.Parse();
        const TPDO &pdo = *map->PDOCollection()->GetSendPDO(0);
        QVERIFY(pdo.Enabled);
        QCOMPARE(pdo.GetCount(), 1);
        QCOMPARE(pdo.GetItem(0)->Name, QStringLiteral("In1"));
        QStringList mappable;
        for (int k = 0; k < map->EnabledPDO()->GetCount(); ++k) {
            const TPDOMapping &m = *map->EnabledPDO()->GetItem(k);
            mappable << QStringLiteral("%1/%2/%3").arg(m.Index, 0, 16).arg(m.SubIndex).arg(m.BitLength);
        }
        // The sub-object 0 has no PDOMapping key and does not appear, while the heading with -2
        // does, since one entry below it can be mapped.
        QCOMPARE(mappable.join(' '), QStringLiteral("6000/-2/0 6000/1/8"));
        QStringList sdos;
        for (int k = 0; k < map->SDOCollection()->Count(); ++k) {
            const TSDO &sdo = *map->SDOCollection()->GetItem(k);
            sdos << QStringLiteral("%1.%2=%3").arg(sdo.Index, 0, 16).arg(sdo.SubIndex).arg(sdo.DefaultValue, 0, 16);
        }
        // The list is ordered by index. Objects with a "sub0" section show sub-index 0 twice, once
        // for the object with value 0 and once for the section with its value 1.
        QCOMPARE(sdos.join(' '),
                 QStringLiteral("1800.0=0 1a00.0=0 1a00.0=1 1a00.1=60000108 6000.0=0 6000.0=1 6000.1=12"));
    }

    // Communication and mapping objects pair by their place in the list; a
    // PDO the file counts without a communication object is left out, and
    // reported.
    void pdoPairing()
    {
        TRecordedMessages messages;
        // List order puts 0x1401 first and 0x1400 second, so 0x1401 pairs with 0x1600 and 0x1400
        // with 0x1601, though their numbers suggest the reverse. The first pair maps nothing and
        // is disabled; the second maps 0x6200 sub 1 and is enabled.
        TEdsFile file({"[DeviceInfo]", "NrOfRXPDO=3", "NrOfTXPDO=0", "[OptionalObjects]", "SupportedObjects=4",
                       "1=0x1401", "2=0x1600", "3=0x1400", "4=0x1601", "[1400]", "ParameterName=Second", "[1401]",
                       "ParameterName=First", "[1600sub0]", "DefaultValue=0", "[1601sub0]", "DefaultValue=1",
                       "[1601sub1]", "DefaultValue=0x62000108"});
        const auto map = file.Parse();
        const TPDOCollection &pdos = *map->PDOCollection();
        QCOMPARE(pdos.CountReceive(), 2);
        QCOMPARE(pdos.GetReceivePDO(0)->Name, QStringLiteral("First"));
        QVERIFY(!pdos.GetReceivePDO(0)->Enabled);
        QCOMPARE(pdos.GetReceivePDO(0)->GetCount(), 0);
        QCOMPARE(pdos.GetReceivePDO(1)->Index, 0x1400);
        QVERIFY(pdos.GetReceivePDO(1)->Enabled);
        // NrOfRXPDO is 3 with two communication objects listed, which gives one message. The
        // transmit count of 0 matches its empty list and adds none.
        QCOMPARE(messages.Sink.Messages.size(), 1);
        QVERIFY2(messages.Sink.Messages.first().contains(QLatin1String("NrOfRXPDO is 3, but the object lists hold 2")),
                 qPrintable(messages.Sink.Messages.first()));
    }

    // An object list's entries count in number order, up to the list's
    // count; a repeated number keeps its first value, and "01" is no
    // entry.
    void objectListEntries()
    {
        // Number 1 keeps 0x1400 and ignores the later 0x1402, "01" is skipped, and 4 lies beyond
        // SupportedObjects=3. What remains in number order is 0x1400, 0x1600 and 0x1401, so the
        // receive PDOs are 0x1400 and then 0x1401, although 0x1401 stands first in the file.
        TEdsFile file({"[DeviceInfo]", "NrOfRXPDO=3", "[OptionalObjects]", "SupportedObjects=3", "3=0x1401", "1=0x1400",
                       "1=0x1402", "01=0x1403", "4=0x1404", "2=0x1600"});
        const auto map = file.Parse();
        const TPDOCollection &pdos = *map->PDOCollection();
        QCOMPARE(pdos.CountReceive(), 2);
        QCOMPARE(pdos.GetReceivePDO(0)->Index, 0x1400);
        QCOMPARE(pdos.GetReceivePDO(1)->Index, 0x1401);
    }

    // The text read ahead and the document given: nothing is read from the
    // path, which only names the file in messages.
    void parsedFromMemory()
    {
        QFile eds(FixtureEds());
        QFile document(Fixture(QStringLiteral("canopen/quillon_io8.xml")));
        QVERIFY(eds.open(QIODevice::ReadOnly) && document.open(QIODevice::ReadOnly));
        TIniFile ini;
        // The receive count is raised from 2 to 65, one more than the list can hold, so that both
        // messages appear: one for the cut to 64 and one for the 64 counted against two listed.
        ini.LoadFromText(
            QString::fromUtf8(eds.readAll()).replace(QStringLiteral("NrOfRXPDO=2"), QStringLiteral("NrOfRXPDO=65")));
        // The path must not exist. If any overload read from the disk instead of the given text,
        // the names, the PDOs and the node's settings below would be missing.
        const QString path = QStringLiteral("/nowhere/device.eds");
        TRecordedMessages messages;
        TEdsParser parser;
        const auto map = parser.parse(path, ini);
        // 64 counted, two listed.
        QCOMPARE(map->PDOCollection()->CountReceive(), 2);
        QCOMPARE(messages.Sink.Messages.size(), 2);
        for (const QString &message : messages.Sink.Messages)
            QVERIFY2(message.startsWith(path), qPrintable(message));
        QCOMPARE(TEdsParser::parseInfo(path, ini)->Name, TEdsParser::parseInfo(FixtureEds())->Name);
        TNetwork network;
        TNetRemoteCan *node = network.AddNode(QStringLiteral("Node"));
        // The document's bytes are passed in place of the lookup beside the EDS. Its node id 5
        // reaches both the node and the SDO list, where the emergency COB-ID is 0x80 + 5 = 0x85.
        parser.loadDefaultsInRemoteCan(*node, *map, document.readAll());
        QCOMPARE(node->NodeId, 5);
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1014, 0)->DefaultValue, qint64(0x85));
    }

    // The lists hold 64 PDOs of a kind: more objects and larger counts are
    // cut there, with a message naming the file.
    void pdoListsHoldSixtyFour()
    {
        QStringList lines = {"[DeviceInfo]", "NrOfRXPDO=70", "NrOfTXPDO=100000", "[OptionalObjects]",
                             "SupportedObjects=70"};
        // Numbers 1 to 70 list the objects 0x1400 to 0x1445. With the cut at 64 the last one kept
        // is 0x1400 + 63 = 0x143F.
        for (int i = 0; i < 70; ++i)
            lines << QStringLiteral("%1=0x%2").arg(i + 1).arg(0x1400 + i, 0, 16);
        TRecordedMessages messages;
        TEdsFile file(lines, QStringLiteral("big.eds"));
        const auto map = file.Parse();
        QCOMPARE(map->PDOCollection()->CountReceive(), 64);
        // The count of 100000 is cut to 64, but there is no transmit object in the lists. Counts
        // alone therefore create no PDO, however large they are.
        QCOMPARE(map->PDOCollection()->CountSend(), 0);
        QCOMPARE(map->PDOCollection()->GetReceivePDO(63)->Index, 0x143F);
        // The two counts, the list, the transmit PDOs without objects and
        // the receive PDOs without mapping objects.
        QCOMPARE(messages.Sink.Messages.size(), 5);
        for (const QString &message : messages.Sink.Messages)
            QVERIFY2(message.contains(QLatin1String("big.eds")), qPrintable(message));
    }

    // A sub-section belongs to its object wherever it stands, as an INI
    // file's sections may come in any order; one named twice counts once.
    void subSectionsWhereverTheyStand()
    {
        // 0x1018's "sub2" stands behind the section of 0x1000, and its "sub1" appears twice. The
        // result is sorted by index though the list names 0x1018 first, and its two entries with
        // sub-index 0 are the object itself and its "sub0". Missing default values show as 0.
        TEdsFile file({"[MandatoryObjects]", "SupportedObjects=2", "1=0x1018", "2=0x1000", "[1018]", "SubNumber=3",
                       "[1018sub0]", "[1018sub1]", "[1000]", "[1018sub2]", "[1018sub1]"});
        const auto map = file.Parse();
        QCOMPARE(RowsOf(*map->SDOCollection()), QStringLiteral("1000.0=0 1018.0=0 1018.0=0 1018.1=0 1018.2=0"));
    }

    void subIndexOfASection_data()
    {
        // The digits after "SUB" are hexadecimal, so "1A00SUB1F" gives 31. A name without "SUB",
        // or with something unreadable after it, gives 0, which a caller cannot tell from a real
        // sub-index 0. The search wants capitals, so a name has to be in upper case before it is
        // passed in.
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("subIndex");
        QTest::newRow("hexadecimal") << "1A00SUB1F" << 0x1F;
        QTest::newRow("no sub") << "1A00" << 0;
        QTest::newRow("not a number") << "1A00SUBX" << 0;
        QTest::newRow("lower case is not looked for") << "1A00sub2" << 0;
    }
    void subIndexOfASection()
    {
        QFETCH(QString, section);
        QFETCH(int, subIndex);
        QCOMPARE(TEdsParser::GetSubIndex(section), subIndex);
    }

    void edsNumbers_data()
    {
        // EdsStrToInt gives the number without the node id: "$NODEID+0x180" is 0x180, and the
        // caller adds the id if it needs it. A leading 0 means octal, so "010" is 8 and "09" is
        // not a number. Text it cannot read gives 0 and no exception, unlike the values checked in
        // refusedValues, and a minus after the node id is not accepted.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("node-relative") << "$NODEID+0x180" << 0x180;
        QTest::newRow("decimal") << "250" << 250;
        QTest::newRow("upper-case prefix") << "0X10" << 16;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("bad hexadecimal") << "0xZZ" << 0;
        QTest::newRow("octal") << "010" << 8;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("node-relative decimal") << "$NODEID+512" << 512;
        QTest::newRow("bad octal") << "09" << 0;
        QTest::newRow("node-relative, blanks around the plus") << "$NODEID + 0x180" << 0x180;
        QTest::newRow("node-relative, node id last") << "0x180+$NodeId" << 0x180;
        QTest::newRow("the node id alone") << "$NODEID" << 0;
        QTest::newRow("node id minus") << "$NODEID-0x10" << 0;
        QTest::newRow("node id without a number") << "$NODEID+" << 0;
    }
    void edsNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(EdsStrToInt(text), value);
    }

    // Files as device vendors' tools write them: arrays in compact form,
    // numbers in decimal and octal, texts in Latin-1, PDOs the file counts
    // without listing their objects.
    void vendorForms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString gripper = QStringLiteral("stroma_gm2.eds");
        QTest::newRow("compact consumers") << gripper << "consumers"
                                           << "3";
        // The object stands in compact form, so its entries are made up and not read from sections
        // of their own. An entry without a name in the file takes the object's name with its
        // number, as in "Consumer heartbeat time2". Sub-index 0 appears twice, for the object and
        // for its count "NrOfObjects".
        QTest::newRow("compact entries") << gripper << "object 1016"
                                         << "0:Consumer heartbeat time|0:NrOfObjects|1:Überwachung Steuerung|"
                                            "2:Consumer heartbeat time2|3:Consumer heartbeat time3";
        QTest::newRow("compact value section") << gripper << "object 6200"
                                               << "0:Ventile|0:NrOfObjects|1:Ventil öffnen|2:Ventil schließen";
        // The two mappings must come out as the same hexadecimal words whatever base the file
        // uses. The row checks the enabled flag too, which is the 1 after the index.
        QTest::newRow("decimal mapping values") << gripper << "rx"
                                                << "rx 1400 1 62000108 62000208";
        QTest::newRow("octal mapping value") << gripper << "tx"
                                             << "tx 1800 1 60000108";
        QTest::newRow("octal and decimal defaults") << gripper << "guard"
                                                    << "100/3";
        QTest::newRow("compact objects mapped") << gripper << "mapped 1400"
                                                << "Ventil öffnen|Ventil schließen";
        QTest::newRow("compact objects mappable") << gripper << "mappable"
                                                  << "1001/-1|6000/-2|6000/1|6200/-2|6200/1|6200/2";
        QTest::newRow("Latin-1 text") << gripper << "product"
                                      << "Greifmodul GM-2 (Backenführung)";
        // The file counts PDOs but lists no objects for them, so neither direction gets one.
        // vendorForms expects two messages for this file and none for the others.
        QTest::newRow("unlisted PDOs left out") << "lenta_vt8.eds"
                                                << "pdos"
                                                << "0/0";
        QTest::newRow("UTF-8 text") << "quillon_io8.eds"
                                    << "product"
                                    << "QA IO8 Terminal";
    }
    void vendorForms()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Has to be in place before Fact parses, otherwise the messages would not be recorded and
        // the count below would be wrong.
        TRecordedMessages messages;
        QCOMPARE(Fact(Fixture(QStringLiteral("canopen/") + file), key), expected);
        // Only the PDOs the file counts without their objects are reported.
        QCOMPARE(messages.Sink.Messages.size(), file == QLatin1String("lenta_vt8.eds") ? 2 : 0);
        for (const QString &message : messages.Sink.Messages)
            QVERIFY2(message.contains(file) && message.contains(QLatin1String("are left out")), qPrintable(message));
    }

    // What a node of such a file writes at start-up: the consumers of the
    // compact object, and no entry the file does not declare (0x1800's
    // inhibit and event times, the objects of PDOs it does not list).
    void vendorFormsWritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("comm");
        // The node has id 1, so 0x1400's COB-ID is 0x200 + 1. A consumer entry is the node id
        // times 0x10000 plus the time: 7f012c is node 127 with 300 ms, and 7f0000 is a disabled
        // consumer with time 0. 0x1800 is written at sub-indexes 1 and 2 only, since the file
        // declares neither 3 nor 5.
        QTest::newRow("gripper") << "stroma_gm2.eds"
                                 << "1005.0=0 100c.0=0 100d.0=0 1016.1=7f012c 1016.2=7f0000 1016.3=7f0000 1017.0=c8"
                                 << "1400.1=80000201 1400.2=ff 1600.0=0 1600.1=62000108 1600.2=62000208 1600.0=2 "
                                    "1400.1=201 1800.1=80000181 1800.2=ff 1a00.0=0 1a00.1=60000108 1a00.0=1 1800.1=181";
        QTest::newRow("valve terminal") << "lenta_vt8.eds"
                                        << "1005.0=0 1017.0=c8"
                                        << "";
    }
    void vendorFormsWritten()
    {
        QFETCH(QString, file);
        TRecordedMessages messages;
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, Fixture(QStringLiteral("canopen/") + file));
        // QTEST compares with the named column of the current row, so the two texts need no QFETCH
        // of their own.
        QTEST(RowsOf(*node->SDOSConfig()), "config");
        QTEST(RowsOf(*node->SDOSComm()), "comm");
    }

    // A value the parser needs and cannot read is refused with the file,
    // section and line that hold it.
    void refusedValues_data()
    {
        const QStringList pdo = {"[DeviceInfo]", "NrOfRXPDO=1", "[OptionalObjects]", "SupportedObjects=2", "1=0x1400",
                                 "2=0x1600",     "[1400]",      "[1600sub0]"};
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("mapping not a number")
            << pdo + QStringList{"DefaultValue=1", "[1600sub1]", "DefaultValue=0x6200G108"}
            << "section [1600sub1], line 11: DefaultValue=0x6200G108 is not a PDO mapping (0xIIIISSLL: index, "
               "sub-index, bit length).";
        QTest::newRow("blank inside a mapping")
            << pdo + QStringList{"DefaultValue=1", "[1600sub1]", "DefaultValue=0x6200 108"}
            << "section [1600sub1], line 11: DefaultValue=0x6200 108 is not a PDO "
               "mapping (0xIIIISSLL: index, sub-index, bit length).";
        // 0 is a readable number but names no object, and a counted entry must name one, so it is
        // refused in the same words as text that is no number.
        QTest::newRow("mapping of no object") << pdo + QStringList{"DefaultValue=1", "[1600sub1]", "DefaultValue=0"}
                                              << "section [1600sub1], line 11: DefaultValue=0 is not a PDO mapping "
                                                 "(0xIIIISSLL: index, sub-index, bit length).";
        QTest::newRow("mapping entry missing")
            << pdo + QStringList{"DefaultValue=2", "[1600sub1]", "DefaultValue=0x62000108"}
            << "section [1600sub0], line 9: the mapping object 1600 maps 2 objects, but its entry 2 gives no mapping.";
        QTest::newRow("mapping count") << pdo + QStringList{"DefaultValue=two"}
                                       << "section [1600sub0], line 9: DefaultValue=two is not a number.";
        QTest::newRow("PDO count") << QStringList{"[DeviceInfo]", "VendorName=V", "NrOfRXPDO=0x"}
                                   << "section [DeviceInfo], line 3: NrOfRXPDO=0x is not a number.";
        // The value holds the letter O in place of a zero. A list entry that cannot be read stops
        // the parse instead of dropping the object silently.
        QTest::newRow("object list entry") << QStringList{"[OptionalObjects]", "SupportedObjects=1", "1=0x14O0"}
                                           << "section [OptionalObjects], line 3: 1=0x14O0 is not a number.";
        QTest::newRow("data type")
            << QStringList{"[MandatoryObjects]",        "SupportedObjects=1", "1=0x1000", "[1000]",
                           "ParameterName=Device type", "DataType=UNSIGNED32"}
            << "section [1000], line 6: DataType=UNSIGNED32 is not a number.";
        // The data type 0x0006 is a number type, and this is why the default must be readable as a
        // number.
        QTest::newRow("default of a number type")
            << QStringList{"[OptionalObjects]",   "SupportedObjects=1", "1=0x2000",      "[2000]",
                           "ParameterName=Speed", "DataType=0x0006",    "AccessType=rw", "DefaultValue=0x1G"}
            << "section [2000], line 8: DefaultValue=0x1G is not a number.";
        // The object is in no list and its value is still checked, as generalDefaults reads the
        // same section without a list. "$NODEID*2" fails because only a sum with the node id is
        // understood.
        QTest::newRow("emergency COB-ID")
            << QStringList{"[1014]", "ParameterName=COB-ID EMCY", "DefaultValue=$NODEID*2"}
            << "section [1014], line 3: DefaultValue=$NODEID*2 is no COB-ID.";
        QTest::newRow("compact array too long")
            << QStringList{"[OptionalObjects]", "SupportedObjects=1", "1=0x1016", "[1016]", "CompactSubObj=300"}
            << "section [1016], line 5: an array holds 0 to 254 entries.";
    }
    void refusedValues()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        TEdsFile file(lines);
        // QFAIL is reached only if the parse returns normally. The whole message is compared, path
        // included, so a row states just the part after the path.
        try {
            file.Parse();
            QFAIL("the file was read");
        } catch (const K7Exception &refusal) {
            QCOMPARE(refusal.Message(), file.Path + QStringLiteral(", ") + message);
        }
    }

    // A file whose PDO objects follow from CompactPDO: the objects it does
    // not describe are declared with the entries its bits name.
    void compactPdo()
    {
        // 0x13 has bits 0, 1 and 4 set, and bit n stands for sub-index n + 1, so the entries 1, 2
        // and 5 are declared. No object is listed, and the PDO objects 0x1400, 0x1401 and 0x1800
        // follow from the two counts.
        TEdsFile file({"[DeviceInfo]", "CompactPDO=0x13", "NrOfRXPDO=2", "NrOfTXPDO=1"});
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, file.Path);
        const TPDOCollection &pdos = *node->PDOCollection();
        QCOMPARE(pdos.CountReceive(), 2);
        QCOMPARE(pdos.GetReceivePDO(1)->Index, 0x1401);
        QVERIFY(!pdos.GetReceivePDO(0)->Enabled && !pdos.GetSendPDO(0)->Enabled);
        // The PDOs start without mappings and disabled. The transmit PDO has to be given both by
        // hand, or it would write nothing but its "Disable PDO" row.
        TPDO *transmit = AddTwoMappings(node->PDOCollection()->GetSendPDO(0));
        transmit->Enabled = true;
        // The object list is needed to filter the rows, and the map AddFromEds used is gone, so
        // the file is parsed again; the temporary map lives until this statement ends. Node id 3
        // is passed here and shows in the COB-IDs, such as 0x80000000 + 0x200 + 3 for 0x1400.
        node->CreateCommSdos(*TEdsParser().parse(file.Path)->SDOCollection(), 3);
        // Bits 0, 1 and 4: COB-ID, transmission type and event time; no
        // inhibit time.
        QCOMPARE(RowsOf(*node->SDOSComm()), QStringLiteral("1400.1=80000203 1401.1=80000303 1800.1=80000183 1800.2=ff "
                                                           "1800.5=0 1a00.0=0 1a00.1=62000108 1a00.2=62000208 1a00.0=2 "
                                                           "1800.1=183"));
    }

    // --- The catalog ---

    void catalogInfoAndVendors()
    {
        const auto info = TEdsParser::parseInfo(FixtureEds());
        QCOMPARE(info->Name, QStringLiteral("QA IO8 Terminal"));
        QCOMPARE(info->Vendor, QStringLiteral("Quillon Automation"));
        // The version is one text built from four keys, each value spelled as in the file:
        // ProductVersion stays in hexadecimal and ProductRevision in decimal.
        QCOMPARE(info->Version,
                 QStringLiteral("FileVersion=2, FileRevision=3, ProductVersion=0x00000108, ProductRevision=65538"));
        TEdsInfoCollection infos;
        infos.Add(TEdsParser::parseInfo(FixtureEds()));
        infos.AddNew()->Vendor = QStringLiteral("Other");
        infos.Add(TEdsParser::parseInfo(FixtureEds()));
        // The list is not empty on entry and "Other" is already in it. GetVendors adds to what it
        // finds and leaves out repeats, so three infos with two vendors give two names.
        QStringList vendors = {QStringLiteral("Other")};
        infos.GetVendors(vendors);
        QCOMPARE(vendors, QStringList({"Other", "Quillon Automation"}));
    }

    // The user's imported files first, then the program's; each folder by
    // name; "*.eds" in any case; hidden files, folders and other names
    // left out; a user's file hides the program's of the same name.
    void catalogFiles()
    {
        // Two folders stand for the program's and the user's, each with the same sub-folder
        // "catalog/canopen". The vendor P or U in the files tells which folder an entry was read
        // from.
        QTemporaryDir program;
        QTemporaryDir settings;
        const QString programEds = program.filePath(QStringLiteral("catalog/canopen"));
        const QString userEds = settings.filePath(QStringLiteral("catalog/canopen"));
        QVERIFY(QDir().mkpath(programEds) && QDir().mkpath(userEds));
        for (const char *name : {"b.eds", "A.EDS", ".hidden.eds", "notes.txt", "shared.eds"})
            WriteFile(programEds + QLatin1Char('/') + QLatin1String(name), "[DeviceInfo]\r\nVendorName=P\r\n");
        // A folder whose name ends in ".eds" must not be taken for a file.
        QVERIFY(QDir().mkpath(programEds + QStringLiteral("/folder.eds")));
        for (const char *name : {"z.eds", "shared.EDS"})
            WriteFile(userEds + QLatin1Char('/') + QLatin1String(name), "[DeviceInfo]\r\nVendorName=U\r\n");
        // The folders and the environment variable belong to the whole process, so the old values
        // are kept to be put back before the test ends.
        const TFolders saved = Folders();
        TFolders folders = saved;
        folders.SettingsFolder = settings.path();
        SetFolders(folders);
        qputenv("K7SOFT_PROGRAM_DIR", program.path().toUtf8());
        QStringList names;
        const auto all = TEdsParser::GetAllInfo();
        for (int i = 0; i < all->Count(); ++i)
            names << QFileInfo(all->GetItem(i)->Path).fileName() + QLatin1Char(':') + all->GetItem(i)->Vendor;
        // Both settings are restored before the comparison, because a failing QCOMPARE returns at
        // once and would leave the later tests, shippedDescription among them, with the temporary
        // folders.
        qputenv("K7SOFT_PROGRAM_DIR", QByteArray(K7_PROGRAM_DIR_BUILD));
        SetFolders(saved);
        // The user's "shared.EDS" hides the program's "shared.eds", so names are matched without
        // regard to letter case. The user's files come first as a block, which is why "z.eds"
        // stands before "A.EDS".
        QCOMPARE(names, QStringList({"shared.EDS:U", "z.eds:U", "A.EDS:P", "b.eds:P"}));
    }

    // The shipped description parses and applies to a node.
    void shippedDescription()
    {
        // The path is built from ProgramFolder, so the test reads the catalog of the build's
        // program folder, and catalogFiles must have put the environment variable back.
        const QString eds = ProgramFolder() + QStringLiteral("/catalog/canopen/quillon_ao4.eds");
        QVERIFY(QFileInfo(eds).isFile());
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, eds);
        QCOMPARE(node->PDOCollection()->GetReceivePDO(0)->GetCount(), 4);
        QCOMPARE(node->PDOCollection()->GetReceivePDO(0)->AllowMark, false);
        QVERIFY(!node->HasEmergency);
        QCOMPARE(network.Controller.Group(0)->Count(), 4);
    }

    // --- Configuration and communication SDOs ---

    void parseCobId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cobId");
        // The node id is 5, so "$NODEID+16#80" is 0x80 + 5 = 133, the same as "16#85" and
        // "10#133". Only the prefixes "16#" and "10#" are understood; the EDS's "0x" form has to
        // be rewritten first, as the parser does for EmergencyCobId.
        QTest::newRow("node-relative") << "$NODEID+16#80" << qint64(133);
        QTest::newRow("lower case") << "$nodeid+16#80" << qint64(133);
        QTest::newRow("hexadecimal") << "16#85" << qint64(133);
        QTest::newRow("decimal") << "10#133" << qint64(133);
        QTest::newRow("C prefix") << "$NODEID+0x80" << TNetRemoteCan::InvalidCobId;
        QTest::newRow("octal") << "8#17" << TNetRemoteCan::InvalidCobId;
        QTest::newRow("not hexadecimal") << "$NODEID+16#8G" << TNetRemoteCan::InvalidCobId;
        QTest::newRow("too short") << "16#" << TNetRemoteCan::InvalidCobId;
        QTest::newRow("beyond 32 bits") << "16#100000000" << TNetRemoteCan::InvalidCobId;
        // Results are 64 bits wide, so the largest 32-bit value still fits as a positive number
        // and InvalidCobId can be kept apart from a value read from text.
        QTest::newRow("largest") << "16#FFFFFFFF" << qint64(0xFFFFFFFF);
    }
    void parseCobId()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cobId);
        TNetRemoteCan node;
        node.NodeId = 5;
        QCOMPARE(node.ParseCobId(text), cobId);
    }

    void pdoCobIds_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<bool>("lastEnabled");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QList<int>>("cobIds");
        // With node id 3 the standard receive PDOs have 0x200 + 3 and then 0x100 more for each
        // index, and the transmit PDOs start from 0x180 + 3.
        QTest::newRow("four receive PDOs")
            << QList<int>{0x1400, 0x1401, 0x1402, 0x1403} << true << 0 << QList<int>{0x203, 0x303, 0x403, 0x503};
        QTest::newRow("four transmit PDOs")
            << QList<int>{0x1800, 0x1801, 0x1802, 0x1803} << true << 1 << QList<int>{0x183, 0x283, 0x383, 0x483};
        // 0x1405 is not one of the four standard PDOs. Being enabled, it takes the first standard
        // COB-ID that no PDO of the list holds; 0x1402 is absent, so this is 0x403.
        QTest::newRow("enabled fifth borrows")
            << QList<int>{0x1400, 0x1401, 0x1405} << true << 0 << QList<int>{0x203, 0x303, 0x403};
        // The formula gives (5 x 0x100) + 0x200 + node id.
        QTest::newRow("disabled fifth keeps its own")
            << QList<int>{0x1400, 0x1401, 0x1405} << false << 0 << QList<int>{0x203, 0x303, 0x703};
        // The four standard COB-IDs are taken, so 0x1804 falls back on the formula: 4 x 0x100 +
        // 0x180 + 3 = 0x583.
        QTest::newRow("no standard PDO free") << QList<int>{0x1800, 0x1801, 0x1802, 0x1803, 0x1804} << true << 1
                                              << QList<int>{0x183, 0x283, 0x383, 0x483, 0x583};
    }
    void pdoCobIds()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(bool, lastEnabled);
        QFETCH(int, direction);
        QFETCH(QList<int>, cobIds);
        // All PDOs must be in the collection before the first COB-ID is asked for, since
        // CalcPDOCobId looks at the other PDOs to see which standard ones are free.
        TPDOCollection pdos;
        for (int index : indexes) {
            TPDO *pdo = direction == 0 ? pdos.AddPdoRec(QString(), index) : pdos.AddPdoSend(QString(), index);
            // All PDOs but the last are enabled. The last follows the row's flag, which is what
            // separates the borrowed COB-ID from the PDO's own.
            pdo->Enabled = index != indexes.last() || lastEnabled;
        }
        QList<int> result;
        for (int i = 0; i < indexes.size(); ++i)
            result << TNetRemoteCan::CalcPDOCobId(direction == 0 ? *pdos.GetReceivePDO(i) : *pdos.GetSendPDO(i),
                                                  direction, 3, pdos);
        QCOMPARE(result, cobIds);
    }

    // What one PDO writes: a disabled PDO only its "Disable PDO"; an
    // enabled receive PDO with two mappings seven writes, a transmit PDO
    // nine.
    void communicationRows_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("rows");
        QTest::newRow("disabled") << 0 << false << "1400.1=80000203";
        // The order is the one CANopen asks for when a PDO is remapped: bit 31 of the COB-ID
        // disables the PDO, the mapping count goes to 0, the entries are written, the count is
        // set, and the last write enables the PDO with its plain COB-ID. Writing the entries with
        // the PDO or its count still active can be refused by the device.
        QTest::newRow("receive") << 0 << true
                                 << "1400.1=80000203 1400.2=ff 1600.0=0 1600.1=62000108 1600.2=62000208 1600.0=2 "
                                    "1400.1=203";
        // The transmit PDO adds sub-index 3 with the inhibit time 10 and sub-index 5 with the
        // event time 20, shown in hexadecimal as a and 14.
        QTest::newRow("transmit") << 1 << true
                                  << "1800.1=80000183 1800.2=ff 1800.3=a 1800.5=14 1a00.0=0 1a00.1=62000108 "
                                     "1a00.2=62000208 1a00.0=2 1800.1=183";
    }
    void communicationRows()
    {
        QFETCH(int, direction);
        QFETCH(bool, enabled);
        QFETCH(QString, rows);
        TPDOCollection pdos;
        TPDO *pdo =
            AddTwoMappings(direction == 0 ? pdos.AddPdoRec(QString(), 0x1400) : pdos.AddPdoSend(QString(), 0x1800));
        pdo->Enabled = enabled;
        pdo->InhibitTime = 10;
        pdo->EventTime = 20;
        // An empty object list does not filter: the rows for inhibit and event time appear
        // although nothing declares them. compactPdo shows the same writes with a list that lacks
        // sub-index 3.
        const TSDOCollection eds;
        const auto list = TNetRemoteCan::CreateCommSdosFromPDOs(pdos, eds, 3);
        QCOMPARE(RowsOf(*list), rows);
        // The value has bit 31 set and has to stay positive, which is why the default values are
        // compared as 64-bit numbers.
        QCOMPARE(list->GetItem(0)->DefaultValue, qint64(direction == 0 ? 0x80000203 : 0x80000183));
        if (enabled) {
            // The last but one row sets the number of mappings and the last one enables the PDO.
            // With no EDS object to take the access type from, the first falls back on "RO" and
            // the second on "RW".
            QCOMPARE(list->GetItem(list->Count() - 2)->AccessType, QStringLiteral("RO"));
            QCOMPARE(list->GetItem(list->Count() - 1)->AccessType, QStringLiteral("RW"));
        }
    }

    // The access types come from the EDS's objects where it has them.
    void accessTypesFromTheEds()
    {
        TEdsParser parser;
        const auto map = parser.parse(FixtureEds());
        TNetwork network;
        TNetRemoteCan *node = network.AddNode(QStringLiteral("Node"));
        node->HasEmergency = true;
        // The list must be built again after HasEmergency is set, and the EDS's object list is
        // passed in so that access types can be looked up in it.
        node->CreateConfigSdos(*map->SDOCollection());
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1005, 0)->AccessType, QStringLiteral("RW"));
        // 0x1016 sub 0 is "ro" in the EDS; its entries are written by
        // sub-index.
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1016, 1)->AccessType, QStringLiteral("RW"));
        const auto comm = TNetRemoteCan::CreateCommSdosFromPDOs(*map->PDOCollection(), *map->SDOCollection(), 3);
        // "Set Number of PDOs" of 0x1600 takes the access type of 0x1600sub0.
        QCOMPARE(comm->GetItem(5)->Index, 0x1600);
        QCOMPARE(comm->GetItem(5)->AccessType, QStringLiteral("RW"));
    }

    void configurationRows_data()
    {
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<QString>("cobIdText");
        QTest::addColumn<bool>("syncGeneration");
        QTest::addColumn<QString>("rows");
        // Consumer 1 keeps its defaults, node 0x7F = 127 and 0x12C = 300 ms. Consumer 2 has node
        // id 0 and writes a plain 0. Consumer 3 is disabled, so its time is written as 0 although
        // it was set to 500. The producer time c8 is 200 ms.
        QTest::newRow("defaults") << false << "$NODEID+16#80" << false
                                  << "1005.0=0 100c.0=0 100d.0=0 1016.1=7f012c 1016.2=0 1016.3=7f0000 1017.0=c8";
        QTest::newRow("emergency") << true << "$NODEID+16#80" << false
                                   << "1005.0=0 100c.0=0 100d.0=0 1014.0=83 1016.1=7f012c 1016.2=0 1016.3=7f0000 "
                                      "1017.0=c8";
        // Text that ParseCobId refuses gives 0x80000000, which has only bit 31 set and so marks
        // the emergency COB-ID as not valid.
        QTest::newRow("emergency text not valid")
            << true << "$NODEID+16#XY" << false
            << "1005.0=0 100c.0=0 100d.0=0 1014.0=80000000 1016.1=7f012c 1016.2=0 1016.3=7f0000 1017.0=c8";
        // Bit 30 of 0x1005 makes the node the SYNC producer. The COB-ID itself stays 0 until the
        // port generates SYNC; then its 128 = 0x80 is added, as the next row shows.
        QTest::newRow("sync producer") << false << "$NODEID+16#80" << false
                                       << "1005.0=40000000 100c.0=0 100d.0=0 1016.1=7f012c 1016.2=0 1016.3=7f0000 "
                                          "1017.0=c8";
        QTest::newRow("sync generation")
            << false << "$NODEID+16#80" << true
            << "1005.0=40000080 100c.0=0 100d.0=0 1016.1=7f012c 1016.2=0 1016.3=7f0000 1017.0=c8";
    }
    void configurationRows()
    {
        QFETCH(bool, emergency);
        QFETCH(QString, cobIdText);
        QFETCH(bool, syncGeneration);
        QFETCH(QString, rows);
        TNetwork network;
        network.Port.EnableSyncGeneration = syncGeneration;
        network.Port.SyncCobId = 128;
        TNetRemoteCan *node = network.AddNode(QStringLiteral("Node"));
        node->NodeId = 3;
        node->HasEmergency = emergency;
        node->EmergencyCobId = cobIdText;
        // One row is recognised by its name, so renaming "sync producer" in the table would switch
        // the setting off and fail the row.
        node->EnableSyncProducer = QTest::currentDataTag() == QLatin1String("sync producer") || syncGeneration;
        node->SetHeartbeatConsumerQty(3);
        node->SetHeartbeatConsumerNodeId(2, 0);
        node->SetHeartbeatConsumerEnabled(3, false);
        node->SetHeartbeatConsumerTime(3, 500);
        // The settings above are in place before the rows are built from them. With an empty
        // object list no row is dropped.
        node->CreateConfigSdos(TSDOCollection());
        QCOMPARE(RowsOf(*node->SDOSConfig()), rows);
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1005, 0)->DataType, edtUDInt);
        QVERIFY(node->SDOSConfig()->GetItem(0)->HasDefaultValue);
    }

    // A device is configured only through the objects its EDS declares: a
    // hand-written EDS without 0x100D and 0x1016, or without 0x1005, gets
    // no write to them.
    void configurationObjectsTheEdsDeclares_data()
    {
        QTest::addColumn<QStringList>("declared");
        QTest::addColumn<QString>("written");
        // The rows follow the declared objects. 0x1014 is in no row, and an EDS with 0x1000 alone
        // has objects but none that can be configured, so nothing is written.
        QTest::newRow("no life time factor, no consumers") << QStringList{"1005", "100C", "1017"} << "1005 100c 1017";
        QTest::newRow("no SYNC") << QStringList{"100C", "100D", "1017"} << "100c 100d 1017";
        QTest::newRow("none of them") << QStringList{"1000"} << "";
    }
    void configurationObjectsTheEdsDeclares()
    {
        QFETCH(QStringList, declared);
        // The object list comes first and the sections after it. The names are hexadecimal digits
        // without a prefix, so the same text serves the entry "1=0x1005" and the section "[1005]".
        QStringList lines{"[OptionalObjects]", QStringLiteral("SupportedObjects=%1").arg(declared.size())};
        for (int i = 0; i < declared.size(); ++i)
            lines << QStringLiteral("%1=0x%2").arg(i + 1).arg(declared[i]);
        for (const QString &object : declared)
            lines << QStringLiteral("[%1]").arg(object) << "ParameterName=Object"
                  << "ObjectType=0x7"
                  << "DataType=0x0007"
                  << "AccessType=rw"
                  << "DefaultValue=0";
        TEdsFile file(lines);
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, file.Path);
        QStringList objects;
        for (int i = 0; i < node->SDOSConfig()->Count(); ++i)
            objects << QString::number(node->SDOSConfig()->GetItem(i)->Index, 16);
        QTEST(objects.join(QLatin1Char(' ')), "written");
    }

    // More consumers than the node has entries for: clamped, reported,
    // and never read past entry 20.
    void consumersBeyondTheEntries()
    {
        TRecordedMessages messages;
        // The map may report 25 consumers; the cut to 20 happens when the node takes its defaults
        // over, and it gives one message.
        TEdsFile file({"[1016sub0]", "DefaultValue=25"});
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, file.Path);
        QCOMPARE(node->HeartbeatConsumerQty(), TNetRemoteCan::MaxHeartbeatConsumers);
        int consumers = 0;
        for (int i = 0; i < node->SDOSConfig()->Count(); ++i)
            consumers += node->SDOSConfig()->GetItem(i)->Index == 0x1016 ? 1 : 0;
        QCOMPARE(consumers, 20);
        QCOMPARE(messages.Sink.Messages.size(), 1);
    }

    // --- A new node's defaults ---

    // Without a document the node keeps its own defaults, and its PDOs
    // are enabled as the EDS's default mappings say.
    void defaultsWithoutDocument()
    {
        // No companion is copied, so the EDS stands alone. Loading the fixture in its own folder
        // would find the document there and set the node id to 5.
        TFixtureCopy copy({});
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        QCOMPARE(node->NodeId, 1);
        QCOMPARE(node->HeartbeatProducerTime, 200);
        QCOMPARE(node->EmergencyCobId, QStringLiteral("$NODEID+16#80"));
        // ctsNone is the state of a control that no document has spoken about. ctsTrue and
        // ctsFalse come from the "enabled" attribute of the document's elements.
        QCOMPARE(node->CtrlGenNodeId, ctsNone);
        QCOMPARE(node->CtrlHBProducerTime, ctsNone);
        QVERIFY(node->HasEmergency);
        QCOMPARE(node->HeartbeatConsumerQty(), 3);
        const TPDOCollection &pdos = *node->PDOCollection();
        // The second receive PDO is the one that is not enabled, which shows that the flag is
        // taken over for each PDO and not for the node as a whole.
        QVERIFY(pdos.GetReceivePDO(0)->Enabled && !pdos.GetReceivePDO(1)->Enabled);
        QVERIFY(pdos.GetSendPDO(0)->Enabled && pdos.GetSendPDO(1)->Enabled);
        QCOMPARE(node->SDOSUser()->Count(), 0);
        QCOMPARE(network.Controller.Group(0)->Count(), 5);
    }

    // The document is read from "<base>.xml", else from "<base>.kli"; the
    // base is the EDS path without ".eds" in any case.
    void documentApplied_data()
    {
        QTest::addColumn<QStringList>("companions");
        QTest::addColumn<QString>("edsName");
        QTest::newRow("xml") << QStringList{".xml"} << "quillon_io8.eds";
        // The packed form is a zip archive with the XML document inside, as fixtureDocumentFiles
        // checks. It is the only companion in this row, so the search must go on after it finds no
        // ".xml".
        QTest::newRow("packed") << QStringList{".kli"} << "quillon_io8.eds";
        QTest::newRow("upper-case extension") << QStringList{".xml"} << "quillon_io8.EDS";
    }
    void documentApplied()
    {
        QFETCH(QStringList, companions);
        QFETCH(QString, edsName);
        TFixtureCopy copy(companions, edsName);
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        // The document's values replace the node's own defaults from defaultsWithoutDocument: node
        // id 5 instead of 1 and a heartbeat of 250 ms instead of 200. The control states tell
        // separately whether a setting may be changed.
        QCOMPARE(node->NodeId, 5);
        QCOMPARE(node->CtrlGenNodeId, ctsFalse);
        QCOMPARE(node->CtrlGenSyncProducer, ctsTrue);
        QVERIFY(node->Mandatory);
        QCOMPARE(node->GuardTime, 100);
        QCOMPARE(node->LifeTimeFactor, 3);
        // The guard time and the life time factor are taken from the document although node
        // guarding stays off, so the values are kept for a later switch-on.
        QVERIFY(!node->EnableNodeGuarding);
        QCOMPARE(node->HeartbeatProducerTime, 250);
        QCOMPARE(node->CtrlEmCobId, ctsFalse);
        // Three consumers; the third, without attributes, watches node 127
        // for 300 ms, disabled.
        QCOMPARE(node->HeartbeatConsumerQty(), 3);
        QVERIFY(node->GetHeartbeatConsumerEnabled(1));
        QCOMPARE(node->GetHeartbeatConsumerTime(1), 500);
        QCOMPARE(node->GetHeartbeatConsumerNodeId(2), 10);
        QVERIFY(!node->GetHeartbeatConsumerEnabled(3));
        QCOMPARE(node->GetHeartbeatConsumerNodeId(3), 127);
        QCOMPARE(node->GetHeartbeatConsumerTime(3), 300);
        // The rpdo children: 1400's flags, 1401 disabled ("FALSE"), 1405
        // not a PDO of the node.
        const TPDOCollection &pdos = *node->PDOCollection();
        QVERIFY(!pdos.GetReceivePDO(0)->AllowMark && !pdos.GetReceivePDO(0)->AllowChangeMapping);
        QVERIFY(!pdos.GetReceivePDO(1)->Enabled);
        QCOMPARE(pdos.CountReceive(), 2);
        // "value" 10 is hexadecimal.
        QCOMPARE(node->SDOSUser()->Count(), 1);
        const TSDO &user = *node->SDOSUser()->GetItem(0);
        QCOMPARE(user.Index, 0x2000);
        QCOMPARE(user.SubIndex, 1);
        QCOMPARE(user.DataType, edtUint);
        QCOMPARE(user.DefaultValue, qint64(16));
        QVERIFY(user.HasDefaultValue && user.AbortIfError);
        QCOMPARE(user.AccessType, QStringLiteral("RW"));
    }

    // Both SDO lists follow the document's node id, consumers and PDOs,
    // as the CANopen dialog stores them.
    void sdoListsFollowTheDocument()
    {
        TFixtureCopy copy({".xml"});
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        // The values follow from node id 5 and consumer 1: 0x80 + 5 = 0x85, and node 0x7F with 500
        // ms = 0x1F4 gives 0x7F01F4. Lists built before the document was applied would hold the
        // node's first defaults instead.
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1014, 0)->DefaultValue, qint64(0x85));
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1016, 1)->DefaultValue, qint64(0x7F01F4));
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1017, 0)->DefaultValue, qint64(250));
        QCOMPARE(RowsOf(*node->SDOSComm()),
                 RowsOf(*TNetRemoteCan::CreateCommSdosFromPDOs(*node->PDOCollection(), TSDOCollection(), 5)));
        // 0x1400 sub 1 is in the list twice, first to disable the PDO and at the end to enable it.
        // The lookup gives the disabling write; the enabling one is the seventh row and is reached
        // by position.
        QCOMPARE(FindSdo(*node->SDOSComm(), 0x1400, 1)->DefaultValue, qint64(0x80000205));
        QCOMPARE(node->SDOSComm()->GetItem(6)->DefaultValue, qint64(0x205));
        QCOMPARE(network.Controller.Group(0)->Count(), 5);
    }

    // Settings of a document one by one: what a setting changes and what
    // a missing or odd one leaves.
    void documentSettings_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");
        // The element "optional" is turned around: a default of true makes the node not mandatory.
        // The odd "enabled" value 'x' leaves the control state as it was.
        QTest::newRow("optional") << "<d><canOpenRemoteDevice><general><optional enabled='x' default='true'/></general>"
                                     "</canOpenRemoteDevice></d>"
                                  << "mandatory=0 ctrlMandatory=0 hb=1/200";
        QTest::newRow("empty heartbeat") << "<d><canOpenRemoteDevice><heartbeat/></canOpenRemoteDevice></d>"
                                         << "mandatory=1 ctrlMandatory=0 hb=1/200";
        // Neither 'yes' nor 'fast' can be read as the value expected, so the heartbeat stays on
        // with its 200 ms. No message is reported for this.
        QTest::newRow("odd defaults")
            << "<d><canOpenRemoteDevice><heartbeat><enableHeartbeatGeneration default='yes'/>"
               "<heartbeatProducerTime enabled='false' default='fast'/></heartbeat></canOpenRemoteDevice></d>"
            << "mandatory=1 ctrlMandatory=0 hb=1/200";
        QTest::newRow("heartbeat off")
            << "<d><canOpenRemoteDevice><heartbeat><enableHeartbeatGeneration default='false'/>"
               "</heartbeat></canOpenRemoteDevice></d>"
            << "mandatory=1 ctrlMandatory=0 hb=0/200";
        // The document is not closed, so it is refused as a whole. This is the one row that
        // expects a message.
        QTest::newRow("not well formed") << "<d><canOpenRemoteDevice>"
                                         << "mandatory=1 ctrlMandatory=0 hb=1/200";
    }
    void documentSettings()
    {
        QFETCH(QString, document);
        QFETCH(QString, expected);
        TRecordedMessages messages;
        TFixtureCopy copy({});
        // The document must carry the EDS's base name and be written before AddFromEds, which
        // looks for it while loading the defaults.
        WriteFile(copy.Dir.filePath(QStringLiteral("quillon_io8.xml")), document.toUtf8());
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        QCOMPARE(QStringLiteral("mandatory=%1 ctrlMandatory=%2 hb=%3/%4")
                     .arg(int(node->Mandatory))
                     .arg(int(node->CtrlGenMandatory))
                     .arg(int(node->EnableHeartbeatGeneration))
                     .arg(node->HeartbeatProducerTime),
                 expected);
        QCOMPARE(messages.Sink.Messages.size(), QTest::currentDataTag() == QLatin1String("not well formed") ? 1 : 0);
    }

    void documentConsumersBeyondTheEntries()
    {
        TRecordedMessages messages;
        TFixtureCopy copy({});
        QString consumers;
        // There are 22 consumers with node ids 1 to 22 and no times. The node has room for 20, so
        // the last one kept is node 20.
        for (int i = 0; i < 22; ++i)
            consumers += QStringLiteral("<c enabled='true' nodeId='%1'/>").arg(i + 1);
        WriteFile(copy.Dir.filePath(QStringLiteral("quillon_io8.xml")),
                  ("<d><canOpenRemoteDevice><heartbeat><consumers>" + consumers +
                   "</consumers></heartbeat></canOpenRemoteDevice></d>")
                      .toUtf8());
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        QCOMPARE(node->HeartbeatConsumerQty(), 20);
        QCOMPARE(node->GetHeartbeatConsumerNodeId(20), 20);
        // The EDS declares three consumer entries: only they are written.
        QCOMPARE(FindSdo(*node->SDOSConfig(), 0x1016, 3)->DefaultValue, qint64(0x3012C));
        QVERIFY(!FindSdo(*node->SDOSConfig(), 0x1016, 4));
        QCOMPARE(messages.Sink.Messages.size(), 1);
    }

    // What a document gives the node: attributes alone, of the first
    // element of a name in the first of its group, and every child of a
    // list; names are compared as written, prefixes and all.
    void documentElementsTaken_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        // The expected text reads: node id and its control state (0 none, 1 true, 2 false), the
        // emergency COB-ID, the number of consumers and the first one's node id, the enabled flags
        // of the first receive and transmit PDO, and the user SDOs. This row has the values the
        // EDS alone gives.
        QTest::newRow("nothing known") << QByteArray("<d><other/></d>")
                                       << "node=1/0 cob=$NODEID+16#80 hb=3/127 pdo=11 sdos=";
        QTest::newRow("first of each name")
            << QByteArray("<d><canOpenRemoteDevice><general><nodeId enabled='true' default='7'/><nodeId default='8'/>"
                          "</general><general><nodeId default='9'/></general></canOpenRemoteDevice>"
                          "<canOpenRemoteDevice><general><nodeId default='10'/></general></canOpenRemoteDevice></d>")
            << "node=7/1 cob=$NODEID+16#80 hb=3/127 pdo=11 sdos=";
        QTest::newRow("setting missing from its group")
            << QByteArray("<d><canOpenRemoteDevice><general/><emergency><cobId/></emergency></canOpenRemoteDevice></d>")
            << "node=1/0 cob=$NODEID+16#80 hb=3/127 pdo=11 sdos=";
        // The 7 between the tags is ignored and the node id stays 1, but the attribute
        // enabled='false' is taken and gives control state 2.
        QTest::newRow("text is no attribute")
            << QByteArray("<d><canOpenRemoteDevice><general><nodeId enabled='false'>7</nodeId></general>"
                          "</canOpenRemoteDevice></d>")
            << "node=1/2 cob=$NODEID+16#80 hb=3/127 pdo=11 sdos=";
        QTest::newRow("references in attributes")
            << QByteArray("<d><canOpenRemoteDevice><emergency><cobId default='&#x24;NODEID&amp;&lt;1&gt;'/>"
                          "</emergency></canOpenRemoteDevice></d>")
            << "node=1/0 cob=$NODEID&<1> hb=3/127 pdo=11 sdos=";
        QTest::newRow("prefixed names")
            << QByteArray("<d xmlns:k='urn:k'><k:canOpenRemoteDevice><general><nodeId default='7'/></general>"
                          "</k:canOpenRemoteDevice><canOpenRemoteDevice><general><nodeId k:default='8'/></general>"
                          "</canOpenRemoteDevice></d>")
            << "node=1/0 cob=$NODEID+16#80 hb=3/127 pdo=11 sdos=";
        // The first list has two children, so there are two consumers, and the three of the second
        // list are not added. The names a and b do not matter.
        QTest::newRow("consumers of any name, first list")
            << QByteArray("<d><canOpenRemoteDevice><heartbeat><consumers><a nodeId='3'/><b enabled='true'/></consumers>"
                          "<consumers><c/><c/><c/></consumers></heartbeat></canOpenRemoteDevice></d>")
            << "node=1/0 cob=$NODEID+16#80 hb=2/3 pdo=11 sdos=";
        // An empty list is not the same as a missing one: it sets the number of consumers to 0,
        // while without the element the 3 of the EDS remain.
        QTest::newRow("empty consumers") << QByteArray("<d><canOpenRemoteDevice><heartbeat><consumers/></heartbeat>"
                                                       "</canOpenRemoteDevice></d>")
                                         << "node=1/0 cob=$NODEID+16#80 hb=0/0 pdo=11 sdos=";
        // The first "rpdo" disables 0x1400, and the second, which would enable it, is not read.
        // The "tpdo" stands in a second "pdoMapping" and is not read either, so the transmit PDO
        // stays enabled and the flags are 01.
        QTest::newRow("first pdo list")
            << QByteArray("<d><pdoMapping><rpdo><x index='1400' default='false' allowMark='false'/></rpdo>"
                          "<rpdo><pdo index='1400' default='true'/></rpdo></pdoMapping>"
                          "<pdoMapping><tpdo><pdo index='1800' default='false'/></tpdo></pdoMapping></d>")
            << "node=1/0 cob=$NODEID+16#80 hb=3/127 pdo=01 sdos=";
        // A has no sub-index and is left out, while B with an explicit 0 is taken. C is taken with
        // index 0, since 'zz' is not a hexadecimal number. D belongs to a second "user" list and
        // is not read.
        QTest::newRow("user sdos")
            << QByteArray("<d><serviceDataObject><user><sdo index='2000' name='A'/><sdo index='2001' subIndex='0' "
                          "name='B'/><o index='zz' subIndex='1' name='C' value=''/></user><user><sdo index='1' "
                          "subIndex='1' name='D'/></user></serviceDataObject></d>")
            << "node=1/0 cob=$NODEID+16#80 hb=3/127 pdo=11 sdos=B:2001.0 C:0.1";
    }
    void documentElementsTaken()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        TRecordedMessages messages;
        TFixtureCopy copy({});
        WriteFile(copy.Dir.filePath(QStringLiteral("quillon_io8.xml")), document);
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        QStringList sdos;
        for (int i = 0; i < node->SDOSUser()->Count(); ++i) {
            const TSDO &sdo = *node->SDOSUser()->GetItem(i);
            sdos << QStringLiteral("%1:%2.%3").arg(sdo.Name).arg(sdo.Index, 0, 16).arg(sdo.SubIndex);
        }
        const TPDO &receive = *node->PDOCollection()->GetReceivePDO(0);
        QCOMPARE(QStringLiteral("node=%1/%2 cob=%3 hb=%4/%5 pdo=%6%7 sdos=%8")
                     .arg(node->NodeId)
                     .arg(int(node->CtrlGenNodeId))
                     .arg(node->EmergencyCobId)
                     .arg(node->HeartbeatConsumerQty())
                     .arg(node->HeartbeatConsumerQty() > 0 ? node->GetHeartbeatConsumerNodeId(1) : 0)
                     .arg(int(receive.Enabled))
                     .arg(int(node->PDOCollection()->GetSendPDO(0)->Enabled))
                     .arg(sdos.join(QLatin1Char(' '))),
                 expected);
        // Unknown elements, missing attributes and odd values in a well-formed document are passed
        // over without a message. The failing list would be printed in full.
        QCOMPARE(messages.Sink.Messages, QStringList());
    }

    // A document that does not read is reported with the reader's reason
    // and gives the node nothing, not even what came before the fault.
    void documentRefused_data()
    {
        // The node id 9 stands before the fault in the rows that use this text. It must not reach
        // the node, which shows that the document is read to its end before anything is applied.
        const QByteArray general = "<d><canOpenRemoteDevice><general><nodeId enabled='true' default='9'/></general>";
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");
        QTest::newRow("breaks off") << general << "Premature end of document.";
        QTest::newRow("empty") << QByteArray() << "Premature end of document.";
        QTest::newRow("unclosed") << general + "</d>"
                                  << "Opening and ending tag mismatch.";
        QTest::newRow("second root") << general + "</canOpenRemoteDevice></d><d/>"
                                     << "Extra content at end of document.";
        // The byte 0xFF cannot occur in UTF-8, so the reader stops at the encoding and not at the
        // markup.
        QTest::newRow("bad UTF-8") << general + "<x a='\xff'/></canOpenRemoteDevice></d>"
                                   << "Encountered incorrectly encoded content.";
        QTest::newRow("unknown encoding")
            << "<?xml version='1.0' encoding='x-none'?>" + general + "</canOpenRemoteDevice></d>"
            << "Encoding x-none is unsupported";
        // The thousand elements are not closed either, yet the message is about the depth, so the
        // limit must be reached before the end of the text.
        QTest::newRow("nested too deep") << general + QByteArray("<a>").repeated(1000) << NestingTooDeepMessage();
    }
    void documentRefused()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        TRecordedMessages messages;
        TFixtureCopy copy({});
        WriteFile(copy.Dir.filePath(QStringLiteral("quillon_io8.xml")), document);
        TNetwork network;
        TNetRemoteCan *node = AddFromEds(network, copy.Eds);
        // Node id 1 and ctsNone are the same values as in defaultsWithoutDocument, so a refused
        // document leaves the node as if there were none.
        QCOMPARE(node->NodeId, 1);
        QCOMPARE(node->CtrlGenNodeId, ctsNone);
        QCOMPARE(messages.Sink.Messages.size(), 1);
        // Start and end of the message are checked apart, so the path between them, which lies in
        // a temporary folder, does not have to be spelled out.
        const QString message = messages.Sink.Messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("The device specification of ")) &&
                     message.endsWith(QStringLiteral(" is not a well-formed document (") + reason +
                                      QStringLiteral("); its defaults are not applied.")),
                 qPrintable(message));
    }

    // The fixture's document and its packed form, as the tools see them.
    void fixtureDocumentFiles()
    {
        // xmllint with "--noout" only checks that the document is well formed, and "unzip -l"
        // lists the archive without unpacking it. Both tools must be installed for the test to
        // pass.
        QByteArray output;
        QCOMPARE(RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Fixture("canopen/quillon_io8.xml")},
                         &output),
                 0);
        QCOMPARE(RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), Fixture("canopen/quillon_io8.kli")}, &output),
                 0);
        // The output at this point must be that of unzip. The packed form has to hold the document
        // under this name.
        QVERIFY(output.contains("quillon_io8.xml"));
    }
};

// Starts a QCoreApplication without a GUI, so the tests run on a machine with no display. The
// class is defined in this source file, so its generated meta-object code has to be included after
// it.
QTEST_GUILESS_MAIN(TestEds)
#include "tst_eds.moc"
