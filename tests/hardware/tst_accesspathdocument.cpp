/*
 * Checks that the access path, the communication settings of a controller's ports, survives being
 * written to XML and read back. Most tests build a small controller in memory, set or read port
 * data, and compare the XML text or the resulting framesets and network ports. Reading fills ports
 * that the hardware has already created, so a test must add its devices before it reads a
 * document. Faulty input is covered too: some documents throw, others only leave messages in a
 * recording sink that is emptied before each test. The last test goes through real project
 * archives, opening and saving a project whose master module has an unknown profile code.
 */
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Devices.h"
#include "model/archive/Archive.h"
#include "model/log/LogManager.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/AccessPathHostStub.h"
#include "support/CanopenProject.h"

#include <QDomDocument>
#include <QtTest>

using K7Test::TAccessPathHostStub;
using K7Test::TNetLocalPortStub;

namespace {

// Device 3: a module with ports COM1 and COM2; device 4: a CANopen master.
struct TPlc {
    // The device list and the path work with raw pointers to these profiles. Members are destroyed
    // in reverse order, so Path goes first, then Host, Devices and the profiles; keep this
    // declaration order when adding members.
    std::unique_ptr<TDeviceProfile> Serial = std::make_unique<TDeviceProfile>();
    std::unique_ptr<TDeviceProfile> Can = std::make_unique<TDeviceProfile>();
    TDevices Devices{nullptr};
    TAccessPathHostStub Host;
    TAccessPath Path{&Host};

    TPlc()
    {
        Host.Devices = &Devices;
        Serial->Metadata = QStringList{"comm_activity=master"};
        Serial->AddComm(1, QStringLiteral("COM1"), QStringLiteral("frames_lnk05=true\nframes_modbus=true"));
        Serial->AddComm(2, QStringLiteral("COM2"), QStringLiteral("frames_lnk05=true\nframes_modbus=true"));
        Can->Metadata = QStringList{"fieldbus=canopen"};
        Can->AddComm(7, QStringLiteral("CAN"), QString());
        // Two devices without a profile take ids 1 and 2, so the serial module gets 3 and the
        // CANopen master 4, the numbers the XML literals use. Tests that need an unknown device
        // use the second one, which is GetItem(1) but deviceId 2.
        Devices.Add();
        Devices.Add();
        Path.Add(Devices.Add(Serial.get()));
        Path.Add(Devices.Add(Can.get()));
    }
    // Looks on device 3 only, and callers use the result without a check, so pass COM1 or COM2.
    TFramesetContainer *Port(const char *name) const { return Path.Find(3, QLatin1String(name)); }
};

// The entry of the archive whose name ends so.
QString EntryEnding(TArchive &archive, const QString &ending)
{
    // The first match wins, and the null string below stands for no match.
    for (const QString &name : archive.EntryNames())
        if (name.endsWith(ending))
            return name;
    return QString();
}

// The document indented by one space, as the literals below write it.
QByteArray Text(TAccessPath &path)
{
    // Parsing and printing again gives every test the same layout, one space per nesting level,
    // whatever layout the stream itself has. Writing the stream also clears the path's modified
    // flag, which the round trip test relies on.
    QDomDocument document;
    document.setContent(path.GetAsXmlStream());
    return document.toByteArray(1);
}

} // namespace

// Runs each test with its own empty message record. The log manager is reached through a global
// pointer, so it is set before every test, and before every data row, and taken away afterwards.
class TestAccessPathDocument : public QObject {
    Q_OBJECT

    TRecordingMessageSink FSink;
    // Takes the address of the sink, so it has to stay declared after it.
    TLogManager FLog{&FSink};

private slots:
    void init()
    {
        SetLogManager(&FLog);
        FSink.Messages.clear();
    }
    void cleanup() { SetLogManager(nullptr); }

