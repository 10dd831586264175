// The access-path pages without windows: a CANopen master port, a remote
// node, a serial port's frameset and its frames; what each shows, and what
// an edit stores, refuses and says.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "inspector/Inspector.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/PropertyGridModel.h"
#include "model/iec/IECReference.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "support/AccessPathProject.h"
#include "support/BuildFixtures.h"
#include "support/CanopenProject.h"
#include "support/ModulesProject.h"
#include "support/PageProbe.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// A project of one controller with an inspector installed and scripted
// dialogs; the probe reads the inspector's page.
struct TPagesFixture : TPageProbe {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    // Built from Dialogs, so Dialogs has to stay declared above it: members are constructed in
    // declaration order and destroyed in reverse.
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    // Declared after Dir and before Inspector, so on destruction the inspector goes first, then
    // the project it shows, and the temporary directory last.
    std::unique_ptr<TProject> Project;
    TInspector Inspector;

    // The base is constructed before the members, so at this point TPageProbe receives Inspector
    // and Dialogs unconstructed and may only keep hold of them. The constructor body runs once all
    // members exist, which is why the inspector is installed there.
    TPagesFixture() : TPageProbe(Inspector, Dialogs) { SetInspector(&Inspector); }
    // A destructor body runs before the members are destroyed, so the installed pointer is cleared
    // while Inspector still exists.
    ~TPagesFixture() { SetInspector(nullptr); }

    // Project is null until a derived fixture's constructor assigns it, so this may be called only
    // after that. The fixtures work on the first controller.
    TController &C() const { return *Project->Controllers()[0]; }
    QString File() const { return Dir.filePath(QStringLiteral("plant.qrj")); }

    // The object travels as a void pointer and kind alone tells what it points to, so callers have
    // to pass a pointer of the type that belongs to the kind.
    void Show(TInspectedKind kind, void *object) { Inspector.SetCurrentProperty({kind, object}); }
    // Runs the posted rebuilds.
    static void Dispatch() { QCoreApplication::processEvents(); }
};

// The access-path fixture project: every serial port a master with frames.
struct TFramesFixture : TPagesFixture {
    TFramesFixture()
    {
        // The project has to exist before the AddGlobal calls, since C() dereferences it.
        Project = MakeAccessPathProject(File(), QStringLiteral("K7M"));
        // Level, Total and Flag give the quantity tests a variable of 2 bytes, one of 4 bytes and
        // a boolean, whose limits differ.
        AddGlobal(C(), "Level", "INT", 0, 0);
        AddGlobal(C(), "Total", "DINT", 0, 0);
        AddGlobal(C(), "Flag", "BOOL", 0, 0);
        // Declared as INT and then stripped of its type: the name can still be looked up, but
        // there is no element size to compute a limit from.
        AddGlobal(C(), "Typeless", "INT", 0, 0)->SetDataType(nullptr);
    }
    // Dereferences the lookup result unchecked, so the module code and port name must be ones the
    // fixture project contains.
    TFramesetContainer &Frameset(int code, const char *port) const
    {
        return *PortFrameset(C(), code, QLatin1String(port));
    }
    // The frame comes back as its base class; tests that need protocol fields cast it, so they
    // must pick a port whose frames are of that protocol.
    TAccessPathFrame &Frame(int code, const char *port, int index = 0) const
    {
        return *Frameset(code, port).GetItem(index);
    }
    void ShowFrameset(TFramesetContainer &frameset) { Show(TInspectedKind::FramesetContainer, &frameset); }
    void ShowFrame(TAccessPathFrame &frame) { Show(TInspectedKind::AccessPathFrame, &frame); }
    bool Modified() const { return C().AccessPath()->Modified(); }
    // Tests call this after preparing the model and before the edit, so that Modified() afterwards
    // reports only what the edit did.
    void Unmodify() const { C().AccessPath()->SetModified(false); }
};

// A controller with two CANopen master modules, one node on each.
struct TCanFixture : TPagesFixture {
    TNetRemoteCan *First = nullptr;
    TNetRemoteCan *Second = nullptr;

    TCanFixture()
    {
        // The two CANopen master entries are what Port(0) and Port(1) refer to below; removing one
        // leaves the second node without a port.
        Project = MakeComposedProject(File(), QStringLiteral("K7M"), 203,
                                      {{110, {}}, {CanopenMasterModule, {}}, {CanopenMasterModule, {}}, {901, {}}});
        // One node goes on each port, so the rename tests can check that a name is compared with
        // nodes of the other port too.
        First = Project->AddNetRemote(&C(), Port(0), FixtureEds());
        Second = Project->AddNetRemote(&C(), Port(1), FixtureEds());
    }
    // The index counts the access path's local networks, not the module slots. The cast is
    // unchecked, so the entry at that index has to be a CANopen port.
    TNetLocalCan &Port(int index) const
    {
        return static_cast<TNetLocalCanPort *>(C().AccessPath()->GetNetLocal(index))->Port();
    }
    // The pointer is converted to TNetLocal before it becomes void, because a void pointer may
    // only be cast back to the type it was made from; passing the derived pointer could give a
    // wrong address. ShowNode does the same with TNetRemote.
    void ShowPort(int index) { Show(TInspectedKind::NetLocal, static_cast<TNetLocal *>(&Port(index))); }
    void ShowNode(TNetRemoteCan *node) { Show(TInspectedKind::NetRemote, static_cast<TNetRemote *>(node)); }
};

const QString PresetMultiple = QStringLiteral("Preset Multiple Registers");

} // namespace

