#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IONaming.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "support/DeviceHostStub.h"

#include <QtTest>

using K7Test::TDeviceHostStub;
using K7Test::TIOVariableSetStub;

namespace {

QStringList Names(const IIOVariableSet *set)
{
    QStringList out;
    for (int i = 0; i < set->Count(); ++i)
        out << set->IECName(i);
    return out;
}

const TIOVariableSetStub *Stub(const IIOVariableSet *set)
{
    return static_cast<const TIOVariableSetStub *>(set);
}

} // namespace

class TestDevices : public QObject {
    Q_OBJECT

    std::unique_ptr<TGlobalHardware> FHw;

    TDeviceProfile *Profile(int code) { return FHw->DevicesProfiles.FindProfile(code); }

    // A composition of the named family with the host stub around it.
    struct TSetup {
        TDeviceHostStub Host;
        TDevices Devices{&Host};
    };
    std::unique_ptr<TSetup> Setup(const char *family)
    {
        auto s = std::make_unique<TSetup>();
        s->Host.FFamily = FHw->Families.Find(QLatin1String(family));
        return s;
    }

private slots:
    void initTestCase()
    {
        FHw = std::make_unique<TGlobalHardware>(QStringLiteral(K7_PROGRAM_DIR_BUILD "/catalog/brun.abs"));
        FHw->BuildControllerFamilies();
        FHw->BuildDevicesProfiles();
        FHw->BuildTemperature();
        QVERIFY(FHw->Families.Find(QStringLiteral("K7M")));
    }

    void namesBuildConfig1()
    {
        auto s = Setup("K7M");
        s->Host.IA = 1000;
        TDevice *d = s->Devices.Add(Profile(301));
        d->VirtualSlot = 3;
        s->Devices.CreateDeviceVariables(d, true);
        QCOMPARE(int(d->Variables.size()), 1);
        const auto *set = Stub(d->Variables[0]);
        QCOMPARE(Names(set), QStringList({"%I3.0", "%I3.1", "%I3.2", "%I3.3", "%I3.4", "%I3.5", "%I3.6", "%I3.7"}));
        QCOMPARE(set->Vars[0].Point.IOAddress, 1096);
        QCOMPARE(set->Vars[7].Point.IOAddress, 1103);
        QCOMPARE(set->Vars[0].Point.InitialValue, QString());

        TDevice *wide = s->Devices.Add(Profile(304));
        wide->VirtualSlot = 3;
        s->Devices.CreateDeviceVariables(wide, true);
        QCOMPARE(wide->Variables[0]->IECName(15), QStringLiteral("%I3.F"));
    }

    // A second group with the same prefix in one slot continues after the
    // last point, reading the hexadecimal name as such.
    void secondGroupContinuesBuildConfig1()
    {
        auto s = Setup("K7M");
        TDevice *d = s->Devices.Add(Profile(309));
        d->VirtualSlot = 3;
        s->Devices.CreateDeviceVariables(d, true);
        QCOMPARE(int(d->Variables.size()), 3);
        QCOMPARE(d->Variables[1]->IECName(0), QStringLiteral("%I3.8"));
        QCOMPARE(d->Variables[1]->IECName(7), QStringLiteral("%I3.F"));
        QCOMPARE(IONaming::NextValidIOPoint(QStringLiteral("%I3.F"), QStringLiteral("%I"), 3, 0), 16);
        QCOMPARE(IONaming::NextValidIOPoint(QStringLiteral("%I4.F"), QStringLiteral("%I"), 3, 0), 0);
        QCOMPARE(IONaming::NextValidIOPoint(QStringLiteral("%I1.2.8"), QStringLiteral("%I"), 1, 1), 9);
    }

