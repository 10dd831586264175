/*
 * Checks how the PDO mappings of a CANopen node become remote I/O variables. CreateVariables walks
 * the enabled receive PDOs and then the enabled transmit PDOs, adds one variable per mapping to
 * the node's group and writes its direct address back into the mapping. Names given by the user
 * survive a rebuild through TRelationPDOVariables, which has to be gathered before the PDOs are
 * replaced. After a node is removed, SortRemoteList renumbers the rest and passes the renames on
 * to the controller. Fakes play the controller except in one test, which runs on a sample project.
 */
#include "CanopenFakes.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/canopen/NetRemoteCanRecord.h"
#include "hardware/canopen/RelationPDOVariables.h"
#include "hardware/canopen/RemoteIECName.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/archive/SaveState.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QDomDocument>
#include <QTextStream>
#include <QtTest>

namespace {

// Reads the element into a node that has joined its port.
void ReadNode(TNetRemoteCan &node, const QDomElement &element)
{
    // The parser reads bytes, so the DOM element is first turned back into text.
    QString text;
    QTextStream stream(&text);
    element.save(stream, 0);
    stream.flush();
    TXmlStreamParser parser(text.toUtf8());
    QVERIFY(parser.ReadRoot());
    // Reading goes in two steps: the element fills a record, and the node then takes its settings
    // from it. The node needs its port by the second step, since that is where its variable group
    // is found or made.
    TNetRemoteCanRecord record;
    ReadNetRemoteCanRecord(parser, record);
    node.SetFromXmlStream(record);
}

// Here the sub-index comes before the length, while AddPdoMapping takes the length first. The data
// type is set separately, and CreateVariables refuses a mapping without a usable one.
TPDOMapping *Map(TPDO *pdo, const QString &name, int index, int subIndex, int bits, TElementaryDataType type)
{
    TPDOMapping *mapping = pdo->AddPdoMapping(name, index, bits, subIndex);
    mapping->DataType = type;
    return mapping;
}

// A new PDO starts disabled, and a disabled one gets no variables. The pointer comes back so that
// the call can wrap the one that creates the PDO.
TPDO *EnabledPdo(TPDO *pdo)
{
    pdo->Enabled = true;
    return pdo;
}

// One enabled receive PDO with two bytes and one enabled transmit PDO with a word.
void MapOutputsAndInput(TNetRemoteCan *node)
{
    TPDO *rx = EnabledPdo(node->PDOCollection()->AddPdoRec(QStringLiteral("RPDO1"), 0x1400));
    Map(rx, QStringLiteral("Out 1"), 0x6200, 1, 8, edtByte);
    Map(rx, QStringLiteral("Out 2"), 0x6200, 2, 8, edtByte);
    TPDO *tx = EnabledPdo(node->PDOCollection()->AddPdoSend(QStringLiteral("TPDO1"), 0x1800));
    Map(tx, QStringLiteral("Speed"), 0x6401, 1, 16, edtInt);
}

// Reads the names from the variables, not from the mappings, so a test can tell whether both sides
// agree. The group must not be null.
QStringList IECNames(const ICanRemoteGroup *group)
{
    QStringList names;
    for (int i = 0; i < group->Count(); ++i)
        names << group->Item(i)->IECName();
    return names;
}

} // namespace

// The class has no data members: each test builds the networks or controllers it needs, so
// numbering and addresses start afresh.
class TestCanopenVars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void directAddresses_data();
    void directAddresses();
    void transmitOnlyNode();
    void numbersRunOverReceiveThenTransmit();
    void relationsCarryNamesOver();
    void relationChoice();
    void deletingFirstNodeRenumbersSecond();
    void deletedNodeRenamesUsesThroughoutController();
    void variablesAddress();
    void oversizedMappingIsRefused();
    void untypedMappingIsRefused();
    void documentWithoutGroupGetsNewOne();
    void freeingNodeDeletesGroup();
};

void TestCanopenVars::directAddresses_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("name");
    // The four numbers are rack, slot, node and variable. Slot and node count from 1 here,
    // although the module's slot and the node's position count from 0.
    QTest::newRow("input byte") << "%IB" << QList<int>{1, 1, 1, 1} << "%IB1.1.1.1";
    QTest::newRow("output word") << "%QW" << QList<int>{1, 3, 1, 2} << "%QW1.3.1.2";
    QTest::newRow("bit, no width letter") << "%I" << QList<int>{2, 12, 32, 140} << "%I2.12.32.140";
}

