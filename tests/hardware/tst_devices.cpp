/*
 * Tests how a composition of PLC hardware names, addresses, places, exchanges and replaces its
 * devices, and how it adds up the power budget. One catalog is loaded first and shared; a test
 * that needs devices then builds its own host stub and device list for one family. Some tests add
 * bare devices and fill in slots and metadata by hand, others go through the placing overload of
 * Add, which applies limits and asks questions. Answers to those questions are queued in scripted
 * dialogs before the call that asks them. Results are read back from the devices, the dialog texts
 * and the lists kept by the host stub.
 */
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

// Collects the IEC names in point order, so a single comparison checks the count, the order and
// the spelling of a whole set.
QStringList Names(const IIOVariableSet *set)
{
    QStringList out;
    for (int i = 0; i < set->Count(); ++i)
        out << set->IECName(i);
    return out;
}

// The cast is not checked at run time. It holds only while the sets come from the host stub, so do
// not pass a set made by another host.
const TIOVariableSetStub *Stub(const IIOVariableSet *set)
{
    return static_cast<const TIOVariableSetStub *>(set);
}

} // namespace

// FHw owns the catalog for the whole run. Devices hold plain pointers to its profiles, so it has
// to outlive each setup; the setups are locals of the test functions, which end before the test
// object does.
class TestDevices : public QObject {
    Q_OBJECT

    std::unique_ptr<TGlobalHardware> FHw;

    // Tests compare the result by pointer with a device's Profile, which relies on the catalog
    // giving the same object for a code on each call.
    TDeviceProfile *Profile(int code) { return FHw->DevicesProfiles.FindProfile(code); }

    // Places the composition's first chassis with its empty slots.
    TDevice *PlaceChassis(TDevices &devices, int code)
    {
        // The placing Add hands back the last slot it made, not the chassis, as placementRefusals
        // shows. That is why the chassis is fetched separately with GetFirst.
        devices.Add(nullptr, nullptr, Profile(code), 0);
        return devices.GetFirst(DC_CHASSIS);
    }

    // A composition of the named family with the host stub around it.
    struct TSetup {
        // Host must stay above Devices. Members are built in declaration order and destroyed in
        // reverse, so the host exists before the device list takes its address and is still there
        // when the list goes away.
        TDeviceHostStub Host;
        TDevices Devices{&Host};
    };
    // The setup lives on the heap and is handed over by pointer, because Devices keeps the address
    // of its sibling Host and a moved struct would leave that address behind.
    std::unique_ptr<TSetup> Setup(const char *family)
    {
        auto s = std::make_unique<TSetup>();
        // A name the catalog does not have is not reported here, so a misspelt family shows up
        // only later, in the checks of the calling test.
        s->Host.FFamily = FHw->Families.Find(QLatin1String(family));
        return s;
    }

private slots:
    // Qt Test runs this once before the other slots, and a failure here keeps the test functions
    // from running at all.
    void initTestCase()
    {
        FHw = std::make_unique<TGlobalHardware>(QStringLiteral(K7_PROGRAM_DIR_BUILD "/catalog/brun.abs"));
        // The combo-only family is reserved for a client.
        FHw->HasAdditionalOption = [](const QString &entry) { return entry == QLatin1String("client=oem1"); };
        // The option callback is set before this call so that the reserved family, which
        // panelAtLimit uses as K7C, is there for the tests. Families are built before the
        // profiles.
        FHw->BuildControllerFamilies();
        FHw->BuildDevicesProfiles();
        FHw->BuildTemperature();
        QVERIFY(FHw->Families.Find(QStringLiteral("K7M")));
    }

    // Checks the K7M naming, a slot number followed by a single hexadecimal digit counted from 0.
    // The slot is set by hand because this overload of Add does not place the device.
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
        // Each slot spans 32 addresses: 1000 + 3 * 32 = 1096 for point 0, and 1096 + 7 = 1103 for
        // point 7.
        QCOMPARE(set->Vars[0].Point.IOAddress, 1096);
        QCOMPARE(set->Vars[7].Point.IOAddress, 1103);
        // An input gets no initial value. Outputs do, as initialValuesAndForcedType checks.
        QCOMPARE(set->Vars[0].Point.InitialValue, QString());

