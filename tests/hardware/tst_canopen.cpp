/*
 * Checks the model of a CANopen master port and its remote nodes: their default settings, the
 * choice of a free node id, the rules for PDOs, mappings and SDO lists, and the XML form they are
 * saved in. Tests either use bare objects or a TNetwork, which ties a port to a fake module and
 * controller so that nodes can own variable groups. ReadPort feeds XML text into a port and
 * FillNode supplies a node with varied settings; the round trip joins both, writing a port,
 * reading it into a second network and comparing the bytes. No state passes from one test to the
 * next.
 */
#include "CanopenFakes.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/K7Exception.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failed QVERIFY in here leaves only this helper, so the calling test goes on with whatever the
// port holds by then. An exception from SetFromXmlStream passes straight through to the caller,
// which damagedValuesThrow relies on.
void ReadPort(TNetLocalCan &port, const QByteArray &xml)
{
    TXmlStreamParser parser(xml);
    // The parser has to stand on the root element before the port takes over the stream, and
    // Finish can be asked only once the port has read its element to the end.
    QVERIFY(parser.ReadRoot());
    port.SetFromXmlStream(parser);
    QVERIFY(parser.Finish());
}

// A node with every kind of setting away from its default.
void FillNode(TNetRemoteCan *node)
{
    node->DeviceType = QStringLiteral("IO-Block 16");
    // There is no file at this path, so EDSPath does not simply return it; edsPathFallback shows
    // what it answers for a missing file. The round trip therefore also covers a path that changes
    // on its first writing.
    node->SetEDSPath(QStringLiteral("/nowhere/block16.eds"));
    node->Mandatory = false;
    node->EnableSyncProducer = true;
    node->EnableNodeGuarding = true;
    node->GuardTime = 150;
    node->LifeTimeFactor = 3;
    node->HasEmergency = true;
    node->EnableEmergency = false;
    node->EmergencyCobId = QStringLiteral("$NODEID+16#81");
    node->EnableHeartbeatGeneration = false;
    node->HeartbeatProducerTime = 500;
    // The quantity goes first and the entries follow. Entries are numbered from 1, so entry 2 is
    // the last of the two in use, and entry 1 keeps its defaults.
    node->SetHeartbeatConsumerQty(2);
    node->SetHeartbeatConsumerEnabled(2, true);
    node->SetHeartbeatConsumerNodeId(2, 9);
    node->SetHeartbeatConsumerTime(2, 450);
    node->CtrlGenNodeId = ctsFalse;
    node->CtrlHBProducerTime = ctsTrue;
    TSDO *sdo = node->SDOSConfig()->Add();
    sdo->Name = QStringLiteral("COB-ID Emergency Object");
    sdo->Index = 0x1014;
    sdo->DataType = edtUDInt;
    // This is 2^31, one more than a signed 32-bit integer holds. It shows that the default value
    // stays 64 bits wide through writing and reading.
    sdo->DefaultValue = 2147483648LL;
    sdo->HasDefaultValue = true;
    sdo->AccessType = QStringLiteral("RW");
    node->SDOSComm()->Add()->Index = 0x1400;
    TSDO *user = node->SDOSUser()->Add();
    user->Index = 0x2000;
    user->SubIndex = 1;
    // Below the range of a signed 32-bit integer, so both the sign and the upper half must survive
    // the document.
    user->DefaultValue = -5000000000LL;
    user->AbortIfError = true;
    TPDOCollection *pdos = node->PDOCollection();
    pdos->MaxSend = 8;
    TPDO *rpdo = pdos->AddPdoRec(QStringLiteral("RPDO1"), 0x1400);
    rpdo->Enabled = true;
    // Choice 1 is the one where the number of syncs matters: with 10 syncs the transmission type
    // value becomes 10, as pdoRules checks.
    rpdo->TransmissionType = 1;
    rpdo->NumberOfSyncs = 10;
    TPDOMapping *out = rpdo->AddPdoMapping(QStringLiteral("Outputs"), 0x6200, 8, 1);
    out->DataType = edtByte;
    out->AccessType = QStringLiteral("RWW");
    // This PDO stays disabled, since a new one starts that way. FillNode thus adds one enabled PDO
    // to the count that portCountsAndText expects.
    TPDO *tpdo = pdos->AddPdoSend(QStringLiteral("TPDO1"), 0x1800);
    tpdo->InhibitTime = 20;
    tpdo->EventTime = 100;
    tpdo->AllowMark = false;
    tpdo->AllowChangeMapping = false;
    TPDOMapping *in = tpdo->AddPdoMapping(QStringLiteral("Analog"), 0x6401, 16, 2);
    in->DataType = edtInt;
    in->DefaultValue = 7;
    in->HasDefaultValue = true;
}

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data only fills the table
// for the slot of the same name, which then runs once per row. A new test needs its declaration
// here to be run.
class TestCanopen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void portDefaults();
    void nodeDefaults();
    void freeNodeId_data();
    void freeNodeId();
    void pdoRules_data();
    void pdoRules();
    void mappingRules();
    void sdoFindAndLength();
    void portCountsAndText();
    void mappingLookup();
    void edsPathFallback();
    void heartbeatConsumersAreClamped();
    void documentShape();
    void documentRoundTripIsByteStable();
    void readerKeepsDefaultsOfMissingElements();
    void readerAppendsNodes();
    void documentConsumerQuantityIsClamped();
    void damagedValuesThrow_data();
    void damagedValuesThrow();
};

