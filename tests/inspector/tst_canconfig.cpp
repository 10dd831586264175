// The CANopen remote device dialog and its choosers without windows: what
// each edit allows, what OK refuses and stores, and what the choosers and
// the device list offer.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "inspector/canopen/CanConfigEditor.h"
#include "inspector/canopen/EdsChooser.h"
#include "inspector/canopen/ObjectChoices.h"
#include "inspector/canopen/PdoConfigRules.h"
#include "model/settings/Folders.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/CanopenProject.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace K7Test;

namespace {

// Most tests here parse or copy this one device description, so the object indexes, names and
// default values they expect must match its contents.
QString BrisaEds()
{
    return Fixture(QStringLiteral("canopen/brisa_mx10.eds"));
}

// A K7S controller with a CANopen port holding the fixture's first node
// and a node of the five-PDO device, whose dialog the tests edit.
struct TCanFixture : TCanopenFixture {
    // Set once by the constructor. QuietOthers compares addresses with it to leave the node under
    // test alone.
    TNetRemoteCan *Node = nullptr;

    // The device is added to the port that Port() finds, so the node shares that port with
    // whatever the base fixture put there.
    TCanFixture()
    {
        Node = Project->AddNetRemote(Controller, Port(), BrisaEds());
        // Clears the flag after the set-up, so a later check of Modified() tells only what the
        // editor did.
        Controller->AccessPath()->SetModified(false);
    }
    // Looks the port up through the controller on each call, so there is no second pointer to keep
    // in step.
    TNetLocalCan &Port() const { return CanPort(*Controller); }
    // A node without EDS on the port with that many enabled PDOs each way.
    TNetRemoteCan &AddOther(int receive, int transmit)
    {
        // The port takes ownership and hands back a pointer of a more general type. The cast down
        // is valid because the object was made as a TNetRemoteCan on this very line.
        auto *other = static_cast<TNetRemoteCan *>(Port().Add(std::make_unique<TNetRemoteCan>()));
        // Receive PDOs are numbered upwards from 0x1400, so a count of 4 gives 0x1400 to 0x1403.
        for (int i = 0; i < receive; ++i)
            other->PDOCollection()->AddPdoRec(QString(), 0x1400 + i)->Enabled = true;
        // Transmit PDOs start at 0x1800 instead, which keeps the two directions apart.
        for (int i = 0; i < transmit; ++i)
            other->PDOCollection()->AddPdoSend(QString(), 0x1800 + i)->Enabled = true;
        return *other;
    }
    // Every other node's PDOs disabled.
    void QuietOthers() const
    {
        // The cast relies on every item of the port being a TNetRemoteCan. A different kind of
        // item in the fixture would make it invalid.
        for (int i = 0; i < Port().Count(); ++i)
            if (auto *other = static_cast<TNetRemoteCan *>(Port().GetItem(i)); other != Node)
                for (TPDOCollection *pdos = other->PDOCollection(); TPDO * pdo : AllPdos(*pdos))
                    pdo->Enabled = false;
    }
    // Gives borrowed pointers, receive PDOs first and then transmit. Layout depends on this order,
    // and the pointers hold only while the collection keeps its PDOs.
    static std::vector<TPDO *> AllPdos(const TPDOCollection &pdos)
    {
        std::vector<TPDO *> all;
        for (int i = 0; i < pdos.CountReceive(); ++i)
            all.push_back(pdos.GetReceivePDO(i));
        for (int i = 0; i < pdos.CountSend(); ++i)
            all.push_back(pdos.GetSendPDO(i));
        return all;
    }
    QString LastMessage() const
    {
        // Searches from the newest entry back and skips other kinds, such as questions, so a
        // confirmation asked later doesn't hide the message. With no message shown the result is
        // an empty string, which networkTotals uses to mean that nothing was refused.
        for (auto shown = Dialogs.Shown.rbegin(); shown != Dialogs.Shown.rend(); ++shown)
            if (shown->kind == QLatin1String("message"))
                return shown->text;
        return QString();
    }
};

// "index:sub bits enabled" of every PDO, receive then transmit.
QStringList Layout(const TPDOCollection &pdos)
{
    // Two collections compare equal only if their PDOs agree in order, index, tick and mappings,
    // which lets the tests check a whole node with one string list.
    QStringList layout;
    for (const TPDO *pdo : TCanFixture::AllPdos(pdos)) {
        // Base 16 gives lower-case digits without a prefix. An enabled PDO 0x1400 that maps object
        // 0x6200, sub-index 1, with 32 bits would read "1400 on: 6200.1/32".
        QString text =
            QString::number(pdo->Index, 16) + (pdo->Enabled ? QStringLiteral(" on:") : QStringLiteral(" off:"));
        for (int k = 0; k < pdo->GetCount(); ++k)
            text += QStringLiteral(" %1.%2/%3")
                        .arg(pdo->GetItem(k)->Index, 0, 16)
                        .arg(pdo->GetItem(k)->SubIndex)
                        .arg(pdo->GetItem(k)->BitLength);
        layout << text;
    }
    return layout;
}

// The entry of the map's mappable objects with that index and sub-index.
const TPDOMapping &Mappable(const TEdsMap &map, int index, int subIndex)
{
    // The map keeps its mappable objects as the items of one PDO, so looking one up is a plain
    // search through that PDO. The reference returned belongs to the map and must not outlive it.
    const TPDO &mappable = *map.EnabledPDO();
    for (int i = 0; i < mappable.GetCount(); ++i)
        if (mappable.GetItem(i)->Index == index && mappable.GetItem(i)->SubIndex == subIndex)
            return *mappable.GetItem(i);
    // Ends the whole test process, which is why no return follows. Reaching it means the EDS
    // fixture and the test disagree, not that the editor failed.
    qFatal("no such mappable object");
}

// Joins the cells of each row into one string. The row number is part of the text, so a row
// inserted or moved changes the texts after it as well.
QStringList SdoTexts(const TSDOCollection &list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << TCanConfigEditor::RowTexts(*list.GetItem(i), i + 1).join(QLatin1Char('|'));
    return texts;
}

// Writes the index in hexadecimal and the sub-indexes of the children in decimal. A record with
// two members gives "2200 1 2", and an object without children gives its index alone, as "2300".
QStringList Captions(const std::vector<TMappingChoice> &choices)
{
    QStringList captions;
    for (const TMappingChoice &choice : choices) {
        QString caption = QString::number(choice.Entry->Index, 16);
        for (const TMappingChoice &child : choice.Children)
            caption += QLatin1Char(' ') + QString::number(child.Entry->SubIndex);
        captions << caption;
    }
    return captions;
}

} // namespace