// Qt Test runs each private slot as a test, and repeats it for every row of the slot with the same
// name plus _data, so such a pair must be renamed together. Each test builds its own fixture or
// workbench, so no test depends on the order or on what another one changed.
class TestAccessPathPages : public QObject {
    Q_OBJECT

private slots:
    void canopenPortPage();
    void canopenPortEdits_data();
    void canopenPortEdits();
    void remoteNodePage();
    void remoteNodeRename_data();
    void remoteNodeRename();
    void framesetItemsFollowTheStyle();
    void protocolChangeAsksOverFrames_data();
    void protocolChangeAsksOverFrames();
    void protocolChangeWithoutFrames();
    void commModeWritesTheNetId();
    void styleChangeKeepsTheFramesetInView();
    void byteOrderSpreadsOverTheModule();
    void framesetVariables_data();
    void framesetVariables();
    void lnk05Bytes_data();
    void lnk05Bytes();
    void lnk05AddressAndNetId();
    void modbusQuantity_data();
    void modbusQuantity();
    void modbusFunctionClamps_data();
    void modbusFunctionClamps();
    void modbusAddressBase();
    void suffixPickedInTheGrid();
    void localVariable_data();
    void localVariable();
    void profibusFrame();
};

void TestAccessPathPages::canopenPortPage()
{
    TCanFixture f;
    f.ShowPort(0);
    QCOMPARE(f.Captions(0), (QStringList{"Name", "Model", "Channel"}));
    QCOMPARE(f.Value("Model"), QStringLiteral("8250.15C"));
    QCOMPARE(f.Captions(1), (QStringList{"Protocol", "Node ID", "Baud Rate", "Enable Heartbeat", "Heartbeat Node ID",
                                         "Heartbeat time (ms)", "Enable Sync Generation"}));
    QVERIFY(f.Item("Protocol")->ReadOnly());

    // Cleared here so that the check after the commit proves that this edit marks the access path
    // as modified.
    f.C().AccessPath()->SetModified(false);
    QVERIFY(f.Commit("enableHB", "false"));
    QVERIFY(!f.Port(0).EnableHeartBeat);
    QVERIFY(f.C().AccessPath()->Modified());
    // The value is stored during the commit, but the page is rebuilt by a posted event; without
    // this call the two heartbeat items would still be found.
    TPagesFixture::Dispatch();
    QVERIFY(!f.Item("nodeIdHB") && !f.Item("timeHB"));

    QVERIFY(f.Commit("enableSync", "true"));
    TPagesFixture::Dispatch();
    // With the heartbeat off, the first four captions are Protocol, Node ID, Baud Rate and Enable
    // Heartbeat, so position 4 is where the sync items begin.
    QCOMPARE(f.Captions(1).mid(4), (QStringList{"Enable Sync Generation", "Sync Cicle Period (us)", "Sync COB-ID"}));
    // 128 is 80 in hexadecimal, the identifier CANopen predefines for the SYNC object.
    QCOMPARE(f.Value("syncCobId"), QStringLiteral("128"));
}

void TestAccessPathPages::canopenPortEdits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QStringList heartbeat{"Valid values between 1 and 65535"};
    QTest::newRow("listed node id") << "nodeId"
                                    << "5" << true << none;
    // Node ID and baud rate take listed values only, and an unlisted one is refused without a
    // message. CANopen node ids end at 127, so 128 is the first one beyond them.
    QTest::newRow("unlisted node id") << "nodeId"
                                      << "128" << false << none;
    QTest::newRow("unlisted baud") << "baud"
                                   << "300000" << false << none;
    QTest::newRow("listed baud") << "baud"
                                 << "500000" << true << none;
    // 0 and 65536 lie just outside the range on either side, and text that is no number gets the
    // same message as a number out of range.
    QTest::newRow("heartbeat 0") << "timeHB"
                                 << "0" << false << heartbeat;
    QTest::newRow("heartbeat 65536") << "timeHB"
                                     << "65536" << false << heartbeat;
    QTest::newRow("heartbeat text") << "timeHB"
                                    << "soon" << false << heartbeat;
    QTest::newRow("heartbeat 65535") << "timeHB"
                                     << "65535" << true << none;
    // 99 and 100 stand on both sides of the lower limit; unlike the heartbeat time, the period has
    // a message that names only the minimum.
    QTest::newRow("sync 99") << "syncPeriod"
                             << "99" << false << QStringList{"Sync Period must at leas 100 us"};
    QTest::newRow("sync 100") << "syncPeriod"
                              << "100" << true << none;
    // A COB-ID out of range is refused silently. 2047 is the largest 11-bit CAN identifier, and
    // the next row shows that it is accepted.
    QTest::newRow("cob id 0") << "syncCobId"
                              << "0" << false << none;
    QTest::newRow("cob id 2047") << "syncCobId"
                                 << "2047" << true << none;
}

void TestAccessPathPages::canopenPortEdits()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QFETCH(QStringList, messages);
    TCanFixture f;
    // The two sync items exist only while sync generation is on. Setting it in the model before
    // the page is shown avoids a commit and a posted rebuild.
    f.Port(0).EnableSyncGeneration = true;
    f.ShowPort(0);
    // Read from the page rather than written in the data, so the refused rows need not know the
    // default value of each property.
    const QString before = f.Value(key);
    f.C().AccessPath()->SetModified(false);
    QStringList shown;
    QCOMPARE(f.Commit(key, text, &shown), kept);
    QCOMPARE(shown, messages);
    // A refused edit must leave the access path unmodified, otherwise the user would be asked to
    // save a change that did not happen.
    QCOMPARE(f.C().AccessPath()->Modified(), kept);
    // The model holds what the page shows when built again.
    f.ShowPort(0);
    QCOMPARE(f.Value(key), kept ? text : before);
}

void TestAccessPathPages::remoteNodePage()
{
    TCanFixture f;
    f.ShowNode(f.First);
    QCOMPARE(f.Captions(0), (QStringList{"Name", "Device Type", "EDS Source"}));
    QCOMPARE(f.Value("name"), f.First->Name);
    QCOMPARE(f.Value("EDS Source"), QStringLiteral("quillon_io8.eds"));
    QVERIFY(f.Item("Device Type")->ReadOnly());
}