void TestCanopen::portDefaults()
{
    // The port has no module or controller behind it, so these values come from its constructor
    // alone.
    TNetLocalCan port;
    QCOMPARE(port.NodeId, 127);
    QCOMPARE(port.BaudRate, 250000);
    QVERIFY(port.EnableHeartBeat);
    QCOMPARE(port.HeartBeatNodeId, 127);
    QCOMPARE(port.HeartBeatTime, 200);
    QVERIFY(!port.EnableSyncGeneration);
    QCOMPARE(port.SyncCiclePeriod, 100000);
    QCOMPARE(port.SyncCobId, 128);
    QCOMPARE(port.ProtocolName(), QStringLiteral("CANOpen"));
    QCOMPARE(port.Count(), 0);
}

void TestCanopen::nodeDefaults()
{
    const TNetRemoteCan node;
    QCOMPARE(node.NodeId, 1);
    QVERIFY(node.Mandatory);
    QVERIFY(node.EnableHeartbeatGeneration);
    QCOMPARE(node.HeartbeatProducerTime, 200);
    QCOMPARE(node.HeartbeatConsumerQty(), 1);
    QVERIFY(node.GetHeartbeatConsumerEnabled(1));
    QCOMPARE(node.GetHeartbeatConsumerNodeId(1), 127);
    QCOMPARE(node.GetHeartbeatConsumerTime(1), 300);
    // Entry 1 is the single consumer in use by default; the loop covers the rest of the 20
    // entries, which exist whatever the quantity is.
    for (int n = 2; n <= 20; ++n)
        QVERIFY(!node.GetHeartbeatConsumerEnabled(n));
    QVERIFY(node.EnableEmergency);
    QVERIFY(!node.HasEmergency);
    QCOMPARE(node.EmergencyCobId, QStringLiteral("$NODEID+16#80"));
    QVERIFY(!node.EnableSyncProducer && !node.EnableNodeGuarding);
    QCOMPARE(node.GuardTime, 0);
    // These flags have a state besides true and false. All ten start as ctsNone, which the
    // document writes as 0.
    for (TCtrlSpec flag :
         {node.CtrlGenNodeId, node.CtrlGenSyncProducer, node.CtrlGenMandatory, node.CtrlNGEnable, node.CtrlNGGuardTime,
          node.CtrlNGLifeTime, node.CtrlEmEnable, node.CtrlEmCobId, node.CtrlHBEnable, node.CtrlHBProducerTime})
        QCOMPARE(flag, ctsNone);
    QCOMPARE(node.PDOCollection()->MaxReceive, 4);
    QCOMPARE(node.PDOCollection()->MaxSend, 4);
    QCOMPARE(node.SDOSConfig()->Count() + node.SDOSComm()->Count() + node.SDOSUser()->Count(), 0);
    // A node has no variable group until CreateVariables runs or a document is read into it.
    QVERIFY(!node.Variables);

    const TPDO pdo(QStringLiteral("RPDO1"), 0x1400);
    // TransmissionType holds a choice, not the value meant for the device: choice 5 turns into 255
    // in GetTransmissionTypeValue.
    QCOMPARE(pdo.TransmissionType, 5);
    QCOMPARE(pdo.NumberOfSyncs, 1);
    QVERIFY(!pdo.Enabled);
    QVERIFY(pdo.AllowMark && pdo.AllowChangeMapping);
}

