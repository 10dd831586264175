// The project: controllers of several families, versions, the deletion
// lists and renames the next save applies, project-wide renames and
// deletions.
#include "comm/graphs/Graphs.h"
#include "comm/online/OnlineSession.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/app/SimulatorScript.h"
#include "model/archive/Archive.h"
#include "model/archive/ArchiveSecurity.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "model/library/AvailableBlock.h"
#include "model/library/Library.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "model/services/LibraryWindow.h"
#include "model/task/Tasks.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/ProgramDialog.h"
#include "project/project/CommunicationsShell.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/SampleProject.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the shell while TurnCommunicationsOff runs. Each override only appends text to the
// one list, so a test can compare the order of the calls as well as their arguments. Wait returns
// at once, so the requested pauses cost the test no time.
struct TShellStub : ICommunicationsShell {
    QStringList Calls;
    void StopSimulator(TController *c) override { Calls << QStringLiteral("stop ") + c->Name(); }
    void GoOffline(TController *c) override { Calls << QStringLiteral("offline ") + c->Name(); }
    void Wait(int ms) override { Calls << QStringLiteral("wait %1").arg(ms); }
};

// An archive in a temporary folder holding two entries for each of the
// controllers, as a save wrote them.
struct TSavedArchive {
    // Declared before Archive so that it is destroyed after it: the archive object is gone before
    // the folder holding its file is removed.
    QTemporaryDir Dir;
    TArchive Archive;
    explicit TSavedArchive(TProject &project)
    {
        Archive.SetFileName(Dir.filePath(QStringLiteral("p.qrj")));
        Archive.CreateArchive();
        for (int i = 0; i < project.Controllers().Count(); ++i) {
            TController *c = project.Controllers()[i];
            // The stored text is the controller's name at the time of this save. After renames it
            // still tells which controller an entry came from, whatever the entry is called by
            // then.
            Archive.SaveString(c->Name() + QStringLiteral(".app.xml"), c->Name());
            Archive.SaveString(c->Name() + QStringLiteral(".tasks.xml"), c->Name());
            // Marks the controller as saved under this name. Deletions and renames are worked out
            // from it; a controller that was never saved leaves nothing in ControllersToDelete, as
            // controllerNames shows.
            c->SerializedFileName = c->Name();
        }
    }
    QStringList Entries()
    {
        QStringList names;
        QString name;
        for (bool found = Archive.FindFirst(name); found; found = Archive.FindNext(name))
            names << name;
        // Sorting makes the comparisons independent of the order in which the archive lists its
        // entries.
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

// The add-program dialog, answered by the test: it records the preset and
// confirms or cancels after filling in.
struct TScriptedProgramDialog : IProgramDialog {
    bool Confirm = true;
    // Optional. While it is empty, Execute hands the preset back unchanged, as if the user had
    // only pressed OK.
    std::function<void(TProgramDialogData &)> Fill;
    TProgramDialogData Preset;
    // Counts each time the dialog is asked for, cancelled ones included.
    int Shown = 0;

    // The constructor installs this object as the program dialog and the destructor takes it out
    // again, so it must stay alive for each AddPou call it is to answer. Two of them at once would
    // not work: the later one replaces the earlier, and the first to go leaves no dialog
    // installed.
    TScriptedProgramDialog() { SetProgramDialog(this); }
    ~TScriptedProgramDialog() override { SetProgramDialog(nullptr); }
    bool Execute(TController *, TProgramDialogData &data) override
    {
        ++Shown;
        // Copied before Fill runs, so Preset keeps what AddPou proposed even when Fill overwrites
        // the data.
        Preset = data;
        if (Fill)
            Fill(data);
        return Confirm;
    }
};

// A copy of the shipped example project in a temporary folder (also the
// documents folder), opened into a project of its own.
struct TExampleCopy {
    // The recorders, the scripted dialogs and the documents folder come before Project, so they
    // are in place when the constructor body opens it. Keep Dir above File as well, because File's
    // initializer asks Dir for its path.
    K7Test::TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    K7Test::TDocumentsFolder Documents;
    QTemporaryDir Dir;
    QString File = Dir.filePath(QStringLiteral("sample.qrj"));
    std::unique_ptr<TProject> Project;

    TExampleCopy()
    {
        // The catalog has to be set before Reopen below, since the project is loaded with it in
        // place.
        SetGlobalHardware(&K7Test::ShippedCatalog());
        QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), File);
        // QFile::copy carries the permissions of the source over. Without this a read-only source
        // tree would give a read-only copy, and neither the script text below nor a later Save
        // could be written.
        QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
        // The example's script has no text yet: give it one in the file.
        TArchive archive;
        archive.SetFileName(File);
        archive.SetPassword(DefaultArchivePassword());
        archive.OpenArchive();
        // Written straight into the archive under the saved name of the first controller, before
        // the project is opened, so the project loads the text like any other saved script.
        archive.SaveString(QStringLiteral("Controller1.Script1.py"), QStringLiteral("# a sample script\n"));
        // Closed first, so that the project opens a finished file that no other archive object is
        // using.
        archive.CloseArchive();
        Reopen();
    }
    ~TExampleCopy()
    {
        // Members are destroyed only after this body has run. Without the explicit reset the
        // project would be torn down with the catalog already cleared.
        Project.reset();
        SetGlobalHardware(nullptr);
    }
    // Replaces the project with a fresh one read from the file. Controllers, POUs and devices
    // taken from the old project are gone afterwards and must be looked up again through First or
    // Pou.
    bool Reopen()
    {
        // Destroys the old project before the new one is built. The assignment on the next line
        // alone would construct the new one first, and both would exist for a moment.
        Project.reset();
        Project = std::make_unique<TProject>();
        Project->FileName = File;
        return TProjectFile(*Project).OpenProject();
    }
    bool Save() { return TProjectFile(*Project).SaveProject(false); }
    TController *First() const { return Project->Controllers()[0]; }
    TPOU *Pou(const QString &name) const { return First()->App()->GetPOU(name); }
};