// The class has no fields, so a test hands nothing to the next one through it. A slot whose name
// ends in _data fills the table for the slot of the same name, and the two must agree on column
// names and types.
class TestCanConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsTheNode();
    void nodeIdRange_data();
    void nodeIdRange();
    void leavingNodeId_data();
    void leavingNodeId();
    void fifthPdoRefusedBeforeNetwork();
    void networkTotals_data();
    void networkTotals();
    void secondSyncProducerRefused();
    void tickRules();
    void deletingLastMappingUnticks();
    void addMappingEnabling();
    void userSdoValues_data();
    void userSdoValues();
    void userSdoRows();
    void defaultThenOkGivesEdsPdos();
    void refusedVariablesKeepTheNode();
    void cancelChangesNothing();
    void missingEdsIsReadOnly();
    void sdoPageFollowsEdits();
    void previewIsTheStoredList();

    void pdoConfigEnabling_data();
    void pdoConfigEnabling();
    void pdoConfigClamps_data();
    void pdoConfigClamps();
    void pdoConfigChecksDisabledEdits();
    void mappingChooserByDirection();
    void mappingChooserOk_data();
    void mappingChooserOk();
    void sdoChooserOffersUserObjects();
    void sdoChooserMemberNamedOnCopy();
    void edsChooserImport();
    void edsChooserImportFailures();
    void edsPathFallsBackToImported();
    void edsReadAgainOnlyWhenChanged();
};

void TestCanConfig::loadsTheNode()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    // The editor is filled by Load, not by its constructor, so each test calls it before reading
    // or editing anything.
    editor.Load();
    QVERIFY(!editor.ReadOnly());
    QCOMPARE(editor.General().NodeId, QString::number(f.Node->NodeId));
    QCOMPARE(editor.PdoCount(0), 5);
    QCOMPARE(editor.PdoCount(1), 5);
    // The first argument is the direction, 0 for receive and 1 for transmit, and the second is the
    // position counted from 0. This is the second receive PDO.
    QCOMPARE(editor.Pdo(0, 1).GetCount(), 2);
    // The first page follows the node: heartbeat on shows its time.
    QCOMPARE(editor.General().HeartbeatGeneration, f.Node->EnableHeartbeatGeneration);
    // Goes through the setter and not the field in General(), because the time shown and its
    // enabling have to change along with the tick.
    editor.SetHeartbeatGeneration(false);
    QCOMPARE(editor.General().ProducerTime, QStringLiteral("0"));
    QVERIFY(!editor.Enabling().ProducerTime);
    // A heartbeat edit is not a PDO edit, so the PDO flag stays down.
    QVERIFY(!editor.ModifiedPdo());
}

// Takes both limits, the value just outside each, and a text that is no number.
void TestCanConfig::nodeIdRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("128") << "128" << false;
    QTest::newRow("text") << "x" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("127") << "127" << true;
}

void TestCanConfig::nodeIdRange()
{
    QFETCH(QString, text);
    QFETCH(bool, saved);
    TCanFixture f;
    // Read before the edit, since a refused save has to leave exactly this value on the node.
    const int before = f.Node->NodeId;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // Written straight into the editor's pending values without LeaveNodeId, so the check under
    // test is the one Save makes itself.
    editor.General().NodeId = text;
    QCOMPARE(editor.Save(), saved);
    QCOMPARE(f.Node->NodeId, saved ? text.toInt() : before);
    if (!saved)
        QCOMPARE(f.LastMessage(), QStringLiteral("Device nodeId must be between 1 and 127"));
    // Accepted input marks the controller as modified and refused input must not, so the flag
    // equals the result of Save.
    QCOMPARE(f.Controller->AccessPath()->Modified(), saved);
}

void TestCanConfig::leavingNodeId_data()
{
    QTest::addColumn<QString>("text");
    // The word "node" stands for the node's present id, which isn't known until the fixture
    // exists.
    QTest::addColumn<QString>("kept");
    QTest::newRow("200 restores") << "200"
                                  << "node";
    QTest::newRow("text restores") << "abc"
                                   << "node";
    // Leaving the field lets 0 through although Save refuses it, as nodeIdRange shows. The two
    // checks have different lower limits.
    QTest::newRow("0 stays") << "0"
                             << "0";
    QTest::newRow("50 stays") << "50"
                              << "50";
}

void TestCanConfig::leavingNodeId()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // LeaveNodeId returns the text the field should hold next: either the typed text or the node's
    // id put back.
    QCOMPARE(editor.LeaveNodeId(text), kept == QLatin1String("node") ? QString::number(f.Node->NodeId) : kept);
}

