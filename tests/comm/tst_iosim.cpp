/*
 * Builds the simulated I/O points of a controller with TDevicesSim::Parse and compares their
 * captions, order, kind, scale and raw bytes with expected values. The first test parses a sample
 * project. The profile tests build their own device in a fixed order: Profile, AddIO, Place, then
 * Parse, because the device's variables are made in Place and read in Parse. The callback given to
 * Parse returns null and only notes the reference asked for, so no running controller is needed.
 * The last test builds a TSimPoint directly and checks the bytes it makes from a raw value.
 */
#include "comm/online/DevicesSim.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/SampleFile.h"
#include "support/SampleProject.h"

#include <QtTest>

using namespace K7Test;

namespace {

// Every point of the list as "category|caption|d/a|in/out".
QStringList Points(const TDevicesSim &devices)
{
    // Lines follow device order and then point order, so comparing the whole list checks the order
    // of the points as well as their text.
    QStringList lines;
    for (int d = 0; d < devices.Count(); ++d)
        for (int p = 0; p < devices.Item(d).Count(); ++p) {
            const TSimPoint &point = devices.Item(d).Item(p);
            lines << devices.Item(d).Caption() + QLatin1Char('|') + point.Caption() + QLatin1Char('|') +
                         (point.Style() == spsDigital ? QLatin1Char('d') : QLatin1Char('a')) +
                         (point.IsInput() ? QLatin1String("|in") : QLatin1String("|out"));
        }
    return lines;
}

// Devices of test profiles placed on a sample controller; the points are
// built without supervision (no tags), the references they asked for are
// recorded.
class TProfilesFixture {
public:
    TSampleProjectFixture Sample;
    std::vector<std::unique_ptr<TDeviceProfile>> Profiles;
    // Filled by the callback in Parse, one entry per call, in the order of the calls. The pointers
    // are borrowed and are not deleted here.
    QList<TIECReference *> Asked;

    // A new controller: no devices but the test's.
    TController &Controller()
    {
        // Created on first use and then kept, so that Place and Parse work on the same controller
        // however often they are called.
        if (!FController)
            FController = Sample.Project->AddController(ShippedCatalog().Families.Find(QStringLiteral("K7M")));
        return *FController;
    }

    // Adds an empty profile with a code of its own. The size is read after the push, so the first
    // profile gets 9101, model "T9101" and name "Test 9101". The profiles are held by pointer, so
    // a returned reference stays valid when the vector grows.
    TDeviceProfile &Profile(int deviceClass, int subClass = 0)
    {
        Profiles.push_back(std::make_unique<TDeviceProfile>());
        TDeviceProfile &p = *Profiles.back();
        p.Code = 9100 + int(Profiles.size());
        p.DeviceClass = uint8_t(deviceClass);
        p.DeviceSubClass = uint8_t(subClass);
        p.Model = QStringLiteral("T%1").arg(p.Code);
        p.Name = QStringLiteral("Test %1").arg(p.Code);
        return p;
    }
    // Puts a device of the profile on the controller and creates its variables. Add the I/O groups
    // to the profile before this call. Settings are "key=value" lines.
    TDevice &Place(TDeviceProfile &profile, const QString &settings = QString())
    {
        TDevices &devices = *Controller().Devices();
        TDevice &device = *devices.Add(&profile);
        // Skipping empty parts turns the default empty text into an empty list instead of a list
        // with one empty entry.
        device.Metadata = settings.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        devices.CreateDeviceVariables(&device, true);
        return device;
    }
    TDevicesSim Parse()
    {
        TDevicesSim sim;
        sim.Parse(Controller(), [this](TIECReference *reference) {
            Asked << reference;
            return nullptr;
        });
        return sim;
    }

private:
    TController *FController = nullptr;
};

} // namespace

// Qt runs the slots in the order declared here. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row, with a new fixture each time where it uses
// one.
class TestIOSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sampleControllerPoints();
    void captionsTakeLabelsThenNumbers();
    void deviceClasses_data();
    void deviceClasses();
    void analogScale_data();
    void analogScale();
    void inputBytes_data();
    void inputBytes();
};