    void roundTripIsByteStable()
    {
        // Gives the two ports different protocols and many set values, so that a field lost in
        // writing or reading shows up as a difference in the text.
        TPlc c;
        TFramesetContainer *com1 = c.Port("COM1");
        com1->ActivityCommMode = acmMaster;
        com1->Timeout = 350;
        com1->InitialAlarm = QStringLiteral("ALARM0");
        com1->LastErrorVariable = QStringLiteral("ERR0");
        com1->AlarmsQty = 4;
        com1->RefreshVariablesQty = 2;
        com1->InitialRefreshVariable = QStringLiteral("REFRESH0");
        com1->RealCommMode = rdtModcom;
        com1->DecodeMode = mdaPosition;
        // The cast holds because COM1 starts with the Lnk05 protocol, and Add creates a frame of
        // the port's active protocol.
        auto *lnk = static_cast<TAccessPathFrameLnk05 *>(com1->Add());
        lnk->LocalVariable = QStringLiteral("LEVEL");
        // 65535, the top of the unsigned 16-bit range, would not come back intact through a signed
        // 16-bit value.
        lnk->RemoteAddress = 0xFFFF;
        lnk->AccessPathDirection = apdSend;
        lnk->RefreshEventVariable = QStringLiteral("GO");
        TFramesetContainer *com2 = c.Port("COM2");
        // The protocol must be set before Add, or the new frame would not be the Modbus kind that
        // the cast below expects.
        com2->SetActiveProtocol(appModbus);
        auto *modbus = static_cast<TAccessPathFrameModbus *>(com2->Add());
        modbus->ModbusFunction = 3;
        modbus->BaseTyped = nubHexa;
        modbus->RealCommMode = rdtSwappedModcom;
        // A second frame left at its defaults checks that untouched frames are written and counted
        // as well.
        com2->Add();
        static_cast<TNetLocalPortStub *>(c.Path.GetNetLocal(0))->NodeId = 5;
        // Set here so that the check after writing proves that the write cleared it.
        c.Path.SetModified(true);

        const QByteArray first = Text(c.Path);
        QVERIFY(!c.Path.Modified());
        QVERIFY(first.contains("<port>COM2</port>"));
        // The three spaces are the depth of deviceId below accessPath, netLocals and netLocal, at
        // one space each.
        QVERIFY(first.contains("<netLocal>\n   <deviceId>4</deviceId>\n   <port>CAN</port>\n   <nodeId>5</nodeId>"));

        TPlc read;
        // A fresh controller with the same device ids and ports stands in for the hardware loaded
        // before the access path.
        read.Path.SetFromXmlStream(first, QStringLiteral("PLC1"));
        QCOMPARE(Text(read.Path), first);
        QCOMPARE(read.Port("COM2")->Count(), 2);
        QVERIFY(!read.Path.Modified());
        QVERIFY(FSink.Messages.isEmpty());
    }

    void profibusFramesRoundTrip()
    {
        TDeviceProfile profile;
        profile.Metadata = QStringList{"comm_activity=slave"};
        profile.AddComm(8, QStringLiteral("DP"), QStringLiteral("frames_profibusDP=true"));
        TDevices devices(nullptr);
        TAccessPath path;
        // This path has no host, unlike the one in TPlc; the device offers one Profibus DP port,
        // which becomes frameset 0.
        path.Add(devices.Add(&profile));
        auto *frame = static_cast<TAccessPathFrameProfibusDP *>(path.GetFrameset(0)->Add());
        frame->BytesQty = 8;
        frame->SelectedByWords = true;
        frame->Direction = pdInOut;
        frame->RefreshTime = 100; // not part of a DP frame's document
        path.GetFrameset(0)->ProfibusVar1 = QStringLiteral("DPSTATUS");
        const QByteArray text = Text(path);
        QVERIFY(text.contains("<selectedByWords>true</selectedByWords>"));
        QVERIFY(!text.contains("refreshTime"));

        TAccessPath read;
        // Adding the same device to the second path makes the deviceId in the text match there
        // too.
        read.Add(devices.GetItem(0));
        read.SetFromXmlStream(text, QStringLiteral("PLC1"));
        QCOMPARE(Text(read), text);
    }