void TestCanopen::freeNodeId_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("masterId");
    QTest::addColumn<int>("expected");
    // Ids 1 and 2 are taken and 4 lies beyond the hole, so the lowest free id is 3, not one above
    // the highest.
    QTest::newRow("gap") << QList<int>{1, 2, 4} << 127 << 3;
    QTest::newRow("empty port, master 1") << QList<int>{} << 1 << 1;
    // The ids are given in falling order to show that the result does not depend on the order of
    // the nodes.
    QTest::newRow("all taken below") << QList<int>{2, 1} << 127 << 3;
}

void TestCanopen::freeNodeId()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, masterId);
    QFETCH(int, expected);
    TNetLocalCan port;
    port.NodeId = masterId;
    // Add takes ownership and returns the base type, hence the cast. The id is written after the
    // node has joined, so these numbers replace whatever it had by then.
    for (int id : ids)
        static_cast<TNetRemoteCan *>(port.Add(std::make_unique<TNetRemoteCan>()))->NodeId = id;
    QCOMPARE(port.GetFreeNodeId(), expected);
}

void TestCanopen::pdoRules_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("syncs");
    QTest::addColumn<int>("value");
    // Each row gives the choice, the number of syncs and the expected value. Choices 2 to 5 map to
    // the fixed values 252 to 255, choice 1 passes the number of syncs on, and choice 0 gives 0
    // even with 10 syncs set.
    QTest::newRow("new PDO") << 5 << 1 << 255;
    QTest::newRow("cyclic synchronous") << 1 << 10 << 10;
    QTest::newRow("acyclic") << 0 << 10 << 0;
    QTest::newRow("RTR synchronous") << 2 << 1 << 252;
    QTest::newRow("RTR asynchronous") << 3 << 1 << 253;
    QTest::newRow("manufacturer") << 4 << 1 << 254;
    // A choice outside 0 to 5 is not an error; it gives the same value as the acyclic choice 0.
    QTest::newRow("out of range") << 9 << 1 << 0;
}

void TestCanopen::pdoRules()
{
    QFETCH(int, choice);
    QFETCH(int, syncs);
    QFETCH(int, value);
    TPDO pdo(QString(), 0x1800);
    pdo.TransmissionType = choice;
    pdo.NumberOfSyncs = syncs;
    QCOMPARE(pdo.GetTransmissionTypeValue(), value);
}

void TestCanopen::mappingRules()
{
    TPDO pdo(QString(), 0x1800);
    // After the name come the index, the length in bits and the sub-index. The last two are both
    // plain integers, so swapping them would still compile.
    pdo.AddPdoMapping(QString(), 0x6000, 1, 1);
    pdo.AddPdoMapping(QString(), 0x6000, 8, 2);
    TPDOMapping *word = pdo.AddPdoMapping(QString(), 0x6401, 16, 1);
    // The size is in bytes: 1 + 8 + 16 bits make 25, and the single bit does not add a byte to the
    // 3.
    QCOMPARE(pdo.GetVariablesSize(), 3);
    QCOMPARE(word->GetPrefix(QStringLiteral("%I")), QStringLiteral("%IW"));
    QCOMPARE(pdo.GetItem(0)->GetPrefix(QStringLiteral("%I")), QStringLiteral("%I"));
    QCOMPARE(pdo.GetItem(1)->GetPrefix(QStringLiteral("%Q")), QStringLiteral("%QB"));
    // The prefix is worked out from the length at each call, so a change to BitLength shows at
    // once.
    word->BitLength = 32;
    QCOMPARE(word->GetPrefix(QStringLiteral("%Q")), QStringLiteral("%QD"));

    TPDOMapping mapping;
    // The first flag says whether the object may go into a receive PDO, the second whether it may
    // go into a transmit PDO. RWW allows only receive and RWR only transmit, while plain RW allows
    // both. The lower-case entry shows that case does not matter, and CONST fits neither
    // direction.
    const QList<QPair<QString, QPair<bool, bool>>> access = {{"RWW", {true, false}}, {"rw", {true, true}},
                                                             {"RO", {false, true}},  {"RWR", {false, true}},
                                                             {"WO", {true, false}},  {"CONST", {false, false}}};
    for (const auto &[text, expected] : access) {
        mapping.AccessType = text;
        QCOMPARE(qMakePair(mapping.IsRPDOMapping(), mapping.IsTPDOMapping()), expected);
    }
}

