#include "comm/online/HardwareComparison.h"
#include "comm/ui/FrmHardwareDiff.h"
#include "hardware/catalog/DeviceProfile.h"
#include "support/SampleProject.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// The n-th profile of the catalog of that device class.
const TDeviceProfile *OfClass(int deviceClass, int nth = 0)
{
    const TDevicesProfiles &profiles = ShippedCatalog().DevicesProfiles;
    for (int i = 0; i < profiles.Count(); ++i)
        if (profiles[i]->DeviceClass == deviceClass && nth-- == 0)
            return profiles[i];
    qFatal("the catalog has too few profiles of class %d", deviceClass);
    return nullptr;
}

quint16 Word(const TDeviceProfile *profile)
{
    return profile ? quint16(profile->TypeByte | profile->VarByte << 8) : 0xFFFF;
}

// Rack 1 with a CPU in slot 1 and a digital module in slot 5.
THardwareRacks OneRack()
{
    THardwareRacks racks;
    racks.Chassis[0] = ShippedCatalog().DevicesProfiles.FindChassis(8);
    racks.Slots[0][0] = OfClass(DC_CPU);
    racks.Slots[0][4] = OfClass(3);
    return racks;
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
};

void TestHardwareComparison::comparison_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("result");
    QTest::newRow("same") << 0 << 0;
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
    TSampleProjectFixture sample;
    const THardwareRacks project = OneRack();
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
    comparison.Real.Slots[0][4] = OfClass(3, 1);
    comparison.Result = result;
    TFrmHardwareDiff window(comparison);
    QCOMPARE(window.ContinueButton()->isEnabled(), canContinue);
    QCOMPARE(window.Text(), text);
    QTreeWidget *real = window.List(1, 0);
    QVERIFY(!window.List(1, 1)->isVisibleTo(&window));
    QVERIFY(real->topLevelItemCount() >= 5);
    QCOMPARE(real->topLevelItem(0)->text(0), QStringLiteral("A1"));
    QCOMPARE(real->topLevelItem(4)->text(1), OfClass(3, 1)->Model);
    QCOMPARE(window.List(0, 0)->topLevelItem(4)->text(1), OfClass(3)->Model);
    QCOMPARE(real->topLevelItem(1)->text(1), QString());
}

QTEST_MAIN(TestHardwareComparison)
#include "tst_hardwarecomparison.moc"
