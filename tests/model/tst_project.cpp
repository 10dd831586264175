// The project: controllers of several families, versions, the deletion
// lists and renames the next save applies, project-wide renames.
#include "comm/graphs/Graphs.h"
#include "comm/online/OnlineSession.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "model/library/Library.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/project/CommunicationsShell.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "model/task/Tasks.h"
#include "support/SampleProject.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

struct TShellStub : ICommunicationsShell {
    QStringList Calls;
    void StopSimulator(TController *c) override { Calls << QStringLiteral("stop ") + c->Name(); }
    void GoOffline(TController *c) override { Calls << QStringLiteral("offline ") + c->Name(); }
    void Wait(int ms) override { Calls << QStringLiteral("wait %1").arg(ms); }
};

// An archive in a temporary folder holding two entries for each of the
// controllers, as a save wrote them.
struct TSavedArchive {
    QTemporaryDir Dir;
    TArchive Archive;
    explicit TSavedArchive(TProject &project)
    {
        Archive.SetFileName(Dir.filePath(QStringLiteral("p.qrj")));
        Archive.CreateArchive();
        for (int i = 0; i < project.Controllers().Count(); ++i) {
            TController *c = project.Controllers()[i];
            Archive.SaveString(c->Name() + QStringLiteral(".app.xml"), c->Name());
            Archive.SaveString(c->Name() + QStringLiteral(".tasks.xml"), c->Name());
            c->SerializedFileName = c->Name();
        }
    }
    QStringList Entries()
    {
        QStringList names;
        QString name;
        for (bool found = Archive.FindFirst(name); found; found = Archive.FindNext(name))
            names << name;
        names.sort();
        return names;
    }
    QString Text(const QString &entry)
    {
        QString text;
        Archive.LoadToString(entry, text);
        return text;
    }
};

} // namespace

class TestProject : public QObject {
    Q_OBJECT

private slots:
    void sampleProjectHoldsEverything()
    {
        K7Test::TSampleProjectFixture f;
        TProject &p = *f.Project;
        QCOMPARE(p.Controllers().Count(), 2);
        QCOMPARE(f.Controllers.Modular->Name(), QStringLiteral("Controller1"));
        QCOMPARE(f.Controllers.Slot->Name(), QStringLiteral("Controller2"));
        QCOMPARE(CurrentController(), f.Controllers.Slot);
        for (TController *c : {f.Controllers.Modular, f.Controllers.Slot}) {
            QVERIFY(c->Devices()->GetFirst(DC_CPU));
            QVERIFY(c->Devices()->GetFirst(DC_HMI));
            QCOMPARE(c->Tasks()->Count(), 1);
            QCOMPARE(c->App()->GetPOUCount(), 2);
            QCOMPARE(c->Recipes()->Count(), 1);
            QVERIFY(c->AccessPath()->Count() > 0);
            QCOMPARE(c->HMI()->HMIScreens().Count(), 1);
            QCOMPARE(c->OPC()->GroupCount(), 1);
            QCOMPARE(c->Graphs()->Count(), 1);
            QCOMPARE(c->App()->SimulatorScripts().Count(), 1);
            QVERIFY(p.WatchList().FindControllerNode(c));
            QVERIFY(c->LibraryCount() > 0);
        }
        TController *slot = f.Controllers.Slot;
        QCOMPARE(slot->AccessPath()->CountNetLocal(), 1);
        TNetRemote *node = slot->AccessPath()->GetNetLocal(0)->Remote(0);
        QCOMPARE(node->Name, QStringLiteral("Drive1"));
        QCOMPARE(slot->GlobalDB()->RemoteIOArea.Count(), 1);
        QCOMPARE(p.FindController(node), slot);
        QCOMPARE(p.FindController(f.Controllers.Modular->Graphs()->Item(0)), f.Controllers.Modular);
        // Each controller uses the shared libraries and its own family's.
        for (TController *c : {f.Controllers.Modular, f.Controllers.Slot})
            for (int i = 0; i < c->LibraryCount(); ++i)
                QVERIFY(c->GetLibrary(i)->Shared || c->GetLibrary(i)->FamilyName == c->FamilyName());
    }

