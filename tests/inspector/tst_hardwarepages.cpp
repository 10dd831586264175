// The pages of the hardware without windows: a placed device's settings,
// its ports' line settings and the power budget; what each shows, and what
// an edit stores, refuses and says.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Devices.h"
#include "inspector/Inspector.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/services/CurrentController.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PageProbe.h"
#include "support/SampleProject.h"

#include <QtTest>

using namespace K7Test;

namespace {

// The caption as the page lists it, shared by the expected lists, the texts committed and the
// values read back. The device itself stores another word for it: picking this entry on input 1
// writes aBiCounter41.
const QString Bi41A = QStringLiteral("A - Bi-Directional Counter - 4:1");

// The sample project with an inspector installed, and profiles made for
// the tests (they outlive the devices placed from them).
struct THardwareFixture : TPageProbe {
    // Held by pointer so that the reference NewProfile returns stays good when the vector grows.
    // Declared before Sample because members are destroyed in reverse order: the project and its
    // devices go first, and the profiles they were placed from go last.
    std::vector<std::unique_ptr<TDeviceProfile>> Profiles;
    TSampleProjectFixture Sample;
    // Declared after Sample, so it is destroyed before the project whose objects it shows.
    TInspector Inspector;

    THardwareFixture() : TPageProbe(Inspector, Sample.Dialogs) { SetInspector(&Inspector); }
    // The body of a destructor runs before the members are destroyed, so the global inspector is
    // reset while Inspector still exists and no pointer to a dead fixture is left for the next
    // test.
    ~THardwareFixture() { SetInspector(nullptr); }

    TController &Modular() const { return *Sample.Controllers.Modular; }
    TController &Slot() const { return *Sample.Controllers.Slot; }
    // Adds a K7R controller to the sample project on the first call and returns the same one
    // afterwards. Tests that never call it keep a project without that controller.
    TController &Recognizing()
    {
        if (!FRecognizing)
            FRecognizing = Sample.Project->AddController(ShippedCatalog().Families.Find(QStringLiteral("K7R")));
        return *FRecognizing;
    }

    // Makes a profile from its device class and its metadata, given as key=value lines in one
    // string. The code is taken after the push, so the first profile of a fixture gets 9001 and
    // the model T9001, the second 9002 and T9002; no two in one fixture share a code.
    TDeviceProfile &NewProfile(int deviceClass, const QString &metadata)
    {
        Profiles.push_back(std::make_unique<TDeviceProfile>());
        TDeviceProfile &p = *Profiles.back();
        p.Code = 9000 + int(Profiles.size());
        p.DeviceClass = uint8_t(deviceClass);
        p.Model = QStringLiteral("T%1").arg(p.Code);
        p.Name = QStringLiteral("Test device");
        p.Metadata = SplitLines(metadata);
        return p;
    }
    // A digital CPU of 9 inputs and 8 outputs with counters and pulses.
    TDeviceProfile &CounterCpu(const QString &extra = QString())
    {
        // The line break after digital_schema=1 lets a caller pass further lines as they are:
        // "enable_counter=false" becomes the second line of the metadata. The schema line is what
        // gives the page its channels; noSchemaNoChannels places a board without it and finds
        // none.
        TDeviceProfile &p = NewProfile(1, QStringLiteral("digital_schema=1\n") + extra);
        // Nine inputs, one more than have a special function, so that the tests also see an input
        // that offers nothing but Normal.
        p.AddIO(iodInput, 1, QString(), QString(), QString(), QStringLiteral("BOOL"), QStringLiteral("%I"), 9);
        p.AddIO(iodOutput, 1, QString(), QString(), QString(), QStringLiteral("BOOL"), QStringLiteral("%Q"), 8);
        return p;
    }
    // The found profile is dereferenced at once, so callers must pass a code that the shipped
    // catalog has. The profile belongs to the catalog, which outlives the fixture: tests change
    // the placed device and leave the profile alone.
    TDeviceProfile &Catalog(int code) const { return *ShippedCatalog().DevicesProfiles.FindProfile(code); }
    // A device of the profile at the top of the controller's hardware.
    static TDevice &Place(TController &controller, TDeviceProfile &profile)
    {
        return *controller.Devices()->Add(&profile);
    }

    // Makes the object the inspected one, which builds its page. A port needs its device as owner,
    // because the port comes from the profile while its settings are stored in the metadata of the
    // one device. Devices and the power budget are shown without an owner.
    void Show(TInspectedKind kind, void *object, void *owner = nullptr)
    {
        Inspector.SetCurrentProperty({kind, object, owner});
    }
    void ShowDevice(TDevice &device) { Show(TInspectedKind::Device, &device); }

    // Runs the events that are waiting. An edit that changes neighbouring items rebuilds the page
    // through the event loop, so a test must call this before it reads the new items.
    static void Dispatch() { QCoreApplication::processEvents(); }

private:
    // Null until Recognizing is first called.
    TController *FRecognizing = nullptr;
};

// Reads the device's metadata itself and not the page, so a default that is merely shown can't
// pass for a stored value. The "<absent>" fallback tells a key that was never written from one
// stored with an empty value, which clearing a variable leaves behind.
QString Stored(const TDevice &device, const QString &key)
{
    return MetadataValue(device.Metadata, key, QStringLiteral("<absent>"));
}

// The name ends up in both the caption and the key of the page's items: a task called Fast gives
// "Enable Fast" and enableFast. The trigger matters too: a time-triggered task gets such an item,
// while an event-triggered one gets none on the communication board's page.
TTask &AddPreemptiveTask(TController &controller, const QString &name, uint8_t trigger)
{
    TTask &task = *controller.Tasks()->Add();
    task.SetName(name);
    task.TaskType = ttPreemptive;
    task.TriggerType = trigger;
    return task;
}

} // namespace

// Each test builds its own fixture, and so does each row of a data-driven test, so an edit stored
// in one can't be seen by another. Most follow one pattern: place a device, show it, commit a text
// under an item's key, then compare the page, the stored metadata and the messages shown.
class TestHardwarePages : public QObject {
    Q_OBJECT

private slots:
    void digitalCpuPage();
    void channelLists_data();
    void channelLists();
    void booleanStoresTheEnglishWord_data();
    void booleanStoresTheEnglishWord();
    void analogMaximum_data();
    void analogMaximum();
    void watchdogInterval_data();
    void watchdogInterval();
    void counterCoupling_data();
    void counterCoupling();
    void couplingRebuildsThePage();
    void noSchemaNoChannels();
    void unlistedValuesShowTheFirstEntry();
    void firstVariableIsUpperCased();
    void simulationStyleNeedsAComma();
    void temperatureBoardKeysItsHotswapValues();
    void emptySlotHasNoPage();
    void jumpersAndBoardItems();
    void speedCounterChannels();
    void communicationBoardPage();
    void portDefaults();
    void portCombinations_data();
    void portCombinations();
    void portParityInPortuguese();
    void portParityKeyKeepsOneLine();
    void modulePortNetIdUnderAMaster();
    void modulePortBaudRatesByBuildConfiguration();
    void powerRails_data();
    void powerRails();
    void powerDeficit();
};