void TestCanConfig::fifthPdoRefusedBeforeNetwork()
{
    TCanFixture f;
    // The network is full as well: the node's own limit speaks first.
    for (int i = 0; i < 16; ++i)
        f.AddOther(4, 0);
    // Taken before the editor opens, so the comparison at the end covers everything the refused
    // save might have touched.
    const QStringList before = Layout(*f.Node->PDOCollection());
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // Position 4 is the fifth receive PDO. It starts without mappings and couldn't be ticked, so
    // it needs one first.
    editor.AddMapping(0, 4, Mappable(editor.EdsMap(), 0x6200, 3));
    // The editor accepts the fifth tick. The limit is enforced only when saving.
    QVERIFY(editor.Tick(0, 4, true));
    QVERIFY(!editor.Save());
    QCOMPARE(f.LastMessage(), QStringLiteral("A maximum of 4 RPDOs can be enabled"));
    QCOMPARE(Layout(*f.Node->PDOCollection()), before);
}

void TestCanConfig::networkTotals_data()
{
    QTest::addColumn<int>("receiveNodes");
    QTest::addColumn<int>("transmitNodes");
    QTest::addColumn<QString>("message");
    // Fifteen nodes with 4 PDOs make 60, and the edited node's own 4 bring the total to exactly
    // 64, which is allowed. With sixteen nodes the total is 68.
    QTest::newRow("15 nodes leave room for 4") << 15 << 0 << QString();
    QTest::newRow("16 receive nodes") << 16 << 0 << "A maximum of 64 RPDOs can be enabled for the network";
    QTest::newRow("16 transmit nodes") << 0 << 16 << "A maximum of 64 TPDOs can be enabled for the network";
    // When both directions are over the limit, one combined message is expected in place of two.
    QTest::newRow("both") << 16 << 16 << "A maximum of 64 RPDOs and 64 TPDOs can be enabled for the network";
}

void TestCanConfig::networkTotals()
{
    QFETCH(int, receiveNodes);
    QFETCH(int, transmitNodes);
    QFETCH(QString, message);
    TCanFixture f;
    // Silences the node that came with the base fixture, so the totals consist only of the edited
    // node and the nodes added below.
    f.QuietOthers();
    // Each added node can fill both directions, so the larger count is enough. For 16 and 16 that
    // is sixteen nodes with 4 PDOs each way, not thirty-two.
    for (int i = 0; i < std::max(receiveNodes, transmitNodes); ++i)
        f.AddOther(i < receiveNodes ? 4 : 0, i < transmitNodes ? 4 : 0);
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // The node ticks 4 receive and (the device's defaults) 4 transmit PDOs.
    QCOMPARE(editor.Save(), message.isEmpty());
    // For the accepted row this compares two empty strings, which also proves that no message was
    // shown.
    QCOMPARE(f.LastMessage(), message);
}

void TestCanConfig::secondSyncProducerRefused()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // With no other producer on the network the tick is accepted. This shows that the refusal
    // further down comes from the other node.
    editor.General().SyncProducer = true;
    QVERIFY(editor.Save());
    // Undone directly on the node, so that the node added next is the only producer left.
    f.Node->EnableSyncProducer = false;
    f.AddOther(0, 0).EnableSyncProducer = true;
    // A new editor starts from the node's present values. The first one still holds its own ticked
    // copy.
    TCanConfigEditor second(*f.Controller, *f.Node);
    second.Load();
    second.General().SyncProducer = true;
    QVERIFY(!second.Save());
    QCOMPARE(f.LastMessage(), QStringLiteral("Only one device in the network can be assigned to produce sync."));
    // The refused tick lives on in the editor alone.
    QVERIFY(!f.Node->EnableSyncProducer);
}

// Tick returns the state the box ends up in, not whether the call succeeded. Unticking a forced
// PDO therefore gives true, and unticking an ordinary one gives false.
void TestCanConfig::tickRules()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // The device forbids marking its second transmit PDO: it stays ticked.
    QVERIFY(editor.Tick(1, 1, false));
    QVERIFY(editor.Pdo(1, 1).Enabled);
    // Even after the EDS's own PDOs (which know nothing of it) come back.
    f.Dialogs.Answer(TModalResult::mrYes);
    // Default asks before it replaces the PDOs, and the queued Yes answers that question.
    QVERIFY(editor.Default(1));
    QVERIFY(editor.Tick(1, 1, false));
    // A PDO without mappings cannot be ticked.
    QVERIFY(!editor.Tick(0, 4, true));
    QVERIFY(!editor.Pdo(0, 4).Enabled);
    // The ordinary case for contrast: this PDO may be unticked, so false means the request was
    // carried out.
    QVERIFY(!editor.Tick(0, 0, false));
    QVERIFY(!editor.Pdo(0, 0).Enabled);
    QVERIFY(editor.ModifiedPdo());
}

void TestCanConfig::deletingLastMappingUnticks()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // Each pair is the position of a PDO followed by the position of a mapping within it. This
    // takes the first of two mappings from the second receive PDO, which stays ticked because one
    // is left.
    editor.DeleteMappings(0, {{1, 0}});
    QCOMPARE(editor.Pdo(0, 1).GetCount(), 1);
    QVERIFY(editor.Pdo(0, 1).Enabled);
    // One call empties two PDOs. The second receive PDO loses its last mapping and the first loses
    // its only one, so both lose their ticks.
    editor.DeleteMappings(0, {{1, 0}, {0, 0}});
    QCOMPARE(editor.Pdo(0, 1).GetCount(), 0);
    QVERIFY(!editor.Pdo(0, 1).Enabled);
    QVERIFY(!editor.Pdo(0, 0).Enabled);
    // A PDO whose mapping is fixed keeps it.
    QVERIFY(!editor.CanDeleteMapping(1, 2));
    // The request is ignored and not just greyed out beforehand, so a caller that skips
    // CanDeleteMapping still can't empty a fixed PDO.
    editor.DeleteMappings(1, {{2, 0}});
    QCOMPARE(editor.Pdo(1, 2).GetCount(), 1);
}