void TestCanopenVars::directAddresses()
{
    QFETCH(QString, prefix);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, name);
    QCOMPARE(RemoteIECName(prefix, numbers[0], numbers[1], numbers[2], numbers[3]), name);
    QCOMPARE(RemoteIECPrefix(name.toLower()), prefix);
}

void TestCanopenVars::transmitOnlyNode()
{
    TNetwork net;
    // Slot 0 shows up as 1 in the names below, while the group keeps the 0.
    net.Module.Slot = 0;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Sensor"));
    TPDO *tx = EnabledPdo(node->PDOCollection()->AddPdoSend(QStringLiteral("TPDO1"), 0x1800));
    TPDOMapping *status = Map(tx, QStringLiteral("Status"), 0x6000, 1, 8, edtByte);
    TPDOMapping *value = Map(tx, QStringLiteral("Value"), 0x6401, 1, 16, edtInt);
    node->PDOCollection()->AddPdoRec(QStringLiteral("RPDO1"), 0x1400); // disabled, no mapping

    node->CreateVariables(nullptr);
    auto *group = static_cast<TFakeGroup *>(node->Variables);
    QVERIFY(group);
    // The numbers start at 1 although the variables are inputs, since no enabled receive PDO comes
    // before them.
    QCOMPARE(IECNames(group), (QStringList{"%IB1.1.1.1", "%IW1.1.1.2"}));
    QCOMPARE(status->IECName, QStringLiteral("%IB1.1.1.1"));
    QCOMPARE(value->IECName, QStringLiteral("%IW1.1.1.2"));
    QCOMPARE(group->Length, 128);
    QCOMPARE(group->Rack, 1);
    QCOMPARE(group->Slot, 0);
    QCOMPARE(group->Var(0)->Spec.IOAddress, 0x6000);
    QCOMPARE(group->Var(1)->Spec.IOAddress, 0x6002); // 0x6001 rounded up for 16 bits
    QCOMPARE(group->Var(1)->Spec.DataType, QStringLiteral("INT"));
    QCOMPARE(group->Var(1)->Spec.VarLength, 2);
    // Offset is 1 although the variable starts two bytes into the group, so it must not be taken
    // for the distance in bytes.
    QCOMPARE(group->Var(1)->Spec.Offset, 1);
    QCOMPARE(group->Var(1)->Spec.Description, QStringLiteral("Value"));
    // The object's name goes into the description. The variable's own name stays empty for the
    // user to fill in.
    QVERIFY(group->Var(1)->Spec.Name.isEmpty());
}

void TestCanopenVars::numbersRunOverReceiveThenTransmit()
{
    TNetwork net;
    net.AddNode(QStringLiteral("First"));
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Second"));
    MapOutputsAndInput(node);
    TPDO *off = node->PDOCollection()->AddPdoRec(QStringLiteral("RPDO2"), 0x1401);
    TPDOMapping *stale = Map(off, QStringLiteral("Old"), 0x6200, 3, 8, edtByte);
    // The name is set by hand to see whether the rebuild touches the mapping of a disabled PDO. It
    // does not: the name stays and the mapping uses up no number.
    stale->IECName = QStringLiteral("%QB1.3.2.9");

    node->CreateVariables(nullptr);
    // The node is the second on the port, hence the 2 in third place. The numbers run on from the
    // receive PDO to the transmit PDO and do not start again.
    QCOMPARE(IECNames(node->Variables), (QStringList{"%QB1.3.2.1", "%QB1.3.2.2", "%IW1.3.2.3"}));
    QCOMPARE(stale->IECName, QStringLiteral("%QB1.3.2.9"));
    // Each node has its own group, 128 bytes further on.
    net.Port.GetRemote(0)->CreateVariables(nullptr);
    // The first node got its group last, so it lies at 0x6080, behind that of the second.
    // Addresses follow the order of creation, not the order of the nodes.
    QCOMPARE(static_cast<TFakeGroup *>(net.Port.GetRemote(0)->Variables)->Address, 0x6000 + 128);
}