// Shows a CPU with nothing stored, so the values checked here are the page's defaults, then shows
// it again with the controller being programmed online.
void TestHardwarePages::digitalCpuPage()
{
    THardwareFixture f;
    // Added before the page is built, since the scan and task items are listed at that moment.
    AddPreemptiveTask(f.Modular(), QStringLiteral("Fast"), TriggerTime);
    TDevice &cpu = THardwareFixture::Place(f.Modular(), f.CounterCpu());
    f.ShowDevice(cpu);
    QCOMPARE(f.Categories(), (QStringList{"General", "Watchdog Timer", "Digital Inputs", "Digital Outputs"}));
    QCOMPARE(f.Captions(0), (QStringList{"Selec. Jumper", "Code", "Description"}));
    QCOMPARE(f.Captions(1), (QStringList{"Enabled", "Interval(ms)"}));
    QCOMPARE(f.Value("wdtTime"), QStringLiteral("500"));
    // Inputs start with their enables; the channels follow, numbered from 1. The keys of the
    // enables use in0, the whole group, and not a channel.
    QCOMPARE(f.Captions(2).mid(0, 3), (QStringList{"Enable Scan", "Enable Fast", "I1"}));
    QCOMPARE(f.Item("in0.enableFast")->Value(), QStringLiteral("false"));
    QCOMPARE(f.Item("i9.config")->Caption(), QStringLiteral("I9"));
    QCOMPARE(f.Captions(3).mid(0, 4), (QStringList{"First Variable", "Enable Scan", "Enable Fast", "Q1"}));
    // The profile has eight outputs, so q8 is the last channel. Item gives null for a key the page
    // doesn't have, which is how the tests check that something is missing.
    QVERIFY(f.Item("q8.config"));
    QVERIFY(!f.Item("q9.config"));
    // Checked while still offline: the code can't be edited in either state, unlike the settings
    // below, which lock when programming goes online.
    QVERIFY(f.Item("Code")->ReadOnly());

    f.Modular().SetIsProgrammingOnline(true);
    // Shown again after the switch, so that the page is built with the new state and the check
    // doesn't rely on an open page following it.
    f.ShowDevice(cpu);
    QVERIFY(f.Item("wdtTime")->ReadOnly());
    QVERIFY(f.Item("i1.config")->ReadOnly());
}

// Inputs 1 to 3 are A, B and Z of the first counter, and 4 to 6 repeat them for the second. Inputs
// 7 and 8 offer one plain counter mode, input 9 has no function. In every row an item is read-only
// exactly when Normal is its sole entry, as there is nothing to choose.
void TestHardwarePages::channelLists_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("metadata");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("readOnly");

    // No extra metadata: counters and interruptions are both offered unless the profile turns them
    // off.
    const QString none;
    const QStringList a{"Normal",
                        "A - Uni-Directional Counter - 1:1",
                        "A - Uni-Directional Counter - 2:1",
                        "A - Bi-Directional Counter - 1:1",
                        "A - Bi-Directional Counter - 2:1",
                        Bi41A};
    const QStringList b{"Normal", "B - Bi-Directional Counter - 1:1", "B - Bi-Directional Counter - 2:1",
                        "B - Bi-Directional Counter - 4:1"};
    const QStringList z{"Normal", "Z - Uni-Directional Counter", "Z - Bi-Directional Counter"};
    // Interruption comes after the counter modes. Turning counters off leaves Normal and
    // Interruption, turning interruptions off leaves the list as declared above, and turning both
    // off leaves Normal alone.
    QTest::newRow("I1") << "i1.config" << none << (a + QStringList{"Interruption"}) << false;
    QTest::newRow("I2") << "i2.config" << none << (b + QStringList{"Interruption"}) << false;
    QTest::newRow("I3") << "i3.config" << none << (z + QStringList{"Interruption"}) << false;
    QTest::newRow("I4") << "i4.config" << none << (a + QStringList{"Interruption"}) << false;
    QTest::newRow("I5") << "i5.config" << none << (b + QStringList{"Interruption"}) << false;
    QTest::newRow("I6") << "i6.config" << none << (z + QStringList{"Interruption"}) << false;
    QTest::newRow("I7") << "i7.config" << none << QStringList{"Normal", "A - Uni-Directional Counter", "Interruption"}
                        << false;
    QTest::newRow("I8") << "i8.config" << none << QStringList{"Normal", "A - Uni-Directional Counter", "Interruption"}
                        << false;
    QTest::newRow("I9") << "i9.config" << none << QStringList{"Normal"} << true;
    QTest::newRow("I1 without counters") << "i1.config"
                                         << "enable_counter=false" << QStringList{"Normal", "Interruption"} << false;
    QTest::newRow("I1 without interruptions") << "i1.config"
                                              << "enable_interruption=false" << a << false;
    QTest::newRow("I2 with neither") << "i2.config"
                                     << "enable_counter=false\nenable_interruption=false" << QStringList{"Normal"}
                                     << true;
    // Only the first two outputs offer pulses, and only the last two the status of a counter. The
    // final row shows that enable_counter=false takes PWM and PTO away as well, leaving Q1
    // read-only.
    QTest::newRow("Q1") << "q1.config" << none << QStringList{"Normal", "PWM", "PTO"} << false;
    QTest::newRow("Q2") << "q2.config" << none << QStringList{"Normal", "PWM", "PTO"} << false;
    QTest::newRow("Q3") << "q3.config" << none << QStringList{"Normal"} << true;
    QTest::newRow("Q7") << "q7.config" << none << QStringList{"Normal", "Counter 1 Status"} << false;
    QTest::newRow("Q8") << "q8.config" << none << QStringList{"Normal", "Counter 2 Status"} << false;
    QTest::newRow("Q1 without counters") << "q1.config"
                                         << "enable_counter=false" << QStringList{"Normal"} << true;
}

void TestHardwarePages::channelLists()
{
    QFETCH(QString, key);
    QFETCH(QString, metadata);
    THardwareFixture f;
    // The row's metadata goes into the profile and not into the device: what a channel offers is a
    // property of the model, what is chosen is stored with the placed device.
    f.ShowDevice(THardwareFixture::Place(f.Modular(), f.CounterCpu(metadata)));
    const TPropertyItem *item = f.Item(key);
    // Checked before the item is used, so a missing channel fails the row and doesn't crash the
    // whole run.
    QVERIFY(item);
    // QTEST takes the expected value from the row's column of that name, which is why lines and
    // readOnly aren't fetched above.
    QTEST(item->Lines(), "lines");
    QTEST(item->ReadOnly(), "readOnly");
    QCOMPARE(item->Value(), QStringLiteral("Normal"));
}