void TestCanConfig::addMappingEnabling()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // 64 bits is the full 8 data bytes of a classic CAN frame, so nothing more fits and adding is
    // disabled.
    QCOMPARE(editor.MappedBits(0, 1), 64);
    QVERIFY(!editor.CanAddMapping(0, 1));
    QVERIFY(editor.CanAddMapping(0, 0));
    // The same transmit PDO whose mappings can't be deleted can't take new ones either.
    QVERIFY(!editor.CanAddMapping(1, 2));
    // A heading's sub-index below 0 is stored as 0.
    editor.AddMapping(1, 4, Mappable(editor.EdsMap(), 0x2300, -1));
    QCOMPARE(editor.Pdo(1, 4).GetItem(0)->SubIndex, 0);
    QCOMPARE(editor.Pdo(1, 4).GetItem(0)->BitLength, 16);
}

void TestCanConfig::userSdoValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    // A UINT is padded to four hexadecimal digits, so 255 shows as 16#00FF.
    QTest::newRow("hexadecimal on UINT") << int(edtUint) << "16#FF" << true << "16#00FF";
    // 300 is 0x12C, one digit more than a BYTE holds. The value is neither refused nor cut to the
    // width of the type.
    QTest::newRow("decimal wider than BYTE") << int(edtByte) << "300" << true << "16#12C";
    // A negative number shows as the two's complement of its type, so -1 in 32 bits is eight times
    // F.
    QTest::newRow("negative on DINT") << int(edtDInt) << "-1" << true << "16#FFFFFFFF";
    // A refused text leaves the starting value 7, shown as 16#0007.
    QTest::newRow("not a number") << int(edtUint) << "abc" << false << "16#0007";
    QTest::newRow("prefix alone") << int(edtUint) << "16#" << false << "16#0007";
    // Without a data type the edit is accepted, but there is no format to show the value in, so
    // the text is empty.
    QTest::newRow("no data type") << int(edtNone) << "5" << true << "";
}

void TestCanConfig::userSdoValues()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    TSDO sdo;
    sdo.Index = 0x2400;
    sdo.DataType = TElementaryDataType(type);
    sdo.HasDefaultValue = true;
    sdo.DefaultValue = 7;
    editor.AddUserSdo(sdo);
    // A new SDO goes to the end of the list, so the last position is the row to edit.
    const int row = int(editor.UserSdos().size()) - 1;
    QCOMPARE(editor.EditUserValue(row, typed), accepted);
    QCOMPARE(editor.UserSdos().back().Value, shown);
}

void TestCanConfig::userSdoRows()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // Position 1 is the single object Mode and position 2 the record Limits. The SDOs point into
    // the editor's map, so the editor must stay alive while the choices are used.
    const std::vector<TSdoChoice> choices = ObjectChoices::Sdos(editor.EdsMap());
    TSDO mode = ObjectChoices::SdoCopy(choices.at(1), nullptr);
    // A member needs its record as second argument, because the stored name is built from both,
    // here "Limits/Low".
    TSDO low = ObjectChoices::SdoCopy(choices.at(2).Children.at(0), &choices.at(2));
    editor.AddUserSdo(mode);
    editor.AddUserSdo(low);
    // Returns the row's new position. Moving row 1 up gives 0, and the next call shows that the
    // top row stays at 0.
    QCOMPARE(editor.MoveUserSdo(1, -1), 0);
    QCOMPARE(editor.MoveUserSdo(0, -1), 0);
    QCOMPARE(editor.UserSdos().front().Sdo.Name, QStringLiteral("Limits/Low"));
    QVERIFY(editor.EditUserValue(0, QStringLiteral("16#7FFF")));
    // No keeps the rows; Yes deletes them.
    QVERIFY(!editor.DeleteUserSdos({1}));
    // The first attempt had no queued answer, which counts as No here.
    QCOMPARE(editor.UserSdos().size(), size_t(2));
    f.Dialogs.Answer(TModalResult::mrYes);
    QVERIFY(editor.DeleteUserSdos({1}));
    QVERIFY(editor.Save());
    const TSDOCollection &user = *f.Node->SDOSUser();
    // One row is left of two. Low had been moved to the top, so deleting row 1 removed Mode.
    QCOMPARE(user.Count(), 1);
    QCOMPARE(user.GetItem(0)->Name, QStringLiteral("Limits/Low"));
    QCOMPARE(user.GetItem(0)->DefaultValue, qint64(0x7FFF));
    QVERIFY(user.GetItem(0)->HasDefaultValue);
    // The cells are row number, index with sub-index, name, default value, size in bits, data type
    // and access.
    QCOMPARE(TCanConfigEditor::RowTexts(*user.GetItem(0), 1),
             QStringList({"1", "16#2600:16#01", "Limits/Low", "16#7FFF", "16", "INT", "RW"}));
}

void TestCanConfig::defaultThenOkGivesEdsPdos()
{
    TCanFixture f;
    TEdsParser parser;
    // A separate parse serves as the reference, so the expected PDOs don't come from the editor
    // being tested.
    const std::unique_ptr<TEdsMap> eds = parser.parse(BrisaEds());
    {
        TCanConfigEditor editor(*f.Controller, *f.Node);
        editor.Load();
        // One edit in each direction, so that both calls of Default further down have something to
        // restore.
        editor.Tick(0, 0, false);
        editor.DeleteMappings(1, {{0, 0}});
        QVERIFY(editor.Save());
    }
    // Makes sure the edits really reached the node. Otherwise the final comparison would hold even
    // if Default did nothing.
    QVERIFY(Layout(*f.Node->PDOCollection()) != Layout(*eds->PDOCollection()));
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    f.Dialogs.Answer(TModalResult::mrYes);
    f.Dialogs.Answer(TModalResult::mrYes);
    // Each direction is restored by its own call and asks its own question, which is why two
    // answers were queued.
    QVERIFY(editor.Default(0));
    QVERIFY(editor.Default(1));
    QVERIFY(editor.Save());
    QCOMPARE(Layout(*f.Node->PDOCollection()), Layout(*eds->PDOCollection()));
    // One variable per mapping of the enabled PDOs: 5 receive, 4 transmit.
    QCOMPARE(f.Node->Variables->Count(), 9);
}