void TestAccessPathPages::remoteNodeRename_data()
{
    QTest::addColumn<QString>("name"); // "<first>" and "<second>" stand for the nodes' names, lower-cased
    QTest::addColumn<QString>("message");
    // Names have to be unique over all nodes of both ports, not just within one port, and letter
    // case does not make a name different.
    QTest::newRow("other port's node in other case") << "<first>"
                                                     << "This name already exists.";
    // A node is not compared with itself, so changing only the case of its own name is a valid
    // rename.
    QTest::newRow("own name in other case") << "<second>"
                                            << "";
    // Fails as an identifier twice over: it starts with a digit and it contains a space.
    QTest::newRow("not an identifier") << "2nd node"
                                       << "Invalid name.";
    QTest::newRow("empty") << ""
                           << "Invalid name.";
    QTest::newRow("new name") << "Pump_1"
                              << "";
}

void TestAccessPathPages::remoteNodeRename()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TCanFixture f;
    QVERIFY(f.First && f.Second);
    // If the two names differed only in case, the row for the other port's node would be a rename
    // to the node's own name and would prove nothing.
    QVERIFY(f.First->Name.compare(f.Second->Name, Qt::CaseInsensitive) != 0);
    // The names are known only once the fixture has added the nodes, while the rows are made
    // before any fixture exists, so the placeholders are filled in here.
    name.replace(QLatin1String("<first>"), f.First->Name.toLower());
    name.replace(QLatin1String("<second>"), f.Second->Name.toLower());
    const QString before = f.Second->Name;
    f.ShowNode(f.Second);
    f.C().AccessPath()->SetModified(false);
    QStringList shown;
    const bool kept = f.Commit("name", name, &shown);
    QCOMPARE(kept, message.isEmpty());
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    // The comparison is case-sensitive, so the row with the node's own name also proves that the
    // new spelling is stored and not treated as no change.
    QCOMPARE(f.Second->Name, kept ? name : before);
    QCOMPARE(f.C().AccessPath()->Modified(), kept);
}

void TestAccessPathPages::framesetItemsFollowTheStyle()
{
    TFramesFixture f;
    TFramesetContainer &lnk05 = f.Frameset(SerialModule, "Port B");
    // The jumper is held as a number and shown as a letter: 2 appears as C below. It is set before
    // the page is shown, because the page is built from the model at that moment.
    DeviceOfCode(f.C(), SerialModule)->SelJumper = 2;
    f.ShowFrameset(lnk05);
    QCOMPARE(f.Captions(0), (QStringList{"Name", "Model", "Sel. Jumper", "Channel"}));
    QCOMPARE(f.Value("Sel. Jumper"), QStringLiteral("C"));
    QCOMPARE(f.Item("protocol")->Lines(), (QStringList{"LNK05", "Modbus"}));
    QCOMPARE(f.Value("alarmsQty"), QStringLiteral("2"));
    QCOMPARE(f.Item("alarmsQty")->Lines().last(), QStringLiteral("31"));
    QVERIFY(f.Item("initialAlarm"));
    // The error variable belongs to CPUs.
    QVERIFY(!f.Item("lastError"));

    // With no alarms there is no first alarm flag to choose, so the item for it disappears, but
    // only when the posted rebuild has run.
    QVERIFY(f.Commit("alarmsQty", "0"));
    TPagesFixture::Dispatch();
    QVERIFY(!f.Item("initialAlarm"));

    // A slave Modbus port of a module: its address mode, no master items.
    TFramesetContainer &modbus = f.Frameset(ModbusModule, "Port A");
    // Written to the model directly, past the edit and its side effects on the net id, since only
    // the resulting page matters here.
    modbus.ActivityCommMode = acmSlave;
    f.ShowFrameset(modbus);
    QVERIFY(f.Item("modbusAddMode") && !f.Item("timeout") && !f.Item("alarmsQty"));
    QCOMPARE(f.Item("alarmsQty"), nullptr);

    // PROFIBUS-DP: a slave with its status variable.
    f.ShowFrameset(f.Frameset(ProfibusModule, "DP"));
    // The style is shown for information only on this port, so it can be read but not changed to
    // master.
    QCOMPARE(f.Value("Comm. Style"), QStringLiteral("Slave"));
    QVERIFY(f.Item("Comm. Style")->ReadOnly());
    QCOMPARE(f.Value("profibusVar1"), QStringLiteral("DpStatus"));
}

void TestAccessPathPages::protocolChangeAsksOverFrames_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no keeps the frames") << false;
    QTest::newRow("yes converts them") << true;
}

void TestAccessPathPages::protocolChangeAsksOverFrames()
{
    QFETCH(bool, yes);
    TFramesFixture f;
    TFramesetContainer &frameset = f.Frameset(SerialModule, "Port A");
    // The question is asked only when frames exist, so the test first makes sure that there are
    // some to lose.
    QCOMPARE(frameset.Count(), 2);
    f.ShowFrameset(frameset);
    f.Unmodify();
    // The answer has to be queued before the commit, because the question is put and answered
    // inside that call.
    f.Dialogs.Answer(yes ? TModalResult::mrYes : TModalResult::mrNo);
    QStringList shown;
    // Answering no counts as a refused edit: the commit returns false, and neither the port, its
    // frames nor the modified flag change.
    QCOMPARE(f.Commit("protocol", "LNK05", &shown), yes);
    QCOMPARE(shown, QStringList{"Modifying active protocol can left existing\r\nframes with invalid "
                                "properties.\r\nConfirm modify?"});
    QCOMPARE(frameset.ActiveProtocol(), yes ? appLnk05 : appModbus);
    // Frames are converted in place: the count stays at 2 and frame 0 takes the style of the new
    // protocol.
    QCOMPARE(frameset.Count(), 2);
    QCOMPARE(frameset.GetItem(0)->Style(), yes ? appLnk05 : appModbus);
    QCOMPARE(f.Modified(), yes);
}