// Just the exact lower-case word true is stored as true. Any other text in these rows, TRUE
// included, is accepted and stored as false, with no refusal.
void TestHardwarePages::booleanStoresTheEnglishWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("true") << "true"
                          << "true";
    QTest::newRow("false") << "false"
                           << "false";
    QTest::newRow("other case") << "TRUE"
                                << "false";
    QTest::newRow("anything") << "yes"
                              << "false";
}

void TestHardwarePages::booleanStoresTheEnglishWord()
{
    QFETCH(QString, text);
    THardwareFixture f;
    TDevice &cpu = THardwareFixture::Place(f.Modular(), f.CounterCpu());
    f.ShowDevice(cpu);
    // Marked as saved first, so the last check proves that this commit made the project unsaved
    // and not the placing of the device.
    f.Sample.Project->SetSaved(true);
    QVERIFY(f.Commit("wdtEnable", text));
    QTEST(Stored(cpu, "wdtEnable"), "stored");
    QVERIFY(!f.Sample.Project->Saved());
}

// The highest value depends on the data type of the input: 65535 for UINT, 32767 for INT and
// 4294967295 for UDINT and DWORD. The rows sit on a limit or one past it, with a negative number
// and a word besides. An empty message means that the text is accepted.
void TestHardwarePages::analogMaximum_data()
{
    QTest::addColumn<QString>("inputType");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString accepted;
    QTest::newRow("UINT 65535") << "UINT"
                                << "in1.range"
                                << "65535" << accepted;
    QTest::newRow("UINT 0") << "UINT"
                            << "in2.range"
                            << "0" << accepted;
    QTest::newRow("UINT 65536") << "UINT"
                                << "in1.range"
                                << "65536"
                                << "Valid values between 0 and 65535";
    QTest::newRow("UINT -1") << "UINT"
                             << "in1.range"
                             << "-1"
                             << "Valid values between 0 and 65535";
    QTest::newRow("UINT abc") << "UINT"
                              << "in1.range"
                              << "abc"
                              << "Valid values between 0 and 65535";
    QTest::newRow("INT 32768") << "INT"
                               << "in1.range"
                               << "32768"
                               << "Valid values between 0 and 32767";
    QTest::newRow("UDINT 4294967295") << "UDINT"
                                      << "in1.range"
                                      << "4294967295" << accepted;
    QTest::newRow("DWORD 4294967296") << "DWORD"
                                      << "in1.range"
                                      << "4294967296"
                                      << "Valid values between 0 and 4294967295";
    // REAL has no whole-number maximum here, so the limit comes out as 0 and even 1 is refused;
    // the message then names the range 0 to 0.
    QTest::newRow("REAL, no range") << "REAL"
                                    << "in1.range"
                                    << "1"
                                    << "Valid values between 0 and 0";
    // Outputs stop at 32767 even though the test declares them as UINT, the type that lets an
    // input go up to 65535. The inputType of these two rows has no bearing on the output being
    // edited.
    QTest::newRow("output 32767") << "UINT"
                                  << "out1.range"
                                  << "32767" << accepted;
    QTest::newRow("output 32768") << "UINT"
                                  << "out2.range"
                                  << "32768"
                                  << "Valid values between 0 and 32767";
}

// The row's type is given to the inputs, while the outputs are UINT in every row. Both groups have
// two channels, so that in2 and out2 exist for the rows that edit them.
void TestHardwarePages::analogMaximum()
{
    QFETCH(QString, inputType);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, message);
    THardwareFixture f;
    TDeviceProfile &p = f.NewProfile(4, QStringLiteral("hotswap=1"));
    p.AddIO(iodInput, 2, QString(), QString(), QString(), inputType, QStringLiteral("%ID"), 2);
    p.AddIO(iodOutput, 2, QString(), QString(), QString(), QStringLiteral("UINT"), QStringLiteral("%QD"), 2);
    TDevice &board = THardwareFixture::Place(f.Modular(), p);
    f.ShowDevice(board);
    // With nothing stored the page shows 4000. A refused edit must come back to this value.
    QCOMPARE(f.Value(key), QStringLiteral("4000"));
    QStringList shown;
    // Commit returns whether the edit was taken and collects the messages shown. For 65536 on a
    // UINT input it returns false, the message names 0 to 65535, the key stays absent and the page
    // still shows 4000. For 65535 no message appears, and that text is both stored and shown.
    QCOMPARE(f.Commit(key, text, &shown), message.isEmpty());
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(Stored(board, key), message.isEmpty() ? text : QStringLiteral("<absent>"));
    QCOMPARE(f.Value(key), message.isEmpty() ? text : QStringLiteral("4000"));
}

// The limits 50 and 1000 are themselves allowed, so the rows take both and the numbers just
// outside them. Text that isn't a number is refused with the same message as one out of range.
void TestHardwarePages::watchdogInterval_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("49") << "49" << false;
    QTest::newRow("50") << "50" << true;
    QTest::newRow("1000") << "1000" << true;
    QTest::newRow("1001") << "1001" << false;
    QTest::newRow("x") << "x" << false;
}

void TestHardwarePages::watchdogInterval()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);
    THardwareFixture f;
    TDevice &cpu = THardwareFixture::Place(f.Modular(), f.CounterCpu());
    f.ShowDevice(cpu);
    QStringList shown;
    QCOMPARE(f.Commit("wdtTime", text, &shown), kept);
    QCOMPARE(shown, kept ? QStringList() : QStringList{"Valid values between 50 and 1000 ms"});
    // A refused interval writes nothing at all: the key remains absent, and the 500 shown
    // afterwards is the default again and not a stored value.
    QCOMPARE(Stored(cpu, "wdtTime"), kept ? text : QStringLiteral("<absent>"));
    QCOMPARE(f.Value("wdtTime"), kept ? text : QStringLiteral("500"));
}