void TestCanConfig::refusedVariablesKeepTheNode()
{
    TCanFixture f;
    const QStringList pdos = Layout(*f.Node->PDOCollection());
    const int variables = f.Node->Variables->Count();
    const int comm = f.Node->SDOSComm()->Count();
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // An object of a type no variable takes.
    TPDOMapping odd;
    // The name has to turn up in the refusal, so the user can tell which object is at fault.
    odd.Name = QStringLiteral("Odd");
    odd.Index = 0x2700;
    // 24 bits is the width that no variable type accepts here.
    odd.BitLength = 24;
    editor.AddMapping(0, 0, odd);
    // A perfectly valid edit made alongside the bad one. Save must work all or nothing, so this
    // one may not reach the node either.
    editor.General().NodeId = QStringLiteral("9");
    QVERIFY(!editor.Save());
    QVERIFY(f.LastMessage().contains(QStringLiteral("Odd")));
    QCOMPARE(Layout(*f.Node->PDOCollection()), pdos);
    QCOMPARE(f.Node->Variables->Count(), variables);
    // The communication SDOs are derived from the PDOs, so they too must be untouched when the
    // save is refused.
    QCOMPARE(f.Node->SDOSComm()->Count(), comm);
    QVERIFY(f.Node->NodeId != 9);
    QVERIFY(!f.Controller->AccessPath()->Modified());
}

void TestCanConfig::cancelChangesNothing()
{
    TCanFixture f;
    const QStringList pdos = Layout(*f.Node->PDOCollection());
    {
        // The editor leaves this block without a call to Save, which is what Cancel amounts to.
        // Its edits end with it.
        TCanConfigEditor editor(*f.Controller, *f.Node);
        editor.Load();
        editor.Tick(0, 0, false);
        editor.General().NodeId = QStringLiteral("33");
        editor.AddUserSdo(TSDO());
    }
    QCOMPARE(Layout(*f.Node->PDOCollection()), pdos);
    QVERIFY(f.Node->NodeId != 33);
    QCOMPARE(f.Node->SDOSUser()->Count(), 0);
    QVERIFY(!f.Controller->AccessPath()->Modified());
}

void TestCanConfig::missingEdsIsReadOnly()
{
    TCanFixture f;
    // Points the node at a path where no file was made, so Load can't get a map.
    f.Node->SetEDSPath(f.Documents.FilePath(QStringLiteral("gone.eds")));
    const QStringList pdos = Layout(*f.Node->PDOCollection());
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    QVERIFY(editor.ReadOnly());
    QVERIFY(f.LastMessage().contains(QStringLiteral("gone.eds")));
    // The PDOs still show because they are read from the node itself. Only what needs the EDS is
    // lost.
    QCOMPARE(editor.PdoCount(0), 5);
    QVERIFY(!editor.CanAddMapping(0, 0));
    QVERIFY(!editor.Default(0));
    // Save refuses outright in this state, even though nothing was edited.
    QVERIFY(!editor.Save());
    QCOMPARE(Layout(*f.Node->PDOCollection()), pdos);
    QVERIFY(!f.Controller->AccessPath()->Modified());
}

void TestCanConfig::sdoPageFollowsEdits()
{
    TCanFixture f;
    TCanConfigEditor editor(*f.Controller, *f.Node);
    editor.Load();
    // Unticking a PDO shows in its communication rows at once.
    const QStringList before = SdoTexts(*editor.CommSdos());
    // False is the new state of the tick, not a failure.
    QVERIFY(!editor.Tick(0, 0, false));
    QVERIFY(SdoTexts(*editor.CommSdos()) != before);
    // The texts from before the edit still match the node's own list. That proves the editor's
    // rows are a copy and that both agreed at the start.
    QCOMPARE(SdoTexts(*f.Node->SDOSComm()), before);
    editor.General().HeartbeatGeneration = true;
    editor.General().ProducerTime = QStringLiteral("750");
    // ConfigSdos builds a new list that belongs to the caller. The pointer found in it below is
    // valid only as long as this variable lives.
    const std::unique_ptr<TSDOCollection> config = editor.ConfigSdos();
    // 0x1017 is the CANopen object for the producer heartbeat time, in milliseconds.
    const TSDO *producer = config->Find(0x1017, 0);
    QVERIFY(producer);
    QCOMPARE(producer->DefaultValue, qint64(750));
    // Nothing of it reached the node.
    QVERIFY(f.Node->HeartbeatProducerTime != 750);
}

// What the SDO page shows before OK is what OK stores: a disabled
// heartbeat consumer keeps its node id in both.
void TestCanConfig::previewIsTheStoredList()
{
    TCanFixture f;
    TNetRemoteCan *node =
        f.Project->AddNetRemote(f.Controller, f.Port(), QStringLiteral(K7_FIXTURES "/canopen/quillon_io8.eds"));
    // Edits the node just added, not f.Node, because this test needs a device with heartbeat
    // consumers.
    TCanConfigEditor editor(*f.Controller, *node);
    editor.Load();
    // Guards the access to the first consumer on the next line.
    QVERIFY(!editor.General().Consumers.empty());
    // The values are the tick, the node id and the time. The id and time stay filled in although
    // the consumer is off.
    editor.General().Consumers[0] = {false, 5, 100};
    const QStringList preview = SdoTexts(*editor.ConfigSdos());
    QVERIFY(editor.Save());
    QCOMPARE(SdoTexts(*node->SDOSConfig()), preview);
    // The node id sits above the low 16 bits, which hold the time: 5 shifted left by 16 is
    // 0x50000. Being disabled makes the time 0. With the 100 kept it would read 0x50064.
    QCOMPARE(node->SDOSConfig()->Find(0x1016, 1)->DefaultValue, qint64(0x50000));
}