void TestCanopen::sdoFindAndLength()
{
    TSDOCollection list;
    // This entry and sub0 are set up alike, with the same index and the default sub-index, as in a
    // list where an object's own entry comes before its sub-entries.
    TSDO *object = list.Add();
    object->Index = 0x1016;
    TSDO *sub0 = list.Add();
    sub0->Index = 0x1016;
    TSDO *sub2 = list.Add();
    sub2->Index = 0x1016;
    sub2->SubIndex = 2;
    TSDO *sub2again = list.Add();
    sub2again->Index = 0x1016;
    sub2again->SubIndex = 2;
    // For sub-index 0 the second of the two equal entries is the answer, so the entry that opens
    // the object is passed over. For sub-index 2 the first of the duplicates wins. A plain search
    // for the first match would break the former, a search from the end the latter.
    QCOMPARE(list.Find(0x1016, 0), sub0);
    QCOMPARE(list.Find(0x1016, 2), sub2);
    QCOMPARE(list.Find(0x1017, 0), nullptr);

    // Lengths are in bits. A string and the missing type give 0, so callers have to expect a
    // length of zero.
    const QList<QPair<TElementaryDataType, int>> lengths = {{edtBool, 8},   {edtByte, 8},   {edtInt, 16},
                                                            {edtWord, 16},  {edtUDInt, 32}, {edtReal, 32},
                                                            {edtString, 0}, {edtNone, 0}};
    for (const auto &[type, bits] : lengths) {
        object->DataType = type;
        QCOMPARE(object->BitLength(), bits);
    }
}

void TestCanopen::portCountsAndText()
{
    TNetwork net;
    QCOMPARE(net.Port.ToString(), QStringLiteral("K7-CAN2 [Slot 3] CAN_PORT_A"));
    QCOMPARE(net.Port.GetSlaveId(), 5);
    QCOMPARE(net.Port.GetSlaveVarType(), 0x21);
    // Without a profile the module cannot be named, and the text falls back to the same question
    // marks as for a port with no module at all.
    net.Module.Profile = false;
    QCOMPARE(net.Port.ToString(), QStringLiteral("????"));
    TNetLocalCan alone;
    QCOMPARE(alone.ToString(), QStringLiteral("????"));

    TNetRemoteCan *first = net.AddNode(QStringLiteral("A"));
    FillNode(first);
    TNetRemoteCan *second = net.AddNode(QStringLiteral("B"));
    second->SDOSUser()->Add();
    second->PDOCollection()->AddPdoSend(QString(), 0x1800)->Enabled = true;
    second->PDOCollection()->AddPdoSend(QString(), 0x1801);
    // FillNode adds one SDO to each of the three lists and the second node adds one user SDO: 3 +
    // 1 = 4.
    QCOMPARE(net.Port.GetSdoCount(), 4);
    // Only enabled PDOs count. The first node has its receive PDO enabled and the second node one
    // of its two transmit PDOs, which makes 2 out of 4.
    QCOMPARE(net.Port.GetPdoCount(), 2);

    // Remove hands the node back to the caller. Holding it in taken keeps the object alive, so the
    // second Remove below gets a valid pointer that merely no longer belongs to the port, and
    // answers null.
    std::unique_ptr<TNetRemote> taken = net.Port.Remove(first);
    QCOMPARE(taken.get(), first);
    QCOMPARE(net.Port.Count(), 1);
    QCOMPARE(second->Position(), 0);
    QCOMPARE(net.Port.Remove(first), nullptr);
}

