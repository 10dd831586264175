/*
 * Checks how a TDevices composition is written as XML and read back. The catalog is built once for
 * the whole run, while Setup gives each composition its own host, stubbed saved I/O area and read
 * context. A test composes devices or hands over a document, then looks at the written bytes, the
 * devices, the logged messages and what the stub was asked to keep. The log manager is global, so
 * init installs the recording one before each test and cleanup takes it away again.
 */
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/SavedIOArea.h"
#include "model/log/LogManager.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "support/DeviceHostStub.h"

#include <QDomDocument>
#include <QtTest>

using K7Test::TDeviceHostStub;

namespace {

// The I/O variables saved with a project, as sets of prefix, slot and rack.
class TSavedAreaStub : public ISavedIOArea {
public:
    // Slot and Rack start at 0, so a test that sets only the prefix and the slot describes
    // variables of rack 0.
    struct TSet : ISavedIOSet {
        QString Prefix;
        int Slot = 0, Rack = 0;
        std::vector<TSavedIOVariable> Vars;
        int Count() const override { return int(Vars.size()); }
        // Reached through at, so an index outside the set throws std::out_of_range instead of
        // reading past the vector.
        TSavedIOVariable Item(int index) const override { return Vars.at(size_t(index)); }
    };
    std::vector<TSet> Sets;
    // The ids handed to DestroyVariables, kept so that a test can tell which variables a document
    // asked to spare.
    std::vector<int> Kept;
    // Tells a call with an empty list of ids from no call at all, which Kept alone could not.
    bool Destroyed = false;

    // Prefix, slot and rack must all match. The search runs on to the end, so of two equal sets
    // the later one is returned. The pointer leads into Sets and holds only while that vector is
    // not changed; tests fill it before they read a document.
    const ISavedIOSet *FindGlobalVariables(const QString &prefix, int slot, int rack) const override
    {
        const ISavedIOSet *found = nullptr;
        for (const TSet &set : Sets)
            if (set.Prefix == prefix && set.Slot == slot && set.Rack == rack)
                found = &set;
        return found;
    }
    // Looks through every set whatever its prefix, slot and rack, which is what lets a variable be
    // found by IEC name in a set that belongs to another slot. A later match overwrites an earlier
    // one, and without a match the caller's variable is left as it was.
    bool FindVariable(const QString &iecName, TSavedIOVariable &variable) const override
    {
        bool found = false;
        for (const TSet &set : Sets)
            for (const TSavedIOVariable &v : set.Vars)
                if (v.IECName == iecName) {
                    variable = v;
                    found = true;
                }
        return found;
    }
    // Removes nothing from Sets: the stub only records the call, so names can still be looked up
    // afterwards.
    void DestroyVariables(const std::vector<int> &keepIds) override
    {
        Destroyed = true;
        Kept = keepIds;
    }
};

// The document as written, indented by one space for the comparisons.
QByteArray Text(TDevices &devices)
{
    QByteArray text;
    // Passing true forces the document out even when nothing has changed since the last write.
    devices.GetAsXmlStream(text, true);
    QDomDocument document;
    document.setContent(text);
    // Parsing drops the original indentation and toByteArray sets it anew, so the expected texts
    // in the tests have one space a level. The exact bytes of the writer are lost on this way;
    // writtenInTheProjectsBytes therefore compares the raw stream.
    return document.toByteArray(1);
}

} // namespace

// One catalog serves all tests, and the sink and log manager live as long as the test object.
class TestHardwareDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<TGlobalHardware> FHw;
    TRecordingMessageSink FSink;
    // Holds the address of FSink, so FSink has to stay declared before it.
    TLogManager FLog{&FSink};

    // Needs FHw, so it can be used only after initTestCase has created the catalog.
    TDeviceProfile *Profile(int code) { return FHw->DevicesProfiles.FindProfile(code); }

    // Keeps together what points at each other: Devices holds the address of Host, and Context
    // that of Saved. Host comes before Devices so that it is built first and destroyed last.
    struct TSetup {
        TDeviceHostStub Host;
        TDevices Devices{&Host};
        TSavedAreaStub Saved;
        THardwareReadContext Context;
    };
    // Returned by pointer because Context holds the address of the Saved in the same object;
    // moving the struct itself would leave that address behind. The default build version, 300, is
    // the one at which old profile codes are no longer translated, as oldProfileCodes shows.
    std::unique_ptr<TSetup> Setup(int buildVersion = 300)
    {
        auto s = std::make_unique<TSetup>();
        s->Host.FFamily = FHw->Families.Find(QStringLiteral("K7M"));
        // In order: the controller name that opens the messages, the build version that decides on
        // old profile codes, the catalog, and the saved variables.
        s->Context = {QStringLiteral("PLC1"), buildVersion, &FHw->DevicesProfiles, &s->Saved};
        return s;
    }
    // A rack with a CPU, an input module, a serial module and empty slots.
    void Compose(TDevices &devices)
    {
        // Stands in for the real dialogs while the scope lives, so that a question asked during
        // Add cannot stop the run.
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        QVERIFY(devices.Add(nullptr, nullptr, Profile(202), 0));
        // The chassis has to be in place first, because the modules go into the slot devices that
        // come with it.
        TDevice *rack = devices.GetFirst(DC_CHASSIS);
        QVERIFY(devices.Add(devices.GetSlotDevice(rack, 0), rack, Profile(101), 0));
        QVERIFY(devices.Add(devices.GetSlotDevice(rack, 1), rack, Profile(301), 1));
        QVERIFY(devices.Add(devices.GetSlotDevice(rack, 2), rack, Profile(601), 2));
    }