// Before and after are the words stored for i1 to i6, in that order; text is the caption picked on
// the page. A bi-directional counter needs A and B in the same ratio, a uni-directional one needs
// A alone, and Z must count in the same direction or be free. An edit of one input therefore
// changes the other two of its counter.
void TestHardwarePages::counterCoupling_data()
{
    QTest::addColumn<QString>("before"); // i1..i6 values
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");

    const QString n = QStringLiteral("normal");
    const QString allNormal = QStringLiteral("normal normal normal normal normal normal");
    // Input 1 becomes aBiCounter41, so input 2 is taken as bBiCounter41 at the same ratio. The
    // uni-directional Z on input 3 no longer fits and goes back to normal.
    QTest::newRow("A bi 4:1 takes B, frees a Z uni")
        << "normal normal zUniCounter normal normal normal"
        << "i1.config" << Bi41A << "aBiCounter41 bBiCounter41 normal normal normal normal";
    QTest::newRow("A bi clears a Z interruption") << "normal normal interruption normal normal normal"
                                                  << "i1.config"
                                                  << "A - Bi-Directional Counter - 2:1"
                                                  << "aBiCounter21 bBiCounter21 normal normal normal normal";
    QTest::newRow("A bi keeps a Z bi") << "normal normal zBiCounter normal normal normal"
                                       << "i1.config"
                                       << "A - Bi-Directional Counter - 1:1"
                                       << "aBiCounter11 bBiCounter11 zBiCounter normal normal normal";
    QTest::newRow("A uni frees B, clears Z bi") << "aBiCounter11 bBiCounter11 zBiCounter normal normal normal"
                                                << "i1.config"
                                                << "A - Uni-Directional Counter - 2:1"
                                                << "aUniCounter21 normal normal normal normal normal";
    // A uni-directional counter doesn't use B, yet the interruption stored there is cleared. Z
    // already counts in the same direction and is kept.
    QTest::newRow("A uni keeps Z uni") << "normal interruption zUniCounter normal normal normal"
                                       << "i1.config"
                                       << "A - Uni-Directional Counter - 1:1"
                                       << "aUniCounter11 normal zUniCounter normal normal normal";
    QTest::newRow("A normal frees B and Z") << "aBiCounter11 bBiCounter11 zBiCounter normal normal normal"
                                            << "i1.config"
                                            << "Normal" << allNormal;
    // Leaving the counter for an interruption frees the inputs that belonged to it, but an input
    // that is itself an interruption isn't part of the counter and stays as it was.
    QTest::newRow("A interruption leaves interruptions")
        << "aBiCounter11 interruption interruption normal normal normal"
        << "i1.config"
        << "Interruption"
        << "interruption interruption interruption normal normal normal";
    QTest::newRow("B normal frees A and Z") << "aBiCounter21 bBiCounter21 zBiCounter normal normal normal"
                                            << "i2.config"
                                            << "Normal" << allNormal;
    // The coupling also runs from B to A: the ratio picked on input 2 is copied to input 1, and
    // the Z that doesn't fit is freed.
    QTest::newRow("B bi takes A") << "normal normal zUniCounter normal normal normal"
                                  << "i2.config"
                                  << "B - Bi-Directional Counter - 2:1"
                                  << "aBiCounter21 bBiCounter21 normal normal normal normal";
    // Z carries no ratio of its own. If A isn't bi-directional yet, the pair is set up with 1:1;
    // the next row shows that an existing pair keeps its 4:1.
    QTest::newRow("Z bi with A normal") << allNormal << "i3.config"
                                        << "Z - Bi-Directional Counter"
                                        << "aBiCounter11 bBiCounter11 zBiCounter normal normal normal";
    QTest::newRow("Z bi keeps a bi pair") << "aBiCounter41 bBiCounter41 normal normal normal normal"
                                          << "i3.config"
                                          << "Z - Bi-Directional Counter"
                                          << "aBiCounter41 bBiCounter41 zBiCounter normal normal normal";
    // The direction picked on Z wins over the one A had: A turns from bi-directional into
    // uni-directional at 1:1, and B is no longer needed.
    QTest::newRow("Z uni with A bi") << "aBiCounter11 bBiCounter11 normal normal normal normal"
                                     << "i3.config"
                                     << "Z - Uni-Directional Counter"
                                     << "aUniCounter11 normal zUniCounter normal normal normal";
    QTest::newRow("Z interruption frees A and B") << "aBiCounter11 bBiCounter11 zBiCounter normal normal normal"
                                                  << "i3.config"
                                                  << "Interruption"
                                                  << "normal normal interruption normal normal normal";
    // Inputs 4 to 6 follow the same rules among themselves. An edit of input 5 takes input 4 and
    // leaves the first three alone.
    QTest::newRow("second counter") << allNormal << "i5.config"
                                    << "B - Bi-Directional Counter - 4:1"
                                    << "normal normal normal aBiCounter41 bBiCounter41 normal";
    Q_UNUSED(n);
}

void TestHardwarePages::counterCoupling()
{
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, after);
    THardwareFixture f;
    TDevice &cpu = THardwareFixture::Place(f.Modular(), f.CounterCpu());
    const QStringList initial = before.split(QLatin1Char(' '));
    // Written straight into the metadata before the page is built, so that the starting state is
    // the row's own and no coupling has touched it. The keys count from 1, the list from 0.
    for (int i = 0; i < initial.size(); ++i)
        SetMetadataValue(cpu.Metadata, QStringLiteral("i%1.config").arg(i + 1), initial[i]);
    f.ShowDevice(cpu);
    QVERIFY(f.Commit(key, text));
    QStringList stored;
    for (int i = 1; i <= 6; ++i)
        stored << Stored(cpu, QStringLiteral("i%1.config").arg(i));
    // Compares the stored words, which are complete as soon as Commit returns; the items on the
    // page follow later, so this test needs no Dispatch.
    QCOMPARE(stored.join(QLatin1Char(' ')), after);
    // The neighbours are changed silently: no question is asked and no message is shown.
    QCOMPARE(f.Sample.Dialogs.Shown.size(), size_t(0));
}

// The edit changes the metadata at once but rebuilds the page later, through the event loop. The
// test looks at input 2 before and after that moment.
void TestHardwarePages::couplingRebuildsThePage()
{
    THardwareFixture f;
    TDevice &cpu = THardwareFixture::Place(f.Modular(), f.CounterCpu());
    f.ShowDevice(cpu);
    QVERIFY(f.Commit("i1.config", Bi41A));
    // Still the old item, although bBiCounter41 is already stored for input 2. Rebuilding within
    // the commit would replace items while one of them is being edited, and this check would then
    // fail.
    QCOMPARE(f.Value("i2.config"), QStringLiteral("Normal"));
    THardwareFixture::Dispatch();
    QCOMPARE(f.Value("i1.config"), Bi41A);
    QCOMPARE(f.Value("i2.config"), QStringLiteral("B - Bi-Directional Counter - 4:1"));
    // Inputs 7 and 8 couple nothing and rebuild nothing.
    QVERIFY(f.Commit("i7.config", QStringLiteral("Interruption")));
    QCOMPARE(Stored(cpu, "i7.config"), QStringLiteral("interruption"));
    // Absent and not "normal": an edit of input 7 writes nothing for its neighbour.
    QCOMPARE(Stored(cpu, "i8.config"), QStringLiteral("<absent>"));
}

void TestHardwarePages::noSchemaNoChannels()
{
    THardwareFixture f;
    // Empty metadata, hence no digital_schema line. The board has eight inputs all the same, so
    // the missing channels are due to the schema and not to missing inputs.
    TDeviceProfile &p = f.NewProfile(3, QString());
    p.AddIO(iodInput, 1, QString(), QString(), QString(), QStringLiteral("BOOL"), QStringLiteral("%I"), 8);
    TDevice &board = THardwareFixture::Place(f.Modular(), p);
    f.ShowDevice(board);
    QCOMPARE(f.Categories(), (QStringList{"General", "Digital Inputs"}));
    QVERIFY(!f.Item("i1.config"));
    // Stored by hand, the mode of a board without channels couples nothing.
    f.Show(TInspectedKind::Device, &board);
    // The enables of the group are there without channels and store their value like those of a
    // CPU.
    QVERIFY(f.Commit("in0.enableScan", QStringLiteral("false")));
    QCOMPARE(Stored(board, "in0.enableScan"), QStringLiteral("false"));
}