void TestCanopenVars::relationsCarryNamesOver()
{
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Drive"));
    MapOutputsAndInput(node);
    node->CreateVariables(nullptr);
    // The user names two variables.
    auto *group = static_cast<TFakeGroup *>(node->Variables);
    group->Var(0)->Spec.Name = QStringLiteral("Lamp");
    group->Var(0)->Spec.Description = QStringLiteral("Red lamp");
    group->Var(2)->Spec.Name = QStringLiteral("Speed");

    // This has to happen while the old mappings and their group are still there, because it pairs
    // each mapped object with the variable it has now.
    const std::unique_ptr<TRelationPDOVariables> relations = node->GetRelationPDOVariables(net.Controller);
    // The unnamed second output is among the three, so a relation does not need a variable name.
    QCOMPARE(relations->Count(), 3);
    QCOMPARE(relations->GetItem(0)->Prefix, QStringLiteral("%QB"));
    // The new mapping widens the first output to 32 bits; the input stays.
    auto pdos = std::make_unique<TPDOCollection>();
    TPDO *rx = EnabledPdo(pdos->AddPdoRec(QStringLiteral("RPDO1"), 0x1400));
    Map(rx, QStringLiteral("Out 1 wide"), 0x6200, 1, 32, edtDWord);
    TPDO *tx = EnabledPdo(pdos->AddPdoSend(QStringLiteral("TPDO1"), 0x1800));
    Map(tx, QStringLiteral("Speed"), 0x6401, 1, 16, edtInt);
    // The node takes over the new collection. The old PDOs and their mappings are not to be used
    // after this.
    node->SetPdoCollection(std::move(pdos));
    node->CreateVariables(relations.get());

    QCOMPARE(net.Controller.Groups.size(), size_t(1));
    // The group is fetched again because the rebuild may have replaced it; the pointer from above
    // cannot be relied on.
    group = static_cast<TFakeGroup *>(node->Variables);
    QCOMPARE(IECNames(group), (QStringList{"%QD1.3.1.1", "%IW1.3.1.2"}));
    // The object is the same, 0x6200 sub-index 1, but its prefix went from %QB to %QD. That rules
    // out a match, so Lamp and its description are dropped.
    QVERIFY(group->Var(0)->Spec.Name.isEmpty());
    QCOMPARE(group->Var(0)->Spec.Description, QStringLiteral("Out 1 wide"));
    // The speed moved from number 3 to number 2 and still keeps its name: object and prefix match,
    // and the old address need not.
    QCOMPARE(group->Var(1)->Spec.Name, QStringLiteral("Speed"));
}

void TestCanopenVars::relationChoice()
{
    TFakeController controller;
    // The old variables live in a controller of their own, apart from the network used for the
    // rebuild further down.
    TFakeGroup *old = static_cast<TFakeGroup *>(controller.AddVariables(128, 0x6000, 1, 2));
    for (const auto &[name, iec] : QList<QPair<QString, QString>>{
             {"A", "%QB1.3.1.1"}, {"B", "%QB1.3.1.2"}, {"C", "%QB1.3.1.5"}, {"", "%QB1.3.1.6"}}) {
        TRemoteVariableSpec spec;
        spec.Name = name;
        spec.IECName = iec;
        spec.Description = name + QStringLiteral(" text");
        old->Add(spec);
    }
    TRelationPDOVariables relations;
    relations.Add(0x6200, 1, controller, QStringLiteral("%QB1.3.1.1"));
    relations.Add(0x6200, 1, controller, QStringLiteral("%QB1.3.1.2"));
    // Add looks the variable up in the controller and leaves out a relation whose variable does
    // not exist, which is why the count is 2.
    relations.Add(0x6200, 1, controller, QStringLiteral("%QB1.3.1.7")); // no such variable
    QCOMPARE(relations.Count(), 2);
    QCOMPARE(relations.Find(0x6200, 1, QStringLiteral("%QB"), QStringLiteral("%QB1.3.1.2"))->VarName,
             QStringLiteral("B"));
    // Among relations for the same object and prefix, one with the very same address wins, as B
    // did above. Without one, the first added is taken, here A.
    QCOMPARE(relations.Find(0x6200, 1, QStringLiteral("%QB"), QStringLiteral("%QB1.3.1.9"))->VarName,
             QStringLiteral("A"));
    // A different prefix or sub-index gives no relation at all, even when the address is known.
    QCOMPARE(relations.Find(0x6200, 1, QStringLiteral("%QW"), QStringLiteral("%QB1.3.1.2")), nullptr);
    QCOMPARE(relations.Find(0x6200, 2, QStringLiteral("%QB"), QStringLiteral("%QB1.3.1.2")), nullptr);

    // In a rebuild, a name already taken in the new group is not given twice,
    // and an unnamed variable keeps its description.
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Twice"));
    TPDO *rx = EnabledPdo(node->PDOCollection()->AddPdoRec(QStringLiteral("RPDO1"), 0x1400));
    Map(rx, QStringLiteral("first"), 0x6200, 1, 8, edtByte);
    Map(rx, QStringLiteral("again"), 0x6200, 1, 8, edtByte);
    Map(rx, QStringLiteral("third"), 0x6200, 1, 8, edtByte);
    Map(rx, QStringLiteral("plain"), 0x6200, 6, 8, edtByte);
    // The variable behind this relation has a description but no name, so the description replaces
    // the mapping's own text, plain.
    relations.Add(0x6200, 6, controller, QStringLiteral("%QB1.3.1.6"));
    node->CreateVariables(&relations);
    auto *group = static_cast<TFakeGroup *>(node->Variables);
    QCOMPARE(group->Var(0)->Spec.Name, QStringLiteral("A"));
    QCOMPARE(group->Var(1)->Spec.Name, QStringLiteral("B"));
    QVERIFY(group->Var(2)->Spec.Name.isEmpty()); // A again: taken
    QCOMPARE(group->Var(2)->Spec.Description, QStringLiteral("third"));
    QCOMPARE(group->Var(3)->Spec.Description, QStringLiteral(" text"));
}