void TestCanConfig::pdoConfigEnabling_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("enabled");
    for (int direction : {0, 1}) {
        const char *way = direction == 0 ? "receive" : "transmit";
        // Position 1 opens the number of syncs in both directions. Positions 4 and 5 open the
        // event and inhibit times, but only for transmit PDOs. The other positions open nothing.
        const QStringList expected = {"", "syncs", "", "", direction ? "event" : "", direction ? "inhibit" : ""};
        for (int position = 0; position < 6; ++position)
            QTest::addRow("%s %d", way, position) << position << direction << expected.at(position);
    }
}

void TestCanConfig::pdoConfigEnabling()
{
    QFETCH(int, position);
    QFETCH(int, direction);
    QFETCH(QString, enabled);
    const PdoConfigRules::TEnabling enabling = PdoConfigRules::Enabling(position, direction);
    // All three flags are compared in every row, so an empty expectation means that each of them
    // is off.
    QCOMPARE(enabling.NumberOfSyncs, enabled == QLatin1String("syncs"));
    QCOMPARE(enabling.EventTime, enabled == QLatin1String("event"));
    QCOMPARE(enabling.InhibitTime, enabled == QLatin1String("inhibit"));
}

// A number outside the range moves to the nearest limit, 1 to 240 for syncs and 0 to 65535 for
// times. A text that is no number becomes the lower limit of the syncs.
void TestCanConfig::pdoConfigClamps_data()
{
    QTest::addColumn<bool>("syncs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("syncs 0") << true << "0"
                             << "1";
    QTest::newRow("syncs 241") << true << "241"
                               << "240";
    QTest::newRow("syncs text") << true << "ab"
                                << "1";
    QTest::newRow("syncs 17") << true << "17"
                              << "17";
    QTest::newRow("time -5") << false << "-5"
                             << "0";
    QTest::newRow("time 65536") << false << "65536"
                                << "65535";
    QTest::newRow("time 100") << false << "100"
                              << "100";
}

void TestCanConfig::pdoConfigClamps()
{
    QFETCH(bool, syncs);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(syncs ? PdoConfigRules::CorrectSyncs(text) : PdoConfigRules::CorrectTime(text), kept);
}

void TestCanConfig::pdoConfigChecksDisabledEdits()
{
    // The arguments are inhibit time, number of syncs and event time. All three are checked
    // whether or not the chosen transmission type would let the user edit them.
    QCOMPARE(PdoConfigRules::Check("0", "0", "0"), QStringLiteral("Number of Syncs : valid values between 1 and 240"));
    // The syncs value 0 is wrong here too, but the inhibit time is reported, so it is checked
    // first and only one message comes back.
    QCOMPARE(PdoConfigRules::Check("65536", "0", "0"),
             QStringLiteral("Inhibit Time : valid values between 0 and 65535"));
    QCOMPARE(PdoConfigRules::Check("0", "1", "-1"), QStringLiteral("Event Time : valid values between 0 and 65535"));
    // All three upper limits are still valid, and an empty text means that nothing is wrong.
    QCOMPARE(PdoConfigRules::Check("65535", "240", "65535"), QString());
    QCOMPARE(PdoConfigRules::TransmissionTypes().size(), 6);
}

void TestCanConfig::mappingChooserByDirection()
{
    TEdsParser parser;
    const std::unique_ptr<TEdsMap> eds = parser.parse(BrisaEds());
    // The inputs record suits transmit PDOs only, the outputs receive only.
    QCOMPARE(Captions(ObjectChoices::Mappings(*eds, 0)), QStringList({"2200 1 2", "6200 1 2 3"}));
    // 0x2200 appears in both directions, while the other objects are offered in one only.
    QCOMPARE(Captions(ObjectChoices::Mappings(*eds, 1)), QStringList({"2200 1 2", "2300", "6000 1 2", "6401 1 2"}));
    const std::vector<TMappingChoice> transmit = ObjectChoices::Mappings(*eds, 1);
    // A record's own row shows just its index and name. Access, type and value belong to its
    // members.
    QCOMPARE(ObjectChoices::MappingTexts(transmit.at(0)), QStringList({"16#2200:16#00", "Setpoints", "", "", ""}));
    QCOMPARE(ObjectChoices::MappingTexts(transmit.at(1)),
             QStringList({"16#2300:16#00", "Status word", "RO", "UINT", "16#0000"}));
    // Position 3 is the record 0x6401 and its second child has sub-index 2, so child positions
    // count from 0 and sub-indexes here from 1.
    QCOMPARE(ObjectChoices::MappingTexts(transmit.at(3).Children.at(1)),
             QStringList({"16#6401:16#02", "Analog input 2", "RO", "INT", "16#0000"}));
}

void TestCanConfig::mappingChooserOk_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("member");
    QTest::addColumn<int>("currentSize");
    QTest::addColumn<QString>("message");
    // A group of -1 stands for no selection, and a member of -1 for the group's own row.
    QTest::newRow("nothing") << -1 << -1 << 0 << "Select one variable to add";
    QTest::newRow("a group") << 0 << -1 << 0 << "It's not possible to add a group. Select one single variable.";
    // The first member of the first group has 32 bits, so 48 + 32 is 80 and over the limit. With
    // 32 already mapped the sum is exactly 64 and passes.
    QTest::newRow("48 + 32") << 0 << 0 << 48 << "Maximum PDO size is 64 bits";
    QTest::newRow("32 + 32") << 0 << 0 << 32 << "";
    // The fourth group holds 16-bit inputs: 48 + 16 is 64 and fits, while 56 + 16 is 72 and
    // doesn't.
    QTest::newRow("48 + 16") << 3 << 0 << 48 << "";
    QTest::newRow("56 + 16") << 3 << 0 << 56 << "Maximum PDO size is 64 bits";
}