    void namesBuildConfig2()
    {
        auto s = Setup("K7S");
        s->Host.IA = 2000;
        TDevice *chassis = s->Devices.Add(Profile(214));
        chassis->Metadata << "CHASSIS_NR=1";
        TDevice *d = s->Devices.Add(Profile(309));
        d->Parent = chassis;
        d->PhysicalSlot = d->VirtualSlot = 1;
        s->Devices.CreateDeviceVariables(d, true);
        const auto *first = Stub(d->Variables[0]);
        const auto *second = Stub(d->Variables[1]);
        QCOMPARE(first->IECName(0), QStringLiteral("%I1.2.1"));
        QCOMPARE(first->IECName(7), QStringLiteral("%I1.2.8"));
        QCOMPARE(first->Vars[0].Point.IOAddress, 2032);
        QCOMPARE(second->IECName(0), QStringLiteral("%I1.2.9"));
        QCOMPARE(second->IECName(7), QStringLiteral("%I1.2.16"));
        QCOMPARE(second->Vars[0].Point.IOAddress, 2040);
        QCOMPARE(second->Vars[7].Point.IOAddress, 2047);
        // address_offset: the status word sits at the slot's start + 24.
        QCOMPARE(Stub(d->Variables[2])->Vars[0].Point.IOAddress, 2032 + 24);
        // Modbus: continues the previous set of the same prefix.
        QCOMPARE(first->ModbusAddress(), 1 * 32 + 1);
        QCOMPARE(second->ModbusAddress(), 33 + 8);
    }

    void initialValuesAndForcedType()
    {
        auto s = Setup("K7M");
        TDevice *relay = s->Devices.Add(Profile(303));
        TDevice *analog = s->Devices.Add(Profile(402));
        TDevice *meter = s->Devices.Add(Profile(310));
        relay->VirtualSlot = 1;
        analog->VirtualSlot = 2;
        meter->VirtualSlot = 4;
        for (TDevice *d : {relay, analog, meter})
            s->Devices.CreateDeviceVariables(d, true);
        QCOMPARE(Stub(relay->Variables[0])->Vars[0].Point.InitialValue, QStringLiteral("FALSE"));
        QCOMPARE(Stub(analog->Variables[0])->Vars[0].Point.InitialValue, QStringLiteral("0"));
        QCOMPARE(analog->Variables[0]->IECName(0), QStringLiteral("%QD2.1"));
        const auto *period = Stub(meter->Variables[1]);
        QCOMPARE(period->Vars[0].Point.DataType, QStringLiteral("UDINT"));
        QCOMPARE(period->Vars[1].Point.DataType, QStringLiteral("DINT"));
        QCOMPARE(period->FDataTypes, QStringList({"UDINT"}));
    }

    void twoSlotDescriptions()
    {
        auto s = Setup("K7M");
        TDevice *d = s->Devices.Add(Profile(305));
        d->SlotsQty = 2;
        d->VirtualSlot = 5;
        s->Devices.CreateDeviceVariables(d, true);
        QCOMPARE(int(d->Variables.size()), 4);
        QCOMPARE(d->Variables[0]->Description(0), QStringLiteral("Digital input 0 1"));
        QCOMPARE(d->Variables[2]->Description(0), QStringLiteral("Digital input 0 2"));
        QCOMPARE(d->Variables[2]->IECName(0), QStringLiteral("%I6.0"));
    }

    void modbusBases_data()
    {
        QTest::addColumn<int>("deviceClass");
        QTest::addColumn<int>("ioClass");
        QTest::addColumn<bool>("input");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("expected");
        QTest::newRow("counter slot 14 inputs") << 10 << 1 << true << "%I" << 14 << 465;
        QTest::newRow("counter slot 14 outputs") << 10 << 1 << false << "%Q" << 14 << 3465;
        QTest::newRow("counter other slot") << 10 << 1 << true << "%I" << 3 << 497;
        QTest::newRow("counter registers") << 10 << 6 << true << "%ID" << 3 << 241;
        QTest::newRow("digital") << 3 << 1 << false << "%Q" << 3 << 3 * 32 + 3001;
        QTest::newRow("analog") << 4 << 2 << true << "%ID" << 3 << 3 * 16 + 1;
        QTest::newRow("temperature") << 5 << 3 << true << "%ID" << 3 << 3 * 16 + 1;
        QTest::newRow("no row") << 7 << 1 << true << "%I" << 3 << -1;
    }
    void modbusBases()
    {
        QFETCH(int, deviceClass);
        QFETCH(int, ioClass);
        QFETCH(bool, input);
        QFETCH(QString, prefix);
        QFETCH(int, slot);
        QFETCH(int, expected);
        IONaming::TModbusBaseInput in;
        in.DeviceClass = deviceClass;
        in.IOClass = ioClass;
        in.Input = input;
        in.Prefix = prefix;
        in.SetSlot = slot;
        in.VirtualSlot = slot;
        QCOMPARE(IONaming::ModbusBase(in), expected);
    }