void TestCanopenVars::deletingFirstNodeRenumbersSecond()
{
    TNetwork net;
    TNetRemoteCan *first = net.AddNode(QStringLiteral("First"));
    MapOutputsAndInput(first);
    first->CreateVariables(nullptr);
    TNetRemoteCan *second = net.AddNode(QStringLiteral("Second"));
    MapOutputsAndInput(second);
    second->CreateVariables(nullptr);
    QCOMPARE(IECNames(second->Variables), (QStringList{"%QB1.3.2.1", "%QB1.3.2.2", "%IW1.3.2.3"}));
    QCOMPARE(net.Controller.Groups.size(), size_t(2));

    // Remove only returns the node. It is the reset that destroys it, and its group goes with it.
    net.Port.Remove(first).reset();
    QCOMPARE(net.Controller.Groups.size(), size_t(1));
    // Removal alone is not enough for the names; the sort brings the node number in them into line
    // with the new position.
    net.Port.SortRemoteList();
    QCOMPARE(IECNames(second->Variables), (QStringList{"%QB1.3.1.1", "%QB1.3.1.2", "%IW1.3.1.3"}));
    // Each pair holds the old and the new address. The controller needs both to change the places
    // that use a variable.
    QCOMPARE(net.Controller.Replaced,
             (QList<QPair<QString, QString>>{
                 {"%QB1.3.2.1", "%QB1.3.1.1"}, {"%QB1.3.2.2", "%QB1.3.1.2"}, {"%IW1.3.2.3", "%IW1.3.1.3"}}));
    QVERIFY(net.Controller.SaveEverything);
    // The mapping has to change together with the variable, or GetMapping and GetVariablesAddress
    // would search with a name that is gone.
    QCOMPARE(second->PDOCollection()->GetReceivePDO(0)->GetItem(0)->IECName, QStringLiteral("%QB1.3.1.1"));
    QCOMPARE(second->GetMapping(QStringLiteral("%IW1.3.1.3")), second->PDOCollection()->GetSendPDO(0)->GetItem(0));

    // Nothing moved: nothing to replace.
    net.Controller.Replaced.clear();
    net.Port.SortRemoteList();
    QVERIFY(net.Controller.Replaced.isEmpty());
}