    // Adding the second family's libraries must not free the types and
    // blocks the first controller's objects point at (run under ASan).
    void firstFamilyStaysValidAfterSecond()
    {
        K7Test::TSampleProjectFixture f;
        for (TController *c : {f.Controllers.Modular, f.Controllers.Slot, f.Controllers.Modular}) {
            SetCurrentController(c);
            const TIECReference *speed =
                c->GlobalDB()->FindVariable(QLatin1String(c == f.Controllers.Slot ? "Level" : "Speed"));
            QVERIFY(speed);
            QCOMPARE(speed->DataType()->Name, QStringLiteral("INT"));
            QCOMPARE(IECDataTypes().IndexOf(speed->DataType()) >= 0, true);
            for (int i = 0; i < c->App()->GetPOUCount(); ++i)
                QVERIFY(!c->App()->GetItem(i)->Name().isEmpty());
        }
        // A family change loads the new family beside the others.
        const int before = IECDataTypes().Count();
        f.Project->ChangeFamily(f.Controllers.Modular->Family(), f.Controllers.Slot->Family());
        QVERIFY(IECDataTypes().Count() >= before);
        QCOMPARE(f.Controllers.Slot->GlobalDB()->FindVariable(QStringLiteral("Level"))->DataType()->Name,
                 QStringLiteral("INT"));
    }