    void lookups()
    {
        auto s = Setup("K7M");
        TDevices &devices = s->Devices;
        QCOMPARE(devices.GenerateDeviceId(), 1);
        devices.Add();
        devices.Add();
        devices.Add()->Id = 4;
        QCOMPARE(devices.GenerateDeviceId(), 3);
        TDevice *loose = devices.Add(Profile(301));
        QCOMPARE(loose->GetParentChassisNumber(), 0);
        QCOMPARE(loose->GetSlotDescription().at(0).unicode(), ushort(64));
        // The combo stands in for the panel only where the panel is not split.
        TDevice *combo = devices.Add(Profile(1101));
        QCOMPARE(devices.GetFirst(DC_HMI), combo);
        QCOMPARE(devices.GetFirst(DC_CPU), combo);
        auto split = Setup("K7H");
        split->Devices.Add(Profile(1101));
        QVERIFY(!split->Devices.GetFirst(DC_HMI));

        TDevice *can1 = devices.Add(Profile(605));
        TDevice *can2 = devices.Add(Profile(605));
        can1->Metadata << "canNetwork= 1";
        can2->Metadata << "canNetwork=1";
        QCOMPARE(devices.GetCanNetworkIndex(QStringLiteral("can_port_b")), 1);
        QCOMPARE(TDevices::GetCanPortName(can2), QStringLiteral("CAN_PORT_B"));
        QCOMPARE(devices.GetNextCanopenFreeNetwork(), 0);

        loose->Metadata << "outputVariable=Motor";
        devices.ReplaceVariable(QStringLiteral("MOTOR"), QStringLiteral("pump"));
        QCOMPARE(loose->GetProperty(QStringLiteral("outputVariable"), QString()), QStringLiteral("PUMP"));
        QCOMPARE(loose->GetProperty(QStringLiteral("in"), 0, QStringLiteral("true"), QStringLiteral("enableScan")),
                 QStringLiteral("true"));
    }

    void allCanNetworksTaken()
    {
        auto s = Setup("K7S");
        for (int n = 0; n < 32; ++n)
            s->Devices.Add(Profile(605))->Metadata << QStringLiteral("canNetwork=%1").arg(n);
        QCOMPARE(s->Devices.GetNextCanopenFreeNetwork(), 1);
    }

    void powerBudget()
    {
        auto s = Setup("K7M");
        s->Devices.Add(Profile(202)); // rack: ignored
        s->Devices.Add(Profile(101)); // CPU
        s->Devices.Add(Profile(402)); // analog output
        s->Devices.Add(Profile(411)); // analog output
        s->Devices.Add(Profile(801)); // panel: only its 5 V consumption
        QStringList lines;
        QVERIFY(!s->Devices.GetPowerStatus(&lines));
        QCOMPARE(s->Devices.GetAnalogVoltage(), 12);
        QCOMPARE(lines, QStringList({"supply33=500", "supply5=1500", "supply12=300", "supplyM12=100", "supply15=0",
                                     "supply24=0", "cons33=120", "cons5=510", "cons12=200", "consM12=150", "cons15=200",
                                     "cons24=200", "status33=OK", "status5=OK", "status12=OK", "statusM12=Deficit",
                                     "status15=OK", "status24=OK"}));

        auto r = Setup("K7R"); // no analog power: 24 V rail, never short
        r->Devices.Add(Profile(105));
        r->Devices.Add(Profile(402));
        r->Devices.Add(Profile(402));
        r->Devices.Add(Profile(402));
        r->Devices.Add(Profile(402));
        QStringList rl;
        QVERIFY(r->Devices.GetPowerStatus(&rl));
        QCOMPARE(r->Devices.GetAnalogVoltage(), 24);
        QVERIFY(rl.contains("cons24=320"));
        QCOMPARE(rl.mid(14), QStringList({"status24=OK", "statusM12=OK", "status15=OK", "status12=OK"}));

        auto empty = Setup("K7S");
        QVERIFY(empty->Devices.GetPowerStatus(nullptr));
        QCOMPARE(empty->Devices.GetAnalogVoltage(), 15);
    }