void TestCanopen::mappingLookup()
{
    TNetRemoteCan node;
    TPDO *rx = node.PDOCollection()->AddPdoRec(QString(), 0x1400);
    TPDO *tx = node.PDOCollection()->AddPdoSend(QString(), 0x1800);
    TPDOMapping *a = tx->AddPdoMapping(QString(), 0x6000, 8, 1);
    a->IECName = QStringLiteral("%IB1.3.1.1");
    TPDOMapping *b = rx->AddPdoMapping(QString(), 0x6200, 8, 1);
    // Both mappings carry the same name on purpose. The transmit one was added first, yet the
    // receive one is found, so GetMapping looks through receive PDOs before transmit PDOs. Neither
    // PDO is enabled, so the search does not depend on that either.
    b->IECName = QStringLiteral("%IB1.3.1.1");
    QCOMPARE(node.GetMapping(QStringLiteral("%IB1.3.1.1")), b);
    // The search by name is case-sensitive; a caller with a name in another case has to convert it
    // first.
    QCOMPARE(node.GetMapping(QStringLiteral("%ib1.3.1.1")), nullptr);
    QCOMPARE(node.PDOCollection()->FindSendPDO(0x1800), tx);
    // The index 0x1800 exists only on the transmit side, and each search stays within its own
    // direction.
    QCOMPARE(node.PDOCollection()->FindReceivePDO(0x1800), nullptr);
}

void TestCanopen::edsPathFallback()
{
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    const K7Test::TEnvironmentScope programDir("K7SOFT_PROGRAM_DIR", program.path().toUtf8());
    // Opening a file for writing does not create missing directories, so the catalog directory has
    // to exist before the file below.
    QDir(program.path()).mkpath(QStringLiteral("catalog/canopen"));
    const QString catalog = program.path() + QStringLiteral("/catalog/canopen/");
    // Opening for writing creates an empty file. Its content plays no part here; EDSPath only has
    // to find it.
    QFile(catalog + QStringLiteral("Valve8.EDS")).open(QIODevice::WriteOnly);
    const QString present = elsewhere.filePath(QStringLiteral("block.eds"));
    QFile(present).open(QIODevice::WriteOnly);

    TNetRemoteCan node;
    node.SetEDSPath(present);
    QCOMPARE(node.EDSPath(), present);
    node.SetEDSPath(elsewhere.filePath(QStringLiteral("gone.eds")));
    // A missing file gives the catalog directory plus the bare file name, even though the catalog
    // does not hold that file either. A returned path is therefore no proof that the file exists.
    QCOMPARE(node.EDSPath(), catalog + QStringLiteral("gone.eds"));
    // A Windows path of an older project, and a name that differs in case.
    node.SetEDSPath(QStringLiteral("C:\\Program Files\\K7\\catalog\\canopen\\valve8.eds"));
    // The backslashes are taken as separators on every platform, which leaves valve8.eds. The
    // answer has the spelling found on disk, Valve8.EDS, which matters where file names are
    // case-sensitive.
    QCOMPARE(node.EDSPath(), catalog + QStringLiteral("Valve8.EDS"));
    // Resolving does not write back: the path as it was set stays available.
    QCOMPARE(node.StoredEDSPath(), QStringLiteral("C:\\Program Files\\K7\\catalog\\canopen\\valve8.eds"));

    // The document keeps the path that resolves.
    TNetwork net;
    net.AddNode(QStringLiteral("V"))->SetEDSPath(elsewhere.filePath(QStringLiteral("Valve8.eds")));
    QVERIFY(K7Test::ElementText(u"netLocal", net.Port)
                .contains("<edspath>" + (catalog + "Valve8.EDS").toUtf8() + "</edspath>"));
}

void TestCanopen::heartbeatConsumersAreClamped()
{
    // The recorder is created ahead of the node so that it is in place when the first quantity is
    // refused.
    K7Test::TRecordedMessages messages;
    TNetRemoteCan node;
    node.Name = QStringLiteral("Drive");
    node.SetHeartbeatConsumerQty(25);
    QCOMPARE(node.HeartbeatConsumerQty(), 20);
    QCOMPARE(messages.Sink.Messages,
             QStringList{"Drive: 25 heartbeat consumers do not fit the 20 entries of a remote device; 20 are used."});
    // A negative quantity becomes 0, so the result stays within 0 to 20 on both sides.
    node.SetHeartbeatConsumerQty(-1);
    QCOMPARE(node.HeartbeatConsumerQty(), 0);
    node.SetHeartbeatConsumerQty(20);
    // One message came from 25 and one from -1. The quantity 20 is the limit itself and is taken
    // without a message.
    QCOMPARE(messages.Sink.Messages.size(), 2);

    // Entries outside 1..20 read as unused and take no value.
    node.SetHeartbeatConsumerEnabled(21, true);
    node.SetHeartbeatConsumerNodeId(0, 5);
    QVERIFY(!node.GetHeartbeatConsumerEnabled(21));
    // Reading outside the range gives the defaults of an entry, 127 and 300, and not the 5 that
    // was offered to entry 0.
    QCOMPARE(node.GetHeartbeatConsumerNodeId(0), 127);
    QCOMPARE(node.GetHeartbeatConsumerTime(21), 300);
    node.SetHeartbeatConsumerTime(20, 1000);
    QCOMPARE(node.GetHeartbeatConsumerTime(20), 1000);
}