void TestCanConfig::mappingChooserOk()
{
    QFETCH(int, group);
    QFETCH(int, member);
    QFETCH(int, currentSize);
    QFETCH(QString, message);
    TEdsParser parser;
    const std::unique_ptr<TEdsMap> eds = parser.parse(BrisaEds());
    const std::vector<TMappingChoice> choices = ObjectChoices::Mappings(*eds, 1);
    // Turns the two numbers of the row into what the chooser would pass on: a null pointer, a
    // group or one of its members.
    const TMappingChoice *choice = group < 0    ? nullptr
                                   : member < 0 ? &choices.at(size_t(group))
                                                : &choices.at(size_t(group)).Children.at(size_t(member));
    QCOMPARE(ObjectChoices::CheckMapping(choice, currentSize), message);
}

void TestCanConfig::sdoChooserOffersUserObjects()
{
    TEdsParser parser;
    const std::unique_ptr<TEdsMap> eds = parser.parse(BrisaEds());
    const std::vector<TSdoChoice> choices = ObjectChoices::Sdos(*eds);
    QStringList offered;
    for (const TSdoChoice &choice : choices) {
        // Builds the same kind of caption as Captions does, which can't be used here because SDO
        // choices are a different type.
        QString caption = QString::number(choice.Sdo->Index, 16);
        for (const TSdoChoice &child : choice.Children)
            caption += QLatin1Char(' ') + QString::number(child.Sdo->SubIndex);
        offered << caption;
    }
    // Nothing below 16#2000; the read-only status word and the constant
    // serial code are not offered; nor are the records' RO entry counts.
    QCOMPARE(offered, QStringList({"2200 1 2", "2400", "2600 1 2", "6200 1 2 3"}));
    QCOMPARE(ObjectChoices::SdoTexts(choices.at(1)), QStringList({"16#2400:16#00", "Mode", "RW", "BYTE", "16#0001"}));
    // 16#FF9C is the 16-bit form of a negative default: 0xFF9C is 65436, and less 65536 that is
    // -100.
    QCOMPARE(ObjectChoices::SdoTexts(choices.at(2).Children.at(0)),
             QStringList({"16#2600:16#01", "Low", "RW", "INT", "16#FF9C"}));
}

void TestCanConfig::sdoChooserMemberNamedOnCopy()
{
    TEdsParser parser;
    const std::unique_ptr<TEdsMap> eds = parser.parse(BrisaEds());
    const std::vector<TSdoChoice> choices = ObjectChoices::Sdos(*eds);
    const TSdoChoice &limits = choices.at(2);
    // The same member is copied twice on purpose. If the record's name were written into the
    // shared object, the second copy would be called "Limits/Limits/High".
    const TSDO first = ObjectChoices::SdoCopy(limits.Children.at(1), &limits);
    const TSDO second = ObjectChoices::SdoCopy(limits.Children.at(1), &limits);
    QCOMPARE(first.Name, QStringLiteral("Limits/High"));
    QCOMPARE(second.Name, QStringLiteral("Limits/High"));
    // The object in the map keeps its short name, so the chooser's list reads the same after any
    // number of copies.
    QCOMPARE(limits.Children.at(1).Sdo->Name, QStringLiteral("High"));
    // An object that isn't in a record has no parent to pass, and its name stays as it is.
    QCOMPARE(ObjectChoices::SdoCopy(choices.at(1), nullptr).Name, QStringLiteral("Mode"));
}

namespace {

// The folders of the wired process with the settings in a folder of the
// test's own, for the user's imported EDS files.
struct TUserFolders {
    TDocumentsFolder Documents;
    // Filled before the constructor's body runs, so it holds the folders that were in force before
    // the change.
    TFolders Previous = Folders();
    // The program folder stays the same, so the shipped EDS files are still found. Only the
    // settings move.
    TUserFolders() { SetFolders(TFolders::Under(Previous.ProgramFolder, Documents.Path())); }
    // Runs before the members are destroyed, so the process no longer points into Documents when
    // that goes.
    ~TUserFolders() { SetFolders(Previous); }
};

} // namespace

void TestCanConfig::edsChooserImport()
{
    TUserFolders folders;
    TScriptedDialogs dialogs;
    // Routes dialogs to the scripted ones while it lives, so it has to be in place before the
    // chooser can ask anything.
    const TDialogsScope scope(dialogs);
    TEdsChooser chooser;
    // A snapshot to count against. The tests must not assume how many vendors the program folder
    // supplies.
    const QStringList vendors = chooser.Vendors();
    QCOMPARE(vendors.first(), QStringLiteral("<All Vendors>"));
    QVERIFY(!vendors.contains(QStringLiteral("Brisa Controls")));
    QVERIFY(chooser.Import(BrisaEds()));
    // Asked of the same chooser again, so an import has to show up without making a new one.
    QStringList now = chooser.Vendors();
    QCOMPARE(now.size(), vendors.size() + 1);
    QCOMPARE(now.count(QStringLiteral("Brisa Controls")), 1);
    QCOMPARE(now.count(QStringLiteral("<All Vendors>")), 1);
    const std::vector<const TEdsInfo *> brisa = chooser.Devices(QStringLiteral("Brisa Controls"));
    QCOMPARE(brisa.size(), size_t(1));
    QCOMPARE(brisa.front()->Name, QStringLiteral("Brisa MX10"));
    // The full list is one longer than the list of the first real vendor, the one more being the
    // import. This holds only while the program folder supplies devices of a single vendor.
    QCOMPARE(chooser.Devices(TEdsChooser::AllVendors()).size(), size_t(chooser.Devices(vendors.at(1)).size() + 1));
    // A second file of a known vendor adds no vendor entry.
    const QString renamed = folders.Documents.FilePath(QStringLiteral("brisa_copy.eds"));
    // The new name avoids the file imported before, so this import has no existing target to ask
    // about.
    QVERIFY(QFile::copy(BrisaEds(), renamed));
    QVERIFY(chooser.Import(renamed));
    QCOMPARE(chooser.Vendors(), now);
    QCOMPARE(chooser.Devices(QStringLiteral("Brisa Controls")).size(), size_t(2));
    // Importing it again asks; No keeps the file there.
    QVERIFY(!chooser.Import(renamed));
    QCOMPARE(dialogs.Shown.back().text,
             QStringLiteral("Selected file already exists in CANOPEN EDS Files repository. Replace existing file?"));
    // After the refusal the file from the earlier import is still in the user's folder.
    QVERIFY(QFile::exists(UserEdsFolder() + QStringLiteral("/brisa_copy.eds")));
}

