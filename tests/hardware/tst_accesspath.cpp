/*
 * Tests how an access path derives framesets and network ports from device profiles, and how its
 * frames are then added, converted, pasted, renamed and deleted. The helpers build a profile from
 * metadata text and flatten a path into strings, so that a whole result can be compared at once.
 * Most tests start from a setup holding one communication device with one frameset, and add
 * further devices where several framesets matter. Dialog texts and unsaved marks are captured by
 * scripted dialogs and a stub host.
 */
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Devices.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/Dialogs.h"
#include "support/AccessPathHostStub.h"
#include "support/DeviceHostStub.h"

#include <QtTest>

using K7Test::TAccessPathHostStub;
using K7Test::TNetLocalPortStub;

namespace {

// A profile of the given metadata with one comm port per entry of `ports`
// (each the port's metadata).
std::unique_ptr<TDeviceProfile> Profile(const QString &metadata, const QStringList &ports, int deviceClass = DC_COMM)
{
    auto profile = std::make_unique<TDeviceProfile>();
    profile->Code = 601;
    profile->Model = QStringLiteral("8250.15");
    profile->DeviceClass = uint8_t(deviceClass);
    // Metadata is one key=value entry per line; empty parts are dropped, so an empty string gives
    // a profile with no entries.
    profile->Metadata = metadata.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two entries give the ports "Port A" and "Port B", numbered 5 and 6.
    for (int n = 0; n < ports.size(); ++n)
        profile->AddComm(5 + n, QStringLiteral("Port %1").arg(QChar('A' + n)), ports[n]);
    return profile;
}

// Flattens a path to text: port name, active protocol, accepted protocols, activity mode. "Port
// A:1:12:0" means that protocol 1 is active and that 1 and 2 are accepted, since the accepted
// numbers are joined without a separator. Network ports follow the framesets with a "net:" prefix.
QStringList Ports(const TAccessPath &path)
{
    QStringList out;
    for (int i = 0; i < path.Count(); ++i) {
        const TFramesetContainer *f = path.GetFrameset(i);
        QString protocols;
        for (TAccessPathProtocol p : f->AcceptableProtocols)
            protocols += QString::number(p);
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(f->PortName)
                   .arg(f->ActiveProtocol())
                   .arg(protocols)
                   .arg(f->ActivityCommMode);
    }
    for (int i = 0; i < path.CountNetLocal(); ++i)
        out << QStringLiteral("net:") + path.GetNetLocal(i)->PortName();
    return out;
}

// An access path of one device with one frameset of the protocol.
struct TSetup {
    // The order of these members matters: Devices and Path take the addresses of their hosts, and
    // the initializer of Device uses both Devices and ModuleProfile.
    K7Test::TDeviceHostStub DeviceHost;
    TDevices Devices{&DeviceHost};
    TAccessPathHostStub Host;
    TAccessPath Path{&Host};
    std::unique_ptr<TDeviceProfile> ModuleProfile =
        Profile(QStringLiteral("comm_activity=master\nmax_frames=100"), {QStringLiteral("frames_lnk05=true")});
    TDevice *Device = Devices.Add(ModuleProfile.get());
    TFramesetContainer *Frameset = nullptr;

    explicit TSetup(TAccessPathProtocol protocol = appLnk05)
    {
        Host.Devices = &Devices;
        Path.Add(Device);
        // Index 0 exists because the profile has a single port, which yields one frameset when the
        // device is added.
        Frameset = Path.GetFrameset(0);
        Frameset->SetActiveProtocol(protocol);
    }
    void AddFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frameset->Add();
    }
};

} // namespace