    // Only the framesets the hardware has are filled; a disabled port comes
    // back enabled.
    void readIntoExistingFramesets()
    {
        TPlc c;
        c.Port("COM1")->Enabled = false;
        // The first frameset matches COM2 of device 3. The other two both name COM1, one with
        // device 9, which does not exist, and one with no device at all, so neither may reach the
        // real COM1.
        const QByteArray document = "<accessPath><framesets>"
                                    "<frameset><deviceId>3</deviceId><port>COM2</port><protocol>2</protocol>"
                                    "<timeout></timeout><commMode>1</commMode><frames>"
                                    "<frame><style>2</style><function>4</function></frame>"
                                    "<frame><style>2</style></frame><frame><style>2</style></frame>"
                                    "</frames></frameset>"
                                    "<frameset><deviceId>9</deviceId><port>COM1</port><protocol>2</protocol>"
                                    "</frameset>"
                                    "<frameset><port>COM1</port><protocol>2</protocol></frameset>"
                                    "</framesets><netLocals/></accessPath>";
        TPlc read;
        read.Path.SetFromXmlStream(document, QStringLiteral("PLC1"));
        QCOMPARE(read.Port("COM2")->ActiveProtocol(), appModbus);
        QCOMPARE(read.Port("COM2")->ActivityCommMode, acmMaster);
        // An empty timeout element gives 200 instead of an error, while text that is not a number
        // throws, as badValuesThrow shows.
        QCOMPARE(read.Port("COM2")->Timeout, 200);
        QCOMPARE(read.Port("COM2")->Count(), 3);
        QCOMPARE(int(static_cast<TAccessPathFrameModbus *>(read.Port("COM2")->GetItem(0))->ModbusFunction), 4);
        // COM1 still has its starting protocol and no frames, so the Modbus setting of the two
        // unmatched framesets went nowhere.
        QCOMPARE(read.Port("COM1")->ActiveProtocol(), appLnk05);
        QCOMPARE(read.Port("COM1")->Count(), 0);
        QCOMPARE(read.Path.Count(), 2);

        // The controller reads back its own text, written while COM1 was disabled.
        c.Path.SetFromXmlStream(Text(c.Path), QStringLiteral("PLC1"));
        QVERIFY(c.Port("COM1")->Enabled);
    }

    // The frameset's protocol decides the kind: Modbus children read as a
    // Lnk05 frame keep only what a Lnk05 frame knows.
    void protocolDecidesFrameKind()
    {
        TPlc c;
        // The frameset says protocol 1 while its frame says style 2 and carries Modbus children,
        // so the two disagree on purpose.
        const QByteArray document = "<accessPath><framesets><frameset><deviceId>3</deviceId><port>COM1</port>"
                                    "<protocol>1</protocol><frames><frame><style>2</style><refreshTime>70</refreshTime>"
                                    "<localVariable>X</localVariable><variableQty>4</variableQty>"
                                    "<baseTyped>1</baseTyped><function>3</function><realComm>2</realComm>"
                                    "</frame></frames></frameset></framesets></accessPath>";
        c.Path.SetFromXmlStream(document, QStringLiteral("PLC1"));
        // The dynamic cast is the real check: it gives null if the frame was created from its
        // style as a Modbus frame.
        auto *frame = dynamic_cast<TAccessPathFrameLnk05 *>(c.Port("COM1")->GetItem(0));
        QVERIFY(frame);
        QCOMPARE(frame->LocalVariable, QStringLiteral("X"));
        QCOMPARE(frame->VariableQty, 4);
        QCOMPARE(frame->RefreshTime, 70);
        // The realComm value 2 in the document is ignored for this kind of frame, whereas
        // refreshTime and variableQty above are taken over.
        QCOMPARE(frame->RealCommMode, rdtIntel);
    }