// The sample controller's master sits in chassis 1, physical slot 2, and
// holds one node; a second node's output is used by a device and a frame.
void TestCanopenVars::deletedNodeRenamesUsesThroughoutController()
{
    // Real project objects are used here because the renaming has to reach devices and access path
    // frames, which the fakes above are not asked about.
    K7Test::TSampleProjectFixture f;
    TController &c = *f.Controllers.Slot;
    auto *port = dynamic_cast<TNetLocalCanPort *>(c.AccessPath()->GetNetLocal(0));
    QVERIFY(port && port->Port().Count() == 1);
    TNetLocalCan &net = port->Port();
    auto added = std::make_unique<TNetRemoteCan>();
    added->Name = QStringLiteral("Valve");
    // The sample already holds one node, so the id is asked for while the new node is still
    // outside the port.
    added->NodeId = net.GetFreeNodeId();
    auto *second = static_cast<TNetRemoteCan *>(net.Add(std::move(added)));
    TPDO *rx = EnabledPdo(second->PDOCollection()->AddPdoRec(QStringLiteral("RPDO1"), 0x1400));
    TPDOMapping *open = Map(rx, QStringLiteral("Open"), 0x6200, 1, 8, edtByte);
    second->CreateVariables(nullptr);
    QCOMPARE(open->IECName, QStringLiteral("%QB1.3.2.1"));
    // A node variable is as long as its data type.
    const TIECReference *created = c.GlobalDB()->FindVariable(QStringLiteral("%QB1.3.2.1"));
    QVERIFY(created && created->DataType());
    QCOMPARE(created->VarLength(), created->DataType()->Size);

    TDevice *user = nullptr;
    // Takes the first device of the wanted kind. A device may have no profile, so that is tested
    // before the code is read.
    for (int i = 0; i < c.Devices()->Count() && !user; ++i)
        if ((*c.Devices())[i]->Profile && (*c.Devices())[i]->Profile->Code == 301)
            user = (*c.Devices())[i];
    QVERIFY(user);
    // Device properties are kept as key=value lines; GetProperty below reads the value back under
    // this key.
    user->Metadata << QStringLiteral("outputVariable=%QB1.3.2.1");
    TAccessPathFrame *frame = c.AccessPath()->GetFrameset(0)->GetItem(0);
    frame->LocalVariable = QStringLiteral("%QB1.3.2.1");
    // The flag is cleared after the preparations, so that finding it set at the end can only be
    // the work of the removal and the sort.
    f.Project->SaveState().SetSaveEverything(false);

    net.Remove(net.GetItem(0)).reset();
    net.SortRemoteList();
    QCOMPARE(second->Variables->Item(0)->IECName(), QStringLiteral("%QB1.3.1.1"));
    QCOMPARE(open->IECName, QStringLiteral("%QB1.3.1.1"));
    QCOMPARE(user->GetProperty(QStringLiteral("outputVariable"), QString()), QStringLiteral("%QB1.3.1.1"));
    // Compared in upper case, since only the address counts here and not how the frame spells it.
    QCOMPARE(frame->LocalVariable.toUpper(), QStringLiteral("%QB1.3.1.1"));
    QVERIFY(c.GlobalDB()->FindVariable(QStringLiteral("%QB1.3.1.1")));
    // The variable was renamed, not copied: the old address must no longer lead anywhere.
    QVERIFY(!c.GlobalDB()->FindVariable(QStringLiteral("%QB1.3.2.1")));
    QVERIFY(f.Project->SaveState().SaveEverything());
}

void TestCanopenVars::variablesAddress()
{
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Node"));
    MapOutputsAndInput(node);
    TPDO *empty = EnabledPdo(node->PDOCollection()->AddPdoSend(QStringLiteral("TPDO2"), 0x1801));
    node->CreateVariables(nullptr);
    // An enabled PDO without mappings has no first variable, and -1 stands for no address.
    QCOMPARE(node->GetVariablesAddress(empty), -1);
    QCOMPARE(node->GetVariablesAddress(node->PDOCollection()->GetReceivePDO(0)), 0x6000);
    // The two output bytes take up 0x6000 and 0x6001. The word then starts at 0x6002, which is
    // already even, so no gap is needed.
    QCOMPARE(node->GetVariablesAddress(node->PDOCollection()->GetSendPDO(0)), 0x6002);
    node->PDOCollection()->GetSendPDO(0)->GetItem(0)->IECName = QStringLiteral("%IW9.9.9.9");
    // The address is found through the name stored in the mapping. If no variable has that name,
    // the answer is -1, as for an empty PDO.
    QCOMPARE(node->GetVariablesAddress(node->PDOCollection()->GetSendPDO(0)), -1);
}

