/*
 * Checks how the racks found in a controller are read, compared with the project's, shown in two
 * windows and taken over into the project. THardwareRacks is the common form: up to two racks of
 * 16 slots holding catalog profiles, with null for an empty place. ReadRacks makes it from the
 * controller's words, ProjectRacks from the project, CompareRacks turns two of them into a result
 * from 0 to 3, and OverwriteConfig writes one back into the devices. The last test runs the whole
 * path against a simulator process. Rack and slot indices in the arrays start at 0, but
 * FindByPosition takes racks from 1 and slots from 0.
 */
#include "comm/interface/CommTcp.h"
#include "comm/online/HardwareComparison.h"
#include "comm/online/RemoteHardware.h"
#include "comm/ui/FrmHardwareDiff.h"
#include "comm/ui/FrmRemoteHardware.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/IO.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "project/controller/Controller.h"
#include "support/SampleProject.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestImage.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// The n-th profile of the catalog of that device class.
const TDeviceProfile *OfClass(int deviceClass, int nth = 0)
{
    const TDevicesProfiles &profiles = ShippedCatalog().DevicesProfiles;
    // `nth` is lowered only on a profile of the right class, because && stops before it otherwise.
    // With nth = 1 the first match lowers it to 0 and the second is returned.
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles[i]->DeviceClass == deviceClass && nth-- == 0)
            return profiles[i];
    // qFatal ends the program, so a test never goes on with a null profile; the return only gives
    // the function a value on every path.
    qFatal("the catalog has too few profiles of class %d", deviceClass);
    return nullptr;
}

// Packs a profile the way ReadRacks expects it: type in the low byte, variant in the high byte, so
// type 0x12 and variant 0x34 give 0x3412. A null profile gives 0xFFFF, the mark of an empty slot.
quint16 Word(const TDeviceProfile *profile)
{
    return profile ? quint16(profile->TypeByte | profile->VarByte << 8) : 0xFFFF;
}

// Rack 1 with a CPU in slot 1 and a digital module in slot 5.
THardwareRacks OneRack()
{
    THardwareRacks racks;
    // FindChassis takes the number of slots needed, here eight, enough for the power supply that
    // one comparison row puts in slot 8.
    racks.Chassis[0] = ShippedCatalog().DevicesProfiles.FindChassis(8);
    racks.Slots[0][0] = OfClass(DC_CPU);
    racks.Slots[0][4] = OfClass(3);
    return racks;
}

// The first profile of that class in the family.
const TDeviceProfile *InFamily(int deviceClass, const TControllerFamily *family)
{
    const TDevicesProfiles &profiles = ShippedCatalog().DevicesProfiles;
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles[i]->DeviceClass == deviceClass && profiles[i]->InFamily(family->Code))
            return profiles[i];
    qFatal("the family has no profile of class %d", deviceClass);
    return nullptr;
}

// `chassis` counts from 1 and `slot` from 0, as the remote window test passes them.
TImageRackRecord RackRecord(const TDeviceProfile *profile, quint8 chassis, quint8 slot)
{
    return {quint8(profile->TypeByte), quint8(profile->VarByte), chassis, slot};
}

int FreeLocalPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port. The server closes on return, so nothing is
    // listening there and a connection attempt fails.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The shipped catalog as the current one, for the object's lifetime.
struct TCatalogScope {
    TCatalogScope() { SetGlobalHardware(&ShippedCatalog()); }
    ~TCatalogScope() { SetGlobalHardware(nullptr); }
    // A copy's destructor would clear the global catalog while the first object still needs it.
    TCatalogScope(const TCatalogScope &) = delete;
    TCatalogScope &operator=(const TCatalogScope &) = delete;
};

void ConnectTo(TController &controller, int port)
{
    // The interface must be chosen before the cast below, which is unchecked and relies on the
    // controller now holding a TCommTcp.
    controller.SetCommInterface(citTcp);
    auto &tcp = static_cast<TCommTcp &>(*controller.CommInterface()).CommPort();
    tcp.HostIP = QStringLiteral("127.0.0.1");
    tcp.SetHostPort(port);
}

} // namespace

class TestHardwareComparison : public QObject {
    Q_OBJECT

private slots:
    void comparison_data();
    void comparison();
    void readingTheRacks();
    void differencesWindow_data();
    void differencesWindow();
    void overwriteKeepsTheVariablesOfAPlace();
    void overwriteWithAOneSlotCpu();
    void remoteWindow_data();
    void remoteWindow();
    void cleanup();
};