// Stored words that aren't in an item's list must still give a page that can be shown and edited.
void TestHardwarePages::unlistedValuesShowTheFirstEntry()
{
    THardwareFixture f;
    TDeviceProfile &cpuProfile = f.CounterCpu(QStringLiteral("hotswap=1"));
    TDevice &cpu = THardwareFixture::Place(f.Modular(), cpuProfile);
    // Appended by hand, past the checks an edit would go through. A bi-directional word without a
    // ratio is shown as 1:1, while a word that means nothing to the item is shown as its first
    // entry, Normal.
    cpu.Metadata << QStringLiteral("i1.config=aBiCounter") << QStringLiteral("i2.config=bogus")
                 << QStringLiteral("q1.config=bogus");
    f.ShowDevice(cpu);
    QCOMPARE(f.Value("i1.config"), QStringLiteral("A - Bi-Directional Counter - 1:1"));
    QCOMPARE(f.Value("i2.config"), QStringLiteral("Normal"));
    QCOMPARE(f.Value("q1.config"), QStringLiteral("Normal"));
    QVERIFY(f.Commit("q1.config", QStringLiteral("PWM")));
    // The new word replaces the unknown one. The list shows PWM and the metadata holds pwm:
    // captions and stored words differ, and code that reads the metadata must expect the latter.
    QCOMPARE(Stored(cpu, "q1.config"), QStringLiteral("pwm"));
}

void TestHardwarePages::firstVariableIsUpperCased()
{
    THardwareFixture f;
    // The variable is looked up by its address and given a type before the page is used, so that
    // the commits below have something to find.
    TIECReference *variable = f.Modular().GlobalDB()->FindVariable(QStringLiteral("%MW10"));
    QVERIFY(variable);
    variable->SetDataType(IECDataTypes().Find(QStringLiteral("UINT")));
    TDevice &cpu = THardwareFixture::Place(f.Modular(), f.CounterCpu());
    f.ShowDevice(cpu);
    // Typed in lower case, the address is found all the same and stored in upper case, so the page
    // and the metadata agree on one spelling.
    QVERIFY(f.Commit("outputVariable", QStringLiteral("%mw10")));
    QCOMPARE(Stored(cpu, "outputVariable"), QStringLiteral("%MW10"));
    QCOMPARE(f.Value("outputVariable"), QStringLiteral("%MW10"));

    QStringList shown;
    // An unknown name is refused and the earlier address stays, on the page as well as in the
    // device.
    QVERIFY(!f.Commit("outputVariable", QStringLiteral("NoSuchVariable"), &shown));
    QCOMPARE(shown, QStringList{"Variable not found"});
    QCOMPARE(f.Value("outputVariable"), QStringLiteral("%MW10"));
    // Empty text isn't looked up as a name: it removes the variable. The key then holds an empty
    // value, which is why Stored gives an empty string here and not "<absent>".
    QVERIFY(f.Commit("outputVariable", QString()));
    QCOMPARE(Stored(cpu, "outputVariable"), QString());
}

// Two shipped boards side by side: 410 offers a choice between two simulation styles, 401 doesn't
// have the item at all.
void TestHardwarePages::simulationStyleNeedsAComma()
{
    THardwareFixture f;
    f.ShowDevice(THardwareFixture::Place(f.Modular(), f.Catalog(410)));
    QCOMPARE(f.Item("simulSuffixIn")->Lines(), (QStringList{"mA", "%"}));
    QCOMPARE(f.Value("simulSuffixIn"), QStringLiteral("mA"));
    QCOMPARE(f.Item("in1.range")->Name(), QStringLiteral("INT"));

    f.ShowDevice(THardwareFixture::Place(f.Modular(), f.Catalog(401)));
    // Looked for by its key and by its caption, so the item can't be there under either.
    QVERIFY(!f.Item("simulSuffixIn"));
    QVERIFY(!f.Item("Simulation Style"));
    // The default maximum isn't the same for every board: 4095 here, 4000 for the profile made in
    // analogMaximum.
    QCOMPARE(f.Value("in1.range"), QStringLiteral("4095"));
}

// The temperature inputs and the analog inputs of this board each have a hotswap value of their
// own. The prefixes in and inanalog keep them apart; with one prefix the two first channels would
// overwrite each other.
void TestHardwarePages::temperatureBoardKeysItsHotswapValues()
{
    THardwareFixture f;
    TDevice &board = THardwareFixture::Place(f.Recognizing(), f.Catalog(503));
    f.ShowDevice(board);
    QCOMPARE(f.Categories(), (QStringList{"General", "Temperature Inputs", "Inputs"}));
    QCOMPARE(f.Captions(0), (QStringList{"Board Status", "Thermocouple Type", "Cold Junction Comp.", "Board Absence",
                                         "Enable Scan", "Code", "Description"}));
    QCOMPARE(f.Value("thermocoupleType"), QStringLiteral("J"));
    QCOMPARE(f.Captions(1).mid(0, 2), (QStringList{"Input 1", "Value in hotswap"}));
    QCOMPARE(f.Item("inanalog1.hotswapValue")->Value(), QStringLiteral("Keep"));
    QVERIFY(f.Commit("in1.hotswapValue", QStringLiteral("Zero")));
    QVERIFY(f.Commit("inanalog1.hotswapValue", QStringLiteral("Zero")));
    // Keep is committed where nothing was stored. It is written out as keep, so picking a value
    // leaves a line even if the result looks like the default.
    QVERIFY(f.Commit("inanalog2.hotswapValue", QStringLiteral("Keep")));
    QCOMPARE(Stored(board, "in1.hotswapValue"), QStringLiteral("zero"));
    QCOMPARE(Stored(board, "inanalog1.hotswapValue"), QStringLiteral("zero"));
    QCOMPARE(Stored(board, "inanalog2.hotswapValue"), QStringLiteral("keep"));
    // Never edited, and so absent: the edit of inanalog2 didn't reach the temperature input with
    // the same number.
    QCOMPARE(Stored(board, "in2.hotswapValue"), QStringLiteral("<absent>"));
}

void TestHardwarePages::emptySlotHasNoPage()
{
    THardwareFixture f;
    TDevices &devices = *f.Modular().Devices();
    // A free slot is a device object as well, which is why it can be given to the inspector. The
    // page for it stays empty, without even the General category.
    TDevice *slot = devices.GetFirstFreeSlot(devices.GetFirst(DC_CHASSIS));
    QVERIFY(slot);
    f.ShowDevice(*slot);
    QVERIFY(f.Inspector.Page().IsEmpty());
}