    // A change of protocol that keeps the frames: they are written with the
    // frameset's protocol as their style, and read back as its frames.
    void styleIsTheFramesetsProtocol()
    {
        TPlc c;
        TFramesetContainer *com1 = c.Port("COM1");
        com1->Add()->LocalVariable = QStringLiteral("LEVEL");
        // The frames are converted first and the port's protocol is switched after that; LEVEL has
        // to survive both steps.
        com1->ConvertFrames(appProfibusDP);
        com1->SetActiveProtocol(appProfibusDP);
        const QByteArray text = Text(c.Path);
        // Style 3 is the number of the new protocol, although the frame was added while the port
        // used Lnk05.
        QVERIFY(text.contains("<frame>\n     <style>3</style>\n     <localVariable>LEVEL</localVariable>"));

        TPlc read;
        read.Path.SetFromXmlStream(text, QStringLiteral("PLC1"));
        // The profile of COM1 lists only Lnk05 and Modbus frames, yet the reader is expected to
        // follow the protocol in the document.
        auto *frame = dynamic_cast<TAccessPathFrameProfibusDP *>(read.Port("COM1")->GetItem(0));
        QVERIFY(frame);
        QCOMPARE(frame->LocalVariable, QStringLiteral("LEVEL"));
    }

    // A well-formed document with another root element is reported by one message and does not
    // throw. The port settings stay as they were, but the modified flag is still cleared.
    void wrongRootKeepsTheHardwareState()
    {
        TPlc c;
        c.Port("COM1")->Timeout = 999;
        c.Path.SetModified(true);
        c.Path.SetFromXmlStream("<project><framesets/></project>", QStringLiteral("PLC1"));
        QCOMPARE(FSink.Messages, QStringList{"PLC1 AccessPath data corrupted."});
        QCOMPARE(c.Port("COM1")->Timeout, 999);
        QVERIFY(!c.Path.Modified());
    }

    void badValuesThrow_data()
    {
        QTest::addColumn<QByteArray>("document");
        // The elements are never closed, so parsing itself fails; the rows below are well-formed
        // and fail on a single value.
        QTest::newRow("not XML") << QByteArray("<accessPath><framesets>");
        QTest::newRow("timeout") << QByteArray("<accessPath><framesets><frameset><deviceId>3</deviceId>"
                                               "<port>COM1</port><timeout>soon</timeout></frameset></framesets>"
                                               "</accessPath>");
        QTest::newRow("protocol out of range")
            << QByteArray("<accessPath><framesets><frameset><deviceId>3</deviceId><port>COM1</port>"
                          "<protocol>9</protocol></frameset></framesets></accessPath>");
        QTest::newRow("device id") << QByteArray("<accessPath><netLocals><netLocal><deviceId>x</deviceId>"
                                                 "</netLocal></netLocals></accessPath>");
    }
    void badValuesThrow()
    {
        QFETCH(QByteArray, document);
        TPlc c;
        // Set beforehand to show that a read clears the flag even when it ends in an exception.
        c.Path.SetModified(true);
        QVERIFY_THROWS_EXCEPTION(K7Exception, c.Path.SetFromXmlStream(document, QStringLiteral("PLC1")));
        QVERIFY(!c.Path.Modified());
    }

    // Frames that cannot be created (no protocol, or beyond what a master
    // sends) are skipped and reported, not used.
    void framesThatCannotBeCreatedAreReported()
    {
        TPlc c;
        QByteArray frames;
        // Two more frames than the limit of 1000, so frames 1001 and 1002 must be refused.
        for (int i = 0; i < TFramesetContainer::MaxFramesPerMaster + 2; ++i)
            frames += "<frame><style>1</style><remoteNetId>7</remoteNetId></frame>";
        const QByteArray document = "<accessPath><framesets>"
                                    "<frameset><deviceId>3</deviceId><port>COM1</port><protocol>1</protocol><frames>" +
                                    frames +
                                    "</frames></frameset>"
                                    "<frameset><deviceId>3</deviceId><port>COM2</port><protocol>0</protocol>"
                                    "<frames><frame/></frames></frameset></framesets></accessPath>";
        c.Path.SetFromXmlStream(document, QStringLiteral("PLC1"));
        QCOMPARE(c.Port("COM1")->Count(), 1000);
        QCOMPARE(c.Port("COM2")->Count(), 0);
        // Two messages come from COM1 and one from COM2, whose protocol 0 allows no frame. They
        // follow document order, so index 2 is the COM2 message, and frame numbers start at 1 in
        // each port.
        QCOMPARE(FSink.Messages.size(), 3);
        QVERIFY(FSink.Messages[0].startsWith(QStringLiteral("PLC1: frame 1001 of ")));
        QVERIFY(FSink.Messages[2].startsWith(QStringLiteral("PLC1: frame 1 of ")));
    }