void TestAccessPathPages::protocolChangeWithoutFrames()
{
    TFramesFixture f;
    TFramesetContainer &frameset = f.Frameset(ModbusModule, "Port A");
    // Without frames there is nothing to convert, so no question may come up; that is also why no
    // answer is queued.
    frameset.Clear();
    f.ShowFrameset(frameset);
    QStringList shown;
    QVERIFY(f.Commit("protocol", "LNK05", &shown));
    QVERIFY(shown.isEmpty());
    QCOMPARE(frameset.ActiveProtocol(), appLnk05);
    QVERIFY(f.Modified());
}

void TestAccessPathPages::commModeWritesTheNetId()
{
    TFramesFixture f;
    TFramesetContainer &frameset = f.Frameset(Lnk05Module, "Port B");
    TDevice &device = *DeviceOfCode(f.C(), Lnk05Module);
    QCOMPARE(frameset.ActivityCommMode, acmSlave);
    // The net id is kept in the module's metadata under a key made of the port name and netId. 7
    // is chosen because it differs from the values that a mode change writes, 0 and 1.
    SetMetadataValue(device.Metadata, QStringLiteral("Port B.netId"), QStringLiteral("7"));
    f.ShowFrameset(frameset);
    // Picking the mode that is already active must not reset the net id, so the 7 survives.
    QVERIFY(f.Commit("commMode", "Slave"));
    QCOMPARE(MetadataValue(device.Metadata, QStringLiteral("Port B.netId"), QString()), QStringLiteral("7"));
    // A change to master writes net id 0.
    QVERIFY(f.Commit("commMode", "Master"));
    QCOMPARE(frameset.ActivityCommMode, acmMaster);
    QCOMPARE(MetadataValue(device.Metadata, QStringLiteral("Port B.netId"), QString()), QStringLiteral("0"));
    // Changing back writes 1, the first valid slave id; the earlier 7 is not restored.
    QVERIFY(f.Commit("commMode", "Slave"));
    QCOMPARE(frameset.ActivityCommMode, acmSlave);
    QCOMPARE(MetadataValue(device.Metadata, QStringLiteral("Port B.netId"), QString()), QStringLiteral("1"));
    // The other port's entry stays.
    QCOMPARE(MetadataValue(device.Metadata, QStringLiteral("Port A.netId"), QStringLiteral("<absent>")),
             QStringLiteral("<absent>"));
}

void TestAccessPathPages::styleChangeKeepsTheFramesetInView()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.qrj"));
    WriteAccessPathProject(file, QStringLiteral("K7M"));
    // This test needs the whole workbench, since what it checks is how the tree, the selection and
    // the inspector stay together when an edit rebuilds the nodes.
    TWorkbench bench;
    bench.Form->OpenArgument(file);
    QVERIFY(bench.Project());
    TController &c = *bench.Project()->Controllers()[0];
    TFramesetContainer *frameset = PortFrameset(c, SerialModule, QStringLiteral("Port A"));
    TInspector &inspector = bench.Form->Inspector();
    // Selecting the node, rather than showing the frameset directly, makes the tree selection
    // drive the inspector, and the rebuild has to preserve that link.
    bench.Select(bench.Form->TreeModel().FindNode(frameset));
    QCOMPARE(inspector.Component().Object, frameset);

    // Frames are listed under masters only: the access path's nodes are
    // built again, and the frameset stays in view with its slave page.
    QVERIFY(inspector.Edit(*inspector.Page().Find(QStringLiteral("commMode")), QStringLiteral("Slave")));
    QCoreApplication::processEvents();
    // Looked up again by its frameset, because a node pointer taken before the rebuild may no
    // longer be valid.
    const TTreeNode *node = bench.Form->TreeModel().FindNode(frameset);
    QVERIFY(node && node->Children.empty());
    QCOMPARE(bench.Form->Manager()->SelectedNode(), node);
    QCOMPARE(inspector.Component().Object, frameset);
    QVERIFY(inspector.Page().Find(QStringLiteral("modbusAddMode")));
    QVERIFY(!inspector.Page().Find(QStringLiteral("alarmsQty")));

    // Find is called again for the item, as the page was rebuilt in the meantime and the item used
    // for the first edit may be gone.
    QVERIFY(inspector.Edit(*inspector.Page().Find(QStringLiteral("commMode")), QStringLiteral("Master")));
    QCoreApplication::processEvents();
    // The node found after the first change must still be the frameset's node, which is also what
    // allows the lines below to go on using the pointer.
    QCOMPARE(bench.Form->TreeModel().FindNode(frameset), node);
    QCOMPARE(node->Children.size(), size_t(2));
    // Compares object addresses: the child node refers to the very frame the frameset holds, so
    // switching to slave and back did not replace the frames.
    QCOMPARE(node->Children[0]->Data, frameset->GetItem(0));
    QVERIFY(inspector.Page().Find(QStringLiteral("alarmsQty")));
}