void TestHardwarePages::jumpersAndBoardItems()
{
    THardwareFixture f;
    TDevice &inputs = THardwareFixture::Place(f.Modular(), f.Catalog(304));
    // Jumpers are stored as numbers counted from 0 and shown as letters: 1 is B and 2 is C.
    inputs.GroupJumper = 1;
    inputs.SelJumper = 2;
    f.ShowDevice(inputs);
    QCOMPARE(f.Captions(0), (QStringList{"Group Jumper", "Selec. Jumper", "Board Absence", "Code", "Description"}));
    QCOMPARE(f.Value("Group Jumper"), QStringLiteral("B"));
    QCOMPARE(f.Value("Selec. Jumper"), QStringLiteral("C"));
    QCOMPARE(f.Captions(1).first(), QStringLiteral("Keep status in hotswap"));
    QStringList shown;
    // %MW10 is a word, and the board absence needs a boolean, so the address is refused for its
    // area and nothing is stored.
    QVERIFY(!f.Commit("boardAbsence", QStringLiteral("%MW10"), &shown));
    QCOMPARE(shown, QStringList{"Flag must be in boolean user area"});
    QCOMPARE(Stored(inputs, "boardAbsence"), QStringLiteral("<absent>"));

    // A recognising family: no jumpers, the board status, the warning.
    TDevice &cpu = THardwareFixture::Place(f.Recognizing(), f.Catalog(105));
    f.ShowDevice(cpu);
    QCOMPARE(f.Categories().mid(0, 3), (QStringList{"General", "Watchdog Timer", "Special"}));
    QCOMPARE(f.Captions(0), (QStringList{"Board Status", "Code", "Description"}));
    QCOMPARE(f.Captions(2), QStringList{"Warn hardware differences"});
    // The list is used a second time without being cleared. The comparison below expects this one
    // message, so Commit must replace what an earlier call left in it.
    QVERIFY(!f.Commit("boardStatus", QStringLiteral("NoSuchVariable"), &shown));
    QCOMPARE(shown, QStringList{"Variable not found"});
}

// Each channel has a count and an analog part, and both can be read in the scan or in a
// time-triggered task. A key names channel, cycle and part, as in in1.enableFast.count.
void TestHardwarePages::speedCounterChannels()
{
    THardwareFixture f;
    AddPreemptiveTask(f.Modular(), QStringLiteral("Fast"), TriggerTime);
    TDevice &counter = THardwareFixture::Place(f.Modular(), f.Catalog(1001));
    f.ShowDevice(counter);
    QCOMPARE(f.Categories(), (QStringList{"General", "Channel 1", "Channel 2"}));
    QCOMPARE(f.Captions(2), (QStringList{"Enable Scan (count)", "Enable Scan (analog)", "Enable Fast (count)",
                                         "Enable Fast (analog)"}));
    // Without stored values the scan reads both channels and the task reads none.
    QCOMPARE(f.Value("in2.enableScan.count"), QStringLiteral("true"));
    QCOMPARE(f.Value("in2.enableFast.analog"), QStringLiteral("false"));
    QVERIFY(f.Commit("in1.enableFast.count", QStringLiteral("true")));
    QCOMPARE(Stored(counter, "in1.enableFast.count"), QStringLiteral("true"));
}

// Two tasks are added, but Fast alone gets an enable item: OnEvent is triggered by an event and is
// left out of the captions.
void TestHardwarePages::communicationBoardPage()
{
    THardwareFixture f;
    AddPreemptiveTask(f.Modular(), QStringLiteral("Fast"), TriggerTime);
    AddPreemptiveTask(f.Modular(), QStringLiteral("OnEvent"), TriggerEvent);
    TDevice &module = THardwareFixture::Place(f.Modular(), f.Catalog(606));
    f.Modular().SetIsProgrammingOnline(true);
    f.ShowDevice(module);
    QCOMPARE(f.Captions(0), (QStringList{"Selec. Jumper", "Enable Scan", "Enable Fast", "First Variable",
                                         "First Boolean", "Code", "Description"}));
    // Programming online locks the enables but not the two addresses, so an edit of the first
    // variable is still checked and stored below.
    QVERIFY(f.Item("enableScan")->ReadOnly());
    QVERIFY(!f.Item("firstVar")->ReadOnly());
    QVERIFY(!f.Item("firstFlag")->ReadOnly());
    QStringList shown;
    QVERIFY(!f.Commit("firstVar", QStringLiteral("NoSuchVariable"), &shown));
    QCOMPARE(shown, QStringList{"Variable not found"});
    QVERIFY(f.Commit("firstVar", QStringLiteral("%mw10")));
    QCOMPARE(Stored(module, "firstVar"), QStringLiteral("%MW10"));
}

// --- Ports ------------------------------------------------------------------

namespace {

// The sample's K7M CPU and one of its ports by name.
struct TCpuPort {
    // The device goes along with the port because its metadata holds the port's settings and it
    // must be passed to Show as the owner.
    TDevice *Device = nullptr;
    // Borrowed from the device's profile, which owns it; null if the CPU has no port of that name.
    const TComm *Port = nullptr;
};

// Takes the controller's first CPU and returns the first of its ports with that name. Only the
// port may come back null, so a test that isn't sure of the name checks Port before it shows it.
TCpuPort CpuPort(TController &controller, const QString &name)
{
    TDevice *cpu = controller.Devices()->GetFirst(DC_CPU);
    for (const auto &comm : cpu->Profile->Comms)
        if (comm->Name == name)
            return {cpu, comm.get()};
    return {cpu, nullptr};
}

} // namespace

