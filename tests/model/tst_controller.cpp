// A controller: defaults, family properties and documents, interrupt
// inputs, system objects, remote addresses, the initialization log, output
// names and the hardware migration of a family change.
#include "comm/interface/CommTcp.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/recipes/Recipes.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/TaskDialog.h"
#include "support/SampleProject.h"
#include "support/TestPou.h"

#include <QtTest>

namespace {

// Checks a controller, built bare or taken from a sample project fixture, by comparing its answers
// with literal values. Qt Test calls the private slots one after another, and they build what they
// need themselves, so no test relies on an earlier one. Catalog entries are reached by reference
// and pointer, so the test that alters a profile puts it back. The stub takes the place of the
// task dialog: it hands a prepared result and a fixed answer to CreateTask, which lets task
// creation run without a window.
struct TTaskDialogStub : ITaskDialog {
    bool Ok = true;
    TTaskDialogResult Result;
    bool Execute(TController *, TTaskDialogResult &result) override
    {
        result = Result;
        return Ok;
    }
};

} // namespace

class TestController : public QObject {
    Q_OBJECT

private slots:
    void newControllerDefaults()
    {
        TController c;
        QCOMPARE(c.CommInterface()->GetType(), citSerial);
        // The simulation talks TCP while the controller itself starts out serial. The cast gives
        // null for another type, and QVERIFY then ends the test before the pointer is used.
        auto *simulator = dynamic_cast<TCommTcp *>(c.CommInterfaceSimulation());
        QVERIFY(simulator);
        QCOMPARE(simulator->CommPort().HostIP, QStringLiteral("localhost"));
        QCOMPARE(simulator->CommPort().HostPort(), 9002);
        QCOMPARE(simulator->CommPort().Timeout, 1000);
        QCOMPARE(c.ProjectCRC(), 0u);
        // A new controller already carries its Guid: 32 upper-case hexadecimal digits without
        // dashes or braces.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(c.Guid).hasMatch());
        c.SetCommInterface(citTcp);
        QCOMPARE(c.CommInterface()->GetType(), citTcp);
    }

    void familyProperties()
    {
        TGlobalHardware &hw = K7Test::ShippedCatalog();
        TController c;
        c.SetFamily(hw.Families.Find(QStringLiteral("K7S")));
        // K7S comes before K7M so that the build configuration has to move from 2 to 1; a value
        // left over from the first family would show.
        QCOMPARE(c.BuildConfig, 2);
        c.SetFamily(hw.Families.Find(QStringLiteral("K7M")));
        QCOMPARE(c.BuildConfig, 1);
        QCOMPARE(c.MemoryInitialOutputDevicesAddress, 512);
        // The metadata of this family holds a single entry. BuildConfig follows it from 1 to 2,
        // and the input address, which the family does not give, comes out as 0. The object dies
        // before the controller does, so setting the family to null afterwards leaves no pointer
        // to it behind.
        TControllerFamily bare;
        bare.Metadata << QStringLiteral("build_config=2");
        c.SetFamily(&bare);
        QCOMPARE(c.BuildConfig, 2);
        QCOMPARE(c.MemoryInitialInputDevicesAddress, 0);
        c.SetFamily(nullptr);
        QCOMPARE(c.BuildConfig, 2);
        QCOMPARE(c.MemoryInitialOutputDevicesAddress, 512);
    }