    void versions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("full") << "1.14.27.3055" << QList<int>{1, 14, 27, 3055};
        QTest::newRow("two") << "2.0" << QList<int>{2, 99999, 99999, 99999};
        QTest::newRow("none") << "7" << QList<int>{99999, 99999, 99999, 99999};
        QTest::newRow("build without end") << "1.2.3.4.5" << QList<int>{1, 2, 3, 4};
        QTest::newRow("not a number") << "1.x.3.4" << QList<int>{1, 99999, 3, 4};
    }
    void versions()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, parts);
        TProject p;
        p.SetIdeVersion(text);
        QCOMPARE(QList<int>({p.MajorVersion, p.MinorVersion, p.ReleaseVersion, p.BuildVersion}), parts);
        QCOMPARE(p.IdeVersion(), text);
    }

    void oldVersionsMarkGlobalData_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("marked");
        QTest::newRow("1.4.0.0") << "1.4.0.0" << true;
        QTest::newRow("1.14.26.9999") << "1.14.26.9999" << true;
        QTest::newRow("1.14.27.0") << "1.14.27.0" << false;
        QTest::newRow("no dot") << "3" << false;
    }
    void oldVersionsMarkGlobalData()
    {
        QFETCH(QString, version);
        QFETCH(bool, marked);
        K7Test::TSampleProjectFixture f;
        TGlobalDataBlock *block = f.Controllers.Slot->GlobalDB();
        block->SetModified(false);
        f.Project->AdjustVersionDifferences(version);
        QCOMPARE(block->Modified(), marked);
        if (marked)
            QVERIFY(block->UserArea.Modified());
    }

    void controllerNames()
    {
        K7Test::TRecordedMessages messages;
        TProject p;
        TController *first = p.AddController(nullptr);
        QCOMPARE(first->Name(), QStringLiteral("Controller1"));
        QCOMPARE(p.AddController(nullptr)->Name(), QStringLiteral("Controller2"));
        p.DeleteController(first);
        QCOMPARE(p.AddController(nullptr)->Name(), QStringLiteral("Controller1"));
        QVERIFY(p.ControllersToDelete.isEmpty()); // never saved
    }

    void savedChangesDropChecksums()
    {
        K7Test::TSampleProjectFixture f;
        f.Project->SetSaved(true);
        f.Controllers.Modular->SetProjectCRC(0x1234);
        f.Controllers.Modular->Recipes()->SetModified(true);
        QVERIFY(!f.Project->Saved());
        QCOMPARE(f.Controllers.Modular->ProjectCRC(), 0u);
    }

    // Renamed, then deleted before a save: the entries under the saved name
    // go.
    void renameThenDeleteDeletesSavedEntries()
    {
        K7Test::TSampleProjectFixture f;
        TSavedArchive saved(*f.Project);
        f.Controllers.Modular->SetName(QStringLiteral("Press"));
        f.Project->DeleteController(f.Controllers.Modular);
        QCOMPARE(f.Project->ControllersToDelete, QStringList{"Controller1"});
        QVERIFY(!f.Project->WatchList().FindControllerNode(f.Controllers.Modular));
        f.Project->VerifyDeletionsToDo(saved.Archive);
        QCOMPARE(saved.Entries(), QStringList({"Controller2.app.xml", "Controller2.tasks.xml"}));
        QVERIFY(f.Project->ControllersToDelete.isEmpty());
    }

    void swappedNamesKeepTheirEntries()
    {
        K7Test::TSampleProjectFixture f;
        TSavedArchive saved(*f.Project);
        f.Controllers.Modular->SetName(QStringLiteral("Temp"));
        f.Controllers.Slot->SetName(QStringLiteral("Controller1"));
        f.Controllers.Modular->SetName(QStringLiteral("Controller2"));
        f.Project->VerifyDeletionsToDo(saved.Archive);
        QCOMPARE(saved.Entries(), QStringList({"Controller1.app.xml", "Controller1.tasks.xml", "Controller2.app.xml",
                                               "Controller2.tasks.xml"}));
        QCOMPARE(saved.Text(QStringLiteral("Controller1.app.xml")), QStringLiteral("Controller2"));
        QCOMPARE(saved.Text(QStringLiteral("Controller2.app.xml")), QStringLiteral("Controller1"));
        QCOMPARE(f.Controllers.Modular->SerializedFileName, QStringLiteral("Controller2"));
    }

    // An entry queued after a rename names the entry the archive holds.
    void queuedEntryOfRenamedController()
    {
        K7Test::TSampleProjectFixture f;
        TSavedArchive saved(*f.Project);
        f.Controllers.Modular->SetName(QStringLiteral("Press"));
        f.Controllers.Modular->DeleteEntryAtNextSave(QStringLiteral("Press.tasks.xml"));
        QCOMPARE(f.Project->FilesToDelete, QStringList{"Controller1.tasks.xml"});
        f.Project->VerifyDeletionsToDo(saved.Archive);
        QCOMPARE(saved.Entries(), QStringList({"Controller2.app.xml", "Controller2.tasks.xml", "Press.app.xml"}));
    }

    void turnCommunicationsOff()
    {
        K7Test::TSampleProjectFixture f;
        TOnlineSession simulating(*f.Controllers.Modular);
        simulating.SetSimulating(true);
        TOnlineSession online(*f.Controllers.Slot);
        online.SetOnline(true);
        QVERIFY(f.Project->IsOnline());
        TShellStub shell;
        f.Project->TurnCommunicationsOff(shell);
        QCOMPARE(shell.Calls, QStringList({"stop Controller1", "wait 1500", "offline Controller2", "wait 1500"}));
    }

    void replaceVariableReachesEveryPart()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Modular;
        f.Project->ReplaceVariable(c, QStringLiteral("Speed"), true, rvsGlobal, {}, QStringLiteral("Velocity"));
        QCOMPARE(c->AccessPath()->GetFrameset(0)->GetItem(0)->LocalVariable.toUpper(), QStringLiteral("VELOCITY"));
        QCOMPARE(c->HMI()->HMIScreens().GetItem(0)->GetWidget(0)->Variable().toUpper(), QStringLiteral("VELOCITY"));
        QCOMPARE(c->Graphs()->Item(0)->Items().Item(0)->VariableName().toUpper(), QStringLiteral("VELOCITY"));
        // The other controller's uses stay.
        QCOMPARE(f.Controllers.Slot->HMI()->HMIScreens().GetItem(0)->GetWidget(0)->Variable(), QStringLiteral("Level"));
    }
};

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