void TestIOSim::sampleControllerPoints()
{
    TSampleFile sample;
    TProject project;
    QVERIFY(sample.Open(project));
    TController *controller = project.Controllers().Find(QStringLiteral("Controller1"));
    QVERIFY(controller);
    QList<TIECReference *> asked;
    TDevicesSim sim;
    sim.Parse(*controller, [&](TIECReference *reference) {
        asked << reference;
        return nullptr;
    });
    // The CPU and the digital input module; the rack, the CANopen module,
    // the power supply, the empty slots and the panel have no points.
    const QString cpu = QStringLiteral("CPU 8 inputs 6 outputs, two serial ports");
    const QString module = QStringLiteral("Digital input 8 x 24 Vdc");
    QStringList expected;
    for (int i = 0; i < 8; ++i)
        expected << QStringLiteral("%1|I%2  (%I0.%2) |d|in").arg(cpu).arg(i);
    for (int i = 0; i < 6; ++i)
        expected << QStringLiteral("%1|Q%2  (%Q0.%2) |d|out").arg(cpu).arg(i);
    expected << cpu + QStringLiteral("|AI1  (%ID0.0) |a|in") << cpu + QStringLiteral("|AI2  (%ID0.1) |a|in");
    for (int i = 0; i < 8; ++i)
        expected << QStringLiteral("%1|I%2  (%I1.%2) |d|in").arg(module).arg(i);
    QCOMPARE(Points(sim), expected);
    // Every point asked for the tag of its own variable, in order.
    QCOMPARE(asked.size(), expected.size());
    // Index 14 is the first analog input: 8 digital inputs and 6 outputs of the CPU come before
    // it.
    QCOMPARE(asked.at(14)->IOAddress(), controller->GlobalDB()->FindVariable(QStringLiteral("%ID0.0"))->IOAddress());
    QCOMPARE(sim.Item(0).Item(14).ValueSize(), 2);
}

void TestIOSim::captionsTakeLabelsThenNumbers()
{
    TProfilesFixture f;
    TDeviceProfile &p = f.Profile(3);
    // Two labels for four inputs: points 0 and 1 take "Start" and "Stop", points 2 and 3 fall back
    // to "P2" and "P3".
    p.AddIO(iodInput, 1, QString(), QStringLiteral("Start\nStop"), QString(), QStringLiteral("BOOL"),
            QStringLiteral("%I"), 4);
    // Numbering starts again in each group, so this single output without a label is "P0", not
    // "P4".
    p.AddIO(iodOutput, 1, QString(), QString(), QString(), QStringLiteral("BOOL"), QStringLiteral("%Q"), 1);
    TDevice &device = f.Place(p);
    // A name given to one variable appears behind its address in the caption and leaves the label
    // "Stop" in place.
    device.Variables[0]->SetName(1, QStringLiteral("STOP_BUTTON"));
    const TDevicesSim sim = f.Parse();
    QCOMPARE(sim.Count(), 1);
    const QString name = p.Name;
    const QString in0 = device.Variables[0]->IECName(0), in1 = device.Variables[0]->IECName(1);
    const QString in2 = device.Variables[0]->IECName(2), in3 = device.Variables[0]->IECName(3);
    const QString out0 = device.Variables[1]->IECName(0);
    QCOMPARE(Points(sim), (QStringList{
                              name + "|Start  (" + in0 + ") " + device.Variables[0]->Name(0) + "|d|in",
                              name + "|Stop  (" + in1 + ") STOP_BUTTON|d|in",
                              name + "|P2  (" + in2 + ") " + device.Variables[0]->Name(2) + "|d|in",
                              name + "|P3  (" + in3 + ") " + device.Variables[0]->Name(3) + "|d|in",
                              name + "|P0  (" + out0 + ") " + device.Variables[1]->Name(0) + "|d|out",
                          }));
    // Each point asked for the tag of its own variable.
    QCOMPARE(f.Asked.size(), 5);
    // Index 3 is the last input; the output follows at 4. The cast is needed because QCOMPARE
    // wants both sides to have the same type.
    QCOMPARE(f.Asked.at(3), static_cast<TIECReference *>(f.Controller().GlobalDB()->FindVariable(in3)));
}