void TestCanopen::documentShape()
{
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Valve"));
    // With no consumers the document has no numbered consumer elements after the quantity. The
    // default of 1 would add those of entry 1.
    node->SetHeartbeatConsumerQty(0);
    // The text is fixed to the byte, including element order and indentation, so a new or moved
    // element has to be entered here too. An empty string is written as an opening and a closing
    // tag, an empty list as a single closed tag. The varsId is empty because the node has no
    // variable group yet.
    const QByteArray expected = "<netLocal>\n"
                                "  <nodeId>127</nodeId>\n"
                                "  <baud>250000</baud>\n"
                                "  <enableHB>true</enableHB>\n"
                                "  <nodeIdHB>127</nodeIdHB>\n"
                                "  <timeHB>200</timeHB>\n"
                                "  <enableSync>false</enableSync>\n"
                                "  <syncCiclePeriod>100000</syncCiclePeriod>\n"
                                "  <syncCOBId>128</syncCOBId>\n"
                                "  <netRemotes>\n"
                                "    <netRemote>\n"
                                "      <name>Valve</name>\n"
                                "      <mandatory>true</mandatory>\n"
                                "      <deviceType></deviceType>\n"
                                "      <varsId></varsId>\n"
                                "      <edspath></edspath>\n"
                                "      <nodeId>1</nodeId>\n"
                                "      <enableSyncProducer>false</enableSyncProducer>\n"
                                "      <enableNodeGuarding>false</enableNodeGuarding>\n"
                                "      <guardTime>0</guardTime>\n"
                                "      <lifeTimeFactor>0</lifeTimeFactor>\n"
                                "      <enableEmergency>true</enableEmergency>\n"
                                "      <emergencyCobId>$NODEID+16#80</emergencyCobId>\n"
                                "      <hasEmergency>false</hasEmergency>\n"
                                "      <enableHeartbeatGeneration>true</enableHeartbeatGeneration>\n"
                                "      <heartbeatProducerTime>200</heartbeatProducerTime>\n"
                                "      <heartbeatConsumerQty>0</heartbeatConsumerQty>\n"
                                "      <CtrlGenNodeId>0</CtrlGenNodeId>\n"
                                "      <CtrlGenSyncProducer>0</CtrlGenSyncProducer>\n"
                                "      <CtrlGenMandatory>0</CtrlGenMandatory>\n"
                                "      <CtrlNGEnable>0</CtrlNGEnable>\n"
                                "      <CtrlNGGuardTime>0</CtrlNGGuardTime>\n"
                                "      <CtrlNGLifeTime>0</CtrlNGLifeTime>\n"
                                "      <CtrlEmEnable>0</CtrlEmEnable>\n"
                                "      <CtrlEmCobId>0</CtrlEmCobId>\n"
                                "      <CtrlHBEnable>0</CtrlHBEnable>\n"
                                "      <CtrlHBProducerTime>0</CtrlHBProducerTime>\n"
                                "      <configSdos/>\n"
                                "      <commSdos/>\n"
                                "      <userSdos/>\n"
                                "      <pdoCollection>\n"
                                "        <maxSend>4</maxSend>\n"
                                "        <maxReceive>4</maxReceive>\n"
                                "        <sendPDOs/>\n"
                                "        <receivePDOs/>\n"
                                "      </pdoCollection>\n"
                                "    </netRemote>\n"
                                "  </netRemotes>\n"
                                "</netLocal>\n";
    QCOMPARE(K7Test::ElementText(u"netLocal", net.Port), expected);
}

