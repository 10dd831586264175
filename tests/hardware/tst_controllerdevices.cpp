// Devices inside a full controller: CANopen masters in both families, node
// names following their module, variables shared by mapped modules, and the
// user names that a reloaded hardware document takes from the saved I/O
// variables.
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "project/controller/Controller.h"
#include "project/controller/RemoteIOGroup.h"
#include "project/controller/SavedIOAreaAdapter.h"
#include "support/SampleProject.h"

#include <QtTest>

namespace {

// Puts a module of the shipped catalog into a slot of the first rack, slots counted from 0. The
// device now in that slot is handed to Add along with the new profile. Callers check the result,
// as it may be null.
TDevice *PlaceInSlot(TController &c, int code, int slot)
{
    TDevices &devices = *c.Devices();
    TDevice *chassis = devices.GetFirst(DC_CHASSIS);
    TDeviceProfile *profile = K7Test::ShippedCatalog().DevicesProfiles.FindProfile(code);
    return devices.Add(devices.GetSlotDevice(chassis, slot), chassis, profile, slot);
}

// Devices without a profile are skipped, so one whose code was not recognised on reading is never
// returned; null when nothing matches.
TDevice *FirstOfCode(const TDevices &devices, int code)
{
    for (int i = 0; i < devices.Count(); ++i)
        if (devices[i]->Profile && devices[i]->Profile->Code == code)
            return devices[i];
    return nullptr;
}

// The hardware document read back as the project reader does: the I/O
// variables saved with the project first go to the I/O Temp area.
void Reload(TController &c, const QByteArray &hardware)
{
    TGlobalDataBlock &db = *c.GlobalDB();
    // Copied before the devices are cleared, while the I/O area still holds the user's names.
    db.IOTempArea.SetFromXmlDocument(db.IOArea.GetAsXmlText(), false, true, QString());
    c.AccessPath()->Clear();
    c.Devices()->Clear();
    // The context keeps only a pointer to this adapter, so both must live until SetFromXmlStream
    // returns.
    TSavedIOAreaAdapter saved(db.IOTempArea, db.IOArea, c.Name());
    THardwareReadContext context;
    context.ControllerName = c.Name();
    context.Profiles = &K7Test::ShippedCatalog().DevicesProfiles;
    context.SavedArea = &saved;
    c.Devices()->SetFromXmlStream(hardware, context);
}

QByteArray HardwareDocument(TController &c)
{
    QByteArray text;
    c.Devices()->GetAsXmlStream(text, true);
    return text;
}

} // namespace

// Each test builds its own sample project, so changes to devices and names do not carry over to
// the next.
class TestControllerDevices : public QObject {
    Q_OBJECT

private slots:
    void modularFamilyTakesCanopenMaster()
    {
        K7Test::TSampleProjectFixture f;
        TController &c = *f.Controllers.Modular;
        // The sample places the master in the rack's third slot.
        TDevice *master = FirstOfCode(*c.Devices(), 605);
        QVERIFY(master);
        QCOMPARE(int(master->PhysicalSlot), 2);
        QVERIFY(c.AccessPath()->FindNetLocal(master));
        QCOMPARE(master->GetProperty(QStringLiteral("canNetwork"), QString()), QStringLiteral("0"));
    }

    void readdressedMasterRenamesItsNodes()
    {
        K7Test::TSampleProjectFixture f;
        TController &c = *f.Controllers.Slot;
        TDevice *master = FirstOfCode(*c.Devices(), 605);
        QVERIFY(master);
        // The cast gives null when the first remote is not a CAN node; the check below covers that
        // and a node without variables.
        auto *node = dynamic_cast<TNetRemoteCan *>(c.AccessPath()->FindNetLocal(master)->Remote(0));
        QVERIFY(node && node->Variables);
        QCOMPARE(node->Variables->Item(0)->IECName(), QStringLiteral("%QW1.3.1.1"));
        QCOMPARE(node->Variables->Item(1)->IECName(), QStringLiteral("%IW1.3.1.2"));
        TDevice *input = FirstOfCode(*c.Devices(), 301);
        // Another module refers to the node's variable by address. The move has to rewrite this
        // text too, or the setting would point to an address that no longer exists.
        input->Metadata << QStringLiteral("outputVariable=%QW1.3.1.1");

        master->ChangeSlotVariablesTo(1);
        QCOMPARE(node->Variables->Item(0)->IECName(), QStringLiteral("%QW1.2.1.1"));
        QCOMPARE(node->Variables->Item(1)->IECName(), QStringLiteral("%IW1.2.1.2"));
        QCOMPARE(input->GetProperty(QStringLiteral("outputVariable"), QString()), QStringLiteral("%QW1.2.1.1"));
        // The node's group moved with the master: the new addresses find it.
        TRemoteIOGroup *group = dynamic_cast<TRemoteIOGroup *>(node->Variables);
        QVERIFY(group);
        // Compared as pointers: the lookup must return the group's own variable and not another
        // one with the same address.
        QCOMPARE(c.GlobalDB()->FindVariable(QStringLiteral("%QW1.2.1.1")), group->Group().GetItem(0));
        QCOMPARE(c.GlobalDB()->FindVariable(QStringLiteral("%IW1.2.1.2")), group->Group().GetItem(1));
        // The old address must be gone from the lookup, or it would still lead to a moved
        // variable.
        QVERIFY(!c.GlobalDB()->FindVariable(QStringLiteral("%QW1.3.1.1")));
    }