        // This device shares virtual slot 3 with the first one. That is accepted because
        // CreateDeviceVariables is called directly, without the placement checks.
        TDevice *wide = s->Devices.Add(Profile(304));
        wide->VirtualSlot = 3;
        s->Devices.CreateDeviceVariables(wide, true);
        // The sixteenth point has index 15 and is written F, so the point part stays one character
        // long.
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
        // Two groups of eight inputs plus a third set, whose address namesBuildConfig2 checks.
        QCOMPARE(int(d->Variables.size()), 3);
        QCOMPARE(d->Variables[1]->IECName(0), QStringLiteral("%I3.8"));
        QCOMPARE(d->Variables[1]->IECName(7), QStringLiteral("%I3.F"));
        // F reads as 15, so the next free point is 16. The following line passes a name from slot
        // 4 while asking for slot 3; it does not match, and numbering starts again at 0.
        QCOMPARE(IONaming::NextValidIOPoint(QStringLiteral("%I3.F"), QStringLiteral("%I"), 3, 0), 16);
        QCOMPARE(IONaming::NextValidIOPoint(QStringLiteral("%I4.F"), QStringLiteral("%I"), 3, 0), 0);
        // In the three-part form the name carries the slot plus one, so slot 1 in chassis 1
        // matches \"%I1.2\", and the point after 8 is 9.
        QCOMPARE(IONaming::NextValidIOPoint(QStringLiteral("%I1.2.8"), QStringLiteral("%I"), 1, 1), 9);
    }

    // Checks the K7S naming, made of chassis number, slot plus one and a decimal point number
    // counted from 1. The same module that gives %I3.8 to %I3.F on K7M gives %I1.2.9 to %I1.2.16
    // here.
    void namesBuildConfig2()
    {
        auto s = Setup("K7S");
        s->Host.IA = 2000;
        TDevice *chassis = s->Devices.Add(Profile(214));
        // The first part of the name comes from this metadata entry, reached through the device's
        // Parent, so both have to be set before the variables are created.
        chassis->Metadata << "CHASSIS_NR=1";
        TDevice *d = s->Devices.Add(Profile(309));
        d->Parent = chassis;
        d->PhysicalSlot = d->VirtualSlot = 1;
        s->Devices.CreateDeviceVariables(d, true);
        const auto *first = Stub(d->Variables[0]);
        const auto *second = Stub(d->Variables[1]);
        QCOMPARE(first->IECName(0), QStringLiteral("%I1.2.1"));
        QCOMPARE(first->IECName(7), QStringLiteral("%I1.2.8"));
        // 2000 + 1 * 32 = 2032 for the first group. The second starts eight further at 2040 and
        // ends at 2047.
        QCOMPARE(first->Vars[0].Point.IOAddress, 2032);
        QCOMPARE(second->IECName(0), QStringLiteral("%I1.2.9"));
        QCOMPARE(second->IECName(7), QStringLiteral("%I1.2.16"));
        QCOMPARE(second->Vars[0].Point.IOAddress, 2040);
        QCOMPARE(second->Vars[7].Point.IOAddress, 2047);
        // address_offset: the status word sits at the slot's start + 24.
        QCOMPARE(Stub(d->Variables[2])->Vars[0].Point.IOAddress, 2032 + 24);
        // Modbus: continues the previous set of the same prefix.
        QCOMPARE(first->ModbusAddress(), 1 * 32 + 1);
        // The first set starts at 33 and holds eight points, so the second starts at 41. The order
        // in which the sets are created therefore matters.
        QCOMPARE(second->ModbusAddress(), 33 + 8);
    }

    // Output points start with a value that fits their type, FALSE for a relay point and 0 for an
    // analog one, and a set may give one of its points a type of its own.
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
        // On this family analog points count from 1, while digital points, as in
        // namesBuildConfig1, count from 0.
        QCOMPARE(analog->Variables[0]->IECName(0), QStringLiteral("%QD2.1"));
        const auto *period = Stub(meter->Variables[1]);
        // The two points of this set differ in type: the first is UDINT and the second DINT. The
        // set's own type list holds just the one entry, UDINT.
        QCOMPARE(period->Vars[0].Point.DataType, QStringLiteral("UDINT"));
        QCOMPARE(period->Vars[1].Point.DataType, QStringLiteral("DINT"));
        QCOMPARE(period->FDataTypes, QStringList({"UDINT"}));
    }

    // A device covering two slots gets its sets once per slot, here two sets for each. The sets of
    // the second slot start at index 2, end their descriptions in 2 and are named after virtual
    // slot 5 + 1 = 6.
    void twoSlotDescriptions()
    {
        auto s = Setup("K7M");
        TDevice *d = s->Devices.Add(Profile(305));
        // The width is set by hand and has to be in place before CreateDeviceVariables runs, since
        // it decides how many sets are made.
        d->SlotsQty = 2;
        d->VirtualSlot = 5;
        s->Devices.CreateDeviceVariables(d, true);
        QCOMPARE(int(d->Variables.size()), 4);
        QCOMPARE(d->Variables[0]->Description(0), QStringLiteral("Digital input 0 1"));
        QCOMPARE(d->Variables[2]->Description(0), QStringLiteral("Digital input 0 2"));
        QCOMPARE(d->Variables[2]->IECName(0), QStringLiteral("%I6.0"));
    }

    // Each row gives a device class, an I/O class, a direction, a prefix and a slot, with the
    // Modbus base they lead to. An output base lies 3000 above the input base of the same slot, as
    // in 465 and 3465.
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
        // Digital points take 32 numbers per slot, so slot 3 gives 3 * 32 + 3001 = 3097. Analog
        // and temperature channels take 16, so slot 3 gives 3 * 16 + 1 = 49.
        QTest::newRow("digital") << 3 << 1 << false << "%Q" << 3 << 3 * 32 + 3001;
        QTest::newRow("analog") << 4 << 2 << true << "%ID" << 3 << 3 * 16 + 1;
        QTest::newRow("temperature") << 5 << 3 << true << "%ID" << 3 << 3 * 16 + 1;
        // A combination without a rule gives -1, so callers must test for it before using the
        // result as a number.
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
        // Both slot fields get the same value, so these rows do not show which of the two a rule
        // reads.
        in.VirtualSlot = slot;
        QCOMPARE(IONaming::ModbusBase(in), expected);
    }

    void lookups()
    {
        auto s = Setup("K7M");
        TDevices &devices = s->Devices;
        // Ids start at 1 and the lowest free one is given out. With 1, 2 and 4 in use the next is
        // 3, so gaps left by deleted devices are filled again.
        QCOMPARE(devices.GenerateDeviceId(), 1);
        devices.Add();
        devices.Add();
        devices.Add()->Id = 4;
        QCOMPARE(devices.GenerateDeviceId(), 3);
        TDevice *loose = devices.Add(Profile(301));
        QCOMPARE(loose->GetParentChassisNumber(), 0);
        // Code 64 is '@', the character just before 'A', which is what a device without a chassis
        // shows.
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
        // Both modules claim network 1, one of them with a blank after the equals sign. That
        // leaves 0 as the lowest free network, which is the result expected below.
        can1->Metadata << "canNetwork= 1";
        can2->Metadata << "canNetwork=1";
        // Port letters count from A as 0, so B stands for network 1. The lookup ignores case,
        // while GetCanPortName gives capitals.
        QCOMPARE(devices.GetCanNetworkIndex(QStringLiteral("can_port_b")), 1);
        QCOMPARE(TDevices::GetCanPortName(can2), QStringLiteral("CAN_PORT_B"));
        QCOMPARE(devices.GetNextCanopenFreeNetwork(), 0);

        loose->Metadata << "outputVariable=Motor";
        // The old name is matched without regard to case, \"MOTOR\" against \"Motor\", and the new
        // one is stored in capitals.
        devices.ReplaceVariable(QStringLiteral("MOTOR"), QStringLiteral("pump"));
        QCOMPARE(loose->GetProperty(QStringLiteral("outputVariable"), QString()), QStringLiteral("PUMP"));
        // No such entry exists in the metadata, so the default that was passed in comes back.
        QCOMPARE(loose->GetProperty(QStringLiteral("in"), 0, QStringLiteral("true"), QStringLiteral("enableScan")),
                 QStringLiteral("true"));
    }

    // With networks 0 to 31 all in use the search gives 1, not an error value. A caller cannot
    // tell from the number alone that the network is free.
    void allCanNetworksTaken()
    {
        auto s = Setup("K7S");
        for (int n = 0; n < 32; ++n)
            s->Devices.Add(Profile(605))->Metadata << QStringLiteral("canNetwork=%1").arg(n);
        QCOMPARE(s->Devices.GetNextCanopenFreeNetwork(), 1);
    }

    // Each rail's consumption is summed over the devices and compared with its supply. The list
    // holds six supply lines, six consumption lines and six states, in that order.
    void powerBudget()
    {
        auto s = Setup("K7M");
        s->Devices.Add(Profile(202)); // rack: ignored
        s->Devices.Add(Profile(101)); // CPU
        s->Devices.Add(Profile(402)); // analog output
        s->Devices.Add(Profile(411)); // analog output
        s->Devices.Add(Profile(801)); // panel: only its 5 V consumption
        QStringList lines;
        // The -12 V rail is the one that fails, with 150 drawn against 100 supplied. The 15 V and
        // 24 V rails show 200 drawn against 0 and still read OK, because with 12 V as the analog
        // voltage they are not checked.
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
        // The first twelve lines are sums and the next two are the 3.3 V and 5 V states, so the
        // analog states start at index 14. The rail in use is listed first.
        QCOMPARE(rl.mid(14), QStringList({"status24=OK", "statusM12=OK", "status15=OK", "status12=OK"}));

        auto empty = Setup("K7S");
        // The list is optional: with a null pointer only the verdict is returned. A composition
        // without devices is in balance, and this family then reports 15 V.
        QVERIFY(empty->Devices.GetPowerStatus(nullptr));
        QCOMPARE(empty->Devices.GetAnalogVoltage(), 15);
    }

    // The analog rail decides which rails are checked and in which order
    // their states are listed.
    void powerBudgetRails_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("cpu");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("states");
        // Five outputs still fit the 15 V supply of CPU 103 and a sixth exceeds it, so the two
        // rows sit on either side of the limit. The row with CPU 104 shows that the CPU, not just
        // the family, sets the analog voltage.
        QTest::newRow("15 V covered") << "K7S" << 103 << 5 << 15 << true
                                      << QStringList({"status15=OK", "statusM12=OK", "status12=OK", "status24=OK"});
        QTest::newRow("15 V short") << "K7S" << 103 << 6 << 15 << false
                                    << QStringList({"status15=Deficit", "statusM12=OK", "status12=OK", "status24=OK"});
        QTest::newRow("24 V short") << "K7S" << 104 << 7 << 24 << false
                                    << QStringList({"status24=Deficit", "statusM12=OK", "status15=OK", "status12=OK"});
    }
    void powerBudgetRails()
    {
        QFETCH(QString, family);
        QFETCH(int, cpu);
        QFETCH(int, outputs);
        QFETCH(int, voltage);
        QFETCH(bool, ok);
        QFETCH(QStringList, states);
        // The bytes from qPrintable live until the end of this statement, which is long enough
        // because Setup does not keep the pointer.
        auto s = Setup(qPrintable(family));
        s->Devices.Add(Profile(cpu));
        s->Devices.Add(Profile(801)); // a panel draws on the 3.3 V rail here
        for (int i = 0; i < outputs; ++i)
            s->Devices.Add(Profile(402));
        QCOMPARE(s->Devices.GetAnalogVoltage(), voltage);
        QStringList lines;
        QCOMPARE(s->Devices.GetPowerStatus(&lines), ok);
        // Asking without a list must give the same verdict as asking with one.
        QCOMPARE(s->Devices.GetPowerStatus(nullptr), ok);
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines.mid(14), states);
        // Each output adds 50 to a base set by the CPU and panel: 300 + 5 * 50 = 550 in the first
        // row and 350 + 7 * 50 = 700 in the last.
        QVERIFY(lines.contains(QStringLiteral("cons5=%1").arg((cpu == 103 ? 300 : 350) + outputs * 50)));
        QVERIFY(lines.contains(QStringLiteral("cons33=%1").arg((cpu == 103 ? 150 : 200) + 90)));
        QCOMPARE(lines.mid(12, 2), QStringList({"status33=OK", "status5=OK"}));
    }

    // On K7R a module's address comes from its kind and its jumpers, not simply from the slot it
    // sits in. The test places modules of several kinds, then checks that a clash is refused
    // without disturbing what is already there.
    void autoRecognizeAddresses()
    {
        TScriptedDialogs dialogs;
        // The scope is declared after the dialogs it refers to, so it is destroyed before them.
        TDialogsScope scope(dialogs);
        auto s = Setup("K7R");
        TDevices &devices = s->Devices;
        QVERIFY(devices.Add(nullptr, nullptr, Profile(221), 0));
        TDevice *chassis = devices.GetFirst(DC_CHASSIS);
        QCOMPARE(chassis->GetProperty(QStringLiteral("CHASSIS_NR"), QString()), QStringLiteral("1"));
        TDevice *cpu = devices.Add(devices.GetSlotDevice(chassis, 0), chassis, Profile(105), 0);
        QVERIFY(cpu);
        // QCOMPARE wants both sides of the same type, hence the casts of the small slot and jumper
        // fields to int.
        QCOMPARE(int(cpu->VirtualSlot), 0);
        TDevice *temp = devices.Add(devices.GetSlotDevice(chassis, 5), chassis, Profile(501), 5);
        QVERIFY(temp);
        // Physical slot 5 becomes virtual slot 8. Group jumper 1 and select jumper 0 fit 1 * 8 + 0
        // = 8, just as the digital module below fits 0 * 8 + 1 = 1.
        QCOMPARE(int(temp->VirtualSlot), 8);
        QCOMPARE(int(temp->GroupJumper), 1);
        QCOMPARE(int(temp->SelJumper), 0);
        TDevice *digital = devices.Add(devices.GetSlotDevice(chassis, 1), chassis, Profile(301), 1);
        QVERIFY(digital);
        QCOMPARE(int(digital->VirtualSlot), 1);
        QCOMPARE(int(digital->GroupJumper), 0);
        QCOMPARE(int(digital->SelJumper), 1);
        QVERIFY(devices.Add(devices.GetSlotDevice(chassis, 2), chassis, Profile(307), 2));
        // A second module of this type needs the address the first one holds. The refusal leaves
        // the slot device in place with a null Profile.
        QVERIFY(!devices.Add(devices.GetSlotDevice(chassis, 3), chassis, Profile(307), 3));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Hardware address B / C is busy."));
        QVERIFY(!devices.GetSlotDevice(chassis, 3)->Profile);
        // Replacing an occupied slot by a module that is then refused keeps
        // the old module with its variables.
        const auto variables = digital->Variables;
        const int sets = int(s->Host.Area.Sets.size());
        // The Yes allows the replacement itself; the address clash is found after that. Profile,
        // variables, address and the host's number of sets must then all be as they were before.
        dialogs.Answer(TModalResult::mrYes);
        QVERIFY(!devices.Add(digital, chassis, Profile(307), 1));
        QCOMPARE(digital->Profile, Profile(301));
        QCOMPARE(digital->Variables, variables);
        QCOMPARE(int(digital->VirtualSlot), 1);
        QCOMPARE(int(s->Host.Area.Sets.size()), sets);
        // A communication module is addressed by its class.
        TDevice *comm = devices.Add(devices.GetSlotDevice(chassis, 4), chassis, Profile(603), 4);
        // 255 is the largest value that fits the 8-bit field, and this module creates no
        // variables.
        QCOMPARE(int(comm->VirtualSlot), 255);
        QVERIFY(comm->Variables.empty());
    }

    // Covers the limits per device class, per number of chassis and per total of modules, and then
    // shows that replacing a module at the full total is still possible.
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
        // 12 modules in the first chassis and 4 in the second make 16, the most this family takes.
        QCOMPARE(devices.GetTotalPassiveModules(), 16);
        // Delete removes the slot's device along with the module, so a blank device with the same
        // parent and slot is built by hand before the slot is tried again.
        devices.Delete(devices.GetSlotDevice(second, 3));
        TDevice *slot = devices.Add();
        slot->Parent = second;
        slot->PhysicalSlot = 3;
        // 15 modules remain after the deletion, and the CPU brings the total back to 16, so the
        // next module is refused.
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
        // 16 sets less the deleted one leave 15. The replacement drops one set and adds one, and
        // the refused module adds none.
        QCOMPARE(int(s->Host.Area.Sets.size()), 15);
    }

    // A second panel or CPU with panel replaces the first after the
    // questions; the display follows only when every question was answered
    // Yes.
    void panelAtLimit()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7M");
        TDevices &devices = s->Devices;
        TDevice *panel = devices.Add(nullptr, nullptr, Profile(801), 0);
        QCOMPARE(panel->GetProperty(QStringLiteral("CHASSIS_NR"), QString()), QStringLiteral("0"));
        dialogs.Answer(TModalResult::mrYes);
        // Add returns null even though the panel has changed, because the new profile went into
        // the existing device and no device was added. Null alone therefore does not mean that
        // nothing happened.
        QVERIFY(!devices.Add(nullptr, nullptr, Profile(809), 0));
        QCOMPARE(dialogs.Texts(), QStringList({"Confirm to replace HMI 7500.420 to 7500.440 ?"}));
        QCOMPARE(panel->Profile, Profile(809));
        QCOMPARE(s->Host.Displays, QStringList({"4x20 from 4x20", "4x40 from 4x20"}));

        dialogs.Answer(TModalResult::mrYes);
        // The second question, about rows that would be lost, is asked because the new panel has
        // fewer rows. A No there cancels the whole change, including the profile.
        dialogs.Answer(TModalResult::mrNo);
        QVERIFY(!devices.Add(nullptr, nullptr, Profile(810), 0));
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("New HMI has less rows than actual. Confirm to erase texts and objects beyond row 2?"));
        QCOMPARE(panel->Profile, Profile(809)); // refused: nothing changes
        QCOMPARE(s->Host.Displays.size(), 2);
        QCOMPARE(devices.Count(), 1);

        auto c = Setup("K7C");
        TDevice *combo = c->Devices.Add(nullptr, nullptr, Profile(1101), 0);
        QVERIFY(combo);
        QCOMPARE(int(combo->PhysicalSlot), 0);
        QCOMPARE(combo->GetProperty(QStringLiteral("CHASSIS_NR"), QString()), QStringLiteral("0"));
        dialogs.Answer(TModalResult::mrYes);
        dialogs.Answer(TModalResult::mrYes);
        QVERIFY(!c->Devices.Add(nullptr, nullptr, Profile(1102), 0));
        // Three questions were asked with the first setup, so the combo's own texts start at index
        // 3.
        QCOMPARE(dialogs.Texts().mid(3), QStringList({"Confirm to replace Combo 7700.420 to 7700.216 ?",
                                                      "New Combo HMI has less rows than actual. Confirm to erase "
                                                      "texts and objects beyond row 2?"}));
        QCOMPARE(combo->Profile, Profile(1102));
        QCOMPARE(c->Host.Displays, QStringList({"4x20 from 4x20", "2x16 from 4x20"}));
        QCOMPARE(c->Devices.Count(), 1);
    }

    void placementRefusals()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        // A family that allows no chassis expansion.
        auto r = Setup("K7R");
        QVERIFY(r->Devices.Add(nullptr, nullptr, Profile(221), 0));
        QVERIFY(!r->Devices.Add(nullptr, nullptr, Profile(221), 0));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("This PLC family does not allow expanding chassis."));
        // Chassis that cannot be expanded.
        auto m = Setup("K7M");
        TDevices &devices = m->Devices;
        TDevice *last = devices.Add(nullptr, nullptr, Profile(204), 0);
        // The result is the last of the two slots, numbered from 0. Together with the chassis that
        // makes the three devices counted below.
        QCOMPARE(int(last->PhysicalSlot), 1); // the last slot is the result
        TDevice *rack = last->Parent;
        QVERIFY(!devices.Add(nullptr, nullptr, Profile(201), 0));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("New and existing chassis must be expansible."));
        QCOMPARE(devices.Count(), 3);

        // The CPU: a second one replaces an equivalent one in place, and is
        // refused elsewhere.
        TDevice *slot0 = devices.GetSlotDevice(rack, 0);
        QCOMPARE(devices.Add(slot0, rack, Profile(101), 0), slot0);
        // The limit of one CPU applies to another slot. Placing a CPU on the slot that already
        // holds one changes its profile without a question, and again Add returns null.
        QVERIFY(!devices.Add(devices.GetSlotDevice(rack, 1), rack, Profile(102), 1));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Maximum of 1 allowed"));
        const int shown = int(dialogs.Shown.size());
        QVERIFY(!devices.Add(slot0, rack, Profile(108), 0));
        QCOMPARE(int(dialogs.Shown.size()), shown); // nothing asked
        QCOMPARE(slot0->Profile, Profile(108));

        // An occupied slot: No keeps what is there.
        TDevice *slot1 = devices.GetSlotDevice(rack, 1);
        QCOMPARE(devices.Add(slot1, rack, Profile(301), 1), slot1);
        const auto variables = slot1->Variables;
        // No answer was queued for this question, and the scripted dialogs then count it as
        // refused.
        QVERIFY(!devices.Add(slot1, rack, Profile(303), 1));
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("Target slot is already busy. Confirm to replace existing hardware?"));
        QCOMPARE(slot1->Profile, Profile(301));
        QCOMPARE(slot1->Variables, variables);
    }

    // A slot holding a device the catalog did not know keeps what the
    // project said of it when the device placed there is refused.
    void refusedPlacementKeepsUnknownDevice()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7R");
        TDevices &devices = s->Devices;
        TDevice *chassis = PlaceChassis(devices, 221);
        // This module takes the address that the second one of its type will ask for, which is
        // what causes the refusal below.
        QVERIFY(devices.Add(devices.GetSlotDevice(chassis, 1), chassis, Profile(307), 1));
        TDevice *unknown = devices.GetSlotDevice(chassis, 2);
        unknown->UnknownProfileCode = 9999;
        unknown->UnknownVariableIds = {7, 8};
        unknown->Metadata << QStringLiteral("in0.range=3");
        QVERIFY(!devices.Add(unknown, chassis, Profile(307), 2));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Hardware address B / C is busy."));
        QCOMPARE(unknown->UnknownProfileCode, 9999);
        QCOMPARE(unknown->UnknownVariableIds, std::vector<int>({7, 8}));
        QCOMPARE(unknown->Metadata, QStringList({"in0.range=3"}));
        QVERIFY(!unknown->Profile);
        // An accepted device takes the slot over.
        QCOMPARE(devices.Add(unknown, chassis, Profile(301), 2), unknown);
        QCOMPARE(unknown->UnknownProfileCode, 0);
        QVERIFY(unknown->Metadata.isEmpty());
    }

    // Each CANopen master gets the lowest free network when it is placed, 0 and then 1. The third
    // is stopped by the limit of two for its class before a network is chosen.
    void canopenNetworks()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7S");
        TDevices &devices = s->Devices;
        TDevice *chassis = PlaceChassis(devices, 214);
        for (int slot = 0; slot < 2; ++slot) {
            TDevice *d = devices.Add(devices.GetSlotDevice(chassis, slot), chassis, Profile(605), slot);
            QVERIFY(d);
            QCOMPARE(d->GetProperty(QStringLiteral("canNetwork"), QString()), QString::number(slot));
        }
        QVERIFY(!devices.Add(devices.GetSlotDevice(chassis, 2), chassis, Profile(605), 2));
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("Maximum of 2 allowed"));
        // Other communication modules are not counted with the masters.
        QVERIFY(devices.Add(devices.GetSlotDevice(chassis, 2), chassis, Profile(601), 2));
    }

    // The digital and analog rows block virtual slots 1 to 15. The communication row has -1 in
    // both columns, which skips that loop and selects the jumper loop instead.
    void noFreeHardwareAddress_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<int>("firstTaken");
        QTest::addColumn<int>("lastTaken");
        QTest::newRow("digital") << 301 << 1 << 15;
        QTest::newRow("analog") << 401 << 1 << 15;
        QTest::newRow("communication") << 603 << -1 << -1;
    }
    void noFreeHardwareAddress()
    {
        QFETCH(int, profile);
        QFETCH(int, firstTaken);
        QFETCH(int, lastTaken);
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7R");
        TDevices &devices = s->Devices;
        // Address 0 is left free and the module is still refused, so 0 is not offered to it. The
        // blocking devices go in through the plain Add, since normal placement would pick their
        // addresses itself.
        for (int v = firstTaken; v >= 0 && v <= lastTaken; ++v)
            devices.Add(Profile(301))->VirtualSlot = uint8_t(v);
        // Communication modules: every select jumper of the family's limit.
        for (int j = 0; firstTaken < 0 && j < devices.GetMaxDeviceClass(Profile(603)); ++j)
            devices.Add(Profile(604))->SelJumper = uint8_t(j);
        TDevice *d = devices.Add(Profile(profile));
        QVERIFY(!devices.FillDeviceProperties(d, 3));
        QCOMPARE(dialogs.Texts(), QStringList({"There is no free hardware address for this device"}));
        // The family change's overload returns the message instead.
        QString message;
        QVERIFY(!devices.FillDeviceProperties(d, 3, message, s->Host.FFamily));
        QCOMPARE(message, QStringLiteral("There is no free hardware address for this device"));
        // The count is still 1, left from the first call, so the overload with a message shows no
        // dialog.
        QCOMPARE(int(dialogs.Shown.size()), 1);
    }

    // Going from 12 slots to 8 asks twice, once for the replacement and once for the lost slots,
    // and a No to the second leaves everything alone. Growing again asks once.
    void replaceChassis()
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        auto s = Setup("K7M");
        TDevices &devices = s->Devices;
        TDevice *chassis = PlaceChassis(devices, 203);
        dialogs.Answer(TModalResult::mrYes);
        dialogs.Answer(TModalResult::mrNo);
        devices.Replace(chassis, Profile(202));
        // The text counts slots from 1, so 9 to 12 are the physical slots 8 to 11.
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
        // Index 0 is the chassis, so the last of the new slots is item 12 with physical slot 11.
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
        // Replace differs from Add here. A No to the question about rows still installs the new
        // panel and only leaves the host's display unchanged, whereas Add keeps the old panel.
        dialogs.Answer(TModalResult::mrNo);
        s->Devices.Replace(panel, Profile(808));
        QCOMPARE(panel->Profile, Profile(808)); // installed, screens left alone
        QCOMPARE(s->Host.Displays.size(), 1);
        QVERIFY(dialogs.Texts().last().endsWith("beyond row 2?"));

        auto h = Setup("K7H"); // split panel: nothing asked, nothing changed
        TDevice *combo = h->Devices.Add(Profile(1101));
        h->Devices.Replace(combo, Profile(801));
        QCOMPARE(combo->Profile, Profile(1101));
        // The count is still the two questions asked for the first panel, so the split family
        // asked nothing.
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
        TDevice *chassis = PlaceChassis(devices, 221);
        TDevice *a = devices.GetSlotDevice(chassis, 0);
        TDevice *b = devices.GetSlotDevice(chassis, 1);
        devices.Add(a, chassis, Profile(301), 0);
        devices.Add(b, chassis, Profile(303), 1);
        const QString aName = a->Variables[0]->IECName(0);
        const QString bName = b->Variables[0]->IECName(0);
        QCOMPARE(aName, QStringLiteral("%I1.1.1"));
        // The host records where the names are used. After the exchange the input's entry reads
        // %I1.2.1 and the output's %Q1.1.1, each following its module and not the slot.
        s->Host.Uses = {aName, bName};
        a->Variables[0]->SetName(0, QStringLiteral("START"));
        devices.Exchange(a, b);
        QCOMPARE(int(a->PhysicalSlot), 1);
        QCOMPARE(int(b->PhysicalSlot), 0);
        // The list is put back in slot order: the chassis at 0, then b, then a at 2.
        QCOMPARE(devices.IndexOf(a), 2);
        QCOMPARE(a->Variables[0]->IECName(0), QStringLiteral("%I1.2.1"));
        QCOMPARE(s->Host.Uses, QStringList({"%I1.2.1", "%Q1.1.1"}));
        QVERIFY(s->Host.SaveEverything);
        // The user's name START survives the change of address, and the lookup ignores case.
        QCOMPARE(a->FindVariable(QStringLiteral("start")), a->Variables[0]);

        auto m = Setup("K7M"); // not recognising: names stay
        TDevice *rack = PlaceChassis(m->Devices, 202);
        TDevice *x = m->Devices.Add(m->Devices.GetSlotDevice(rack, 0), rack, Profile(301), 0);
        TDevice *y = m->Devices.Add(m->Devices.GetSlotDevice(rack, 1), rack, Profile(303), 1);
        m->Devices.Exchange(x, y);
        QCOMPARE(int(x->PhysicalSlot), 1);
        // On this family only the physical slot changes. The virtual slot remains 0, so the name
        // stays %I0.0.
        QCOMPARE(int(x->VirtualSlot), 0);
        QCOMPARE(x->Variables[0]->IECName(0), QStringLiteral("%I0.0"));
    }

    // With false as second argument the call renames sets that already exist. This device never
    // had any, so it throws instead of creating them.
    void renameWithMissingSetsFails()
    {
        auto s = Setup("K7M");
        TDevice *d = s->Devices.Add(Profile(301));
        QVERIFY_THROWS_EXCEPTION(K7Exception, s->Devices.CreateDeviceVariables(d, false));
    }
};

// The guiless main starts without a window system, which is enough because the dialogs are
// scripted. The moc file has to be included below it, as the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestDevices)
#include "tst_devices.moc"