    // A device the catalog did not know keeps its framesets and ports in the
    // document until it is placed again or removed.
    void unknownDeviceKeepsItsElements()
    {
        TPlc c;
        // A profile code in this field marks device 2 as unknown to the catalog; it has no ports
        // in the path that could take the elements.
        c.Devices.GetItem(1)->UnknownProfileCode = 950;
        const QByteArray kept = "<frameset><deviceId>2</deviceId><port>COM1</port><protocol>2</protocol>"
                                "<frames><frame><style>2</style></frame></frames></frameset>";
        const QByteArray document = "<accessPath><framesets>" + kept +
                                    "</framesets><netLocals><netLocal><deviceId>2</deviceId><port>CAN</port>"
                                    "<nodeId>9</nodeId></netLocal></netLocals></accessPath>";
        c.Path.SetFromXmlStream(document, QStringLiteral("PLC1"));
        const QByteArray written = Text(c.Path);
        QVERIFY(written.contains("<deviceId>2</deviceId>\n   <port>COM1</port>"));
        QVERIFY(written.contains("<nodeId>9</nodeId>"));
        TPlc again;
        // The mark belongs to the device and not to the document, so the second controller needs
        // it as well before it reads.
        again.Devices.GetItem(1)->UnknownProfileCode = 950;
        again.Path.SetFromXmlStream(written, QStringLiteral("PLC1"));
        // A second read and write must change nothing, so kept elements neither pile up nor get
        // lost over repeated saves.
        QCOMPARE(Text(again.Path), written);

        // Removing the device is what finally drops its kept elements.
        again.Path.Delete(again.Devices.GetItem(1));
        QVERIFY(!Text(again.Path).contains("<deviceId>2</deviceId>"));
    }