private slots:
    void initTestCase()
    {
        FHw = std::make_unique<TGlobalHardware>(QStringLiteral(K7_PROGRAM_DIR_BUILD "/catalog/brun.abs"));
        FHw->BuildControllerFamilies();
        FHw->BuildDevicesProfiles();
        // Stops the run early if the catalog file gave no profiles. Otherwise Profile would return
        // null and the failures would turn up far from their cause.
        QVERIFY(Profile(601));
    }
    void init()
    {
        // Qt Test runs init before every data row too, so each row of oldProfileCodes starts with
        // no messages and can compare an exact number.
        SetLogManager(&FLog);
        FSink.Messages.clear();
    }
    void cleanup() { SetLogManager(nullptr); }

    void roundTripIsByteStable()
    {
        auto s = Setup();
        Compose(s->Devices);
        const QByteArray first = Text(s->Devices);
        QVERIFY(first.contains("<profile_code>601</profile_code>"));
        // Compose fills slots 0 to 2, so slot 7 is one of the empty ones. Such a slot ends after
        // its profile code 0, without jumpers, virtual slot, metadata or variables.
        QVERIFY(
            first.contains("<device>\n  <id>9</id>\n  <parent_id>1</parent_id>\n  <physical_slot>7</physical_slot>\n"
                           "  <profile_code>0</profile_code>\n </device>"));

        auto read = Setup();
        // Read into a second, empty composition, so that whatever appears there can only have come
        // from the document.
        read->Devices.SetFromXmlStream(first, read->Context);
        QCOMPARE(Text(read->Devices), first);
        QVERIFY(!read->Devices.Modified());
        QVERIFY(read->Saved.Destroyed);
        QVERIFY(FSink.Messages.isEmpty());
        QCOMPARE(read->Devices.Count(), s->Devices.Count());
        TDevice *cpu = read->Devices.GetFirst(DC_CPU);
        QCOMPARE(cpu->Parent, read->Devices.GetFirst(DC_CHASSIS));
        QCOMPARE(cpu->Metadata, s->Devices.GetFirst(DC_CPU)->Metadata);
        // The document holds no names or types for the variables; they are created again from the
        // catalog profile.
        QVERIFY(!cpu->Variables.empty());
    }

    // The bytes as projects have them: two spaces a level, line ends of the
    // metadata escaped, an empty text written open and closed, an empty list
    // closed at once.
    void writtenInTheProjectsBytes()
    {
        // Neither 950 nor 951 is in the catalog, so both devices are written from the values kept
        // at reading. The carriage return stands as a character reference because an XML parser
        // turns a literal CR LF into a bare LF, and the metadata would then come back changed.
        const QByteArray document = "<devices>\n"
                                    "  <device>\n    <id>3</id>\n    <parent_id>0</parent_id>\n"
                                    "    <physical_slot>2</physical_slot>\n    <profile_code>950</profile_code>\n"
                                    "    <group_jumper>1</group_jumper>\n    <sel_jumper>2</sel_jumper>\n"
                                    "    <virtual_slot>5</virtual_slot>\n"
                                    "    <metadata>address=7&#xd;\nmode=fast&#xd;\n</metadata>\n"
                                    "    <variables>\n      <variables_id>12</variables_id>\n    </variables>\n"
                                    "  </device>\n"
                                    "  <device>\n    <id>4</id>\n    <parent_id>0</parent_id>\n"
                                    "    <physical_slot>3</physical_slot>\n    <profile_code>951</profile_code>\n"
                                    "    <group_jumper>0</group_jumper>\n    <sel_jumper>0</sel_jumper>\n"
                                    "    <virtual_slot>0</virtual_slot>\n    <metadata></metadata>\n"
                                    "    <variables/>\n  </device>\n"
                                    "  <device>\n    <id>9</id>\n    <parent_id>0</parent_id>\n"
                                    "    <physical_slot>7</physical_slot>\n    <profile_code>0</profile_code>\n"
                                    "  </device>\n"
                                    "</devices>\n";
        auto s = Setup();
        s->Devices.SetFromXmlStream(document, s->Context);
        QByteArray text;
        // Taken straight from the stream and not through Text, which would indent anew and shorten
        // the empty metadata element.
        QVERIFY(s->Devices.GetAsXmlStream(text, true));
        QCOMPARE(text, document);
    }

    void storesOnlyWhenModified()
    {
        auto s = Setup();
        Compose(s->Devices);
        QByteArray document;
        // Composing has marked the devices as modified, so the document is written, and writing
        // clears the mark. The same call then returns false, and only the forced one writes again.
        QVERIFY(s->Devices.GetAsXmlStream(document, false));
        QVERIFY(!s->Devices.GetAsXmlStream(document, false));
        QVERIFY(s->Devices.GetAsXmlStream(document, true));
    }

    void wrongRootLeavesAnEmptyComposition()
    {
        auto s = Setup();
        s->Devices.SetFromXmlStream("<project><device><id>1</id></device></project>", s->Context);
        // A root element other than devices is reported and not thrown, unlike the bad values in
        // badValuesThrow.
        QCOMPARE(FSink.Messages, QStringList{"PLC1 hardware data corrupted."});
        QCOMPARE(s->Devices.Count(), 0);
        // The saved variables are cleared even though no device was read, since no device is left
        // that could own them.
        QVERIFY(s->Saved.Destroyed);
        QVERIFY(!s->Devices.Modified());
    }

    void badValuesThrow()
    {
        auto s = Setup();
        const QByteArray document = "<devices><device><id>1</id><profile_code>0</profile_code></device>"
                                    "<device><id>two</id></device></devices>";
        // The first device is sound and the second has a word for its id, so the error comes in
        // the middle of the document.
        QVERIFY_THROWS_EXCEPTION(K7Exception, s->Devices.SetFromXmlStream(document, s->Context));
        // The failing device is counted as well: it is already in the list when its id is read.
        // What was read before the error is not rolled back.
        QCOMPARE(s->Devices.Count(), 2);
        QVERIFY(s->Saved.Destroyed);
        auto garbled = Setup();
        // A document that breaks off inside a tag throws like a bad value does; only a well-formed
        // one with another root is merely logged.
        QVERIFY_THROWS_EXCEPTION(K7Exception, garbled->Devices.SetFromXmlStream("<devices><dev", garbled->Context));
    }

    void oldProfileCodes_data()
    {
        // stored is the code in the document, version the build version of the project, and read
        // the code expected after reading, with 0 for no profile.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("read");
        QTest::newRow("802") << 802 << 299 << 108;
        QTest::newRow("803") << 803 << 299 << 109;
        QTest::newRow("804") << 804 << 120 << 706;
        QTest::newRow("805") << 805 << 299 << 410;
        QTest::newRow("806") << 806 << 299 << 411;
        QTest::newRow("807") << 807 << 299 << 412;
        // Code 805 becomes 410 for version 299 but is left alone from 300 on. The catalog has no
        // 805, so the device ends up without a profile.
        QTest::newRow("current project") << 805 << 300 << 0;
        // A code outside the translated ones passes unchanged, even in an old project.
        QTest::newRow("other code") << 410 << 299 << 410;
    }
    void oldProfileCodes()
    {
        QFETCH(int, stored);
        QFETCH(int, version);
        QFETCH(int, read);
        auto s = Setup(version);
        const QByteArray document = "<devices><device><id>4</id><profile_code>" + QByteArray::number(stored) +
                                    "</profile_code></device></devices>";
        s->Devices.SetFromXmlStream(document, s->Context);
        const TDevice *d = s->Devices.GetItem(0);
        QCOMPARE(d->Profile ? d->Profile->Code : 0, read);
        // A profile that is found is silent, and one that is missing gives exactly one message. So
        // 805 with version 299 logs nothing, and with version 300 it logs once.
        QCOMPARE(FSink.Messages.size(), read ? 0 : 1);
    }

    // A device whose profile the catalog does not know stays an empty slot,
    // is reported, and is written back as it was read.
    void unknownProfileIsKept()
    {
        auto s = Setup();
        const QByteArray device =
            "<device>\n  <id>3</id>\n  <parent_id>0</parent_id>\n"
            "  <physical_slot>2</physical_slot>\n  <profile_code>950</profile_code>\n"
            "  <group_jumper>1</group_jumper>\n  <sel_jumper>2</sel_jumper>\n"
            "  <virtual_slot>5</virtual_slot>\n  <metadata>address=7&#xd;\nmode=fast&#xd;\n</metadata>\n"
            "  <variables>\n   <variables_id>12</variables_id>\n"
            "   <variables_id>13</variables_id>\n  </variables>\n </device>\n";
        // The device text is already indented as Text gives it, so the input can serve as the
        // expected output too.
        const QByteArray document = "<devices>\n " + device + "</devices>\n";
        s->Devices.SetFromXmlStream(document, s->Context);
        QCOMPARE(FSink.Messages.size(), 1);
        QVERIFY(FSink.Messages[0].startsWith(QStringLiteral("PLC1: device 3 has the profile code 950")));
        const TDevice *d = s->Devices.GetItem(0);
        QVERIFY(!d->Profile);
        // The line ends separate the entries and are not part of them, and the last one adds no
        // empty entry.
        QCOMPARE(d->Metadata, QStringList({"address=7", "mode=fast"}));
        // No profile means no variables can be created again, so the ids from the document are
        // passed on as the ones to spare when the saved variables are destroyed.
        QCOMPARE(s->Saved.Kept, std::vector<int>({12, 13}));
        QCOMPARE(Text(s->Devices), document);

        // Emptying the slot also drops the values kept for the unknown profile. The device is then
        // written in the short form with code 0, and 950 does not come back.
        s->Devices.EmptyDevice(s->Devices.GetItem(0));
        QVERIFY(Text(s->Devices).contains("<profile_code>0</profile_code>\n </device>"));
    }

    // Slots written before their chassis get it at the end, renumbered in
    // document order.
    void chassisAfterItsSlots()
    {
        auto s = Setup();
        // Devices 2 and 3 name parent 1 before that device has been read, so parents can be linked
        // only once the list is complete.
        const QByteArray document = "<devices>"
                                    "<device><id>2</id><parent_id>1</parent_id><physical_slot>5</physical_slot>"
                                    "<profile_code>0</profile_code></device>"
                                    "<device><id>3</id><parent_id>1</parent_id><physical_slot>9</physical_slot>"
                                    "<profile_code>301</profile_code><virtual_slot>1</virtual_slot></device>"
                                    "<device><id>1</id><parent_id>0</parent_id><physical_slot>0</physical_slot>"
                                    "<profile_code>204</profile_code></device>"
                                    "<other/><device><id>7</id></device></devices>";
        s->Devices.SetFromXmlStream(document, s->Context);
        // Three and not four: device 7 comes after the foreign element and is not taken over.
        QCOMPARE(s->Devices.Count(), 3);
        TDevice *rack = s->Devices.Find(1);
        QCOMPARE(s->Devices.Find(2)->Parent, rack);
        QCOMPARE(s->Devices.Find(3)->Parent, rack);
        // The stored slots 5 and 9 become 0 and 1, counted in the order in which the document
        // lists them under their chassis.
        QCOMPARE(int(s->Devices.Find(2)->PhysicalSlot), 0);
        QCOMPARE(int(s->Devices.Find(3)->PhysicalSlot), 1);
    }

    // The variables recreated from the catalog take the names saved with the
    // project: by position in the saved set of the same prefix, slot and
    // rack, else by IEC name.
    void savedNamesComeBack()
    {
        auto s = Setup();
        TSavedAreaStub::TSet inputs;
        // The prefix and slot 1 fit the first device of the document, so its variables 0 and 1
        // take the names at the same positions here.
        inputs.Prefix = QStringLiteral("%I");
        inputs.Slot = 1;
        inputs.Vars = {{QStringLiteral("%I1.0"), QStringLiteral("START"), QStringLiteral("Start button"), QString(),
                        QStringLiteral("BOOL")},
                       {QStringLiteral("%I1.1"), QStringLiteral("STOP"), QString(), QStringLiteral("TRUE"), QString()}};
        s->Saved.Sets.push_back(inputs);
        TSavedAreaStub::TSet other;
        // Neither the prefix nor slot 9 fits the second device, so the lookup by set fails for it
        // and %I2.3 is found by its IEC name alone.
        other.Prefix = QStringLiteral("%Q");
        other.Slot = 9;
        other.Vars = {
            {QStringLiteral("%I2.3"), QStringLiteral("LEVEL_HIGH"), QStringLiteral("Tank"), QString(), QString()}};
        s->Saved.Sets.push_back(other);
        const QByteArray document = "<devices>"
                                    "<device><id>1</id><profile_code>301</profile_code><virtual_slot>1</virtual_slot>"
                                    "</device>"
                                    "<device><id>2</id><profile_code>301</profile_code><virtual_slot>2</virtual_slot>"
                                    "</device></devices>";
        s->Devices.SetFromXmlStream(document, s->Context);
        const IIOVariableSet *first = s->Devices.Find(1)->Variables.at(0);
        QCOMPARE(first->Name(0), QStringLiteral("START"));
        QCOMPARE(first->Description(0), QStringLiteral("Start button"));
        QCOMPARE(first->Name(1), QStringLiteral("STOP"));
        QCOMPARE(first->InitialValue(1), QStringLiteral("TRUE"));
        // The saved set has two entries, so the third variable finds nothing by position or by
        // name and stays without a name.
        QCOMPARE(first->Name(2), QString());
        const IIOVariableSet *second = s->Devices.Find(2)->Variables.at(0);
        QCOMPARE(second->Name(3), QStringLiteral("LEVEL_HIGH"));
        QCOMPARE(second->Description(3), QStringLiteral("Tank"));
    }

    // A saved type is taken only when the set allows it other than as its
    // default; a device whose groups repeat a prefix matches by IEC name
    // alone, without types, whatever the saved set of its slot holds.
    void savedTypesAndRepeatedPrefixes()
    {
        auto s = Setup();
        TSavedAreaStub::TSet analog;
        analog.Prefix = QStringLiteral("%ID");
        analog.Slot = 4;
        // UINT is a type the set allows besides its default, and REAL is not one it allows. LEVEL
        // therefore becomes UINT, while FLOW takes its name but stays INT.
        analog.Vars = {{QStringLiteral("%ID4.0"), QStringLiteral("LEVEL"), {}, {}, QStringLiteral("UINT")},
                       {QStringLiteral("%ID4.1"), QStringLiteral("FLOW"), {}, {}, QStringLiteral("REAL")}};
        TSavedAreaStub::TSet inputs;
        inputs.Prefix = QStringLiteral("%I");
        inputs.Slot = 5;
        // Saved in reverse order on purpose. Matching by position would give SECOND to %I5.0;
        // matching by IEC name gives it FIRST.
        inputs.Vars = {{QStringLiteral("%I5.1"), QStringLiteral("SECOND"), {}, {}, {}},
                       {QStringLiteral("%I5.0"), QStringLiteral("FIRST"), QStringLiteral("Door"), {}, {}}};
        s->Saved.Sets = {analog, inputs};
        const QByteArray document = "<devices>"
                                    "<device><id>1</id><profile_code>401</profile_code><virtual_slot>4</virtual_slot>"
                                    "</device>"
                                    "<device><id>2</id><profile_code>309</profile_code><virtual_slot>5</virtual_slot>"
                                    "</device></devices>";
        s->Devices.SetFromXmlStream(document, s->Context);
        const IIOVariableSet *ai = s->Devices.Find(1)->Variables.at(0);
        QCOMPARE(ai->IECName(0), QStringLiteral("%ID4.0"));
        QCOMPARE(ai->Name(0), QStringLiteral("LEVEL"));
        QCOMPARE(ai->DataType(0), QStringLiteral("UINT"));
        QCOMPARE(ai->Name(1), QStringLiteral("FLOW"));
        QCOMPARE(ai->DataType(1), QStringLiteral("INT"));
        const IIOVariableSet *di = s->Devices.Find(2)->Variables.at(0);
        QCOMPARE(di->IECName(0), QStringLiteral("%I5.0"));
        QCOMPARE(di->Name(0), QStringLiteral("FIRST"));
        QCOMPARE(di->Description(0), QStringLiteral("Door"));
        QCOMPARE(di->IECName(1), QStringLiteral("%I5.1"));
        QCOMPARE(di->Name(1), QStringLiteral("SECOND"));
    }
};

// The tests need no window system, so a plain core application is enough. The moc file is included
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestHardwareDocument)
#include "tst_hardwaredocument.moc"