// The names a project shows: its controllers and its first controller's
// POUs, tasks, scripts and remote nodes.
QStringList ProjectNames(const TProject &project)
{
    QStringList names;
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        const TController *c = project.Controllers()[i];
        names << c->Name();
        // Later controllers give only their own names. Their contents can use the same names as
        // the first one's, such as Program0 and FunctionBlock1, and would make an old name seem to
        // survive an edit of the first controller.
        if (i > 0)
            continue;
        for (int p = 0; p < c->App()->GetPOUCount(); ++p)
            names << c->App()->GetItem(p)->Name();
        for (int t = 0; t < c->Tasks()->Count(); ++t)
            names << c->Tasks()->GetItem(t)->Name();
        for (int s = 0; s < c->App()->SimulatorScripts().Count(); ++s)
            names << c->App()->SimulatorScripts().Item(s)->Name;
        // Filled separately and then appended, so the names gathered so far do not depend on what
        // the call does with the list it is given.
        QStringList remotes;
        c->AccessPath()->FillNetRemoteNames(remotes);
        names << remotes;
        for (int s = 0; s < c->HMI()->HMIScreens().Count(); ++s)
            names << c->HMI()->HMIScreens().GetItem(s)->Name();
    }
    return names;
}

// The entries of the project file that name `name` as a whole word,
// leaving out the entries of the controllers in `others`.
QStringList EntriesNaming(const QString &file, const QString &name, const QStringList &others)
{
    TArchive archive;
    archive.SetFileName(file);
    archive.SetPassword(DefaultArchivePassword());
    archive.OpenArchive();
    // The word boundaries keep longer names apart: Program0 is not found in Program0Task, because
    // 0 and T are both word characters, while Controller1 is found in Controller1.app.xml, because
    // the dot is not one. The name is escaped so that it is matched literally.
    const QRegularExpression word(QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\b"));
    QStringList naming;
    for (const QString &entry : archive.EntryNames()) {
        // The dot belongs to the prefix: leaving out Controller1 must not also leave out the
        // entries of a Controller10.
        if (std::any_of(others.begin(), others.end(),
                        [&](const QString &other) { return entry.startsWith(other + QLatin1Char('.')); }))
            continue;
        // Both the entry's name and its content count, so a file left under the old name is
        // reported even if nothing inside it mentions that name.
        if (word.match(entry).hasMatch() || word.match(QString::fromUtf8(archive.LoadXml(entry))).hasMatch())
            naming << entry;
    }
    return naming;
}

// Runs one edit of the table on the first controller of the project.
void RunEdit(TProject &p, const QString &edit, const QString &object, const QString &newName)
{
    // Finds the object by name and calls the matching project method. The text in edit must equal
    // one of the strings below; an unknown one fails the test, so a mistyped row cannot pass as an
    // edit that changed nothing. A K7Exception raised by a rename passes through to the caller,
    // which renameRefusals relies on. QVERIFY and QFAIL return from this function only, not from
    // the test that called it.
    TController *c = p.Controllers()[0];
    if (edit == QLatin1String("rename controller"))
        QVERIFY(p.RenameController(p.FindController(object), newName));
    else if (edit == QLatin1String("delete controller"))
        p.DeleteController(p.FindController(object));
    else if (edit == QLatin1String("rename POU"))
        p.RenamePou(c, c->App()->GetPOU(object), newName);
    else if (edit == QLatin1String("delete POU"))
        p.DeletePou(c, c->App()->GetPOU(object));
    else if (edit == QLatin1String("rename task"))
        p.RenameTask(c, c->Tasks()->GetTask(object), newName);
    else if (edit == QLatin1String("delete task"))
        p.DeleteTask(c, c->Tasks()->GetTask(object));
    else if (edit == QLatin1String("rename script"))
        p.RenameSimulatorScript(c, c->App()->SimulatorScripts().Find(object), newName);
    else if (edit == QLatin1String("delete script"))
        p.DeleteSimulatorScript(c, c->App()->SimulatorScripts().Find(object));
    else if (edit == QLatin1String("delete remote node"))
        p.DeleteNetRemote(c->AccessPath()->FindNetRemote(object));
    else if (edit == QLatin1String("rename screen"))
        p.RenameScreen(c, c->HMI()->Find(object), true, newName);
    else if (edit == QLatin1String("delete screen"))
        p.DeleteScreen(c, c->HMI()->Find(object));
    else if (edit == QLatin1String("delete the panel"))
        p.DeleteDevice(c->Devices()->GetFirst(DC_HMI));
    else
        QFAIL(qPrintable(QStringLiteral("no edit ") + edit));
}

} // namespace