    // Every encoding the reader reads: the known port reads its children
    // and an unknown device's entries go back as the document wrote them.
    void portsReadInAnyEncoding_data()
    {
        const QString text = QStringLiteral(
            "<accessPath><framesets><frameset><deviceId>2</deviceId><port>COM1</port><protocol>2</protocol>"
            "</frameset></framesets><netLocals><netLocal><deviceId>4</deviceId><port>CAN</port><nodeId>9</nodeId>"
            "</netLocal><netLocal><deviceId>2</deviceId><port>CAN</port><nodeId>8</nodeId></netLocal></netLocals>"
            "</accessPath>");
        // Puts the byte order mark FF FE in front of the string's 16-bit units. The units are
        // copied in the host's byte order, so the mark is right on a little-endian machine. The
        // length is passed explicitly because ASCII characters contain zero bytes in UTF-16, and
        // it is twice the number of units.
        const auto utf16 = [](const QString &document) {
            return QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char *>(document.utf16()), document.size() * 2);
        };
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-16 declared") << utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + text);
        // Here the byte order mark alone tells the parser the encoding.
        QTest::newRow("UTF-16 without declaration") << utf16(text);
    }
    void portsReadInAnyEncoding()
    {
        QFETCH(QByteArray, document);
        TPlc c;
        c.Devices.GetItem(1)->UnknownProfileCode = 950;
        c.Path.SetFromXmlStream(document, QStringLiteral("PLC1"));
        // The known port takes 9 from its own entry, while the 8 of unknown device 2 must only
        // appear in the written text.
        QCOMPARE(static_cast<TNetLocalPortStub *>(c.Path.GetNetLocal(0))->NodeId, 9);
        const QByteArray written = Text(c.Path);
        QVERIFY2(written.contains("<deviceId>2</deviceId>\n   <port>COM1</port>\n   <protocol>2</protocol>"),
                 written.constData());
        QVERIFY2(written.contains("<deviceId>2</deviceId>\n   <port>CAN</port>\n   <nodeId>8</nodeId>"),
                 written.constData());
    }

    // A document that breaks off after a port's element gives the port
    // nothing of it.
    void brokenDocumentLeavesThePorts()
    {
        TPlc c;
        // The netLocal entry is complete and matches the CAN port; only the closing accessPath tag
        // is absent.
        const QByteArray document = "<accessPath><netLocals><netLocal><deviceId>4</deviceId><port>CAN</port>"
                                    "<nodeId>9</nodeId></netLocal></netLocals>";
        QVERIFY_THROWS_EXCEPTION(K7Exception, c.Path.SetFromXmlStream(document, QStringLiteral("PLC1")));
        // The port still has its starting value 127 and not 9, so port data may be handed over
        // only once the whole document has parsed.
        QCOMPARE(static_cast<TNetLocalPortStub *>(c.Path.GetNetLocal(0))->NodeId, 127);
    }

    // A CANopen master the catalog no longer knows: its network port, nodes
    // and all, goes back into the saved project exactly as it was read.
    void unknownCanopenMasterSurvivesOpenAndSave()
    {
        K7Test::TDocumentsFolder documents;
        TScriptedDialogs dialogs;
        TDialogsScope scope{dialogs};
        const QString file = documents.FilePath(QStringLiteral("can.qrj"));
        K7Test::WriteCanopenProject(file, QStringLiteral("K7S"));
        QByteArray accessPath;
        {
            TArchive archive;
            archive.SetFileName(file);
            archive.OpenArchive();
            const QString hardwareEntry = EntryEnding(archive, QStringLiteral(".hardware.xml"));
            QByteArray hardware = archive.LoadXml(hardwareEntry);
            const QByteArray master =
                "<profile_code>" + QByteArray::number(K7Test::CanopenMasterModule) + "</profile_code>";
            // Exactly one hit guarantees that the replacement below changes the master and no
            // other device.
            QCOMPARE(hardware.count(master), 1);
            hardware.replace(master, "<profile_code>60599</profile_code>");
            archive.SaveXml(hardware, hardwareEntry);
            // The access path entry is left untouched and serves as the expected result for the
            // saved project.
            accessPath = archive.LoadXml(EntryEnding(archive, QStringLiteral(".access_path.xml")));
            archive.CloseArchive();
        }
        // Makes sure the sample really holds remote nodes, since otherwise the final comparison
        // would prove little.
        QVERIFY(accessPath.contains("<netRemote>"));

        const QString again = documents.FilePath(QStringLiteral("again.qrj"));
        {
            TProject project;
            project.FileName = file;
            QVERIFY(TProjectFile(project).OpenProject());
            // No live network port exists for the unknown master, so the saved entry can only come
            // from the elements kept while reading.
            QCOMPARE(project.Controllers()[0]->AccessPath()->CountNetLocal(), 0);
            QVERIFY(TProjectFile(project).SaveProjectAs(again));
        }
        TArchive archive;
        archive.SetFileName(again);
        archive.OpenArchive();
        // Compares the raw entries without the reformatting done by Text, so indentation and line
        // ends count too.
        QCOMPARE(archive.LoadXml(EntryEnding(archive, QStringLiteral(".access_path.xml"))), accessPath);
        archive.CloseArchive();
    }
};

// The guiless main creates a core application only, so the tests run without a display. The moc
// file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAccessPathDocument)
#include "tst_accesspathdocument.moc"