void TestAccessPathPages::byteOrderSpreadsOverTheModule()
{
    TFramesFixture f;
    f.C().BuildConfig = 1;
    TFramesetContainer &portA = f.Frameset(SerialModule, "Port A");
    TFramesetContainer &portB = f.Frameset(SerialModule, "Port B");
    f.ShowFrameset(portA);
    QCOMPARE(f.Item("realDataType")->Lines(), (QStringList{"Intel", "Motorola", "Swapped Motorola"}));
    // The edit is made on Port A alone, yet Port B of the same module has to follow.
    QVERIFY(f.Commit("realDataType", "Swapped Motorola"));
    QCOMPARE(portA.RealCommMode, rdtSwappedModcom);
    QCOMPARE(portB.RealCommMode, rdtSwappedModcom);
    // The CPU's ports keep their own.
    QCOMPARE(CpuFrameset(f.C(), QStringLiteral("COM2"))->RealCommMode, rdtIntel);

    // The status variable of a PROFIBUS-DP port must exist.
    f.ShowFrameset(f.Frameset(ProfibusModule, "DP"));
    QStringList shown;
    QVERIFY(!f.Commit("profibusVar1", "Nowhere", &shown));
    QCOMPARE(shown, QStringList{"Variable not found"});
}

void TestAccessPathPages::framesetVariables_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownAfter"); // empty when refused
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    QTest::newRow("alarm flag") << "initialAlarm"
                                << "%mx300"
                                << "%MX300" << none;
    QTest::newRow("alarm not boolean") << "initialAlarm"
                                       << "%MW600"
                                       << "" << QStringList{"Flag must be in boolean user area"};
    // An empty text clears the variable and is accepted. The empty expectation means refused only
    // where the text is not empty, which the test works out.
    QTest::newRow("alarm cleared") << "initialAlarm"
                                   << ""
                                   << "" << none;
    // The lookup ignores case, and the page then shows the name in capitals rather than in the
    // spelling it was declared with.
    QTest::newRow("error UINT") << "lastError"
                                << "dpstatus"
                                << "DPSTATUS" << none;
    QTest::newRow("error INT") << "lastError"
                               << "Level"
                               << "" << QStringList{"Variable must be of type UINT"};
    QTest::newRow("error unknown") << "lastError"
                                   << "Nowhere"
                                   << "" << QStringList{"Variable Nowhere not found"};
    // 31 is the last entry of the list, so 32 is refused without a message; the negative timeout
    // is refused silently as well.
    QTest::newRow("alarms above 31") << "alarmsQty"
                                     << "32"
                                     << "" << none;
    QTest::newRow("negative timeout") << "timeout"
                                      << "-1"
                                      << "" << none;
}

void TestAccessPathPages::framesetVariables()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, shownAfter);
    QFETCH(QStringList, messages);
    TFramesFixture f;
    TFramesetContainer &com1 = *CpuFrameset(f.C(), QStringLiteral("COM1"));
    // The item for the first alarm flag is present only with at least one alarm. COM1 is used
    // because a port of the CPU also has the error variable.
    com1.AlarmsQty = 1;
    f.ShowFrameset(com1);
    const QString before = f.Value(key);
    // Tells a refusal from a cleared field: both expect an empty value, but only a refusal starts
    // from a text that is not empty.
    const bool refused = shownAfter.isEmpty() && !text.isEmpty();
    QStringList shown;
    QCOMPARE(f.Commit(key, text, &shown), !refused);
    QCOMPARE(shown, messages);
    // The first comparison reads the item just edited, the one after ShowFrameset reads a page
    // built anew from the model, so a value that was displayed but not stored would be caught.
    QCOMPARE(f.Value(key), refused ? before : shownAfter);
    f.ShowFrameset(com1);
    QCOMPARE(f.Value(key), refused ? before : shownAfter);
}

void TestAccessPathPages::lnk05Bytes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages"); // none: kept
    const QStringList kept;
    // This module allows at most 128 bytes per frame, while the rows for the other module go up to
    // 255.
    QTest::newRow("7130.15R 128") << int(Lnk05Module) << "%MW600"
                                  << "128" << kept;
    QTest::newRow("7130.15R 129") << int(Lnk05Module) << "%MW600"
                                  << "129" << QStringList{"Valid values between 1 and 128"};
    // The limit is the largest multiple of the type's size within 255 bytes: 255 / 4 gives 63
    // whole DINTs, and 63 * 4 = 252. The smallest size is one DINT, 4 bytes.
    QTest::newRow("DINT 252") << int(SerialModule) << "Total"
                              << "252" << kept;
    QTest::newRow("DINT 253") << int(SerialModule) << "Total"
                              << "253" << QStringList{"Valid values between 4 and 252"};
    QTest::newRow("DINT 0") << int(SerialModule) << "Total"
                            << "0" << QStringList{"Valid values between 4 and 252"};
    // 6 lies within 4 to 252 but is one and a half DINTs, so the check for whole elements refuses
    // it with its own message.
    QTest::newRow("DINT 6") << int(SerialModule) << "Total"
                            << "6" << QStringList{"Size must be multiple of the variable data type size (4)"};
    // For a string the limit is the length of the variable, here 10, and not the general one of
    // 255.
    QTest::newRow("STRING within") << int(SerialModule) << "Label"
                                   << "10" << kept;
    QTest::newRow("STRING beyond") << int(SerialModule) << "Label"
                                   << "11" << QStringList{"Max. size must be the size of the string variable: 10"};
    // Without a type there is no element size, so any count from 1 to 255 is accepted.
    QTest::newRow("typeless 255") << int(SerialModule) << "Typeless"
                                  << "255" << kept;
    QTest::newRow("typeless 256") << int(SerialModule) << "Typeless"
                                  << "256" << QStringList{"Valid values between 1 and 255"};
    QTest::newRow("unknown variable") << int(SerialModule) << "Nowhere"
                                      << "7" << QStringList{"Variable Nowhere not found"};
}