void TestHardwareComparison::comparison_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("result");
    // Results: 0 lets the racks pass as equal, 1 is a difference in modules, 2 one that concerns a
    // CPU, 3 a one-slot CPU that the project lacks.
    QTest::newRow("same") << 0 << 0;
    // A power supply in a slot the project leaves empty does not count as a difference.
    QTest::newRow("power supply where the project has nothing") << 1 << 0;
    QTest::newRow("another CPU in slot 1") << 2 << 2;
    QTest::newRow("another digital module in slot 5") << 3 << 1;
    QTest::newRow("a second rack without CPU") << 4 << 1;
    QTest::newRow("a second rack with a CPU") << 5 << 2;
    QTest::newRow("a one-slot CPU the project lacks") << 6 << 3;
}

void TestHardwareComparison::comparison()
{
    QFETCH(int, change);
    QFETCH(int, result);
    // Supplies the controller that CompareRacks needs; the racks compared are the two built here,
    // not those of the sample project.
    TSampleProjectFixture sample;
    const THardwareRacks project = OneRack();
    // Starts equal to the project, so the one change made by the switch accounts for the whole
    // result.
    THardwareRacks real = OneRack();
    switch (change) {
    case 1:
        real.Slots[0][7] = OfClass(DC_POWER);
        break;
    case 2:
        real.Slots[0][0] = OfClass(DC_CPU, 1);
        break;
    case 3:
        real.Slots[0][4] = OfClass(3, 1);
        break;
    case 4:
        real.Chassis[1] = OfClass(DC_CHASSIS);
        real.Slots[1][2] = OfClass(3);
        break;
    case 5:
        real.Chassis[1] = OfClass(DC_CHASSIS);
        real.Slots[1][0] = OfClass(DC_CPU);
        break;
    case 6:
        real.Slots[0][3] = OfClass(DC_COMBO);
        break;
    }
    QCOMPARE(CompareRacks(real, project, *sample.Controllers.Modular), result);
}

void TestHardwareComparison::readingTheRacks()
{
    const TDevicesProfiles &profiles = ShippedCatalog().DevicesProfiles;
    std::array<quint16, 32> words;
    words.fill(0xFFFF);
    // A lone module in rack 2 slot 16 is a one-slot rack 1.
    words[31] = Word(OfClass(3));
    // Starts as true, so that the false checked below must have been written by ReadRacks.
    bool bus = true;
    THardwareRacks racks = ReadRacks(words, profiles, nullptr, &bus);
    QCOMPARE(racks.Slots[0][0], OfClass(3));
    QCOMPARE(racks.Slots[1][15], nullptr);
    QCOMPARE(racks.Chassis[0], profiles.FindChassis(1));
    QCOMPARE(racks.Chassis[1], nullptr);
    QVERIFY(!bus);
    // A CPU alone in slot 1 of rack 1 has a bus.
    words.fill(0xFFFF);
    words[0] = Word(OfClass(DC_CPU));
    racks = ReadRacks(words, profiles, nullptr, &bus);
    QVERIFY(bus);
    // The highest occupied slot chooses the chassis.
    words[5] = Word(OfClass(3));
    // Index 5 is the sixth slot, so the smallest fitting chassis is the one found for six slots.
    // With a module beside the CPU, `bus` turns false again.
    racks = ReadRacks(words, profiles, nullptr, &bus);
    QVERIFY(!bus);
    QCOMPARE(racks.Chassis[0], profiles.FindChassis(6));
    QCOMPARE(racks.Slots[0][5], OfClass(3));
    QCOMPARE(racks.Chassis[1], nullptr);
}

void TestHardwareComparison::differencesWindow_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("canContinue");
    QTest::addColumn<QString>("text");
    QTest::newRow("modules") << 1 << true
                             << "Hardware with different model or in different positions will not be refreshed.";
    // Only the result decides whether the user may continue: the racks in this test differ by a
    // module in both rows, yet result 2 disables the button.
    QTest::newRow("CPU") << 2 << false << "Hardware differences don't allow to continue download";
}

void TestHardwareComparison::differencesWindow()
{
    QFETCH(int, result);
    QFETCH(bool, canContinue);
    QFETCH(QString, text);
    THardwareComparison comparison;
    comparison.Project = OneRack();
    comparison.Real = OneRack();
    // Makes slot 5 differ between the two sides, so the checks can tell which list shows which
    // racks.
    comparison.Real.Slots[0][4] = OfClass(3, 1);
    comparison.Result = result;
    TFrmHardwareDiff window(comparison);
    QCOMPARE(window.ContinueButton()->isEnabled(), canContinue);
    QCOMPARE(window.Text(), text);
    // The first index of List is the side, 0 for the project and 1 for the real hardware; the
    // second is the rack.
    QTreeWidget *real = window.List(1, 0);
    // The window is never shown here, so isVisible would be false for any list. isVisibleTo tells
    // whether the list would appear with its window; the second rack is empty and stays hidden.
    QVERIFY(!window.List(1, 1)->isVisibleTo(&window));
    // Stops the test before row 4 is read, as topLevelItem returns null for a row that does not
    // exist.
    QVERIFY(real->topLevelItemCount() >= 5);
    QCOMPARE(real->topLevelItem(0)->text(0), QStringLiteral("A1"));
    QCOMPARE(real->topLevelItem(4)->text(1), OfClass(3, 1)->Model);
    QCOMPARE(window.List(0, 0)->topLevelItem(4)->text(1), OfClass(3)->Model);
    QCOMPARE(real->topLevelItem(1)->text(1), QString());
}