    void specAndFirmware()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Modular;
        QCOMPARE(c->Firmwares, QStringList({"R1.00", "R1.02", "R1.10", "B1.20"}));
        QCOMPARE(c->Recipes()->MaxFrames, 16);
        QCOMPARE(c->Recipes()->MaxFirmwareRecipes, 256);
    }

    void interruptInputs()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Modular;
        QStringList inputs;
        c->GetInterruptInputs(inputs);
        QCOMPARE(inputs, QStringList{"%I0.2"});
        // The flag tells how the text is read: true for a direct address, compared without regard
        // to case, false for a variable's name. Running passes as a name and Speed does not.
        QVERIFY(c->ValidInterruptionInput(QStringLiteral("%i0.2"), true));
        QVERIFY(!c->ValidInterruptionInput(QStringLiteral("%I0.3"), true));
        QVERIFY(c->ValidInterruptionInput(QStringLiteral("Running"), false));
        QVERIFY(!c->ValidInterruptionInput(QStringLiteral("Speed"), false));
        // An event task that triggers on %I0.2 takes the controller's one interrupt input,
        // although its trigger is written in lower case.
        TTask *event = c->Tasks()->Add();
        event->TaskType = ttPreemptive;
        event->TriggerType = TriggerEvent;
        event->SetTriggerValue(QStringLiteral("%i0.2"));
        QStringList free;
        c->GetFreeInterruptInputs(free);
        QVERIFY(free.isEmpty());
        // Passing the task leaves its own input among the free ones, so that its current choice
        // can still be offered while it is edited.
        c->GetFreeInterruptInputs(event, free);
        QCOMPARE(free, QStringList{"%I0.2"});
    }

    void systemObjects()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Slot;
        // The list of names has to be built before SysObjectsNames is compared; its order, the
        // drive before the two ports, is part of the check.
        c->RefreshSysObjectsNames();
        QCOMPARE(c->SysObjectsNames(), QStringList({"DRIVE1", "CAN_PORT_A", "CAN_PORT_B"}));
        QVERIFY(c->SysObjectNameExists(QStringLiteral("can_port_a")));
        QByteArray value;
        // The value is two bytes, and the name is matched without regard to case. An object of
        // kind sobjNone has no value, and the call says so by returning false.
        QVERIFY(c->BinaryValueOfSystemObject(QStringLiteral("drive1"), sobjCanDevice, value));
        QCOMPARE(value, QByteArray::fromHex("0001"));
        QVERIFY(c->BinaryValueOfSystemObject(QStringLiteral("CAN_PORT_A"), sobjCanNetwork, value));
        QCOMPARE(value, QByteArray::fromHex("0000"));
        QVERIFY(!c->BinaryValueOfSystemObject(QStringLiteral("x"), sobjNone, value));

        // A POU asks its controller.
        K7Test::TTestPou pou(kinProgram, c, ownUser);
        QVERIFY(pou.FindSystemObject(QStringLiteral("Drive1"), sobjCanDevice));
        QVERIFY(!pou.FindSystemObject(QStringLiteral("Drive2"), sobjCanDevice));
        QVERIFY(!pou.FindSystemObject(QStringLiteral("Drive1"), sobjNone));
        // Neither look-up answers -2, so the 0 for the first port proves that the argument was
        // written. The second port then has to replace that 0 by -1.
        int network = -2;
        pou.FindSystemObject(QStringLiteral("CAN_PORT_A"), sobjCanNetwork, &network);
        QCOMPARE(network, 0);
        pou.FindSystemObject(QStringLiteral("CAN_PORT_B"), sobjCanNetwork, &network);
        QCOMPARE(network, -1);

        // The name differs from the system object DRIVE1 in case alone and still counts as a
        // clash, which the validation logs as one error.
        static_cast<TIECGlobalVariable *>(c->GlobalDB()->FindVariable(QStringLiteral("%MW7")))
            ->SetName(QStringLiteral("drive1"));
        f.Messages.Sink.Messages.clear();
        c->ValidateVariablesNames();
        QCOMPARE(f.Messages.Log.Errors, 1);
    }

    void remoteAddresses()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Slot;
        TMemoryArea &area = c->GlobalDB()->RemoteIOArea;
        // The sample's node took the first block.
        QCOMPARE(c->GetNextAddressForRemotes(), area.Address + 128);
        // A second block of 128 bytes, placed right behind the sample's, moves the next free
        // address from 128 to 256 past the area's start.
        area.AddVariables(128, uint32_t(area.Address + 128), 0, 0, QString(), true, 0);
        QCOMPARE(c->GetNextAddressForRemotes(), area.Address + 256);
    }

    void initializationLine_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blanks");
        // Name and address are padded to 51 columns: 10 characters get 41 blanks. The 60
        // characters of the next row are over that width and are neither padded nor cut.
        QTest::newRow("short") << 10 << 41;
        QTest::newRow("long") << 60 << 0;
    }
    void initializationLine()
    {
        QFETCH(int, length);
        QFETCH(int, blanks);
        TIECGlobalVariables group;
        TGlobalVariableProperties p;
        p.Name = QString(length - 5, QLatin1Char('v'));
        p.IECName = QStringLiteral("%MW1"); // " %MW1" makes up the length
        p.Address = 0x1A;
        TIECGlobalVariable *v = group.Add(p);
        // The address 0x1A is printed with four digits, and each data byte as two upper-case
        // digits followed by a blank, the last byte included.
        const QString line = TController::InitializationLine(v, QByteArray::fromHex("0aff"), 2);
        QCOMPARE(line, p.Name + QStringLiteral(" %MW1") + QString(blanks, QLatin1Char(' ')) +
                           QStringLiteral("End: 001A\t\t0A FF "));
    }

    void outputNames()
    {
        K7Test::TSampleProjectFixture f;
        f.Project->Folder = QStringLiteral("/p");
        TController *c = f.Controllers.Modular;
        // The base name ends with its dot, so an extension can be appended directly. The folder
        // need not exist, since names alone are compared here.
        QCOMPARE(c->GetBaseCompiledFileName(), QStringLiteral("/p/bin/Controller1."));
        QCOMPARE(c->GetInitLogFileName(), QStringLiteral("/p/bin/Controller1.init.txt"));
        QCOMPARE(c->OPCFileName(), QStringLiteral("/p/bin/Controller1.tagsOPC.xml"));
        QCOMPARE(c->ScreensSerializedFileName(), QStringLiteral("Controller1.hmi_screens.xml"));
        QCOMPARE(c->GetHMIColumns(), 20);
        // A catalog value that is no number is reported, not read as 0.
        TDeviceProfile *panel = c->Devices()->GetFirst(DC_HMI)->Profile;
        const QStringList metadata = panel->Metadata;
        // The entry goes in front of the panel's own, so it is the one that GetHMIColumns meets
        // first. The saved list is put back afterwards because the profile is a catalog entry and
        // not a copy made for this test.
        panel->Metadata.prepend(QStringLiteral("columns=forty"));
        QVERIFY_THROWS_EXCEPTION(K7Exception, c->GetHMIColumns());
        panel->Metadata = metadata;
    }

    void defaultItemsAndTasks()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Modular;
        const TTask *task = c->Tasks()->GetItem(0);
        QCOMPARE(task->Name(), QStringLiteral("Program0Task"));
        QCOMPARE(task->Programs().size(), size_t(1));
        QCOMPARE(task->Priority, 50);
        TTaskDialogStub dialog;
        dialog.Result = {QStringLiteral("Fast"), ttPreemptive, TriggerEvent, QStringLiteral("%I0.2"), 3};
        // The event task gets priority 0 and keeps the dialog's time offset of 3; the
        // time-triggered one created after it gets priority 1.
        TTask *added = c->CreateTask(dialog);
        QCOMPARE(added->Priority, 0);
        QCOMPARE(added->TimeOffset, 3);
        dialog.Result.TriggerType = TriggerTime;
        dialog.Result.Name = QStringLiteral("Timed");
        QCOMPARE(c->CreateTask(dialog)->Priority, 1);
        // A dialog that was not confirmed yields null, even though its result still holds complete
        // values.
        dialog.Ok = false;
        QVERIFY(!c->CreateTask(dialog));
    }

    void deleteDeviceEmptiesSlot()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Slot;
        TDevice *can = c->Devices()->GetFirst(DC_COMM);
        QVERIFY(can);
        // The device object outlives the call and loses its profile, which is how an empty slot
        // looks. Its local network frames and its groups in the remote area go with it.
        c->DeleteDevice(can);
        QVERIFY(!can->Profile);
        QCOMPARE(c->AccessPath()->CountNetLocal(), 0);
        QCOMPARE(c->GlobalDB()->RemoteIOArea.Count(), 0);
    }

    // K7M to K7S: rack and CPU change, modules and the panel stay; the CPU's
    // variable names, the uses of its direct addresses and its serial ports'
    // frames follow.
    void changeFamilyMigratesHardware()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Modular;
        TDevice *cpu = c->Devices()->GetFirst(DC_CPU);
        cpu->Variables[0]->SetName(0, QStringLiteral("StartButton"));
        QCOMPARE(cpu->Variables[0]->IECName(0), QStringLiteral("%I0.0"));
        // Finds the input module by its profile code, stepping over empty slots, which have no
        // profile. The list is a parameter because the search runs before and after the change.
        // The cast on null gives both returns the same type, which the lambda's deduced return
        // type requires.
        const auto inputModule = [](TDevices &devices) {
            for (int i = 0; i < devices.Count(); ++i)
                if (devices.GetItem(i)->Profile && devices.GetItem(i)->Profile->Code == 301)
                    return devices.GetItem(i);
            return static_cast<TDevice *>(nullptr);
        };
        // The old address is planted as text in another module's property; after the change it has
        // to read %I1.1.1, the place where the new CPU has that input.
        inputModule(*c->Devices())->Metadata << QStringLiteral("outputVariable=%I0.0");
        const int frames = c->AccessPath()->Count();
        const TControllerFamily *k7s = K7Test::ShippedCatalog().Families.Find(QStringLiteral("K7S"));
        f.Project->ChangeFamily(c->Family(), k7s);
        QCOMPARE(c->Family(), k7s);
        TDevices &devices = *c->Devices();
        QCOMPARE(devices.GetFirst(DC_CHASSIS)->Profile->Code, 214);
        TDevice *newCpu = devices.GetFirst(DC_CPU);
        QCOMPARE(newCpu->Profile->Code, 103);
        QCOMPARE(newCpu->Variables[0]->Name(0), QStringLiteral("StartButton"));
        QCOMPARE(newCpu->Variables[0]->IECName(0), QStringLiteral("%I1.1.1"));
        QCOMPARE(inputModule(devices)->GetProperty(QStringLiteral("outputVariable"), QString()),
                 QStringLiteral("%I1.1.1"));
        QVERIFY(devices.GetFirst(DC_HMI));
        QCOMPARE(c->AccessPath()->Count(), frames);
        // An index below zero would mean that a frame still points to a device the change has
        // replaced.
        for (int i = 0; i < c->AccessPath()->Count(); ++i)
            QVERIFY(devices.IndexOf(c->AccessPath()->GetFrameset(i)->Device) >= 0);
    }

    void comboToComboLeavesNoDevices()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Slot;
        TControllerFamily combo;
        combo.Metadata << QStringLiteral("combo=true");
        // With combo=true on both sides of the change, devices, frames and local network frames
        // all end at zero.
        c->ChangeFamily(&combo, &combo);
        QCOMPARE(c->Devices()->Count(), 0);
        QCOMPARE(c->AccessPath()->Count(), 0);
        QCOMPARE(c->AccessPath()->CountNetLocal(), 0);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestController)
#include "tst_controller.moc"