    // True means that the two modules do not share variables.
    void coincidentVariables_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same variable") << "%MW100"
                                       << "%MW100" << false;
        // The starts are 10 words apart and still collide, because the first module's group
        // reaches beyond %MW110; it ends before the %MW200 of the next row.
        QTest::newRow("overlapping") << "%MW100"
                                     << "%MW110" << false;
        QTest::newRow("apart") << "%MW100"
                               << "%MW200" << true;
        QTest::newRow("no setting") << ""
                                    << "%MW100" << true;
        // A name that resolves to no variable covers no range, so there is nothing to collide
        // with.
        QTest::newRow("no such variable") << "NoSuchVariable"
                                          << "%MW100" << true;
    }

    void coincidentVariables()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, expected);
        K7Test::TSampleProjectFixture f;
        TController &c = *f.Controllers.Modular;
        TDevice *a = PlaceInSlot(c, 308, 3);
        TDevice *b = PlaceInSlot(c, 308, 4);
        QVERIFY(a && b);
        // A module of this profile has no I/O variables of its own; its place is given by the
        // outputVariable setting alone.
        QVERIFY(a->Variables.empty());
        // For an empty value the setting is left out altogether, so that row tests a missing line.
        if (!first.isEmpty())
            a->Metadata << QStringLiteral("outputVariable=") + first;
        b->Metadata << QStringLiteral("outputVariable=") + second;
        QCOMPARE(c.Devices()->CheckCoincidentVariables(a, a->Profile->IOs.front().get()), expected);
    }

    void clonedDeviceTakesNamesAndUses()
    {
        K7Test::TSampleProjectFixture f;
        TController &c = *f.Controllers.Modular;
        TDevice *source = FirstOfCode(*c.Devices(), 301);
        source->Variables.front()->SetName(1, QStringLiteral("Door"));
        source->Variables.front()->SetDescription(1, QStringLiteral("Door closed"));
        TDevice *target = PlaceInSlot(c, 301, 3);
        QVERIFY(target);
        const QString from = source->Variables.front()->IECName(1);
        const QString to = target->Variables.front()->IECName(1);
        QVERIFY(from != to);
        // The target starts with a setting that names the source's address, as a copied device
        // would.
        target->Metadata << QStringLiteral("outputVariable=") + from;

        target->CloneVariables(*source);
        QCOMPARE(target->Variables.front()->Name(1), QStringLiteral("Door"));
        QCOMPARE(target->Variables.front()->Description(1), QStringLiteral("Door closed"));
        // Cloning redirects the reference from the source's address to the target's own, and the
        // setting is stored in upper case.
        QCOMPARE(target->GetProperty(QStringLiteral("outputVariable"), QString()), to.toUpper());
    }

    void reloadedDevicesTakeSavedNames()
    {
        K7Test::TSampleProjectFixture f;
        TController &c = *f.Controllers.Modular;
        TDevice *input = FirstOfCode(*c.Devices(), 301);
        IIOVariableSet *set = input->Variables.front();
        // Kept as text, because the set belongs to the device and must not be used once Reload has
        // cleared the devices.
        const QString iecName = set->IECName(2);
        set->SetName(2, QStringLiteral("StartButton"));
        set->SetDescription(2, QStringLiteral("Green button"));

        // The document is written out as an argument, before Reload starts clearing, so it
        // describes the complete hardware.
        Reload(c, HardwareDocument(c));
        input = FirstOfCode(*c.Devices(), 301);
        QVERIFY(input);
        int index = -1;
        IIOVariableSet *found = input->FindVariable(iecName, &index);
        QVERIFY(found);
        QCOMPARE(found->Name(index), QStringLiteral("StartButton"));
        QCOMPARE(found->Description(index), QStringLiteral("Green button"));
        // Saved variables are moved out of the temporary area; none may be left behind after
        // reading.
        QCOMPARE(c.GlobalDB()->IOTempArea.Count(), 0);
    }

    void unknownDeviceKeepsItsSavedVariables()
    {
        K7Test::TSampleProjectFixture f;
        TController &c = *f.Controllers.Modular;
        IIOVariableSet *set = FirstOfCode(*c.Devices(), 301)->Variables.front();
        set->SetName(0, QStringLiteral("Kept"));
        const QString iecName = set->IECName(0);
        QByteArray document = HardwareDocument(c);
        // Code 9301 is used as one the catalog does not know. The replacement hits each module
        // with code 301, so FirstOfCode finds none afterwards.
        document.replace("<profile_code>301</profile_code>", "<profile_code>9301</profile_code>");

        Reload(c, document);
        QVERIFY(!FirstOfCode(*c.Devices(), 301));
        // With no device to claim them, the saved variables go back to the I/O area under their
        // address, and the user's names are not lost.
        TIECGlobalVariable *kept = c.GlobalDB()->IOArea.FindVariable(iecName);
        QVERIFY(kept);
        QCOMPARE(kept->Name(), QStringLiteral("Kept"));
        QCOMPARE(c.GlobalDB()->IOTempArea.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestControllerDevices)
#include "tst_controllerdevices.moc"