void TestAccessPathPages::lnk05Bytes()
{
    QFETCH(int, code);
    QFETCH(QString, variable);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    TFramesFixture f;
    // The cast is unchecked, so the port has to be one with LNK05 frames: Port A on the first
    // module, Port B on the other.
    auto &frame = static_cast<TAccessPathFrameLnk05 &>(f.Frame(code, code == Lnk05Module ? "Port A" : "Port B"));
    // Set directly in the frame, because the page itself refuses an unknown variable and the row
    // for it could not be prepared through an edit.
    frame.LocalVariable = variable;
    f.ShowFrame(frame);
    const int before = frame.VariableQty;
    f.Unmodify();
    QStringList shown;
    // An unknown variable is reported, and the plain limit applies.
    const bool kept = messages.isEmpty() || variable == QLatin1String("Nowhere");
    QCOMPARE(f.Commit("varQty", text, &shown), kept);
    QCOMPARE(shown, messages);
    QCOMPARE(frame.VariableQty, kept ? text.toInt() : before);
    QCOMPARE(f.Modified(), kept);
}

void TestAccessPathPages::lnk05AddressAndNetId()
{
    TFramesFixture f;
    // Frame 1 is the sending one, which the next check confirms; the net id rules below differ by
    // direction.
    auto &frame = static_cast<TAccessPathFrameLnk05 &>(f.Frame(Lnk05Module, "Port A", 1));
    QCOMPARE(frame.AccessPathDirection, apdSend);
    frame.RemoteNetId = 0;
    f.ShowFrame(frame);
    // Addresses are shown as four hexadecimal digits in capitals, so 200 appears as 00C8.
    QCOMPARE(f.Value("remoteAddress"), QStringLiteral("00C8"));
    QCOMPARE(f.Item("remoteNetId")->Lines().first(), QStringLiteral("0"));

    QStringList shown;
    QVERIFY(f.Commit("remoteAddress", "abcd", &shown));
    QCOMPARE(f.Value("remoteAddress"), QStringLiteral("ABCD"));
    QCOMPARE(frame.RemoteAddress, 0xABCD);
    // The text is read as hexadecimal: 10000 is 65536, one more than FFFF.
    QVERIFY(!f.Commit("remoteAddress", "10000", &shown));
    QCOMPARE(shown, QStringList{"Valid values between 0 and FFFF"});
    // The letter g is no hexadecimal digit. The text is refused as a whole instead of being read
    // as 1, so the earlier address stays.
    QVERIFY(!f.Commit("remoteAddress", "1g", &shown));
    QCOMPARE(frame.RemoteAddress, 0xABCD);

    QVERIFY(!f.Commit("remoteNetId", "32", &shown));
    QCOMPARE(shown, QStringList{"Valid values between 0 and 31"});

    // Receiving takes a net id from 1.
    QVERIFY(f.Commit("lnk05Direction", "Receive from Remote"));
    QCOMPARE(frame.AccessPathDirection, apdReceive);
    QCOMPARE(frame.RemoteNetId, 1);
    TPagesFixture::Dispatch();
    // The list of net ids is made when the page is built, so it starts at 1 only after the
    // dispatch above.
    QCOMPARE(f.Item("remoteNetId")->Lines().first(), QStringLiteral("1"));
    QVERIFY(!f.Commit("remoteNetId", "0", &shown));
    QCOMPARE(shown, QStringList{"Valid values between 1 and 31"});
}

void TestAccessPathPages::modbusQuantity_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: kept
    // 32 variables of 2 bytes make 64 bytes, the most this module takes for function 16; the next
    // row asks for 33 and is refused.
    QTest::newRow("16 INT 32") << int(ModbusModule) << 16 << "Level"
                               << "32"
                               << "";
    QTest::newRow("16 INT 33") << int(ModbusModule) << 16 << "Level"
                               << "33"
                               << "Up to 32 variables of size 2 bytes for function " + PresetMultiple;
    // The other module takes up to 126 INT variables for function 3, so the limit depends on the
    // module and function as well as on the variable's size.
    QTest::newRow("8250.15 3 INT 126") << int(SerialModule) << 3 << "Level"
                                       << "126"
                                       << "";
    QTest::newRow("8250.15 3 INT 127") << int(SerialModule) << 3 << "Level"
                                       << "127"
                                       << "Up to 126 variables of size 2 bytes for function Read Holding Registers";
    QTest::newRow("8250.15 15 257") << int(SerialModule) << 15 << "Flag"
                                    << "257"
                                    << "Up to 256 variables for function Force Multiple Coils";
    // Coils are counted in variables, not bytes, so this message names no size: 64 here, against
    // 256 on the other module.
    QTest::newRow("7130.15M 1 65") << int(ModbusModule) << 1 << "Flag"
                                   << "65"
                                   << "Up to 64 variables for function Read Coil Status";
    QTest::newRow("5 two") << int(ModbusModule) << 5 << "Flag"
                           << "2"
                           << "Only one variable for function Force Single Coil";
    // A single register holds 16 bits and a DINT needs 32, so even a quantity of 1 is refused
    // because of the type.
    QTest::newRow("6 DINT") << int(ModbusModule) << 6 << "Total"
                            << "1"
                            << "Function Preset Single Register does not allow this kind of data type.";
    QTest::newRow("negative") << int(ModbusModule) << 3 << "Level"
                              << "-1"
                              << "Invalid value";
    // With no type there is no size to derive a limit from, so 1000 is kept. An unknown variable
    // is treated the same and, unlike in an LNK05 frame, is not reported.
    QTest::newRow("16 typeless") << int(ModbusModule) << 16 << "Typeless"
                                 << "1000"
                                 << "";
    QTest::newRow("16 unknown") << int(ModbusModule) << 16 << "Nowhere"
                                << "1000"
                                << "";
}