// In the points column, -1 means that the device is left out of the simulation altogether, and 0
// that it is listed but has no points.
void TestIOSim::deviceClasses_data()
{
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<int>("subClass");
    QTest::addColumn<int>("ioClass");
    QTest::addColumn<int>("points");
    QTest::newRow("CPU") << 1 << 0 << 1 << 2;
    QTest::newRow("digital") << 3 << 0 << 1 << 2;
    QTest::newRow("analog") << 4 << 0 << 2 << 2;
    QTest::newRow("temperature") << 5 << 0 << 3 << 2;
    QTest::newRow("CPU with panel") << 11 << 0 << 1 << 2;
    // For class 12 the subclass decides: 20 gives points, while 21 in the next row drops the
    // device.
    QTest::newRow("class 12 subclass 20") << 12 << 20 << 1 << 2;
    QTest::newRow("class 12 subclass 21") << 12 << 21 << 1 << -1;
    QTest::newRow("communication module") << 6 << 0 << 1 << -1;
    QTest::newRow("panel") << 8 << 0 << 1 << -1;
    QTest::newRow("I/O class 6 left out") << 3 << 0 << 6 << 0;
}

void TestIOSim::deviceClasses()
{
    QFETCH(int, deviceClass);
    QFETCH(int, subClass);
    QFETCH(int, ioClass);
    QFETCH(int, points);
    TProfilesFixture f;
    TDeviceProfile &p = f.Profile(deviceClass, subClass);
    p.AddIO(iodInput, ioClass, QString(), QString(), QString(), QStringLiteral("INT"), QStringLiteral("%IW"), 2);
    f.Place(p);
    const TDevicesSim sim = f.Parse();
    // A failing QCOMPARE leaves the test here, so Item(0) below is reached only when the list has
    // a device.
    QCOMPARE(sim.Count(), points < 0 ? 0 : 1);
    if (points >= 0)
        QCOMPARE(sim.Item(0).Count(), points);
    // Both -1 and 0 must lead to no request for a tag, hence the lower limit of zero.
    QCOMPARE(f.Asked.size(), qMax(points, 0));
}

void TestIOSim::analogScale_data()
{
    QTest::addColumn<QString>("groupKeys");
    QTest::addColumn<QString>("deviceKeys");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("expected"); // min/max/divisions/suffix

    // One group with two scales: the key in brackets belongs to the suffix named there, and the
    // device's own settings choose between them.
    const QString milliamps = QStringLiteral("suffixes=V,mA\nmin[mA]=4\nmax[mA]=20\ndivisions[mA]=1000\n"
                                             "min[V]=-10\nmax[V]=10\ndivisions[V]=2000");
    QTest::newRow("input takes simulSuffixIn's keys")
        << milliamps << "simulSuffixIn=mA\nsimulSuffixOut=V" << int(iodInput) << "4/20/1000/mA";
    QTest::newRow("output takes simulSuffixOut's keys")
        << milliamps << "simulSuffixIn=mA\nsimulSuffixOut=V" << int(iodOutput) << "-10/10/2000/V";
    QTest::newRow("in-out is an output") << milliamps << "simulSuffixOut=mA" << int(iodInOut) << "4/20/1000/mA";
    QTest::newRow("without simulSuffixIn: V") << milliamps << "" << int(iodInput) << "-10/10/2000/V";
    // The chosen suffix is kept even when the group has no scale for it; the numbers then come
    // from the defaults 0, 10 and 4095.
    QTest::newRow("suffix without its keys") << "suffixes=V,mA"
                                             << "simulSuffixIn=mA" << int(iodInput) << "0/10/4095/mA";
    // Keys without brackets apply as they are, and the device's choice of mA does not replace
    // "bar".
    QTest::newRow("plain keys") << "min=-5\nmax=5\ndivisions=1023\nsuffix=bar"
                                << "simulSuffixIn=mA" << int(iodInput) << "-5/5/1023/bar";
    QTest::newRow("no keys at all") << ""
                                    << "" << int(iodInput) << "0/10/4095/";
    // Each value falls back by itself: divisions of 0 become 4095, but the valid max of 20 stays.
    QTest::newRow("divisions 0") << "divisions=0\nmax=20"
                                 << "" << int(iodInput) << "0/20/4095/";
    QTest::newRow("divisions not a number") << "divisions=abc\nmin=x"
                                            << "" << int(iodInput) << "0/10/4095/";
    QTest::newRow("negative divisions") << "divisions=-4"
                                        << "" << int(iodOutput) << "0/10/4095/";
    // An empty range is replaced as a pair, so 3/3 becomes 0/10, while the divisions of 100 are
    // kept.
    QTest::newRow("min equal to max") << "min=3\nmax=3\ndivisions=100"
                                      << "" << int(iodInput) << "0/10/100/";
}