void TestCanopen::documentRoundTripIsByteStable()
{
    TNetwork net;
    net.Port.NodeId = 100;
    net.Port.BaudRate = 500000;
    net.Port.EnableSyncGeneration = true;
    net.Port.SyncCobId = 0x81;
    TNetRemoteCan *block = net.AddNode(QStringLiteral("Block"));
    FillNode(block);
    // Both nodes get their groups before writing, so the document carries group ids that the
    // reader can look up. The second node has no PDOs and still gets a group.
    block->CreateVariables(nullptr);
    net.AddNode(QStringLiteral("Valve"))->CreateVariables(nullptr);
    const QByteArray first = K7Test::ElementText(u"netLocal", net.Port);
    QVERIFY(first.contains("<heartbeatConsumerTime2>450</heartbeatConsumerTime2>"));
    QVERIFY(first.contains("<defaultValue>-5000000000</defaultValue>"));
    // No PDO mapping here is 32 bits wide; this length comes from the data type edtUDInt of the
    // configuration SDO.
    QVERIFY(first.contains("<bitlength>32</bitlength>"));

    // The controller's global variables were read first: the groups exist.
    TNetwork copy;
    // The copies keep id and address, because the reader finds a node's group by the stored id.
    // Without them each node would be given a new group.
    for (const auto &group : net.Controller.Groups)
        copy.Controller.Groups.push_back(std::make_unique<TFakeGroup>(group->Id(), 128, group->Address, 1, 2));
    ReadPort(copy.Port, first);
    QCOMPARE(K7Test::ElementText(u"netLocal", copy.Port), first);
    QCOMPARE(copy.Port.Count(), 2);
    block = copy.Port.GetRemote(0);
    QCOMPARE(block->NetLocal, &copy.Port);
    QCOMPARE(block->GetHeartbeatConsumerNodeId(2), 9);
    // Entry 3 lies beyond the quantity of 2 and is not in the document, so it shows the default
    // time.
    QCOMPARE(block->GetHeartbeatConsumerTime(3), 300);
    QCOMPARE(block->SDOSUser()->GetItem(0)->DefaultValue, -5000000000LL);
    QCOMPARE(block->SDOSConfig()->GetItem(0)->DefaultValue, 2147483648LL);
    QCOMPARE(block->PDOCollection()->GetSendPDO(0)->GetItem(0)->IECName,
             net.Port.GetRemote(0)->PDOCollection()->GetSendPDO(0)->GetItem(0)->IECName);
    QCOMPARE(block->CtrlGenNodeId, ctsFalse);
    // The stored groups are reattached, not rebuilt.
    QCOMPARE(int(copy.Controller.Groups.size()), 2);
    QCOMPARE(copy.Port.GetRemote(1)->Variables, copy.Controller.Group(1));
}

void TestCanopen::readerKeepsDefaultsOfMissingElements()
{
    TNetwork net;
    // The first node leaves out most of its elements and the second is entirely empty, yet both
    // count as nodes.
    ReadPort(net.Port, "<netLocal><baud>125000</baud><netRemotes><netRemote>"
                       "<name>N</name><guardTime>75</guardTime><heartbeatConsumerQty>2</heartbeatConsumerQty>"
                       "<heartbeatConsumerNodeId1>4</heartbeatConsumerNodeId1>"
                       "<pdoCollection><receivePDOs><pdo><name>R</name><index>5121</index></pdo></receivePDOs>"
                       "</pdoCollection></netRemote><netRemote/></netRemotes></netLocal>");
    QCOMPARE(net.Port.BaudRate, 125000);
    QCOMPARE(net.Port.NodeId, 127);
    QCOMPARE(net.Port.Count(), 2);
    const TNetRemoteCan *node = net.Port.GetRemote(0);
    QCOMPARE(node->GuardTime, 75);
    QCOMPARE(node->EmergencyCobId, QStringLiteral("$NODEID+16#80"));
    // Entries are reset before reading: entry 1 is off unless the document says on.
    QVERIFY(!node->GetHeartbeatConsumerEnabled(1));
    QCOMPARE(node->GetHeartbeatConsumerNodeId(1), 4);
    // Entry 2 is within the quantity but has no elements of its own, so its time is the default.
    QCOMPARE(node->GetHeartbeatConsumerTime(2), 300);
    const TPDO *pdo = node->PDOCollection()->GetReceivePDO(0);
    // The document holds the index in decimal: 5121 is 0x1401. The other settings of this PDO are
    // missing and match those of a newly made one.
    QCOMPARE(pdo->Index, 0x1401);
    QVERIFY(!pdo->Enabled);
    QCOMPARE(pdo->TransmissionType, 5);
    // Without "pdoCollection" a node has no PDOs; each node got a group.
    QCOMPARE(net.Port.GetRemote(1)->PDOCollection()->CountReceive(), 0);
    QCOMPARE(int(net.Controller.Groups.size()), 2);
}