void TestCanConfig::edsChooserImportFailures()
{
    TUserFolders folders;
    TScriptedDialogs dialogs;
    const TDialogsScope scope(dialogs);
    TEdsChooser chooser;
    // A folder holds the target's name: the copy fails and says so.
    QVERIFY(QDir().mkpath(UserEdsFolder() + QStringLiteral("/brisa_mx10.eds")));
    // Agrees to the replacement, so the failure that follows comes from the copying and not from
    // the answer.
    dialogs.Answer(TModalResult::mrYes);
    QVERIFY(!chooser.Import(BrisaEds()));
    QVERIFY(dialogs.Shown.back().text.contains(QStringLiteral("brisa_mx10.eds")));
    // The folder in the way must not be removed for the sake of the copy.
    QVERIFY(QFileInfo(UserEdsFolder() + QStringLiteral("/brisa_mx10.eds")).isDir());
    // Choosing the imported file itself asks nothing and keeps it whole.
    const QString own = UserEdsFolder() + QStringLiteral("/own.eds");
    // Put there directly and not through Import, so that source and target are one and the same
    // file.
    QVERIFY(QFile::copy(BrisaEds(), own));
    const QByteArray bytes = ReadFile(own);
    // Drops the earlier dialogs, so the check for emptiness sees only what the next import shows.
    dialogs.Shown.clear();
    QVERIFY(!chooser.Import(own));
    QVERIFY(dialogs.Shown.empty());
    QCOMPARE(ReadFile(own), bytes);
    // A source that cannot be read leaves the old file whole.
    dialogs.Answer(TModalResult::mrYes);
    // No own.eds was made at this path, but one exists under the target name. The old file must
    // not be deleted before the new one is known to be readable.
    QVERIFY(!chooser.Import(folders.Documents.FilePath(QStringLiteral("own.eds"))));
    QCOMPARE(ReadFile(own), bytes);
}

void TestCanConfig::edsPathFallsBackToImported()
{
    TUserFolders folders;
    TNetRemoteCan node;
    // A full path from another installation, with the file name in capitals. Only the name is of
    // use here.
    node.SetEDSPath(QStringLiteral("C:\\Program Files\\K7\\catalog\\canopen\\BRISA_MX10.EDS"));
    // Checked before the copy is made, to show that the path doesn't resolve by itself.
    QVERIFY(!QFileInfo(node.EDSPath()).isFile());
    QVERIFY(QDir().mkpath(UserEdsFolder()));
    QVERIFY(QFile::copy(BrisaEds(), UserEdsFolder() + QStringLiteral("/brisa_mx10.eds")));
    // The path wasn't set again, so EDSPath looks for the file at the time of the call. The match
    // ignores case and gives the name as it is on disk.
    QCOMPARE(node.EDSPath(), UserEdsFolder() + QStringLiteral("/brisa_mx10.eds"));
    // A bare file name that the user hasn't imported resolves to the program's own folder.
    node.SetEDSPath(QStringLiteral("quillon_ao4.eds"));
    QCOMPARE(node.EDSPath(), ProgramEdsFolder() + QStringLiteral("/quillon_ao4.eds"));
}

// The dialog opened again on the same EDS file takes the parse it made
// before; once the file changes on disk it reads it again.
void TestCanConfig::edsReadAgainOnlyWhenChanged()
{
    TCanFixture f;
    // The test changes the file, so it works on a copy in a folder that is removed at the end.
    QTemporaryDir dir;
    const QString eds = dir.filePath(QStringLiteral("brisa_mx10.eds"));
    QVERIFY(QFile::copy(BrisaEds(), eds));
    // Copying a file carries its permissions along, so a read-only fixture would make the later
    // append fail.
    QVERIFY(QFile(eds).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    f.Node->SetEDSPath(eds);
    TCanConfigEditor first(*f.Controller, *f.Node);
    first.Load();
    TCanConfigEditor second(*f.Controller, *f.Node);
    second.Load();
    // Compares addresses, not contents: both editors must hold the very same parsed map.
    QCOMPARE(&second.EdsMap(), &first.EdsMap());
    QVERIFY(!second.EdsMap().EnableSyncProducer);

    QFile file(eds);
    QVERIFY(file.open(QIODevice::Append));
    // Adds object 0x1006, the communication cycle period, whose presence makes EnableSyncProducer
    // true for the device. The flag therefore tells whether the new content was read. The leading
    // line break keeps the section apart from the last line of the file.
    file.write("\r\n[1006]\r\nParameterName=Communication cycle period\r\nObjectType=0x7\r\nDataType=0x0007\r\n"
               "AccessType=rw\r\nDefaultValue=0\r\nPDOMapping=0\r\n");
    // Closing writes out the buffered text, so it must come before the next Load.
    file.close();
    TCanConfigEditor changed(*f.Controller, *f.Node);
    changed.Load();
    QVERIFY(changed.EdsMap().EnableSyncProducer);
    // The first editor still holds the old map. Reading the file again must give a new map and may
    // neither change nor free one that an open editor uses.
    QVERIFY(!first.EdsMap().EnableSyncProducer);
}

// Starts the tests without a GUI application, so they run where there is no display. The include
// below it is needed because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCanConfig)
#include "tst_canconfig.moc"