void TestAccessPathPages::modbusQuantity()
{
    QFETCH(int, code);
    QFETCH(int, function);
    QFETCH(QString, variable);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TFramesFixture f;
    auto &frame = static_cast<TAccessPathFrameModbus &>(f.Frame(code, code == ModbusModule ? "Port B" : "Port A"));
    // Function and variable are put into the frame directly, so the adjustments that an edit of
    // the function makes do not disturb the starting quantity.
    frame.ModbusFunction = uint8_t(function);
    frame.LocalVariable = variable;
    f.ShowFrame(frame);
    const int before = frame.VariableQty;
    QStringList shown;
    QCOMPARE(f.Commit("varQty", text, &shown), message.isEmpty());
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(frame.VariableQty, message.isEmpty() ? text.toInt() : before);
}

void TestAccessPathPages::modbusFunctionClamps_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("netId");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("quantityAfter");
    QTest::addColumn<int>("netIdAfter");
    // A function for one coil or register brings the quantity down to 1, here from 10, without a
    // message.
    QTest::newRow("single coil") << "Flag" << 10 << 3 << "Force Single Coil" << 1 << 3;
    // 300 coils come down to 256. This limit is separate from the 64 that an edit of the quantity
    // meets on the same module in modbusQuantity.
    QTest::newRow("coils") << "Flag" << 300 << 3 << "Read Coil Status" << 256 << 3;
    QTest::newRow("registers of INT") << "Level" << 200 << 3 << "Read Holding Registers" << 126 << 3;
    QTest::newRow("registers within") << "Level" << 50 << 3 << "Read Input Registers" << 50 << 3;
    // Net id 0 addresses all slaves at once, which cannot work for a read, so choosing a reading
    // function raises it to 1. The next row shows a writing function keeping 0.
    QTest::newRow("read off broadcast") << "Level" << 5 << 0 << "Read Holding Registers" << 5 << 1;
    QTest::newRow("write keeps broadcast") << "Level" << 5 << 0 << "Preset Single Register" << 1 << 0;
    // Without a known size the quantity is not limited, so 500 stays.
    QTest::newRow("typeless") << "Typeless" << 500 << 3 << "Read Holding Registers" << 500 << 3;
}

void TestAccessPathPages::modbusFunctionClamps()
{
    QFETCH(QString, variable);
    QFETCH(int, quantity);
    QFETCH(int, netId);
    QFETCH(QString, function);
    QFETCH(int, quantityAfter);
    QFETCH(int, netIdAfter);
    TFramesFixture f;
    auto &frame = static_cast<TAccessPathFrameModbus &>(f.Frame(ModbusModule, "Port B"));
    frame.LocalVariable = variable;
    frame.VariableQty = quantity;
    frame.RemoteNetId = netId;
    f.ShowFrame(frame);
    QVERIFY(f.Commit("modbusFunction", function));
    // Checked before the posted rebuild: the frame is already adjusted when the commit returns,
    // and the page shows the adjusted quantity only afterwards.
    QCOMPARE(frame.VariableQty, quantityAfter);
    QCOMPARE(frame.RemoteNetId, netIdAfter);
    TPagesFixture::Dispatch();
    QCOMPARE(f.Value("modbusFunction"), function);
    QCOMPARE(f.Value("varQty"), QString::number(quantityAfter));
}

void TestAccessPathPages::modbusAddressBase()
{
    TFramesFixture f;
    auto &frame = static_cast<TAccessPathFrameModbus &>(f.Frame(ModbusModule, "Port B"));
    f.ShowFrame(frame);
    TPropertyItem *address = f.Item("remoteAddress");
    QCOMPARE(address->Value(), QStringLiteral("40101"));
    QCOMPARE(address->Suffixes(), (QStringList{"decimal", "hexa"}));
    QCOMPARE(address->Suffix(), QStringLiteral("decimal"));

    QVERIFY(f.Commit("remoteAddress", "10"));
    QCOMPARE(frame.RemoteAddress, 10);
    // The same digits read in the new base.
    QVERIFY(f.Inspector.SuffixEdit(*address, QStringLiteral("hexa")));
    QCOMPARE(frame.RemoteAddress, 16);
    QCOMPARE(frame.BaseTyped, nubHexa);
    QVERIFY(f.Commit("remoteAddress", "ff"));
    // Right after the edit the item shows the typed digits in capitals; the padding to four digits
    // appears only when the page is built again, as checked below.
    QCOMPARE(address->Value(), QStringLiteral("FF"));
    QCOMPARE(frame.RemoteAddress, 255);
    f.ShowFrame(frame);
    QCOMPARE(f.Value("remoteAddress"), QStringLiteral("00FF"));
    QCOMPARE(f.Item("remoteAddress")->Suffix(), QStringLiteral("hexa"));

    // Digits the new base cannot read keep the base and the address.
    QStringList shown;
    // ShowFrame has built a new page, so the item is fetched again instead of using the pointer
    // from the old one.
    address = f.Item("remoteAddress");
    // The shown text is now 00FF, which is no decimal number, so the change of base is refused as
    // a whole.
    QVERIFY(!f.Inspector.SuffixEdit(*address, QStringLiteral("decimal")));
    QCOMPARE(f.Dialogs.Texts().last(), QStringLiteral("Valid values between 0 and 65535"));
    QCOMPARE(address->Suffix(), QStringLiteral("hexa"));
    QCOMPARE(frame.BaseTyped, nubHexa);
    QCOMPARE(frame.RemoteAddress, 255);
    // The base is still hexadecimal, so 10000 means 65536, one above the limit. The message gives
    // its limits in decimal whatever the base.
    QVERIFY(!f.Commit("remoteAddress", "10000", &shown));
    QCOMPARE(shown, QStringList{"Valid values between 0 and 65535"});

    // Writing functions may broadcast to net id 0, reading ones not.
    QVERIFY(f.Commit("remoteNetId", "0"));
    // Changed in the model only, so the net id is not raised as it would be by an edit. The
    // refusal that follows shows that the check reads the frame's current function, since the page
    // was not shown again.
    frame.ModbusFunction = 3;
    QVERIFY(!f.Commit("remoteNetId", "0", &shown));
    QCOMPARE(shown, QStringList{"Valid values between 1 and 247"});
}