void TestCanopen::readerAppendsNodes()
{
    TNetwork net;
    net.AddNode(QStringLiteral("Old"));
    // Reading does not clear the port first. A caller who wants to replace the nodes has to empty
    // it beforehand; here the new node goes behind the old one, at position 1.
    ReadPort(net.Port, "<netLocal><netRemotes><netRemote><name>New</name></netRemote></netRemotes></netLocal>");
    QCOMPARE(net.Port.Count(), 2);
    QCOMPARE(net.Port.GetItem(1)->Name, QStringLiteral("New"));
    QCOMPARE(net.Port.GetItem(1)->Position(), 1);
}

void TestCanopen::documentConsumerQuantityIsClamped()
{
    K7Test::TRecordedMessages messages;
    TNetwork net;
    QByteArray consumers;
    // Twenty-two entries are written out, two more than a node can hold. The reader still has to
    // get past entries 21 and 22 to reach the end of the node.
    for (int n = 1; n <= 22; ++n)
        consumers += "<heartbeatConsumerEnabled" + QByteArray::number(n) + ">true</heartbeatConsumerEnabled" +
                     QByteArray::number(n) + ">";
    ReadPort(net.Port, "<netLocal><netRemotes><netRemote><name>Many</name>"
                       "<heartbeatConsumerQty>22</heartbeatConsumerQty>" +
                           consumers + "</netRemote></netRemotes></netLocal>");
    const TNetRemoteCan *node = net.Port.GetRemote(0);
    QCOMPARE(node->HeartbeatConsumerQty(), 20);
    QVERIFY(node->GetHeartbeatConsumerEnabled(20));
    QCOMPARE(messages.Sink.Messages.size(), 1);
    // The message starts with the name from the same document, so the name has to be set on the
    // node before the quantity is applied.
    QVERIFY(messages.Sink.Messages.at(0).startsWith(QStringLiteral("Many: 22 heartbeat consumers")));
    QVERIFY(!K7Test::ElementText(u"netLocal", net.Port).contains("heartbeatConsumerEnabled21"));
}

void TestCanopen::damagedValuesThrow_data()
{
    // The first column is placed inside an otherwise empty node; the second is the element that
    // the message must name, which for nested lists is the innermost one.
    QTest::addColumn<QByteArray>("remote");
    QTest::addColumn<QString>("element");
    QTest::newRow("node id") << QByteArray("<nodeId>x7</nodeId>") << "nodeId";
    // The value is a well-formed number and fails only because no flag state has it; the data type
    // row below works the same way.
    QTest::newRow("flag out of range") << QByteArray("<CtrlEmEnable>7</CtrlEmEnable>") << "CtrlEmEnable";
    QTest::newRow("boolean") << QByteArray("<mandatory>maybe</mandatory>") << "mandatory";
    QTest::newRow("data type") << QByteArray("<userSdos><sdo><dataType>15</dataType></sdo></userSdos>") << "dataType";
    // Twenty nines are about 10^20, while a signed 64-bit integer ends near 9.2 * 10^18. The
    // reader must report the overflow and not cut the number.
    QTest::newRow("64-bit value")
        << QByteArray("<configSdos><sdo><defaultValue>99999999999999999999</defaultValue></sdo></configSdos>")
        << "defaultValue";
}

void TestCanopen::damagedValuesThrow()
{
    QFETCH(QByteArray, remote);
    QFETCH(QString, element);
    TNetwork net;
    try {
        ReadPort(net.Port, "<netLocal><netRemotes><netRemote>" + remote + "</netRemote></netRemotes></netLocal>");
        // Reached only if the damaged value was accepted. Without this line such a row would pass
        // without checking anything.
        QFAIL("no exception");
    } catch (const K7Exception &error) {
        // Only the start of the message is compared, up to the element name, so the wording after
        // it can change freely.
        QVERIFY2(error.Message().startsWith(
                     QStringLiteral("CANopen network data corrupted: the element \"%1\"").arg(element)),
                 qPrintable(error.Message()));
    }
}

// This main needs no display, so the test can run on a machine without a screen. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCanopen)
#include "tst_canopen.moc"