void TestCanopenVars::oversizedMappingIsRefused()
{
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Big"));
    TPDO *rx = EnabledPdo(node->PDOCollection()->AddPdoRec(QStringLiteral("RPDO1"), 0x1400));
    Map(rx, QStringLiteral("Byte"), 0x6200, 1, 8, edtByte);
    node->CreateVariables(nullptr);
    // Kept for comparison after the failure.
    ICanRemoteGroup *kept = node->Variables;

    // 1 byte, then 32 double words from an aligned address: 4 + 128 bytes.
    for (int k = 0; k < 32; ++k)
        Map(EnabledPdo(rx), QStringLiteral("Long"), 0x6300, k + 1, 32, edtUDInt);
    try {
        node->CreateVariables(nullptr);
        QFAIL("no exception");
    } catch (const K7Exception &error) {
        QCOMPARE(error.Message(), QStringLiteral("The mapped objects of remote device Big take 132 bytes, but its "
                                                 "remote I/O variables hold at most 128 bytes. Map fewer objects "
                                                 "or disable a PDO."));
    }
    // The size is checked before anything is changed: the old group is still in place, no second
    // one was added, and the new mappings have no address yet.
    QCOMPARE(node->Variables, kept);
    QCOMPARE(net.Controller.Groups.size(), size_t(1));
    QCOMPARE(rx->GetItem(1)->IECName, QString());

    // Exactly 128 bytes fit.
    rx->Clear();
    for (int k = 0; k < 32; ++k)
        Map(rx, QStringLiteral("Long"), 0x6300, k + 1, 32, edtUDInt);
    node->CreateVariables(nullptr);
    QCOMPARE(node->Variables->Count(), 32);
}

void TestCanopenVars::untypedMappingIsRefused()
{
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Odd"));
    TPDO *tx = EnabledPdo(node->PDOCollection()->AddPdoSend(QStringLiteral("TPDO1"), 0x1800));
    // 24 bits with no data type: there is no variable type to give it, so the whole node is
    // refused and not just this object skipped.
    Map(tx, QStringLiteral("Packed"), 0x2001, 3, 24, edtNone);
    try {
        node->CreateVariables(nullptr);
        QFAIL("no exception");
    } catch (const K7Exception &error) {
        // The message gives the index in hexadecimal without a prefix: 0x2001 appears as 2001.
        QCOMPARE(error.Message(), QStringLiteral("The object \"Packed\" (index 2001, sub-index 3) of remote device Odd "
                                                 "has no data type that a variable can take."));
    }
    // For a node without a group the refusal leaves none behind, neither in the node nor in the
    // controller.
    QVERIFY(!node->Variables);
    QVERIFY(net.Controller.Groups.empty());
}

void TestCanopenVars::documentWithoutGroupGetsNewOne()
{
    TNetwork net;
    TNetRemoteCan *node = net.AddNode(QStringLiteral("Node"));
    MapOutputsAndInput(node);
    QDomDocument document;
    document.setContent(K7Test::ElementText(u"netRemote", *node));
    QDomElement element = document.documentElement();
    // Written before the node had a group, and with a stale address.
    node->PDOCollection()->GetSendPDO(0)->GetItem(0)->IECName = QStringLiteral("%IW7.7.7.7");
    QCOMPARE(element.firstChildElement(QStringLiteral("varsId")).text(), QString());

    TNetwork read;
    // The node joins the port before it is read, because making a group needs the controller that
    // the port leads to.
    auto *copy = static_cast<TNetRemoteCan *>(read.Port.Add(std::make_unique<TNetRemoteCan>()));
    ReadNode(*copy, element);
    QVERIFY(copy->Variables);
    QCOMPARE(IECNames(copy->Variables), (QStringList{"%QB1.3.1.1", "%QB1.3.1.2", "%IW1.3.1.3"}));

    // A group id that the Remote I/O area does not hold also gets a new group.
    element.firstChildElement(QStringLiteral("varsId")).appendChild(document.createTextNode(QStringLiteral("42")));
    auto *orphan = static_cast<TNetRemoteCan *>(read.Port.Add(std::make_unique<TNetRemoteCan>()));
    ReadNode(*orphan, element);
    // The unknown id must not end in sharing the first node's group; each node owns its own.
    QVERIFY(orphan->Variables && orphan->Variables != copy->Variables);
    QCOMPARE(read.Controller.Groups.size(), size_t(2));
}

void TestCanopenVars::freeingNodeDeletesGroup()
{
    TNetwork net;
    MapOutputsAndInput(net.AddNode(QStringLiteral("A")));
    MapOutputsAndInput(net.AddNode(QStringLiteral("B")));
    net.Port.GetRemote(0)->CreateVariables(nullptr);
    net.Port.GetRemote(1)->CreateVariables(nullptr);
    QCOMPARE(net.Controller.Groups.size(), size_t(2));
    // Clearing the port destroys its nodes, and each one deletes its group from the controller.
    // The controller therefore has to outlive the nodes.
    net.Port.Clear();
    QVERIFY(net.Controller.Groups.empty());
}

// No display is needed for this main either, and the moc output follows for the class declared
// above.
QTEST_GUILESS_MAIN(TestCanopenVars)
#include "tst_canopenvars.moc"