void TestAccessPathPages::suffixPickedInTheGrid()
{
    TFramesFixture f;
    auto &frame = static_cast<TAccessPathFrameModbus &>(f.Frame(ModbusModule, "Port B"));
    frame.RemoteAddress = 10;
    TPropertyGrid grid(f.Inspector);
    f.ShowFrame(frame);
    TPropertyGridModel &model = grid.GridModel();
    const QModelIndex at = model.IndexOf(f.Item("remoteAddress"));
    // Created after the page is shown, so the changes caused by building the page are not counted
    // and exactly one signal is left for the new suffix.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.SetSuffix(at, QStringLiteral("hexa")));
    QCOMPARE(frame.RemoteAddress, 16);
    QCOMPARE(changed.size(), 1);
    // Items without suffixes take none.
    QVERIFY(!model.SetSuffix(model.IndexOf(f.Item("varQty")), QStringLiteral("hexa")));
    QCOMPARE(frame.VariableQty, 2);

    // A click at the right of the value opens the suffixes; picking one
    // reads the shown digits ("10") again in that base.
    f.ShowFrame(frame);
    grid.resize(400, 300);
    grid.show();
    // The cell's rectangle and the mouse clicks below rely on a grid that is laid out and visible
    // on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QString offered;
    // The timer is started before the click because the menu runs its own event loop and holds up
    // the test until it closes; the callback fires inside that loop and picks an entry.
    QTimer::singleShot(0, &grid, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without an open menu the callback just returns; offered then stays empty and the
        // comparison below fails, instead of a null pointer being used.
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            offered += action->text() + QLatin1Char(' ');
        // The first action is decimal. Picking it takes the address from 16 back to 10, because
        // the same digits are read in the other base.
        QAction *first = menu->actions().first();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
    });
    const QRect cell = grid.visualRect(grid.GridModel().IndexOf(f.Item("remoteAddress")));
    // Clicks 10 pixels inside the right edge of the cell, where the suffix is; a click elsewhere
    // in the cell would not test the menu.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 10, cell.center().y()));
    QCOMPARE(offered, QStringLiteral("decimal hexa "));
    QCOMPARE(frame.BaseTyped, nubDecimal);
    QCOMPARE(frame.RemoteAddress, 10);
    // A click on the suffix must open only the menu and not also start editing the value.
    QVERIFY(!grid.ActiveEditor());
}

void TestAccessPathPages::localVariable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownAfter"); // empty when refused
    QTest::addColumn<QStringList>("messages");
    // A direct address is put into capitals before it is stored, so %mw620 becomes %MW620.
    QTest::newRow("direct address") << "%mw620"
                                    << "%MW620" << QStringList();
    QTest::newRow("symbol") << "Level"
                            << "Level" << QStringList();
    QTest::newRow("array element") << "Counts[1]"
                                   << "Counts[1]" << QStringList();
    // A whole array is no single variable to start from, so only an element of it is accepted; the
    // row above shows the valid form.
    QTest::newRow("array") << "Counts"
                           << ""
                           << QStringList{"It's not allowed a array name here. Use a member in the format "
                                          "ARRAY_NAME[index] instead."};
    QTest::newRow("unknown") << "Nowhere"
                             << "" << QStringList{"Variable Nowhere not found"};
}

void TestAccessPathPages::localVariable()
{
    QFETCH(QString, text);
    QFETCH(QString, shownAfter);
    QFETCH(QStringList, messages);
    TFramesFixture f;
    TAccessPathFrame &frame = f.Frame(Lnk05Module, "Port A");
    f.ShowFrame(frame);
    QStringList shown;
    QCOMPARE(f.Commit("localVariable", text, &shown), !shownAfter.isEmpty());
    QCOMPARE(shown, messages);
    // %MW600 is the variable the frame has in the fixture project, so a refused edit must leave
    // exactly that.
    QCOMPARE(frame.LocalVariable, shownAfter.isEmpty() ? QStringLiteral("%MW600") : shownAfter);
}

void TestAccessPathPages::profibusFrame()
{
    TFramesFixture f;
    auto &frame = static_cast<TAccessPathFrameProfibusDP &>(f.Frame(ProfibusModule, "DP"));
    f.ShowFrame(frame);
    QCOMPARE(f.Captions(0), (QStringList{"Initial Variable", "Bytes qty.", "Direction", "Data Type"}));
    QCOMPARE(f.Value("bytesQty"), QStringLiteral("004 bytes"));
    QCOMPARE(f.Item("bytesQty")->Lines().size(), 15);
    // The quantity is stored in bytes: 4 words of 2 bytes make 8. The separate flag remembers that
    // the user chose words.
    QVERIFY(f.Commit("bytesQty", "004 words"));
    QCOMPARE(frame.BytesQty, 8);
    QVERIFY(frame.SelectedByWords);
    QVERIFY(f.Commit("profibusDirection", "In/Out"));
    QCOMPARE(frame.Direction, pdInOut);
    QVERIFY(f.Commit("realDataType", "Motorola"));
    QCOMPARE(frame.RealCommMode, rdtModcom);
    f.ShowFrame(frame);
    // Without the flag, the stored 8 could not be told from a choice made in bytes; with it the
    // page shows 004 words again.
    QCOMPARE(f.Value("bytesQty"), QStringLiteral("004 words"));

    // No byte order for a one-byte variable.
    frame.LocalVariable = QStringLiteral("Flag");
    f.ShowFrame(frame);
    QVERIFY(!f.Item("realDataType"));
}

// Supplies main with an application object, which the grid and workbench tests need for their
// widgets. The moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestAccessPathPages)
#include "tst_accesspathpages.moc"