void TestIOSim::analogScale()
{
    QFETCH(QString, groupKeys);
    QFETCH(QString, deviceKeys);
    QFETCH(int, direction);
    QFETCH(QString, expected);
    TProfilesFixture f;
    TDeviceProfile &p = f.Profile(4);
    p.AddIO(direction, 2, groupKeys, QString(), QString(), QStringLiteral("INT"), QStringLiteral("%IW"), 1);
    f.Place(p, deviceKeys);
    const TDevicesSim sim = f.Parse();
    QCOMPARE(sim.Count(), 1);
    const TSimPoint &point = sim.Item(0).Item(0);
    QCOMPARE(point.Style(), spsAnalog);
    // All four values are joined into one text, so a failure shows the complete scale at once.
    QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(point.Min()).arg(point.Max()).arg(point.Divisions()).arg(point.Suffix()),
             expected);
    // The whole raw range maps onto the display range.
    QCOMPARE(point.Scaled(point.Divisions()), double(point.Max()));
    // With 4/20/1000, raw 1000 must give 20 and raw 0 must give 4, so min is an offset and not
    // just a lower limit.
    QCOMPARE(point.Scaled(0), double(point.Min()));
}

void TestIOSim::inputBytes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QByteArray>("bytes");
    // A switch is inverted in bit 0: on clears it (FE), off sets it (FF). The other seven bits
    // stay set.
    QTest::newRow("switch on") << int(spsDigital) << 1 << 1 << QByteArray::fromHex("FE");
    QTest::newRow("switch off") << int(spsDigital) << 1 << 0 << QByteArray::fromHex("FF");
    // Numbers go out low byte first: 2048 is 0x0800 and becomes 00 08.
    QTest::newRow("2048 on INT") << int(spsAnalog) << 2 << 2048 << QByteArray::fromHex("0008");
    QTest::newRow("4095 on INT") << int(spsAnalog) << 2 << 4095 << QByteArray::fromHex("FF0F");
    // The value is widened with zeros to four bytes. 65535 must not turn into FF FF FF FF, which
    // would be -1 in a DINT.
    QTest::newRow("65535 on DINT") << int(spsAnalog) << 4 << 65535 << QByteArray::fromHex("FFFF0000");
    QTest::newRow("200 on a byte") << int(spsAnalog) << 1 << 200 << QByteArray::fromHex("C8");
}

void TestIOSim::inputBytes()
{
    QFETCH(int, style);
    QFETCH(int, size);
    QFETCH(int, raw);
    QFETCH(QByteArray, bytes);
    TSimPoint point(nullptr, TSimPointStyle(style), dirIn);
    // The size decides how many bytes InputBytes returns, so it has to be set first.
    point.SetValueSize(size);
    QCOMPARE(point.InputBytes(raw).toHex(), bytes.toHex());
}

QTEST_GUILESS_MAIN(TestIOSim)
#include "tst_iosim.moc"