// Another module where the project had one keeps the old one's variable
// names; every slot of the reported rack gets its device.
void TestHardwareComparison::overwriteKeepsTheVariablesOfAPlace()
{
    TCatalogScope catalog;
    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    // Taking the project's own racks means that the one slot changed below is the only difference.
    THardwareRacks racks = ProjectRacks(c);
    QVERIFY(racks.Chassis[0]);
    int slot = 0;
    // Looks for the first slot with a digital module; empty slots are null and have to be passed
    // over before the class is read.
    while (slot < 16 && (!racks.Slots[0][size_t(slot)] || racks.Slots[0][size_t(slot)]->DeviceClass != 3))
        ++slot;
    QVERIFY2(slot < 16, "the sample has a digital module");
    TDevice *old = c.Devices()->FindByPosition(1, slot);
    QVERIFY(old && !old->Variables.empty() && old->Variables[0]->Count() > 0);
    old->Variables[0]->SetName(0, QStringLiteral("Pump"));
    // The replacement must differ from what is there: if the slot already holds the second digital
    // module of the catalog, the third is taken, otherwise the second.
    const TDeviceProfile *other = OfClass(3, racks.Slots[0][size_t(slot)] == OfClass(3, 1) ? 2 : 1);
    racks.Slots[0][size_t(slot)] = other;
    // Has to be found out before the overwrite, which rebuilds the device list. The class is
    // compared again, so a device of another class returned by GetFirst does not count as a panel.
    const bool panel = c.Devices()->GetFirst(DC_HMI) && c.Devices()->GetFirst(DC_HMI)->DeviceClass() == DC_HMI;
    OverwriteConfig(c, racks, nullptr);
    const TDevices &devices = *c.Devices();
    const int slotCount = racks.Chassis[0]->IOs.front()->Quantity;
    // One device for the chassis, one for each of its slots, used or free, and the panel if there
    // was one. A chassis of eight slots gives 9 devices, or 10 with a panel.
    QCOMPARE(devices.Count(), 1 + slotCount + (panel ? 1 : 0));
    QCOMPARE(devices.GetChassis(1)->Metadata, QStringList{"CHASSIS_NR=1"});
    // Looked up again by position; `old` must not be used once the devices have been overwritten.
    const TDevice *placed = devices.FindByPosition(1, slot);
    QVERIFY(placed);
    QCOMPARE(placed->Profile, other);
    QCOMPARE(placed->SelJumper, quint8(slot));
    QCOMPARE(placed->Variables.at(0)->Name(0), QStringLiteral("Pump"));
    QVERIFY(devices.Modified());
}

void TestHardwareComparison::overwriteWithAOneSlotCpu()
{
    TCatalogScope catalog;
    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    THardwareRacks racks;
    racks.Slots[0][0] = OfClass(DC_COMBO);
    // A one-slot CPU is reported only while the rack has no chassis. Adding one below makes the
    // answer null, and it is removed again before the overwrite.
    QCOMPARE(GetExpertDevice(racks), OfClass(DC_COMBO));
    racks.Chassis[0] = OfClass(DC_CHASSIS);
    QCOMPARE(GetExpertDevice(racks), nullptr);
    racks.Chassis[0] = nullptr;
    OverwriteConfig(c, racks, GetExpertDevice(racks));
    const TDevice *cpu = c.Devices()->GetFirst(DC_COMBO);
    QVERIFY(cpu);
    QCOMPARE(cpu->Profile, OfClass(DC_COMBO));
    // The number 0 marks a CPU that sits in no chassis, where a real first rack has 1.
    QCOMPARE(cpu->Metadata, QStringList{"CHASSIS_NR=0"});
    QCOMPARE(c.Devices()->GetChassis(1), nullptr);
}

void TestHardwareComparison::remoteWindow_data()
{
    QTest::addColumn<int>("rack");
    QTest::addColumn<QString>("simulator");
    QTest::addColumn<QString>("message");
    QTest::newRow("rack 1") << 1 << "K7R" << QString();
    QTest::newRow("rack 2 alone") << 2 << "K7R"
                                  << "It's not allowed to have just Rack 2.";
    // The simulator runs as K7M while the project's controller is set to K7R, so the families
    // cannot match.
    QTest::newRow("a controller of another family")
        << 1 << "K7M"
        << "Connected CPU doesn't belong to the family of the controller project";
    QTest::newRow("no controller") << 1 << ""
                                   << "Connection to controller is not available";
}