// Qt Test runs each private slot as a test; one with a partner ending in _data runs once for each
// row the partner adds. Tests on the in-memory sample fixture check the bookkeeping of names,
// entries and flags, while those on TExampleCopy work on a real project file and can save and
// reopen it. Each test builds its own fixture, so no project is carried from one to the next.
class TestProject : public QObject {
    Q_OBJECT

private slots:
    // Checks the fixture the other tests build on: both controllers must hold at least one of each
    // kind of part, or a later test could pass without having touched anything.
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
        // The overloads lead from a part back to the controller that holds it. One is asked with a
        // node of the second controller and the other with a graph of the first, so an answer that
        // ignores the argument cannot satisfy both.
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
        // The first controller is visited twice. The second visit comes after the other family has
        // been current, which would show types lost in the switch.
        for (TController *c : {f.Controllers.Modular, f.Controllers.Slot, f.Controllers.Modular}) {
            SetCurrentController(c);
            const TIECReference *speed =
                c->GlobalDB()->FindVariable(QLatin1String(c == f.Controllers.Slot ? "Level" : "Speed"));
            QVERIFY(speed);
            QCOMPARE(speed->DataType()->Name, QStringLiteral("INT"));
            // Looks the pointer itself up in the global list. A type that merely has the right
            // name but is no longer registered would fail here.
            QCOMPARE(IECDataTypes().IndexOf(speed->DataType()) >= 0, true);
            for (int i = 0; i < c->App()->GetPOUCount(); ++i)
                QVERIFY(!c->App()->GetItem(i)->Name().isEmpty());
        }
        // A family change loads the new family beside the others.
        const int before = IECDataTypes().Count();
        // Changes the first controller's family to the second's. The type count may grow but not
        // shrink, and the second controller's variable must still reach its INT type afterwards.
        f.Project->ChangeFamily(f.Controllers.Modular->Family(), f.Controllers.Slot->Family());
        QVERIFY(IECDataTypes().Count() >= before);
        QCOMPARE(f.Controllers.Slot->GlobalDB()->FindVariable(QStringLiteral("Level"))->DataType()->Name,
                 QStringLiteral("INT"));
    }

    void versions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("parts");
        // The expected values show how the text is read: 99999 marks a part that is absent or
        // unreadable. Each of the first three parts counts only when a dot follows it, so "2.0"
        // gives 2 but no minor version, and "7" gives no part at all. The fourth runs to the next
        // dot or to the end of the text.
        QTest::newRow("full") << "1.14.27.3055" << QList<int>{1, 14, 27, 3055};
        QTest::newRow("two") << "2.0" << QList<int>{2, 99999, 99999, 99999};
        QTest::newRow("none") << "7" << QList<int>{99999, 99999, 99999, 99999};
        QTest::newRow("build without end") << "1.2.3.4.5" << QList<int>{1, 2, 3, 4};
        // An unreadable part does not stop the reading: x becomes 99999, and the 3 and 4 after it
        // still land in their own places.
        QTest::newRow("not a number") << "1.x.3.4" << QList<int>{1, 99999, 3, 4};
    }
    void versions()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, parts);
        TProject p;
        p.SetIdeVersion(text);
        QCOMPARE(QList<int>({p.MajorVersion, p.MinorVersion, p.ReleaseVersion, p.BuildVersion}), parts);
        // The text is kept as it was given, even when its parts could not be read.
        QCOMPARE(p.IdeVersion(), text);
    }

    void oldVersionsMarkGlobalData_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("marked");
        QTest::newRow("1.4.0.0") << "1.4.0.0" << true;
        // The two rows around the limit: release 26 is old whatever its build number, and release
        // 27 is new from build 0 on. A comparison that let the build outweigh the release would
        // fail here.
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
        // Cleared first, so that a mark seen afterwards can only come from
        // AdjustVersionDifferences.
        block->SetModified(false);
        f.Project->AdjustVersionDifferences(version);
        QCOMPARE(block->Modified(), marked);
        // For old versions the mark must also reach the user area inside the block, not just the
        // block as a whole.
        if (marked)
            QVERIFY(block->UserArea.Modified());
    }

    // A new controller takes the lowest free number, not the next one up: with Controller1 deleted
    // and Controller2 still there, the third one added is Controller1 again.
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
        // Saved flag and checksum are both set before the change, so that their loss can be seen.
        // Any nonzero checksum would do.
        f.Project->SetSaved(true);
        f.Controllers.Modular->SetProjectCRC(0x1234);
        // The change is made deep inside one controller, yet it must travel up: the project stops
        // counting as saved and that controller's checksum falls back to 0.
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
        // Changes the live name only. The archive still holds Controller1.app.xml and
        // Controller1.tasks.xml, and SerializedFileName still says Controller1, so that is the
        // name the deletion below has to queue.
        f.Controllers.Modular->SetName(QStringLiteral("Press"));
        f.Project->DeleteController(f.Controllers.Modular);
        QCOMPARE(f.Project->ControllersToDelete, QStringList{"Controller1"});
        QVERIFY(!f.Project->WatchList().FindControllerNode(f.Controllers.Modular));
        f.Project->VerifyDeletionsToDo(saved.Archive);
        QCOMPARE(saved.Entries(), QStringList({"Controller2.app.xml", "Controller2.tasks.xml"}));
        // The list is emptied once it has been applied; otherwise a later save would delete the
        // entries of a new controller that had taken the name.
        QVERIFY(f.Project->ControllersToDelete.isEmpty());
    }

    void swappedNamesKeepTheirEntries()
    {
        K7Test::TSampleProjectFixture f;
        TSavedArchive saved(*f.Project);
        // The detour through Temp keeps the two names different at each step. In the end
        // Controller1 has become Controller2 and the other way round, while the archive still has
        // both sets under the old names.
        f.Controllers.Modular->SetName(QStringLiteral("Temp"));
        f.Controllers.Slot->SetName(QStringLiteral("Controller1"));
        f.Controllers.Modular->SetName(QStringLiteral("Controller2"));
        // Each set has to move to a name the other set still occupies. Renaming one straight onto
        // the other would overwrite entries that are still needed, so all four must come out of
        // this step.
        f.Project->VerifyDeletionsToDo(saved.Archive);
        QCOMPARE(saved.Entries(), QStringList({"Controller1.app.xml", "Controller1.tasks.xml", "Controller2.app.xml",
                                               "Controller2.tasks.xml"}));
        // The texts show that the contents moved with the names: what is now Controller1.app.xml
        // was written by the controller then called Controller2.
        QCOMPARE(saved.Text(QStringLiteral("Controller1.app.xml")), QStringLiteral("Controller2"));
        QCOMPARE(saved.Text(QStringLiteral("Controller2.app.xml")), QStringLiteral("Controller1"));
        // The saved name catches up with the live one, so the next save sees no rename left to do.
        QCOMPARE(f.Controllers.Modular->SerializedFileName, QStringLiteral("Controller2"));
    }

    // An entry queued after a rename names the entry the archive holds.
    void queuedEntryOfRenamedController()
    {
        K7Test::TSampleProjectFixture f;
        TSavedArchive saved(*f.Project);
        f.Controllers.Modular->SetName(QStringLiteral("Press"));
        // The caller passes the current name, Press.tasks.xml, but the archive has no such entry
        // yet. The queue must therefore hold the saved name, Controller1.tasks.xml.
        f.Controllers.Modular->DeleteEntryAtNextSave(QStringLiteral("Press.tasks.xml"));
        QCOMPARE(f.Project->FilesToDelete, QStringList{"Controller1.tasks.xml"});
        f.Project->VerifyDeletionsToDo(saved.Archive);
        // The queued entry goes and the remaining one is renamed to Press.app.xml. If the rename
        // came first, the queued name would no longer match anything and Press.tasks.xml would
        // survive.
        QCOMPARE(saved.Entries(), QStringList({"Controller2.app.xml", "Controller2.tasks.xml", "Press.app.xml"}));
    }

    void turnCommunicationsOff()
    {
        K7Test::TSampleProjectFixture f;
        // The sessions are declared after the fixture, so they end before the controllers they
        // refer to.
        TOnlineSession simulating(*f.Controllers.Modular);
        simulating.SetSimulating(true);
        TOnlineSession online(*f.Controllers.Slot);
        online.SetOnline(true);
        QVERIFY(f.Project->IsOnline());
        TShellStub shell;
        f.Project->TurnCommunicationsOff(shell);
        // Each controller gets the one call that fits its state, in project order, and each call
        // is followed by its own wait before the next controller's turn.
        QCOMPARE(shell.Calls, QStringList({"stop Controller1", "wait 1500", "offline Controller2", "wait 1500"}));
    }

    void replaceVariableReachesEveryPart()
    {
        K7Test::TSampleProjectFixture f;
        TController *c = f.Controllers.Modular;
        f.Project->ReplaceVariable(c, QStringLiteral("Speed"), true, rvsGlobal, {}, QStringLiteral("Velocity"));
        // The three checks cover uses outside the program code: a frameset's local variable, a
        // widget on a screen and an item of a graph. They ignore letter case, so they hold whether
        // the new name is stored as typed or in capitals.
        QCOMPARE(c->AccessPath()->GetFrameset(0)->GetItem(0)->LocalVariable.toUpper(), QStringLiteral("VELOCITY"));
        QCOMPARE(c->HMI()->HMIScreens().GetItem(0)->GetWidget(0)->Variable().toUpper(), QStringLiteral("VELOCITY"));
        QCOMPARE(c->Graphs()->Item(0)->Items().Item(0)->VariableName().toUpper(), QStringLiteral("VELOCITY"));
        // The other controller's uses stay.
        QCOMPARE(f.Controllers.Slot->HMI()->HMIScreens().GetItem(0)->GetWidget(0)->Variable(), QStringLiteral("Level"));
    }

    // Each edit of the first controller of the example, saved and opened
    // again, leaves no trace of the old name and a project that builds.
    void editsLeaveABuildableProject_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("gone");
        // Adds a row with the usual case as default: mrNone means that no answer is prepared for a
        // question, and gone means that the old name must have vanished after the edit. The second
        // argument must be one of the texts RunEdit knows.
        const auto row = [](const char *name, const char *edit, const char *object, const char *newName,
                            TModalResult answer = TModalResult::mrNone, bool gone = true) {
            QTest::newRow(name) << QString::fromLatin1(edit) << QString::fromLatin1(object)
                                << QString::fromLatin1(newName) << int(answer) << gone;
        };
        row("rename controller", "rename controller", "Controller1", "Plant");
        row("delete controller", "delete controller", "Controller2", "");
        row("rename function block", "rename POU", "FunctionBlock1", "Mixer");
        row("rename program", "rename POU", "Program0", "Main");
        // Deleting a program asks about its task. No removes the program alone, Yes removes both
        // and Cancel keeps both, so the three program rows differ mainly in the answer given.
        row("delete program, keep its task", "delete POU", "Program0", "", TModalResult::mrNo);
        // The program goes with its task: the task's name is checked.
        row("delete program and its task", "delete POU", "Program0Task", "", TModalResult::mrYes);
        row("cancel deleting a program", "delete POU", "Program0", "", TModalResult::mrCancel, false);
        row("rename task", "rename task", "Program0Task", "Cyclic");
        row("delete task", "delete task", "Program0Task", "");
        row("rename script", "rename script", "Script1", "Mixing");
        row("delete script", "delete script", "Script1", "");
        row("delete remote node", "delete remote node", "Drive1", "");
        row("rename screen", "rename screen", "Screen0", "Alarms");
        row("delete screen", "delete screen", "Screen0", "");
        // The panel's screens are checked.
        row("delete the panel with its screens", "delete the panel", "Screen0", "", TModalResult::mrYes);
        // With gone false the check is turned round: after the refusal, Screen0 must still be
        // there once the project has been saved and reopened.
        row("keep the panel", "delete the panel", "Screen0", "", TModalResult::mrNo, false);
    }

    void editsLeaveABuildableProject()
    {
        QFETCH(QString, edit);
        QFETCH(QString, object);
        QFETCH(QString, newName);
        QFETCH(int, answer);
        QFETCH(bool, gone);
        TExampleCopy f;
        // For a POU deletion the object column holds the name to check, which may be the task's,
        // so the program to delete is fixed here. In the row with object Program0Task, Program0 is
        // deleted with the answer Yes and the test then looks for Program0Task.
        const QString target = edit == QLatin1String("delete POU") ? QStringLiteral("Program0") : object;
        if (answer != int(TModalResult::mrNone))
            f.Dialogs.Answer(TModalResult(answer));
        RunEdit(*f.Project, edit, target, newName);
        // Proves that the prepared answer was used up, so the question really was asked.
        QCOMPARE(f.Dialogs.PendingAnswers(), 0);
        // The checks below look at what was written to the file and read back, not at the objects
        // the edit changed in memory.
        QVERIFY(f.Save());
        QVERIFY(f.Reopen());
        const QStringList names = ProjectNames(*f.Project);
        QCOMPARE(names.contains(object), !gone);
        if (!newName.isEmpty())
            QVERIFY2(names.contains(newName), qPrintable(names.join(' ')));
        QStringList others;
        // Collects the controllers whose entries may rightly use the old name. After Controller1
        // becomes Plant, Plant is at index 0 and stays out, Controller2 goes in, and the remaining
        // entries are searched for Controller1. After Controller2 is deleted the list is empty and
        // the whole file is searched.
        for (int i = 0; i < f.Project->Controllers().Count(); ++i)
            if (const QString name = f.Project->Controllers()[i]->Name(); name != object && name != newName && i != 0)
                others << name;
        // Goes further than the name list above: references to the old name inside any remaining
        // entry, such as a call or a variable's type, count as traces too.
        if (gone) {
            const QStringList naming = EntriesNaming(f.File, object, others);
            QVERIFY2(naming.isEmpty(), qPrintable(naming.join(' ')));
        }
        // This test's own project is closed before the batch run works on the same folder.
        f.Project.reset();
        const K7Test::TBatchRun run = K7Test::RunK7soft(f.Dir.path(), f.Documents.Path());
        // A nonzero exit code means the build failed; the lines of the run then become the failure
        // message.
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
    }

    // A function block's new name reaches the calls and instances of its
    // own controller only.
    void renamedBlockStaysInItsController()
    {
        TExampleCopy f;
        f.Project->RenamePou(f.First(), f.Pou(QStringLiteral("FunctionBlock1")), QStringLiteral("Mixer"));
        // Gives the name of the first complex block in Program0 that is not a TON timer, which in
        // the example is the call of the function block. Without such a call the result is an
        // empty string and the comparisons fail. The cast requires Program0 to be a ladder
        // program.
        const auto callOf = [](const TController *c) {
            const auto *program = static_cast<const TPOULadder *>(c->App()->GetPOU(QStringLiteral("Program0")));
            for (int r = 0; r < program->Rungs.Count(); ++r)
                for (const TLadderBlock *block : program->Rungs.Items(r)->LadderBlocks)
                    if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block);
                        box && box->Name != QLatin1String("TON"))
                        return box->Name;
            return QString();
        };
        QCOMPARE(callOf(f.First()), QStringLiteral("Mixer"));
        // The second controller has a function block of the same name and its own call of it, so a
        // rename that ran through the whole project would show here.
        QCOMPARE(callOf(f.Project->Controllers()[1]), QStringLiteral("FunctionBlock1"));
        // The library block that stands for the POU must carry the new name as well, not only the
        // POU itself.
        QCOMPARE(f.Pou(QStringLiteral("Mixer"))->Block()->Name, QStringLiteral("Mixer"));
        QVERIFY(f.First()->App()->Modified());
    }

    void renameRefusals_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("message");
        // Names are compared without regard to letter case: CONTROLLER2 collides with Controller2.
        QTest::newRow("controller taken in other letters") << "rename controller"
                                                           << "Controller1"
                                                           << "CONTROLLER2"
                                                           << "There already is a controller with name CONTROLLER2";
        QTest::newRow("controller invalid") << "rename controller"
                                            << "Controller1"
                                            << "1st"
                                            << "Invalid name";
        QTest::newRow("POU taken in other letters") << "rename POU"
                                                    << "Program0"
                                                    << "functionblock1"
                                                    << "Name already exists";
        // A POU is refused even its own name in other letters. A controller accepts this, as
        // controllerRenamedInOtherLetters shows.
        QTest::newRow("POU renamed as itself") << "rename POU"
                                               << "Program0"
                                               << "PROGRAM0"
                                               << "Name already exists";
        QTest::newRow("POU invalid") << "rename POU"
                                     << "Program0"
                                     << "a b"
                                     << "Name is not valid";
        // An empty message means that no refusal is expected: a task may be given the name it
        // already has.
        QTest::newRow("task taken") << "rename task"
                                    << "Program0Task"
                                    << "Program0Task"
                                    << "";
        QTest::newRow("task invalid") << "rename task"
                                      << "Program0Task"
                                      << "9"
                                      << "Name is not valid";
        QTest::newRow("script taken") << "rename script"
                                      << "Script1"
                                      << "Script1"
                                      << "Name already exists";
        QTest::newRow("script invalid") << "rename script"
                                        << "Script1"
                                        << "x-y"
                                        << "Name is not valid";
    }

    // A refused name changes nothing: a controller shows the refusal and
    // answers false, the others raise it.
    void renameRefusals()
    {
        QFETCH(QString, edit);
        QFETCH(QString, object);
        QFETCH(QString, newName);
        QFETCH(QString, message);
        TExampleCopy f;
        const QStringList before = ProjectNames(*f.Project);
        // Marked as saved beforehand, so that any change made before the refusal would show in the
        // flag.
        f.Project->SetSaved(true);
        QString raised;
        if (edit == QLatin1String("rename controller")) {
            QVERIFY(!f.Project->RenameController(f.First(), newName));
            // The refusal must be the only dialog text shown: a second message would make the
            // lists differ.
            QCOMPARE(f.Dialogs.Texts(), QStringList{message});
        } else {
            // If nothing is raised, the text stays empty and so equals the empty message of the
            // row that expects no refusal.
            try {
                RunEdit(*f.Project, edit, object, newName);
            } catch (const K7Exception &e) {
                raised = e.Message();
            }
            // Its own name is no refusal for a task.
            QCOMPARE(raised, message);
        }
        // The row without a message is an accepted rename, so it is left out of the checks that
        // nothing changed.
        if (!message.isEmpty()) {
            QCOMPARE(ProjectNames(*f.Project), before);
            QVERIFY(f.Project->Saved());
        }
    }

    void controllerRenamedInOtherLetters()
    {
        TExampleCopy f;
        // The check for taken names must leave out the controller being renamed; otherwise its own
        // old name would count as a collision.
        QVERIFY(f.Project->RenameController(f.First(), QStringLiteral("CONTROLLER1")));
        QCOMPARE(f.First()->Name(), QStringLiteral("CONTROLLER1"));
        QVERIFY(f.Dialogs.Shown.empty());
    }

    void functionNameAgainstItsDeclarations_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("message");
        QTest::newRow("local") << "local"
                               << "New Function name can't be the same name of a local variable";
        QTest::newRow("parameter") << "parameter"
                                   << "New Function name can't be the same name of a parameter";
    }

    void functionNameAgainstItsDeclarations()
    {
        QFETCH(QString, declared);
        QFETCH(QString, message);
        TExampleCopy f;
        // Adding a function shows no program dialog, so none is installed here.
        TPOU *function = f.Project->AddPou(f.First(), kinFunction);
        QVERIFY(function);
        if (declared == QLatin1String("local")) {
            TVariableDeclaration local;
            local.Name = QStringLiteral("Total");
            function->LocalVariables()->Add(local);
        } else {
            TParameterDeclaration parameter;
            parameter.Name = QStringLiteral("Total");
            function->Parameters()->Add(parameter);
        }
        // This call proves that the rename is refused, but the macro does not hand over the
        // exception. The second call reads its message; on its own, the try block would also pass
        // if nothing were raised. It works because the refused rename left the function as it was.
        QVERIFY_THROWS_EXCEPTION(K7Exception, f.Project->RenamePou(f.First(), function, QStringLiteral("Total")));
        try {
            f.Project->RenamePou(f.First(), function, QStringLiteral("Total"));
        } catch (const K7Exception &e) {
            QCOMPARE(e.Message(), message);
        }
    }

    // A renamed function renames its result and the calls of it.
    void renamedFunctionTakesItsResult()
    {
        TExampleCopy f;
        TPOU *function = f.Project->AddPou(f.First(), kinFunction);
        const QString old = function->Name();
        // A function keeps its result among its parameters under its own name. This must hold
        // before the rename for the checks after it to mean anything.
        QVERIFY(function->Parameters()->FindVariable(old));
        f.Project->RenamePou(f.First(), function, QStringLiteral("Scale"));
        QVERIFY(function->Parameters()->FindVariable(QStringLiteral("Scale")));
        QVERIFY(!function->Parameters()->FindVariable(old));
        QCOMPARE(function->Block()->Name, QStringLiteral("Scale"));
    }

    void addPou_data()
    {
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("taskType");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("triggerValue");
        QTest::addColumn<int>("priority");
        // The enum values travel as int and are cast back in the test. The last column is the
        // priority the new task must end up with: 50 for cyclic, 1 for time and 0 for event
        // triggering.
        QTest::newRow("no preference: cyclic") << int(ptNone) << int(ttNonPreemptive) << int(TriggerCyclic) << "" << 50;
        QTest::newRow("time preemptive") << int(ptTimePreemptive) << int(ttPreemptive) << int(TriggerTime) << "1" << 1;
        QTest::newRow("event preemptive")
            << int(ptEventPreemptive) << int(ttPreemptive) << int(TriggerEvent) << "" << 0;
    }

    // The dialog is preset by the preferred task; its new task runs the
    // program with the priority its scheduling gives.
    void addPou()
    {
        QFETCH(int, preferred);
        QFETCH(int, taskType);
        QFETCH(int, trigger);
        QFETCH(QString, triggerValue);
        QFETCH(int, priority);
        TExampleCopy f;
        // Fill is left unset, so AddPou gets its own proposal back confirmed and the task checked
        // below is built from the preset alone.
        TScriptedProgramDialog dialog;
        TPOU *program = f.Project->AddPou(f.First(), kinProgram, TPreferredTask(preferred));
        QVERIFY(program);
        // Program0 is taken, so the next free number is proposed, and the task's name is the
        // program's with Task in front.
        QCOMPARE(dialog.Preset.Name, QStringLiteral("Program1"));
        QCOMPARE(dialog.Preset.TaskName, QStringLiteral("TaskProgram1"));
        QCOMPARE(dialog.Preset.TaskChoice, ptcNewTask);
        QCOMPARE(int(dialog.Preset.TaskType), taskType);
        QCOMPARE(int(dialog.Preset.TriggerType), trigger);
        const TTask *task = f.First()->Tasks()->GetTask(QStringLiteral("TaskProgram1"));
        QVERIFY(task);
        // The whole list is compared: the new task runs this program and no other.
        QCOMPARE(task->Programs(), std::vector<TPOU *>{program});
        QCOMPARE(int(task->TaskType), taskType);
        QCOMPARE(int(task->TriggerType), trigger);
        QCOMPARE(task->TriggerValue(), triggerValue);
        QCOMPARE(task->Priority, priority);
        QVERIFY(task->Enabled);
        QVERIFY(!program->Guid().isEmpty());
    }

    void addPouTaskChoices()
    {
        TExampleCopy f;
        TScriptedProgramDialog dialog;
        TController *c = f.First();
        // Preset to no task: the program runs in none.
        TPOU *alone = f.Project->AddPou(c, kinProgram, ptNoTask);
        QCOMPARE(dialog.Preset.TaskChoice, ptcNoTask);
        QVERIFY(!c->Tasks()->GetTask(alone));
        // The one task counted is the example's own Program0Task.
        QCOMPARE(c->Tasks()->Count(), 1);
        // An existing task takes the program at its end.
        dialog.Fill = [](TProgramDialogData &data) {
            // Here the answer departs from the preset. AddPou must follow what the dialog returns:
            // another program name, and a task that already exists instead of a new one.
            data.Name = QStringLiteral("Second");
            data.TaskChoice = ptcExistingTask;
            data.TaskName = QStringLiteral("Program0Task");
        };
        TPOU *second = f.Project->AddPou(c, kinProgram);
        QCOMPARE(c->Tasks()->GetTask(QStringLiteral("Program0Task"))->Programs().back(), second);
        QCOMPARE(second->Name(), QStringLiteral("Second"));
        // Cancelled: nothing is added.
        const int count = c->App()->GetPOUCount();
        dialog.Confirm = false;
        // On cancel the result is null, so callers have to check it before using the program.
        QVERIFY(!f.Project->AddPou(c, kinProgram));
        QCOMPARE(c->App()->GetPOUCount(), count);
        // The cancelled dialog is counted as well: no task, existing task, cancelled.
        QCOMPARE(dialog.Shown, 3);
        // Functions and function blocks ask nothing.
        QCOMPARE(f.Project->AddPou(c, kinFunctionBlock)->Name(), QStringLiteral("FunctionBlock2"));
        QCOMPARE(dialog.Shown, 3);
    }

    // Deleting a POU or a controller forgets the last search's position and
    // that it found a block.
    void deletionsClearTheSearch()
    {
        TExampleCopy f;
        // Sets all three parts of the search state, so that each one has something to lose in the
        // deletion that follows.
        const auto searched = [&](TController *c, TPOU *pou) {
            f.Project->ControllerSearched = c;
            f.Project->PouSearched = pou;
            f.Project->SetSearchFound(true);
        };
        searched(f.First(), f.Pou(QStringLiteral("FunctionBlock1")));
        f.Project->DeletePou(f.First(), f.Pou(QStringLiteral("FunctionBlock1")));
        QVERIFY(!f.Project->PouSearched && !f.Project->ControllerSearched && !f.Project->SearchFound());
        TController *second = f.Project->Controllers()[1];
        // The POU remembered here belongs to the controller that is deleted. Both pointers have to
        // be cleared, since they would otherwise point at objects that are gone.
        searched(second, second->App()->GetItem(0));
        f.Project->DeleteController(second);
        QVERIFY(!f.Project->PouSearched && !f.Project->ControllerSearched && !f.Project->SearchFound());
        QCOMPARE(CurrentController(), f.First());
    }

    // Any other device leaves an empty slot in its place.
    void deletingAModuleLeavesAnEmptySlot()
    {
        TExampleCopy f;
        TDevices &devices = *f.First()->Devices();
        TDevice *chassis = devices.GetFirst(DC_CHASSIS);
        TDevice *module = devices.GetSlotDevice(chassis, 1);
        // A profile is what tells a fitted module from an empty slot; the test needs a fitted one
        // to start with.
        QVERIFY(module && module->Profile);
        const int count = devices.Count();
        f.Project->DeleteDevice(module);
        // The device object stays in the list and loses only its profile. The slots behind it keep
        // their places, and the pointer can still be used below.
        QCOMPARE(devices.Count(), count);
        QVERIFY(!module->Profile);
        QVERIFY(devices.Modified());
        // An empty slot is left alone.
        f.Project->DeleteDevice(module);
        QCOMPARE(devices.Count(), count);
        QVERIFY(f.Dialogs.Shown.empty());
    }

    // A panel without screens goes without a question; a chassis takes
    // its modules with it.
    void deletingPanelsAndChassis()
    {
        TExampleCopy f;
        TController *c = f.First();
        // Removes the example's only screen first. With a screen present, deleting the panel asks
        // a question, as the rows of editsLeaveABuildableProject show.
        f.Project->DeleteScreen(c, c->HMI()->HMIScreens().GetItem(0));
        QCOMPARE(c->HMI()->HMIScreens().Count(), 0);
        f.Project->DeleteDevice(c->Devices()->GetFirst(DC_HMI));
        QVERIFY(f.Dialogs.Shown.empty());
        QVERIFY(!c->Devices()->GetFirst(DC_HMI));
        f.Project->DeleteDevice(c->Devices()->GetFirst(DC_CHASSIS));
        QVERIFY(!c->Devices()->GetFirst(DC_CHASSIS));
        // The CPU sits in the chassis, so it has to disappear along with it.
        QVERIFY(!c->Devices()->GetFirst(DC_CPU));
    }

    // A user type: its owner, its members and the variables of its type go
    // with it.
    void deletingADataType()
    {
        TExampleCopy f;
        // Adding the type to the global list gives it no owner yet; AddDataType below ties it to
        // the first controller's application, and GetOwnerOf finds it there.
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("Point"), dtkUserDefined, QStringLiteral("Application"),
                                                 scApplication, nullptr, QString(), 0);
        point->AddMember(QStringLiteral("x"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        point->AddMember(QStringLiteral("y"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        f.First()->App()->AddDataType(point);
        QCOMPARE(f.Project->GetOwnerOf(point), f.First());
        // INT belongs to no controller, so the answer is null.
        QCOMPARE(f.Project->GetOwnerOf(IECDataTypes().Find(QStringLiteral("INT"))), nullptr);
        TPOU *program = f.Pou(QStringLiteral("Program0"));
        TVariableDeclaration local;
        local.Name = QStringLiteral("Where");
        local.DataType = point;
        // Gives the type a user, so that its deletion has a variable to take away.
        program->LocalVariables()->Add(local);
        f.Project->DeleteDataTypeMember(point->Member(0));
        // The remaining member moves up: y was at index 1 and is now found at index 0.
        QCOMPARE(point->MemberCount(), 1);
        QCOMPARE(point->Member(0)->Name, QStringLiteral("y"));
        // The preparation above has changed the project. Marking it saved here means that the loss
        // of the flag checked below comes from DeleteDataType.
        f.Project->SetSaved(true);
        f.Project->DeleteDataType(point);
        QVERIFY(!program->LocalVariables()->FindVariable(QStringLiteral("Where")));
        QVERIFY(f.First()->App()->DataTypes().empty());
        // Looked up by name, because the pointer must not be used once the type is deleted.
        QVERIFY(!IECDataTypes().Find(QStringLiteral("Point")));
        QVERIFY(!f.Project->Saved());
        // Saving and reopening shows that no reference to the deleted type is left that would stop
        // either step.
        QVERIFY(f.Save());
        QVERIFY(f.Reopen());
    }

    // Deleting the current controller makes another current; the last one
    // leaves none.
    void deletedControllerIsNotCurrent()
    {
        TExampleCopy f;
        TController *second = f.Project->Controllers()[1];
        // Set explicitly, so that the deletion really hits the current controller and the choice
        // of a new one is put to the test.
        SetCurrentController(second);
        f.Project->DeleteController(second);
        QCOMPARE(CurrentController(), f.First());
        f.Project->DeleteController(f.First());
        QCOMPARE(CurrentController(), nullptr);
        // Both were loaded from a file, so their entries must go at the next save. The names stand
        // in the order of deletion, not in project order.
        QCOMPARE(f.Project->ControllersToDelete, QStringList({"Controller2", "Controller1"}));
    }
};

// Runs the tests without a GUI application, so no real dialog can be shown: questions have to be
// answered by the scripted dialogs. The include after it is needed because a class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