// Nothing is stored for COM1, so each value checked is a default of its protocol. The same
// physical port has separate settings for each of its protocols, under keys such as
// COM1.modbus.baud.
void TestHardwarePages::portDefaults()
{
    THardwareFixture f;
    const TCpuPort com1 = CpuPort(f.Modular(), QStringLiteral("COM1"));
    QVERIFY(com1.Port);
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(com1.Port), com1.Device);
    QCOMPARE(f.Categories(), (QStringList{"General", "LNK05", "Modbus", "Print"}));
    QCOMPARE(f.Captions(0), QStringList{"Port type"});
    QCOMPARE(f.Value("Port type"), QStringLiteral("RS232"));
    QCOMPARE(f.Captions(1), (QStringList{"Baud Rate", "Parity", "Data Bits", "Stop Bits", "Net Id."}));
    QCOMPARE(f.Captions(3), (QStringList{"Baud Rate", "Parity", "Data Bits", "Stop Bits"}));
    // LNK05 and Modbus start with the same settings, and both fix the data bits at 8.
    for (const char *word : {"lnk05", "modbus"}) {
        const QString prefix = QStringLiteral("COM1.%1.").arg(QLatin1String(word));
        QCOMPARE(f.Value(prefix + "baud"), QStringLiteral("57600"));
        QCOMPARE(f.Value(prefix + "Parity"), QStringLiteral("None"));
        QCOMPARE(f.Value(prefix + "databits"), QStringLiteral("8"));
        QVERIFY(f.Item(prefix + "databits")->ReadOnly());
        QCOMPARE(f.Value(prefix + "stopbits"), QStringLiteral("1"));
        QCOMPARE(f.Value(prefix + "netid"), QStringLiteral("1"));
    }
    // The lists give the permitted station numbers: 247 for Modbus, the highest slave address of
    // that protocol, and 31 for LNK05.
    QCOMPARE(f.Item("COM1.modbus.netid")->Lines().size(), 247);
    QCOMPARE(f.Item("COM1.lnk05.netid")->Lines().size(), 31);
    QCOMPARE(f.Value("COM1.print.databits"), QStringLiteral("8"));
    // Printing lets the data bits be chosen, which is why portCombinations treats it differently,
    // and it has no net id because no station is addressed.
    QVERIFY(!f.Item("COM1.print.databits")->ReadOnly());
    QVERIFY(!f.Item("COM1.print.netid"));
    // The protocol items stay editable while programming online.
    f.Modular().SetIsProgrammingOnline(true);
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(com1.Port), com1.Device);
    QVERIFY(!f.Item("COM1.lnk05.baud")->ReadOnly());
}

// Parity together with 2 stop bits is refused for LNK05 and Modbus, whose data bits are always 8.
// For printing it is refused with 8 data bits and allowed with 7. The rows reach the same
// combinations from different sides, since the check must hold whichever setting is edited last.
void TestHardwarePages::portCombinations_data()
{
    QTest::addColumn<QString>("stored"); // lines before the edit
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString accepted;
    const QString twoStop = QStringLiteral("It's not possible to use 2 stopbits and 1 parity bit.");
    const QString eightData = QStringLiteral("It's not possible to use 8 databits, 2 stopbits and 1 parity bit.");
    QTest::newRow("Modbus Even, 2 stop bits") << "COM1.modbus.parity=Even"
                                              << "COM1.modbus.stopbits"
                                              << "2" << twoStop;
    QTest::newRow("LNK05 Odd, 2 stop bits") << "COM1.lnk05.Parity=Odd"
                                            << "COM1.lnk05.stopbits"
                                            << "2" << twoStop;
    // Nothing stored means no parity, the default, so 2 stop bits are accepted.
    QTest::newRow("Modbus None, 2 stop bits") << ""
                                              << "COM1.modbus.stopbits"
                                              << "2" << accepted;
    QTest::newRow("Modbus 2 stop bits, Even") << "COM1.modbus.stopbits=2"
                                              << "COM1.modbus.Parity"
                                              << "Even" << twoStop;
    QTest::newRow("Print Even 8 bits, 2 stop bits") << "COM1.print.parity=Even"
                                                    << "COM1.print.stopbits"
                                                    << "2" << eightData;
    QTest::newRow("Print Even 7 bits, 2 stop bits") << "COM1.print.parity=Even\nCOM1.print.databits=7"
                                                    << "COM1.print.stopbits"
                                                    << "2" << accepted;
    // The adjacent literals form one string of three lines. Odd, 2 stop bits and 7 data bits are
    // allowed; changing the data bits to 8 completes the forbidden combination.
    QTest::newRow("Print Odd 2 stop bits, 8 bits") << "COM1.print.parity=Odd\nCOM1.print.stopbits=2\n"
                                                      "COM1.print.databits=7"
                                                   << "COM1.print.databits"
                                                   << "8" << eightData;
    QTest::newRow("Print Odd 2 stop bits, 7 bits") << "COM1.print.parity=Odd\nCOM1.print.stopbits=2"
                                                   << "COM1.print.databits"
                                                   << "7" << accepted;
    QTest::newRow("Print 2 stop bits 8 bits, Odd") << "COM1.print.stopbits=2"
                                                   << "COM1.print.Parity"
                                                   << "Odd" << eightData;
    QTest::newRow("Print 2 stop bits 7 bits, Odd") << "COM1.print.stopbits=2\nCOM1.print.databits=7"
                                                   << "COM1.print.Parity"
                                                   << "Odd" << accepted;
}

void TestHardwarePages::portCombinations()
{
    QFETCH(QString, stored);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, message);
    THardwareFixture f;
    const TCpuPort com1 = CpuPort(f.Modular(), QStringLiteral("COM1"));
    // The lines must be in the device before the page is shown, as the edit is checked against the
    // other settings of the port. Several rows store the key as parity while the page uses Parity:
    // the case of a key makes no difference when it is read.
    com1.Device->Metadata << SplitLines(stored);
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(com1.Port), com1.Device);
    f.Sample.Project->SetSaved(true);
    // Read before the edit, because a refused one must leave exactly this value on the page.
    const QString old = f.Value(key);
    QStringList shown;
    QCOMPARE(f.Commit(key, text, &shown), message.isEmpty());
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.Value(key), message.isEmpty() ? text : old);
    if (message.isEmpty())
        QCOMPARE(com1.Device->GetProperty(key, QString()), text);
    // A refused edit leaves the project unsaved all the same.
    QVERIFY(!f.Sample.Project->Saved());
}

// A parity stored as the Portuguese word Nenhum is shown as None. It must count as no parity in
// the check too: taken for a real parity, it would make the 2 stop bits below be refused.
void TestHardwarePages::portParityInPortuguese()
{
    THardwareFixture f;
    const TCpuPort com1 = CpuPort(f.Modular(), QStringLiteral("COM1"));
    com1.Device->Metadata << QStringLiteral("COM1.lnk05.parity=Nenhum");
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(com1.Port), com1.Device);
    QCOMPARE(f.Value("COM1.lnk05.Parity"), QStringLiteral("None"));
    QVERIFY(f.Commit("COM1.lnk05.stopbits", QStringLiteral("2")));
    QCOMPARE(f.Sample.Dialogs.Shown.size(), size_t(0));
}

// The stored key is spelled parity, the page writes Parity. The edit must replace the old line in
// spite of the case. If it added a second one, a reader that takes the first match would still get
// None.
void TestHardwarePages::portParityKeyKeepsOneLine()
{
    THardwareFixture f;
    const TCpuPort com1 = CpuPort(f.Modular(), QStringLiteral("COM1"));
    com1.Device->Metadata << QStringLiteral("COM1.lnk05.parity=None");
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(com1.Port), com1.Device);
    QVERIFY(f.Commit("COM1.lnk05.Parity", QStringLiteral("Even")));
    QCOMPARE(com1.Device->Metadata.filter(QStringLiteral("parity"), Qt::CaseInsensitive),
             QStringList{"COM1.lnk05.Parity=Even"});
    // What the build reads.
    QCOMPARE(com1.Device->GetProperty(QStringLiteral("COM1.lnk05.parity"), QString()), QStringLiteral("Even"));
}