    void autoRecognizeAddresses()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7R");
        TDevices &devices = s->Devices;
        QVERIFY(devices.Add(nullptr, nullptr, Profile(221), 0));
        TDevice *chassis = devices.GetFirst(DC_CHASSIS);
        QCOMPARE(chassis->GetProperty(QStringLiteral("CHASSIS_NR"), QString()), QStringLiteral("1"));
        TDevice *cpu = devices.Add(devices.GetSlotDevice(chassis, 0), chassis, Profile(105), 0);
        QVERIFY(cpu);
        QCOMPARE(int(cpu->VirtualSlot), 0);
        TDevice *temp = devices.Add(devices.GetSlotDevice(chassis, 5), chassis, Profile(501), 5);
        QVERIFY(temp);
        QCOMPARE(int(temp->VirtualSlot), 8);
        QCOMPARE(int(temp->GroupJumper), 1);
        QCOMPARE(int(temp->SelJumper), 0);
        TDevice *digital = devices.Add(devices.GetSlotDevice(chassis, 1), chassis, Profile(301), 1);
        QVERIFY(digital);
        QCOMPARE(int(digital->VirtualSlot), 1);
        QCOMPARE(int(digital->GroupJumper), 0);
        QCOMPARE(int(digital->SelJumper), 1);
        QVERIFY(devices.Add(devices.GetSlotDevice(chassis, 2), chassis, Profile(307), 2));
        QVERIFY(!devices.Add(devices.GetSlotDevice(chassis, 3), chassis, Profile(307), 3));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Hardware address B / C is busy."));
        QVERIFY(!devices.GetSlotDevice(chassis, 3)->Profile);
        // Replacing an occupied slot by a module that is then refused keeps
        // the old module with its variables.
        const auto variables = digital->Variables;
        const int sets = int(s->Host.Area.Sets.size());
        dialogs.Answer(TModalResult::mrYes);
        QVERIFY(!devices.Add(digital, chassis, Profile(307), 1));
        QCOMPARE(digital->Profile, Profile(301));
        QCOMPARE(digital->Variables, variables);
        QCOMPARE(int(digital->VirtualSlot), 1);
        QCOMPARE(int(s->Host.Area.Sets.size()), sets);
        // A communication module is addressed by its class.
        TDevice *comm = devices.Add(devices.GetSlotDevice(chassis, 4), chassis, Profile(603), 4);
        QCOMPARE(int(comm->VirtualSlot), 255);
        QVERIFY(comm->Variables.empty());
    }

    void placementLimits()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7S");
        TDevices &devices = s->Devices;
        QCOMPARE(devices.GetMaxDeviceClass(Profile(401)), 31);
        QCOMPARE(devices.GetMaxDeviceClass(Profile(605)), 2);
        QCOMPARE(devices.GetMaxDeviceClass(Profile(1203)), 31);
        QCOMPARE(devices.GetMaxDeviceClass(Profile(306)), 1);
        QVERIFY(!devices.Add(nullptr, nullptr, Profile(311), 0));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Device still not available for sale."));
        devices.Add(nullptr, nullptr, Profile(901), 0);
        devices.Add(nullptr, nullptr, Profile(215), 0);
        devices.Add(nullptr, nullptr, Profile(213), 0);
        TDevice *first = devices.GetChassis(1);
        TDevice *second = devices.GetChassis(2);
        QVERIFY(first && second);
        QVERIFY(!devices.Add(nullptr, nullptr, Profile(213), 0)); // third chassis
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Maximum of 2 allowed"));
        for (int slot = 0; slot < 12; ++slot)
            QVERIFY(devices.Add(devices.GetSlotDevice(first, slot), first, Profile(301), slot));
        for (int slot = 0; slot < 4; ++slot)
            QVERIFY(devices.Add(devices.GetSlotDevice(second, slot), second, Profile(303), slot));
        QCOMPARE(devices.GetTotalPassiveModules(), 16);
        devices.Delete(devices.GetSlotDevice(second, 3));
        TDevice *slot = devices.Add();
        slot->Parent = second;
        slot->PhysicalSlot = 3;
        devices.Add(Profile(103)); // the CPU counts
        QVERIFY(!devices.Add(slot, second, Profile(303), 3));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("This PLC family allows up to 16 modules in one composition."));

        // Replacing a module does not count the module it replaces; its
        // variables leave the I/O area.
        TDevice *occupied = devices.GetSlotDevice(first, 0);
        dialogs.Answer(TModalResult::mrYes);
        QCOMPARE(devices.Add(occupied, first, Profile(304), 0), occupied);
        QCOMPARE(int(occupied->Variables.size()), 1);
        QCOMPARE(occupied->Variables[0]->Count(), 16);
        QCOMPARE(int(s->Host.Area.Sets.size()), 15);
    }

    void replaceChassis()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7M");
        TDevices &devices = s->Devices;
        devices.Add(nullptr, nullptr, Profile(203), 0);
        TDevice *chassis = devices.GetFirst(DC_CHASSIS);
        dialogs.Answer(TModalResult::mrYes);
        dialogs.Answer(TModalResult::mrNo);
        devices.Replace(chassis, Profile(202));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Confirm to delete existing slots from 9 to 12"));
        QCOMPARE(chassis->Profile, Profile(203));
        QCOMPARE(devices.Count(), 13);
        dialogs.Answer(TModalResult::mrYes);
        dialogs.Answer(TModalResult::mrYes);
        devices.Replace(chassis, Profile(202));
        QCOMPARE(devices.Count(), 9);
        dialogs.Answer(TModalResult::mrYes);
        devices.Replace(chassis, Profile(203));
        QCOMPARE(devices.Count(), 13);
        QCOMPARE(int(devices.GetItem(12)->PhysicalSlot), 11);
        QCOMPARE(devices.GetItem(12)->Parent, chassis);
    }

    void replacePanel()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7M");
        TDevice *panel = s->Devices.Add(nullptr, nullptr, Profile(801), 0);
        QCOMPARE(s->Host.Displays, QStringList({"4x20 from 4x20"}));
        dialogs.Answer(TModalResult::mrYes);
        dialogs.Answer(TModalResult::mrNo);
        s->Devices.Replace(panel, Profile(808));
        QCOMPARE(panel->Profile, Profile(808)); // installed, screens left alone
        QCOMPARE(s->Host.Displays.size(), 1);
        QVERIFY(dialogs.Texts().last().endsWith("beyond row 2?"));

        auto h = Setup("K7H"); // split panel: nothing asked, nothing changed
        TDevice *combo = h->Devices.Add(Profile(1101));
        h->Devices.Replace(combo, Profile(801));
        QCOMPARE(combo->Profile, Profile(1101));
        QCOMPARE(int(dialogs.Shown.size()), 2);
    }

    // Exchanging two modules of a recognising family swaps their names;
    // every use follows its own module.
    void exchangeRenamesThroughTemporaries()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7R");
        TDevices &devices = s->Devices;
        devices.Add(nullptr, nullptr, Profile(221), 0);
        TDevice *chassis = devices.GetFirst(DC_CHASSIS);
        TDevice *a = devices.GetSlotDevice(chassis, 0);
        TDevice *b = devices.GetSlotDevice(chassis, 1);
        devices.Add(a, chassis, Profile(301), 0);
        devices.Add(b, chassis, Profile(303), 1);
        const QString aName = a->Variables[0]->IECName(0);
        const QString bName = b->Variables[0]->IECName(0);
        QCOMPARE(aName, QStringLiteral("%I1.1.1"));
        s->Host.Uses = {aName, bName};
        a->Variables[0]->SetName(0, QStringLiteral("START"));
        devices.Exchange(a, b);
        QCOMPARE(int(a->PhysicalSlot), 1);
        QCOMPARE(int(b->PhysicalSlot), 0);
        QCOMPARE(devices.IndexOf(a), 2);
        QCOMPARE(a->Variables[0]->IECName(0), QStringLiteral("%I1.2.1"));
        QCOMPARE(s->Host.Uses, QStringList({"%I1.2.1", "%Q1.1.1"}));
        QVERIFY(s->Host.SaveEverything);
        QCOMPARE(a->FindVariable(QStringLiteral("start")), a->Variables[0]);

        auto m = Setup("K7M"); // not recognising: names stay
        m->Devices.Add(nullptr, nullptr, Profile(202), 0);
        TDevice *rack = m->Devices.GetFirst(DC_CHASSIS);
        TDevice *x = m->Devices.Add(m->Devices.GetSlotDevice(rack, 0), rack, Profile(301), 0);
        TDevice *y = m->Devices.Add(m->Devices.GetSlotDevice(rack, 1), rack, Profile(303), 1);
        m->Devices.Exchange(x, y);
        QCOMPARE(int(x->PhysicalSlot), 1);
        QCOMPARE(int(x->VirtualSlot), 0);
        QCOMPARE(x->Variables[0]->IECName(0), QStringLiteral("%I0.0"));
    }

    void renameWithMissingSetsFails()
    {
        auto s = Setup("K7M");
        TDevice *d = s->Devices.Add(Profile(301));
        QVERIFY_THROWS_EXCEPTION(K7Exception, s->Devices.CreateDeviceVariables(d, false));
    }
};

QTEST_GUILESS_MAIN(TestDevices)
#include "tst_devices.moc"