// Each test builds its own devices and path, so tests do not depend on each other's order. A slot
// ending in _data supplies the rows for the slot of the same name.
class TestAccessPath : public QObject {
    Q_OBJECT

private slots:
    void framesetsOfDevice_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QStringList>("expected");
        const QString both = QStringLiteral("frames_modbus=true\nframes_lnk05=true");
        // With CANopen the ports become network ports instead of framesets, whatever comm_activity
        // says.
        QTest::newRow("canopen ignores activity")
            << "fieldbus=canopen\ncomm_activity=master" << QStringList{QString(), QString()}
            << QStringList{"net:Port A", "net:Port B"};
        QTest::newRow("other fieldbus: nothing")
            << "fieldbus=profinet\ncomm_activity=master" << QStringList{QString()} << QStringList{};
        // Two ports collapse into one frameset without a port name. It accepts protocol 2 alone,
        // as the first port does, although the second port would also take 1.
        QTest::newRow("shared: one frameset, first port")
            << "comm_activity=shared" << QStringList{"frames_modbus=true", both} << QStringList{":2:2:0"};
        // The first accepted protocol becomes the active one: 1 out of "12" for Port A, and 3 for
        // Port B.
        QTest::newRow("one per port") << "comm_activity=slave" << QStringList{both, "frames_profibusDP=true"}
                                      << QStringList{"Port A:1:12:0", "Port B:3:3:1"};
        // A port without any frames_ entry still gets a frameset; protocol 1 is active although
        // the accepted list is empty.
        QTest::newRow("no protocol: Lnk05, none accepted")
            << "comm_activity=master" << QStringList{QString()} << QStringList{"Port A:1::0"};
        // Accepted protocols alone are not enough: without comm_activity no frameset is created.
        QTest::newRow("no activity") << "" << QStringList{both} << QStringList{};
    }
    void framesetsOfDevice()
    {
        QFETCH(QString, metadata);
        QFETCH(QStringList, ports);
        QFETCH(QStringList, expected);
        auto profile = Profile(metadata, ports);
        TDevices devices(nullptr);
        TAccessPathHostStub host;
        TAccessPath path(&host);
        path.Add(devices.Add(profile.get()));
        path.Add(devices.Add()); // an empty slot has no ports
        QCOMPARE(Ports(path), expected);
        // Some rows expect no frameset at all, so the first one is looked at only when it exists.
        if (path.Count())
            QCOMPARE(path.GetFrameset(0)->Device, devices.GetItem(0));
    }

    void findAndDelete()
    {
        // Frameset 0 belongs to the setup's device; the two ports of the second device become
        // framesets 1 and 2.
        TSetup s;
        auto twoPorts = Profile(QStringLiteral("comm_activity=master"), {QString(), QString()});
        TDevice *second = s.Devices.Add(twoPorts.get());
        s.Path.Add(second);
        QCOMPARE(s.Path.Find(second->Id, QStringLiteral("Port B")), s.Path.GetFrameset(2));
        // Port names are matched with case, unlike variable names in a rename.
        QVERIFY(!s.Path.Find(second->Id, QStringLiteral("port b")));
        // Without a port name, the search by device or by id returns the device's first frameset.
        QCOMPARE(s.Path.Find(second), s.Path.GetFrameset(1));
        QCOMPARE(s.Path.Find(second->Id), s.Path.GetFrameset(1));

        TDevice *replacement = s.Devices.Add(twoPorts.get());
        // Both framesets of the old device move to the replacement, so the old one is no longer
        // found and the later Delete has two to remove.
        s.Path.ChangeDevice(second, replacement);
        QVERIFY(!s.Path.Find(second));
        // Reset here so that the counter measures Delete alone. Removing two framesets, from 3
        // down to 1, must mark the project unsaved once.
        s.Host.Unsaved = 0;
        s.Path.Delete(replacement);
        QCOMPARE(s.Path.Count(), 1);
        QVERIFY(s.Path.Modified());
        QCOMPARE(s.Host.Unsaved, 1);
    }

    void addRefusesAtTheLimit()
    {
        TScriptedDialogs dialogs;
        // Routes message boxes to the script for the life of the scope, so a refusal leaves a text
        // to compare instead of waiting for a user.
        TDialogsScope scope(dialogs);
        TSetup s;
        // The setup's profile says max_frames=100, yet Add goes on to 1000: the device's own limit
        // is applied when pasting, not here.
        s.AddFrames(TFramesetContainer::MaxFramesPerMaster);
        QCOMPARE(s.Frameset->Count(), 1000);
        QVERIFY(!s.Frameset->Add());
        QCOMPARE(dialogs.Texts(), QStringList{"Maximum 1000 frames per master are allowed"});
        // Captions count from one, so index 999 reads "Frame 1000".
        QCOMPARE(s.Frameset->GetItem(999)->ToString(), QStringLiteral("Frame 1000"));

        // With appNone there is no frame type to create, so Add fails even on an emptied frameset,
        // where the limit cannot be the cause.
        s.Frameset->SetActiveProtocol(appNone);
        s.Frameset->Clear();
        QVERIFY(!s.Frameset->Add());
    }

    void convertFrames()
    {
        TSetup s;
        s.AddFrames(4);
        // Values differ by index, so a conversion that mixed up the order of frames or dropped a
        // field would show.
        for (int i = 0; i < 4; ++i) {
            auto *f = static_cast<TAccessPathFrameLnk05 *>(s.Frameset->GetItem(i));
            f->LocalVariable = QStringLiteral("V%1").arg(i);
            f->VariableQty = 10 + i;
            f->RemoteAddress = 100 + i;
            f->RemoteNetId = 3;
            f->RealCommMode = rdtModcom;
            f->RefreshTime = 50;
            f->RefreshEventVariable = QStringLiteral("EV");
        }
        // The conversion gets the target protocol as an argument, and the test switches the active
        // protocol in a separate call afterwards.
        s.Frameset->ConvertFrames(appModbus);
        s.Frameset->SetActiveProtocol(appModbus);
        QCOMPARE(s.Frameset->Count(), 4);
        for (int i = 0; i < 4; ++i) {
            // The dynamic cast proves that the frame was replaced by one of the new type; a static
            // cast would hide an unconverted frame.
            auto *m = dynamic_cast<TAccessPathFrameModbus *>(s.Frameset->GetItem(i));
            QVERIFY(m);
            QCOMPARE(m->LocalVariable, QStringLiteral("V%1").arg(i));
            QCOMPARE(m->VariableQty, 10 + i);
            QCOMPARE(m->RemoteAddress, 100 + i);
            QCOMPARE(m->RemoteNetId, 3);
            QCOMPARE(m->RealCommMode, rdtModcom);
            QCOMPARE(m->RefreshTime, 50);
            QCOMPARE(m->RefreshEventVariable, QStringLiteral("EV"));
            // Lnk05 frames carry no Modbus function or number base, so these fields must hold
            // their defaults after the conversion.
            QCOMPARE(int(m->ModbusFunction), 0);
            QCOMPARE(m->BaseTyped, nubDecimal);
            QCOMPARE(m->Parent(), s.Frameset);
        }
        s.Frameset->ConvertFrames(appLnk05);
        auto *back = dynamic_cast<TAccessPathFrameLnk05 *>(s.Frameset->GetItem(3));
        QVERIFY(back);
        // A Modbus frame with function 0 comes back as a sending Lnk05 frame. The address 103 is
        // 100 + 3, which shows that shared fields survive both directions.
        QCOMPARE(back->AccessPathDirection, apdSend);
        QCOMPARE(back->RemoteAddress, 103);

        s.Frameset->SetActiveProtocol(appLnk05);
        s.Frameset->ConvertFrames(appProfibusDP); // kept as they are
        QVERIFY(dynamic_cast<TAccessPathFrameLnk05 *>(s.Frameset->GetItem(0)));
        // Converting to appNone discards the frames, whereas the Profibus DP call before it left
        // them alone.
        s.Frameset->ConvertFrames(appNone);
        QCOMPARE(s.Frameset->Count(), 0);
    }

    // Frames copied to the clipboard and pasted into another frameset.
    void pasteThroughClipboard_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("targetProtocol");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("message");
        // 5 existing frames plus 3 copied ones stay below the device's limit of 100.
        QTest::newRow("pasted") << 5 << int(appModbus) << 3 << QString();
        // 98 + 3 would be 101, so the paste is refused as a whole; the two frames that would still
        // fit are not added either.
        QTest::newRow("over the device limit") << 98 << int(appModbus) << 0 << "Up to 100 frames are allowed";
        QTest::newRow("other protocol") << 0 << int(appLnk05) << 0
                                        << "It's not possible to paste frames of different protocols.";
    }
    void pasteThroughClipboard()
    {
        QFETCH(int, existing);
        QFETCH(int, targetProtocol);
        QFETCH(int, added);
        QFETCH(QString, message);
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        TSetup source(appModbus);
        source.AddFrames(3);
        // The third frame alone gets distinct values, so the check on the last pasted frame also
        // confirms the order.
        static_cast<TAccessPathFrameModbus *>(source.Frameset->GetItem(2))->ModbusFunction = 16;
        source.Frameset->GetItem(2)->LocalVariable = QStringLiteral("LEVEL");
        TFramesetContainer::CopyFrames(
            {source.Frameset->GetItem(0), source.Frameset->GetItem(1), source.Frameset->GetItem(2)});

        // The braces are needed: with parentheses this line would declare a function taking a
        // parameter named targetProtocol.
        TSetup target{TAccessPathProtocol(targetProtocol)};
        target.AddFrames(existing);
        // Adding the existing frames counts as a change, so the flag is cleared here to let it
        // reflect the paste alone.
        target.Path.SetModified(false);
        QStringList tree;
        // The callback runs for each pasted frame, as a tree view would need, and sees the caption
        // the frame has in its new frameset.
        target.Frameset->Paste([&tree](TAccessPathFrame *f) { tree << f->ToString(); });
        QCOMPARE(target.Frameset->Count(), existing + added);
        QCOMPARE(dialogs.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(target.Path.Modified(), added > 0);
        if (added) {
            // Pasted frames go to the end: after 5 existing ones they are numbered 6 to 8, and the
            // last sits at index 5 + 2 = 7.
            QCOMPARE(tree, QStringList({"Frame 6", "Frame 7", "Frame 8"}));
            auto *last = static_cast<TAccessPathFrameModbus *>(target.Frameset->GetItem(existing + 2));
            QCOMPARE(int(last->ModbusFunction), 16);
            QCOMPARE(last->LocalVariable, QStringLiteral("LEVEL"));
        }
    }

    void pasteSkipsFramesWithoutStyle()
    {
        TSetup s(appLnk05);
        // The first frame has no style element and must be skipped, while the second is kept; the
        // distinct variables A and B tell which one arrived.
        TXmlStreamParser parser(QByteArray("<data><frame><localVariable>A</localVariable></frame>"
                                           "<frame><style>1</style><localVariable>B</localVariable></frame>"
                                           "</data>"));
        QVERIFY(parser.ReadRoot());
        // ReadFrames continues from the root that ReadRoot opened, and Finish then confirms that
        // the document was read without error.
        const std::vector<TXmlRecord> frames = TFramesetContainer::ReadFrames(parser);
        QVERIFY(parser.Finish());
        // The callback is optional, so null is accepted.
        s.Frameset->PasteFrom(frames, nullptr);
        QCOMPARE(s.Frameset->Count(), 1);
        QCOMPARE(s.Frameset->GetItem(0)->LocalVariable, QStringLiteral("B"));
    }

    // Frames and the frameset's own variables follow a rename.
    void replaceVariable()
    {
        TSetup s(appModbus);
        s.AddFrames(2);
        // The mixed spellings show that the rename ignores case, and the results below that the
        // new name is stored in upper case.
        s.Frameset->GetItem(0)->LocalVariable = QStringLiteral("MOTOR1");
        s.Frameset->GetItem(1)->RefreshEventVariable = QStringLiteral("Motor1");
        s.Frameset->InitialAlarm = QStringLiteral("motor1");
        s.Frameset->LastErrorVariable = QStringLiteral("motor1");
        s.Frameset->InitialRefreshVariable = QStringLiteral("MOTOR1");
        s.Frameset->ProfibusVar1 = QStringLiteral("motor1");
        auto dp = Profile(QStringLiteral("comm_activity=slave"), {QStringLiteral("frames_profibusDP=true")});
        TDevice *dpDevice = s.Devices.Add(dp.get());
        s.Path.Add(dpDevice);
        // The DP device has one port, so the search by device gives its single frameset.
        TFramesetContainer *dpFrames = s.Path.Find(dpDevice);
        dpFrames->Add()->LocalVariable = QStringLiteral("motor1");
        dpFrames->GetItem(0)->RefreshEventVariable = QStringLiteral("motor1"); // not a DP frame's

        // Cleared so that the flag shows what the rename did, not the setup above.
        s.Path.SetModified(false);
        s.Path.ReplaceVariable(QStringLiteral("motor1"), QStringLiteral("Pump"));
        QVERIFY(s.Path.Modified());
        QCOMPARE(s.Frameset->GetItem(0)->LocalVariable, QStringLiteral("PUMP"));
        QCOMPARE(s.Frameset->GetItem(1)->RefreshEventVariable, QStringLiteral("PUMP"));
        QCOMPARE(s.Frameset->InitialAlarm, QStringLiteral("PUMP"));
        QCOMPARE(s.Frameset->LastErrorVariable, QStringLiteral("PUMP"));
        QCOMPARE(s.Frameset->InitialRefreshVariable, QStringLiteral("PUMP"));
        QCOMPARE(s.Frameset->ProfibusVar1, QStringLiteral("PUMP"));
        QCOMPARE(dpFrames->GetItem(0)->LocalVariable, QStringLiteral("PUMP"));
        // A DP frame's refresh event variable keeps its old text, because the rename does not
        // touch that field for this protocol.
        QCOMPARE(dpFrames->GetItem(0)->RefreshEventVariable, QStringLiteral("motor1"));
    }

    void sharedModuleSettings()
    {
        TSetup s;
        auto cpuProfile = Profile(QStringLiteral("comm_activity=master"), {QString(), QString()}, DC_CPU);
        TDevice *cpu = s.Devices.Add(cpuProfile.get());
        s.Path.Add(cpu);
        s.Path.SetDecodeMode(cpu, mdaPosition);
        s.Path.SetRealCommMode(s.Device, rdtSwappedModcom);
        // A null device is tolerated and must leave the framesets checked below as they were.
        s.Path.SetDecodeMode(nullptr, mdaPosition);
        // The CPU keeps mdaAddress although position was requested, while the communication module
        // below takes its new mode.
        QCOMPARE(s.Path.Find(cpu)->DecodeMode, mdaAddress);
        QCOMPARE(s.Frameset->RealCommMode, rdtSwappedModcom);
    }

    void captions()
    {
        TSetup s;
        QCOMPARE(s.Frameset->ToString(),
                 QStringLiteral("8250.15 ") + s.Device->GetSlotDescription() + QStringLiteral(" Port A"));
        // Without a device there is no model or slot to name, so the caption falls back to a
        // placeholder.
        TFramesetContainer orphan;
        QCOMPARE(orphan.ToString(), QStringLiteral("????"));
        // The value comes from max_frames=100 in the setup's profile.
        QCOMPARE(s.Frameset->MaxFrames(), 100);
        QVERIFY(!s.Frameset->FlexibleFrame());
        // The alarm limit follows the active protocol: 31 under Lnk05, 247 once Modbus is set.
        QCOMPARE(s.Frameset->MaxAlarmsQty(), 31);
        s.Frameset->SetActiveProtocol(appModbus);
        QCOMPARE(s.Frameset->MaxAlarmsQty(), 247);
    }

    void netRemoteNames()
    {
        TSetup s;
        auto a = std::make_unique<TNetLocalPortStub>();
        a->Nodes = QStringList{"DRIVE_1", "Valve"};
        auto b = std::make_unique<TNetLocalPortStub>();
        b->Nodes = QStringList{"drive_2"};
        // Taken before the move, since `b` is null afterwards; the path keeps the port alive for
        // the checks below.
        const TNetLocalPortStub *portB = b.get();
        s.Path.AddNetLocal(std::move(a));
        s.Path.AddNetLocal(std::move(b));
        // Numbers are looked for across both ports and without regard to case: DRIVE_1 and drive_2
        // are taken, so 3 is next. In the following case the space becomes an underscore and
        // numbering starts at 1.
        QCOMPARE(s.Path.GetNextFreeNetRemoteName(QStringLiteral("Drive")), QStringLiteral("DRIVE_3"));
        QCOMPARE(s.Path.GetNextFreeNetRemoteName(QStringLiteral("Motor drive")), QStringLiteral("MOTOR_DRIVE_1"));
        QStringList names;
        s.Path.FillNetRemoteNames(names);
        QCOMPARE(names, QStringList({"DRIVE_1", "VALVE", "DRIVE_2"}));
        QCOMPARE(s.Path.FindNetRemote(QStringLiteral("DRIVE_2")), portB->Remote(0));
        // The whole name has to match; "drive" is merely the beginning of two existing names.
        QVERIFY(!s.Path.FindNetRemote(QStringLiteral("drive")));
        QVERIFY(s.Path.NetRemoteNameExists(nullptr, QStringLiteral("valve")));
        // The node passed in is left out of the comparison, so it may keep its own name, but the
        // name of another node still counts as taken.
        QVERIFY(!s.Path.NetRemoteNameExists(portB->Remote(0), QStringLiteral("Drive_2")));
        QVERIFY(s.Path.NetRemoteNameExists(portB->Remote(0), QStringLiteral("Drive_1")));
    }

    void converters()
    {
        QCOMPARE(ProtocolToString(appProfibusDP), QStringLiteral("Profibus DP"));
        QCOMPARE(StringToProtocol(QStringLiteral("Modbus")), appModbus);
        // Protocol names are matched with case, and an unknown text gives appNone.
        QCOMPARE(StringToProtocol(QStringLiteral("modbus")), appNone);
        QCOMPARE(StringToActivityCommMode(ActivityCommModeToString(acmMaster)), acmMaster);
        QCOMPARE(StringToAccessPathDirection(QStringLiteral("Send to Remote")), apdSend);
        QCOMPARE(StringToAccessPathDirection(QStringLiteral("x")), apdReceive);
        QCOMPARE(ProfibusDirectionToString(pdInOut), QStringLiteral("In/Out"));
        QCOMPARE(StringToProfibusDirection(QStringLiteral("Out")), pdOut);
        QCOMPARE(StringToDecodeMode(DecodeModeToString(mdaPosition)), mdaPosition);
        // A value outside the enumeration still gives a text, that of the physical address mode.
        QCOMPARE(DecodeModeToString(TModbusDecodeAdd(7)), QStringLiteral("Physical Address"));
        QString text = QStringLiteral("unchanged");
        // An unknown function code leaves the caller's text as it was, so callers must set it
        // beforehand.
        ModbusFunctionToString(7, text);
        QCOMPARE(text, QStringLiteral("unchanged"));
        // The top bit is ignored: 128 + 16 = 144 reads as function 16.
        ModbusFunctionToString(128 + 16, text);
        QCOMPARE(text, QStringLiteral("Preset Multiple Registers"));
        QCOMPARE(StringToModbusFunction(QStringLiteral("Force Multiple Coils")), 15);
        QCOMPARE(StringToModbusFunction(QStringLiteral("other")), 0);
    }
};

QTEST_MAIN(TestAccessPath)
#include "tst_accesspath.moc"