void TestHardwarePages::modulePortNetIdUnderAMaster()
{
    THardwareFixture f;
    TDevice &module = THardwareFixture::Place(f.Modular(), f.Catalog(601));
    // The module has to be added to the access path before Find can return the frameset of its
    // port.
    f.Modular().AccessPath()->Add(&module);
    TFramesetContainer *frameset = f.Modular().AccessPath()->Find(module.Id, QStringLiteral("Port A"));
    QVERIFY(frameset);
    const TComm *portA = module.Profile->Comms.front().get();
    QCOMPARE(portA->Name, QStringLiteral("Port A"));

    // A slave is addressed by its net id, so the id can be edited. As a master the port locks it
    // while the baud rate stays open.
    frameset->ActivityCommMode = acmSlave;
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(portA), &module);
    QCOMPARE(f.Captions(0), (QStringList{"Port type", "Baud Rate", "Net Id", "Parity", "Stop Bits", "Data Bits"}));
    QVERIFY(!f.Item("Port A.netId")->ReadOnly());
    QVERIFY(f.Item("Port A.databits")->ReadOnly());
    QVERIFY(f.Commit("Port A.netId", QStringLiteral("7")));
    QCOMPARE(Stored(module, "Port A.netId"), QStringLiteral("7"));

    frameset->ActivityCommMode = acmMaster;
    // Shown again because the mode is changed on the frameset, outside the inspector; the new page
    // takes it into account.
    f.Show(TInspectedKind::Comm, const_cast<TComm *>(portA), &module);
    QVERIFY(f.Item("Port A.netId")->ReadOnly());
    QVERIFY(!f.Item("Port A.baud")->ReadOnly());
}

void TestHardwarePages::modulePortBaudRatesByBuildConfiguration()
{
    THardwareFixture f;
    // The same module is placed under two controllers, so a difference between the lists comes
    // from the controller. 38400 is missing where BuildConfig is 1, while 57600 is offered under
    // both.
    for (TController *controller : {&f.Modular(), &f.Slot()}) {
        TDevice &module = THardwareFixture::Place(*controller, f.Catalog(601));
        f.Show(TInspectedKind::Comm, module.Profile->Comms.back().get(), &module);
        const QStringList rates = f.Item("Port B.baud")->Lines();
        QCOMPARE(rates.contains(QStringLiteral("38400")), controller->BuildConfig != 1);
        QCOMPARE(rates.contains(QStringLiteral("57600")), true);
    }
}

// --- Power budget -----------------------------------------------------------

void TestHardwarePages::powerRails_data()
{
    // Supplied and used are given for the first rail alone; of the other rails the test checks the
    // captions and that nothing can be edited.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("rails");
    QTest::addColumn<QString>("firstSupplied");
    QTest::addColumn<QString>("firstUsed");

    // K7M: CPU 101 (1500 mA on 5 V), input module 301 (40), CANopen 605
    // (160) and the panel (150, its own supply not counted).
    QTest::newRow("K7M") << "K7M" << QStringList{"5 Vdc", "12 Vdc", "-12 Vdc"} << "1500 mA"
                         << "600 mA";
    // K7S: CPU 103 has no 24 V supply: the analog rail is 15 V.
    QTest::newRow("K7S") << "K7S" << QStringList{"3.3 Vdc", "15 Vdc"} << "800 mA"
                         << "300 mA";
    // K7R: no analog power: 24 V without "Supplied".
    QTest::newRow("K7R") << "K7R" << QStringList{"3.3 Vdc", "24 Vdc"} << "600 mA"
                         << "100 mA";
}

void TestHardwarePages::powerRails()
{
    QFETCH(QString, family);
    QFETCH(QStringList, rails);
    THardwareFixture f;
    TController *controller = family == QLatin1String("K7M")   ? &f.Modular()
                              : family == QLatin1String("K7S") ? &f.Slot()
                                                               : &f.Recognizing();
    // The K7R controller is created by the fixture and gets its CPU here, whereas the other two
    // come with the sample's hardware.
    if (family == QLatin1String("K7R"))
        THardwareFixture::Place(*controller, f.Catalog(105));
    // Set before the page is built, so that the budget is shown for the current controller, as it
    // is when a user opens it.
    SetCurrentController(controller);
    f.Show(TInspectedKind::Devices, controller->Devices());
    QCOMPARE(f.Categories(), rails);
    QCOMPARE(f.Captions(0), (QStringList{"Supplied", "Used", "Status"}));
    QTEST(f.Inspector.Page().Category(0).Item(0).Value(), "firstSupplied");
    QTEST(f.Inspector.Page().Category(0).Item(1).Value(), "firstUsed");
    QCOMPARE(f.Inspector.Page().Category(0).Item(2).Value(), QStringLiteral("OK"));
    // The last category is the analog rail. For K7R it starts with Used, so the position of an
    // item can't be taken for granted there; the fixed positions above are used on the first rail,
    // which has Supplied in every family.
    const QStringList last = f.Captions(f.Inspector.Page().Count() - 1);
    const QStringList expected =
        family == QLatin1String("K7R") ? QStringList{"Used", "Status"} : QStringList{"Supplied", "Used", "Status"};
    QCOMPARE(last, expected);
    // The budget is worked out from the devices, so no item on any rail may be editable.
    for (int c = 0; c < f.Inspector.Page().Count(); ++c)
        for (int i = 0; i < f.Inspector.Page().Category(c).Count(); ++i)
            QVERIFY(f.Inspector.Page().Category(c).Item(i).ReadOnly());
}

// The sample already uses 600 mA on 5 V, as the K7M row of powerRails shows. Twenty modules add 20
// × 60 = 1200 mA, which makes 1800 mA against the 1500 mA supplied.
void TestHardwarePages::powerDeficit()
{
    THardwareFixture f;
    // Output modules of 60 mA each on 5 V until the CPU's 1500 mA is short.
    for (int i = 0; i < 20; ++i)
        THardwareFixture::Place(f.Modular(), f.Catalog(303));
    SetCurrentController(&f.Modular());
    f.Show(TInspectedKind::Devices, f.Modular().Devices());
    QCOMPARE(f.Inspector.Page().Category(0).Caption(), QStringLiteral("5 Vdc"));
    QCOMPARE(f.Value("Used"), QStringLiteral("1800 mA"));
    QCOMPARE(f.Inspector.Page().Category(0).Item(2).Value(), QStringLiteral("Deficit"));
    // Each rail is judged on its own: the shortage on 5 V leaves the status of the 12 V rail at
    // OK.
    QCOMPARE(f.Inspector.Page().Category(1).Item(2).Value(), QStringLiteral("OK"));
}

// Supplies main, which creates the application object that the event processing needs and then
// runs the slots. The include after it brings in the meta-object code, needed here because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestHardwarePages)
#include "tst_hardwarepages.moc"