// The window shows the racks k7sim reports; "Use this config" makes them
// the project's, unless there is no first rack; every failure is a
// message and closes the window.
void TestHardwareComparison::remoteWindow()
{
    QFETCH(int, rack);
    QFETCH(QString, simulator);
    QFETCH(QString, message);
    TCatalogScope catalog;
    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    const TControllerFamily *family = ShippedCatalog().Families.Find(QStringLiteral("K7R"));
    c.SetFamily(family);
    const TDeviceProfile *cpu = InFamily(DC_CPU, family);
    const TDeviceProfile *module = InFamily(3, family);
    TTestImage image;
    // The CPU goes in the first slot and the module in the third, leaving the second free to check
    // how a gap is shown and stored.
    image.rack = {RackRecord(cpu, quint8(rack), 0), RackRecord(module, quint8(rack), 2)};
    // Declared before the simulator process, so the folder with its image file is removed only
    // after the process object is gone.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("racks.bin"));
    QVERIFY(WriteFile(path, image.Bytes()));
    TSimulatorProcess controller;
    if (simulator.isEmpty())
        ConnectTo(c, FreeLocalPort());
    else {
        QVERIFY2(controller.Start({QStringLiteral("-f"), path}, simulator), controller.Output().constData());
        ConnectTo(c, controller.Port());
    }
    // Declared last and therefore destroyed first, while the controller and the simulator it talks
    // to still exist.
    TFrmRemoteHardware window(c);
    window.show();
    // Reading ends in one of two ways: the button becomes enabled, or the window closes itself
    // after a failure. Waiting for the button alone would use up the whole time limit in the
    // failing rows.
    QVERIFY(WaitFor([&] { return window.UseButton()->isEnabled() || !window.isVisible(); }, 20000));
    // The rows with another family or no controller end here, as there is no tree to look at.
    if (simulator != QLatin1String("K7R")) {
        QCOMPARE(sample.Dialogs.Texts(), QStringList{message});
        QVERIFY(!window.isVisible());
        return;
    }
    QTreeWidget *tree = window.Tree();
    // Rack 2 alone also gives a single root: a rack without modules is not listed.
    QCOMPARE(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem *root = tree->topLevelItem(0);
    // The module at index 2 is the highest one, so a chassis for three slots is expected. It may
    // have more, and the tree lists them all.
    const TDeviceProfile *chassis = ShippedCatalog().DevicesProfiles.FindChassis(3, family);
    QVERIFY(chassis);
    QCOMPARE(root->text(0), QStringLiteral("Rack %1[%2]").arg(rack).arg(chassis->Model));
    QCOMPARE(root->childCount(), chassis->IOs.front()->Quantity);
    const QString letter = rack == 1 ? QStringLiteral("A") : QStringLiteral("B");
    QCOMPARE(root->child(0)->text(0), letter + "1 - " + cpu->Model + "   " + cpu->Name);
    QCOMPARE(root->child(1)->text(0), letter + "2 - Free Slot");
    QCOMPARE(root->child(2)->text(0), letter + "3 - " + module->Model + "   " + module->Name);
    // The answer must be ready before the click, because click runs the handler, and with it the
    // question, before it returns.
    sample.Dialogs.Answer(TModalResult::mrYes);
    window.UseButton()->click();
    const QStringList question{"Confirm to use this hardware configuration in project?\r\nActual devices using the "
                               "same slot will be overwritten."};
    if (!message.isEmpty()) {
        QCOMPARE(sample.Dialogs.Texts(), question + QStringList{message});
        // Refusing rack 2 comes after the question was answered and leaves the window open, unlike
        // the failures while reading.
        QVERIFY(window.isVisible());
    } else {
        QCOMPARE(sample.Dialogs.Texts(), question);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(c.Devices()->FindByPosition(1, 0)->Profile, cpu);
        QCOMPARE(c.Devices()->FindByPosition(1, 2)->Profile, module);
        // A free slot still gets a device, but one without a profile.
        QCOMPARE(c.Devices()->FindByPosition(1, 1)->Profile, nullptr);
    }
}

// No test leaves a k7sim behind.
void TestHardwareComparison::cleanup()
{
    QCOMPARE(SimulatorChildren(), QList<qint64>{});
}

// The windows are widgets and need a full QApplication, which this macro creates.
QTEST_MAIN(TestHardwareComparison)
#include "tst_hardwarecomparison.moc"
