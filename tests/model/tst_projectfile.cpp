// The project file: the example project round trip, the entries a save
// writes, backups, the autosave copy and its recovery, passwords, damaged
// files and saves that fail.
#include "bench/support/StoredEntries.h"
#include "comm/interface/CommInterface.h"
#include "comm/interface/CommSerial.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIScreens.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/app/ScriptEditor.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/archive/TemporaryFiles.h"
#include "model/archive/ZipFile.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/pou/POU.h"
#include "model/services/ProgramVersion.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/task/Tasks.h"
#include "platform/Cp1252.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"
#include "project/project/ProjectFile.h"
#include "project/project/Recent.h"
#include "support/SampleProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using TEntries = std::map<QString, QByteArray>;

// Every entry of an archive with its content, read with the password.
TEntries ReadEntries(const QString &fileName, const QString &password = DefaultArchivePassword())
{
    // The password goes in twice, through the TArchiveSecurity object given to the constructor and
    // through SetPassword, both before OpenArchive. The names are collected in one finished
    // FindFirst/FindNext walk before the first LoadXml, so loading cannot disturb the search.
    // Because the result is a map, a name stored twice gives one key; tests that care about
    // duplicates go through TZipFile by index instead.
    TArchiveSecurity security;
    security.Password = password;
    TArchive archive(&security);
    archive.SetFileName(fileName);
    archive.SetPassword(password);
    archive.OpenArchive();
    QStringList names;
    QString name;
    for (bool found = archive.FindFirst(name); found; found = archive.FindNext(name))
        names << name;
    TEntries entries;
    // std::as_const keeps the range-for from detaching the Qt list, which would copy it for
    // nothing.
    for (const QString &entry : std::as_const(names))
        entries[entry] = archive.LoadXml(entry);
    return entries;
}

// The entries that a password does not open.
QStringList Locked(const QString &fileName, const QString &password)
{
    // Works on the ZIP layer by index, so two entries of the same name are tried separately,
    // unlike in ReadEntries. A failed Read is the sole criterion: an entry with damaged data is
    // listed just like one under another password. Entries with an empty name are left out, and
    // the names come back in the archive's order.
    TZipFile zip;
    zip.Open(fileName);
    QStringList locked;
    for (qint64 i = 0; i < zip.Count(); ++i) {
        QByteArray data;
        if (!zip.Name(i).isEmpty() && !zip.Read(i, ToCp1252(password), data))
            locked << zip.Name(i);
    }
    // The file was opened for looking only, so the session ends with Discard, where the tests that
    // add entries end with Close.
    zip.Discard();
    return locked;
}

// Gives an empty string when both maps are equal, so callers compare the result with QString() and
// a failure prints the reason. It stops at the first difference: for expected {a, b} and actual
// {a, c} the answer is "b missing", and c is not mentioned.
QString CompareEntries(const TEntries &expected, const TEntries &actual)
{
    for (const auto &[name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            return name + QStringLiteral(" missing");
        if (found->second != bytes)
            return name + QStringLiteral(" differs:\n") + QString::fromUtf8(bytes) + QStringLiteral("\n---\n") +
                   QString::fromUtf8(found->second);
    }
    // The first loop has settled missing and differing entries, so what remains is names that
    // exist on the actual side alone.
    for (const auto &[name, bytes] : actual)
        if (!expected.count(name))
            return name + QStringLiteral(" unexpected");
    return {};
}

// What the model holds of the things a rename touches, one line each:
// controllers, their POUs with rungs and first comment, data types with
// members, screens.
QStringList Fingerprint(TProject &project)
{
    // The lines follow the model's own order, so two fingerprints are equal only if the order of
    // controllers, POUs, types and screens agrees as well. Tests take one before a save and one
    // after reopening, which finds a rename that reached the entry name but not a reference, or
    // the reverse.
    QStringList lines;
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController *c = project.Controllers()[i];
        lines << QStringLiteral("controller ") + c->Name();
        TApp *app = c->App();
        for (int p = 0; p < app->GetPOUCount(); ++p) {
            // The cast gives null for a POU that is not a ladder; its line then ends after kind
            // and name. The count is checked before rung 0 is read, so a ladder without rungs
            // yields "rungs 0" and an empty comment.
            auto *pou = dynamic_cast<TPOULadder *>(app->GetItem(p));
            QString line = QStringLiteral("  pou %1 %2").arg(app->GetItem(p)->Kind()).arg(app->GetItem(p)->Name());
            if (pou)
                line +=
                    QStringLiteral(" rungs %1 %2")
                        .arg(pou->Rungs.Count())
                        .arg(pou->Rungs.Count() > 0 ? pou->Rungs.Items(0)->FComment.join(QLatin1Char('|')) : QString());
            lines << line;
        }
        for (const TIECDataType *type : app->DataTypes())
            lines << QStringLiteral("  type %1 members %2").arg(type->Name).arg(type->MemberCount());
        THMIScreens &screens = c->HMI()->HMIScreens();
        for (int s = 0; s < screens.Count(); ++s)
            lines << QStringLiteral("  screen ") + screens.GetItem(s)->Name();
    }
    return lines;
}

// The file is what the model it opens into writes: opened and saved under
// another name with every document written, nothing differs but the name.
QString FileIsFixedPoint(const QString &file, const QString &other)
{
    // Uses a project of its own, not the fixture's, so the model under test stays as it is. An
    // error in opening leaves as an exception, while a refused save comes back as "not saved". The
    // file at the second path is left behind in the test's folder.
    TProject project;
    project.FileName = file;
    TProjectFile(project).OpenProject();
    if (!TProjectFile(project).SaveProjectAs(other))
        return QStringLiteral("not saved");
    TEntries written = ReadEntries(other);
    // A save names the project after its file, so this is the one difference to expect. Comparing
    // plant.qrj with again.qrj, <name>again</name> is turned back into <name>plant</name>. The
    // replacement reaches each occurrence in project.xml, so the second file must not be called
    // like a controller or another named item in there.
    const QByteArray name = "<name>" + QFileInfo(other).completeBaseName().toUtf8() + "</name>";
    written[QStringLiteral("project.xml")].replace(name,
                                                   "<name>" + QFileInfo(file).completeBaseName().toUtf8() + "</name>");
    return CompareEntries(ReadEntries(file), written);
}

// An example project in a temporary folder, with recorded messages and
// scripted dialogs.
struct TProjectFixture {
    // The order of the members matters. DialogsScope is built from Dialogs and has to follow it,
    // and Project comes last so that messages, dialogs and folder exist before it. Destruction
    // runs backwards: the project goes first, while its dialogs and its folder are still there.
    K7Test::TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project = std::make_unique<TProject>();

    // Builds the model in memory and gives it a path; nothing is on disk until a test calls Save.
    // That is why so many tests start with a save, and why that first one has no earlier file to
    // back up.
    explicit TProjectFixture(bool example = true)
    {
        if (example)
            BuildExampleProject(*Project, K7Test::ShippedCatalog());
        else
            BuildSampleProject(*Project, K7Test::ShippedCatalog());
        SetFile(QStringLiteral("plant.qrj"));
    }
    QString Path(const QString &name) const { return Dir.filePath(name); }
    QString File() const { return Project->FileName; }
    // Folder becomes the top of the temporary folder even when the name has directories in it. A
    // test that uses "a/b/plant.qrj" therefore sets Folder itself afterwards; Name comes out as
    // "plant" in both cases.
    void SetFile(const QString &name)
    {
        Project->FileName = Path(name);
        Project->Folder = Dir.path();
        Project->Name = QFileInfo(name).completeBaseName();
    }
    // There are three outcomes to tell apart: true for a save that went through, false for one
    // refused with a dialog, and a K7Exception for one that failed on the way. The TProjectFile
    // lives for this one call, so it holds nothing over to the next.
    bool Save(bool force = false) { return TProjectFile(*Project).SaveProject(force); }
    // A fresh project reading the file.
    bool Open(const QString &file)
    {
        // The reset comes first on purpose: assigning the result of make_unique alone would
        // construct the new project while the old one still exists. Pointers and references into
        // the old model are dead from here on, so tests fetch controllers and POUs again after
        // Open. If the opening throws, Project is the new, possibly unfilled one.
        Project.reset();
        Project = std::make_unique<TProject>();
        Project->FileName = file;
        return TProjectFile(*Project).OpenProject();
    }
    // A change the next save must write.
    void Change()
    {
        // The value is a constant, so a second call changes no content compared with the first. A
        // test that needs several different files in a row has to set another Guid after calling
        // this, as numberedBackupsRotate does.
        Project->Controllers()[0]->Guid = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");
        Project->Modified = true;
        Project->SetSaved(false);
    }
};

// A limit on the size of files this process writes, as a full disk would
// stop the save; lifted again when the object goes.
struct TDiskFull {
    // Holds the limits found at construction, both soft and hard, for the destructor to put back.
    // The limit counts for the whole process and for whichever file it writes, so the object
    // belongs in a scope around the one save that shall fail.
    rlimit Previous{};
    explicit TDiskFull(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Ignored, a write past the limit returns an error
        // instead, which the save can report as an exception. The signal stays ignored after the
        // object is gone; only the limit is restored.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Previous);
        rlimit limit = Previous;
        // Only the soft limit is lowered. A process without privileges cannot raise a hard limit
        // again, so lowering that one would make the destructor's restore fail and cripple the
        // tests that follow.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TDiskFull() { setrlimit(RLIMIT_FSIZE, &Previous); }
};

} // namespace

// Each test builds its own TProjectFixture or temporary folder, so tests share no project files;
// what they do share is process-wide, such as Settings() and the folders of SetFolders. Most tests
// follow one pattern: save, change the model or the file's bytes, save or open again, then compare
// bytes, entries or fingerprints. QVERIFY and QCOMPARE return from the function they stand in, so
// a failed check skips the rest of that test or row.
class TestProjectFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The settings are global, so
    // the backup count set in numberedBackupsRotate would otherwise leak into later tests, which
    // rely on the defaults for finding plant.bk1.
    void init() { Settings().backup = decltype(TSettings::backup){}; }

    void exampleSavedOpenedSavedAgainKeepsEveryEntry()
    {
        TProjectFixture f;
        QVERIFY(f.Save(true));
        // Taken before the file is opened, so it shows what the built model writes. The second set
        // shows what the read model writes, and an element lost in reading would be missing there.
        const TEntries first = ReadEntries(f.File());
        QVERIFY(f.Open(f.File()));
        QCOMPARE(f.Project->Controllers().Count(), 2);
        QVERIFY(f.Project->Saved());
        QVERIFY(!f.Project->Modified);
        // SaveProjectAs takes the name in the document from the target file and not from this
        // field: though Name is "plant" here, the entry holds <name>again</name>, which the lines
        // below check and undo for the comparison.
        f.Project->Name = QStringLiteral("plant");
        QVERIFY(TProjectFile(*f.Project).SaveProjectAs(f.Path(QStringLiteral("again.qrj"))));
        TEntries second = ReadEntries(f.Path(QStringLiteral("again.qrj")));
        // The project document names the project after its file.
        QVERIFY(second[QStringLiteral("project.xml")].contains("<name>again</name>"));
        second[QStringLiteral("project.xml")].replace("<name>again</name>", "<name>plant</name>");
        QCOMPARE(CompareEntries(first, second), QString());
    }

    void saveWritesTheEntryTable()
    {
        TProjectFixture f;
        QVERIFY(f.Save(true));
        const TEntries entries = ReadEntries(f.File());
        // Looks at the second controller, so the prefix must come from the controller's own name
        // and not from the first one in the list. Entries of a controller are called by its name,
        // a dot and the part, while watch.xml and project.xml belong to the project and have no
        // prefix.
        const QString c = f.Project->Controllers()[1]->Name() + QLatin1Char('.');
        for (const char *suffix :
             {"tasks.xml", "app.xml", "global_db.memory_area_io.xml", "global_db.memory_area_user.xml", "hardware.xml",
              "hmi.xml", "hmi_screens.xml", "recipes.xml", "access_path.xml", "graphs.xml", "opc.xml"})
            QVERIFY2(entries.count(c + QLatin1String(suffix)), suffix);
        QVERIFY(entries.count(QStringLiteral("watch.xml")));
        const QByteArray project = entries.at(QStringLiteral("project.xml"));
        QVERIFY(project.contains("<ide_version>" + GetProgramVersionText().toUtf8() + "</ide_version>"));
        // The document refers to a library entry for the controller although no such entry is
        // written, which the last check makes sure of. A reader of the file must therefore not
        // take the reference as proof that the entry exists.
        QVERIFY(project.contains("<library_reference>" + c.toUtf8() + "library.xml</library_reference>"));
        QVERIFY(!entries.count(c + QStringLiteral("library.xml")));
    }

    void exampleFileMatchesTheModel()
    {
        K7Test::TRecordedMessages messages;
        QTemporaryDir dir;
        // The generated file has the same base name as the shipped one, so the project name inside
        // both is "sample" and needs no replacing. Nothing else is left out of the comparison
        // either: whatever differs in an entry of the two files, a version text included, fails
        // the test.
        const QString generated = dir.filePath(QStringLiteral("sample.qrj"));
        WriteExampleProject(generated, K7Test::ShippedCatalog());
        const QString shipped = QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj");
        QVERIFY2(QFile::exists(shipped), "examples/sample.qrj is missing: run k7example to write it");
        QCOMPARE(CompareEntries(ReadEntries(shipped), ReadEntries(generated)), QString());
    }

    void firstSaveOfANewFileWritesEveryMarkerAndNoBackup()
    {
        TProjectFixture f;
        // The third folder is the one for settings. Pointing it into the temporary folder lets the
        // test read the list of recent files there, and keeps the save from touching the list of
        // the user who runs the tests. The empty set afterwards takes the redirection back.
        SetFolders({QString(), QString(), f.Path(QStringLiteral("settings")), QString(), QString()});
        QVERIFY(f.Save());
        SetFolders({});
        // The save writes its step markers into the project's folder. A file that did not exist
        // yet gives all seven; the later save of the existing file gives 1, 4, 5, 6 and 7. That
        // second text does not begin with the first, so the log is written anew by a save and not
        // appended to.
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("logdebug.txt"))),
                 QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"));
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("plant.~bk"))));
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("plant.bk1"))));
        QVERIFY(f.Project->Saved());
        // Opens the list as stored on disk, not one held in memory, and expects the saved file in
        // first place.
        TRecent recent(TRecent::FileIn(f.Path(QStringLiteral("settings"))));
        QCOMPARE(recent.Items(0).FileName, f.File());
        // A save of an existing file takes the .~bk copy first.
        f.Change();
        QVERIFY(f.Save());
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("logdebug.txt"))), QByteArray("1\r\n4\r\n5\r\n6\r\n7\r\n"));
        QVERIFY(QFile::exists(f.Path(QStringLiteral("plant.~bk"))));
    }

    void numberedBackupsRotate()
    {
        TProjectFixture f;
        Settings().backup.backupFilesQty = 3;
        QByteArray versions[4];
        for (int i = 0; i < 4; ++i) {
            f.Change();
            // Replaces the constant that Change has just set with 32 times "A", then "B", "C" and
            // "D". Without it the second to fourth saves would find the same content as before,
            // write nothing and rotate nothing.
            f.Project->Controllers()[0]->Guid = QString(32, QLatin1Char('A' + i));
            QVERIFY(f.Save());
            versions[i] = K7Test::ReadFile(f.File());
        }
        // After four saves versions[3] is the project file itself and the backups count back from
        // there: plant.bk1 is versions[2], plant.bk2 is versions[1] and plant.bk3 is versions[0],
        // the oldest. The first save made no backup, as there was no file to keep.
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.bk%1").arg(n))), versions[3 - n]);
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("plant.bk4"))));
        // A save that wrote nothing rotates nothing.
        QVERIFY(f.Save());
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.bk1"))), versions[2]);
    }

    // A save writes the entries whose documents changed, and only those:
    // every other entry is carried over byte for byte, also those of parts
    // that reading marks changed (tasks, panel settings, the I/O area,
    // the project document). What each edit changed opens again.
    void savedEntriesAreTheChangedOnes_data()
    {
        // The names in the second column are compared with a sorted list, so a row with more than
        // one entry has to give them in sorted order. An empty list also demands that the whole
        // file keeps its bytes.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("rewritten"); // after the controller's name and "."
        QTest::newRow("nothing") << QString() << QStringList();
        QTest::newRow("task") << QStringLiteral("task") << QStringList{QStringLiteral("tasks.xml")};
        QTest::newRow("panel setting") << QStringLiteral("panel") << QStringList{QStringLiteral("hmi.xml")};
        QTest::newRow("I/O variable") << QStringLiteral("io")
                                      << QStringList{QStringLiteral("global_db.memory_area_io.xml")};
        QTest::newRow("controller property")
            << QStringLiteral("property") << QStringList{QStringLiteral("project.xml")};
        QTest::newRow("rung") << QStringLiteral("rung")
                              << QStringList{QStringLiteral("pous.programs.Program0.code.xml")};
        QTest::newRow("rung edited and undone") << QStringLiteral("undone") << QStringList();
        QTest::newRow("every document forced") << QStringLiteral("forced") << QStringList();
    }

    void savedEntriesAreTheChangedOnes()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, rewritten);
        TProjectFixture f;
        // The edit is made on a project that was read from the file, not on the one built in
        // memory. This way parts that reading marks as changed take part, and a save that trusted
        // those marks would show up as extra rewritten entries.
        QVERIFY(f.Save(true));
        QVERIFY(f.Open(f.File()));
        TController *c = f.Project->Controllers()[0];
        const QString prefix = c->Name() + QLatin1Char('.');
        // Two snapshots for two questions: the stored bytes per entry tell which entries were
        // written again, the file's bytes tell whether the file was touched at all.
        const QHash<QString, QByteArray> before = StoredEntries(f.File());
        const QByteArray file = K7Test::ReadFile(f.File());
        auto *program = dynamic_cast<TPOULadder *>(c->App()->GetPOU(QStringLiteral("Program0")));
        QVERIFY(program && program->Rungs.Count() > 0);
        // A reference into the model, so appending to it edits the rung itself. It is valid until
        // the next Open, which destroys the project it points into.
        QStringList &comment = program->Rungs.Items(0)->FComment;
        TIECReference *io = c->GlobalDB()->IOArea.Count() > 0 && c->GlobalDB()->IOArea.GetItem(0)->Count() > 0
                                ? c->GlobalDB()->IOArea.GetItem(0)->GetItem(0)
                                : nullptr;
        // Both the area list and the first area may be empty, so the pointer is null unless there
        // is a variable to rename. The check runs for each row, not only for the I/O one.
        QVERIFY(io);
        if (edit == QLatin1String("task")) {
            QVERIFY(c->Tasks()->Count() > 0);
            c->Tasks()->GetItem(0)->SetName(QStringLiteral("Edited"));
        } else if (edit == QLatin1String("panel")) {
            c->HMI()->SetPassword(0, QStringLiteral("4321"));
        } else if (edit == QLatin1String("io")) {
            io->SetName(QStringLiteral("EDITED_IO"));
            // Renaming the variable is not enough for the save to see the change; its area is told
            // separately, much as the rung edit is followed by SetModified on the program.
            c->GlobalDB()->IOArea.GetItem(0)->SetModified();
        } else if (edit == QLatin1String("property")) {
            c->CommInterface()->Protocol().NetId = 77;
            f.Project->Modified = true;
        } else if (edit == QLatin1String("rung") || edit == QLatin1String("undone")) {
            comment << QStringLiteral("edited");
            // In the "undone" row the program is marked as modified although its text is back to
            // what the file holds. No rewritten entry is expected there, so the mark by itself
            // must not decide; the content has to be compared.
            program->SetModified(true);
            if (edit == QLatin1String("undone"))
                comment.removeLast();
        }
        // Done for each row, also for "nothing": the save must not be skipped merely because the
        // project counts as saved, yet still has to leave the file alone when no document differs.
        f.Project->SetSaved(false);
        QVERIFY(f.Save(edit == QLatin1String("forced")));
        QStringList written;
        const QHash<QString, QByteArray> after = StoredEntries(f.File());
        // With the same set of names before and after, no entry has appeared or vanished, and the
        // loop over the new entries alone finds each difference.
        QCOMPARE(QSet<QString>(after.keyBegin(), after.keyEnd()), QSet<QString>(before.keyBegin(), before.keyEnd()));
        for (auto entry = after.cbegin(); entry != after.cend(); ++entry)
            if (before.value(entry.key()) != entry.value())
                written << (entry.key().startsWith(prefix) ? entry.key().mid(prefix.size()) : entry.key());
        // The entries come from a QHash, whose order is not fixed. The prefix was cut above, so a
        // controller's tasks entry reads "tasks.xml" here, while project.xml keeps its name
        // because it has no prefix.
        written.sort();
        QCOMPARE(written, rewritten);
        // Nothing written, nothing changed: the file is not written again.
        if (rewritten.isEmpty())
            QCOMPARE(K7Test::ReadFile(f.File()), file);

        // The edit has to survive in the file, not just in memory. Opening replaces the project,
        // so the controller and the program are looked up again before they are used.
        QVERIFY(f.Open(f.File()));
        c = f.Project->Controllers()[0];
        if (edit == QLatin1String("task"))
            QCOMPARE(c->Tasks()->GetItem(0)->Name(), QStringLiteral("Edited"));
        else if (edit == QLatin1String("panel"))
            QCOMPARE(c->HMI()->GetPassword(0), QStringLiteral("4321"));
        else if (edit == QLatin1String("io"))
            QVERIFY(ReadEntries(f.File())
                        .at(prefix + QStringLiteral("global_db.memory_area_io.xml"))
                        .contains("EDITED_IO"));
        else if (edit == QLatin1String("property"))
            QCOMPARE(c->CommInterface()->Protocol().NetId, 77);
        program = dynamic_cast<TPOULadder *>(c->App()->GetPOU(QStringLiteral("Program0")));
        // Checked for all rows: the added comment line must be there after the "rung" edit and
        // must be absent otherwise, above all after the undone one.
        QCOMPARE(program->Rungs.Items(0)->FComment.contains(QStringLiteral("edited")), edit == QLatin1String("rung"));
    }

    // The backups are second names of the files they keep where the file
    // system allows: the save writes a new project file, and the file as it
    // was lives on as the backup, its bytes untouched.
    void backupsKeepThePreviousFile()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        const QByteArray first = K7Test::ReadFile(f.File());
        // "struct" is needed in the type, because POSIX has a function of the same name, which
        // would be found otherwise.
        struct stat old {};
        QCOMPARE(::stat(QFile::encodeName(f.File()).constData(), &old), 0);
        f.Change();
        QVERIFY(f.Save());
        struct stat backup {
        }, now{};
        QCOMPARE(::stat(QFile::encodeName(f.Path(QStringLiteral("plant.~bk"))).constData(), &backup), 0);
        QCOMPARE(::stat(QFile::encodeName(f.File()).constData(), &now), 0);
        // The inode number is the file's identity. The old project file and the backup share it,
        // so the backup is a hard link and not a copy, and the project file has a new one, so it
        // was replaced and not written in place. This needs a temporary folder on a file system
        // with hard links.
        QCOMPARE(backup.st_ino, old.st_ino);
        QVERIFY(now.st_ino != old.st_ino);
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.~bk"))), first);
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.bk1"))), first);
        QVERIFY(K7Test::ReadFile(f.File()) != first);
        // A save that writes nothing leaves the backups as they are, and no
        // litter beside them.
        QVERIFY(f.Save());
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.bk1"))), first);
        // ... and its copy is not the file under a second name: a program
        // writing the file in place leaves the copy as it was.
        const QByteArray second = K7Test::ReadFile(f.File());
        // The two kinds of backup part here. The save that wrote nothing has still refreshed
        // plant.~bk, which now holds the second version, while plant.bk1 keeps the first, since
        // numbered backups move only when something is written.
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.~bk"))), second);
        {
            QFile inPlace(f.File());
            // ReadWrite does not truncate: the 11 bytes go over the start of the existing file,
            // which keeps its inode. Were plant.~bk a hard link to it, the same bytes would change
            // there too and the next comparison would fail.
            QVERIFY(inPlace.open(QIODevice::ReadWrite));
            QVERIFY(inPlace.write("overwritten") > 0);
        }
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("plant.~bk"))), second);
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("plant.~bk.part"))));
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("plant.bk1.part"))));
        // A read-only source is copied: the backup stays writable.
        const QString readOnly = f.Path(QStringLiteral("read-only"));
        QVERIFY(QFile::copy(f.File(), readOnly));
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
        // Hard links share one set of permissions, so linking a read-only source would give a
        // backup that cannot be overwritten later. The write permission on the result shows that
        // the function fell back to a copy, and the last comparison that the copy is complete.
        QVERIFY(LinkReplacing(readOnly, f.Path(QStringLiteral("copy"))));
        QVERIFY(QFileInfo(f.Path(QStringLiteral("copy"))).permissions() & QFileDevice::WriteOwner);
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("copy"))), K7Test::ReadFile(f.File()));
    }

    void autosaveCopyAndRecovery_data()
    {
        // The answer travels as an int and is turned back into a TModalResult in the test. "yes"
        // is the one answer that moves files, so the case of a name that is already taken is tried
        // with it alone.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asideTaken");
        QTest::newRow("yes") << int(TModalResult::mrYes) << false;
        QTest::newRow("yes, .0001 taken") << int(TModalResult::mrYes) << true;
        QTest::newRow("no") << int(TModalResult::mrNo) << false;
        QTest::newRow("cancel") << int(TModalResult::mrCancel) << false;
    }

    void autosaveCopyAndRecovery()
    {
        QFETCH(int, answer);
        QFETCH(bool, asideTaken);
        TProjectFixture f;
        QVERIFY(f.Save());
        const QByteArray saved = K7Test::ReadFile(f.File());
        f.Change();
        // The autosave writes beside the project file, to its name plus ".tmp". The project file
        // keeps its bytes and the project still counts as unsaved, so the real save remains due.
        TProjectFile(*f.Project).DoAutoSave();
        const QString copy = f.File() + QStringLiteral(".tmp");
        QVERIFY(QFile::exists(copy));
        QCOMPARE(K7Test::ReadFile(f.File()), saved);
        QVERIFY(!f.Project->Saved());
        const QByteArray autosaved = K7Test::ReadFile(copy);
        if (asideTaken)
            QVERIFY(K7Test::WriteFile(f.File() + QStringLiteral(".0001"), "older"));
        // This is where the replaced project file goes: the first free number after its name. With
        // plant.qrj.0001 occupied it is plant.qrj.0002, and the older file is not overwritten.
        const QString aside = f.File() + (asideTaken ? QStringLiteral(".0002") : QStringLiteral(".0001"));

        // The answer is queued before the opening, because the question comes up inside Open.
        // Cancel ends in an exception, while "no" opens the saved file normally.
        f.Dialogs.Answer(TModalResult(answer));
        if (TModalResult(answer) == TModalResult::mrCancel) {
            try {
                f.Open(f.File());
                QFAIL("no error");
            } catch (const K7Exception &error) {
                QCOMPARE(error.Message(), QStringLiteral("Operation canceled by user"));
            }
        } else {
            QVERIFY(f.Open(f.File()));
        }
        // The dialog names the target before anything is moved, so the text is the same for "no"
        // and "cancel", where no such file ever appears.
        QVERIFY(f.Dialogs.Texts().join(QString()).contains(QStringLiteral("renamed to ") + aside));
        if (TModalResult(answer) == TModalResult::mrYes) {
            // For "yes" two renames have happened: the saved file moved aside and the copy took
            // its place, so nothing is lost and no ".tmp" is left to be asked about again. The
            // Guid shows that the opened model comes from the copy.
            QCOMPARE(K7Test::ReadFile(aside), saved);
            QCOMPARE(K7Test::ReadFile(f.File()), autosaved);
            QVERIFY(!QFile::exists(copy));
            QCOMPARE(f.Project->Controllers()[0]->Guid, QStringLiteral("ABCDEF0123456789ABCDEF0123456789"));
        } else {
            // Any other answer leaves both files as they were, so the question can be answered
            // differently at the next opening.
            QCOMPARE(K7Test::ReadFile(f.File()), saved);
            QCOMPARE(K7Test::ReadFile(copy), autosaved);
            QVERIFY(!QFile::exists(aside));
        }
    }

    void autosaveLeavesRenamesToTheSave()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        TController *c = f.Project->Controllers()[0];
        const QString old = c->Name();
        // The file still holds entries under the old name. The autosave runs between the rename
        // and the save and must not use up what is owed to the project file; otherwise the save
        // would leave the old entries behind.
        c->SetName(QStringLiteral("Press"));
        TProjectFile(*f.Project).DoAutoSave();
        QVERIFY(f.Save());
        for (const auto &[name, bytes] : ReadEntries(f.File()))
            QVERIFY2(!name.startsWith(old + QLatin1Char('.')), qPrintable(name));
        QVERIFY(ReadEntries(f.File()).count(QStringLiteral("Press.app.xml")));
        QVERIFY(!QFile::exists(f.File() + QStringLiteral(".tmp")));

        // Renamed, autosaved, renamed back, and the name taken by the other
        // controller: the file keeps both controllers whole.
        TController *other = f.Project->Controllers()[1];
        const QString otherName = other->Name();
        // Follow the names: the first controller goes from Press to Drill, back to Press and then
        // to the other's name, while the other goes to Drill and then to Press. Compared with the
        // file, the two have swapped names. Renaming entries one controller after the other would
        // run into names still in use, and the autosave in the middle saw a state that no save of
        // the project file ever wrote.
        c->SetName(QStringLiteral("Drill"));
        TProjectFile(*f.Project).DoAutoSave();
        c->SetName(QStringLiteral("Press"));
        other->SetName(QStringLiteral("Drill"));
        c->SetName(otherName);
        other->SetName(QStringLiteral("Press"));
        const QStringList model = Fingerprint(*f.Project);
        QVERIFY(f.Save());
        QVERIFY(f.Open(f.File()));
        QCOMPARE(Fingerprint(*f.Project), model);
        QCOMPARE(FileIsFixedPoint(f.File(), f.Path(QStringLiteral("again.qrj"))), QString());
    }

    void autosaveWithNothingToWriteDeletesTheCopy()
    {
        // Directly after a save no document differs from the file, so an autosave has nothing
        // worth recovering. A copy left here would make the next opening ask a needless question.
        TProjectFixture f;
        QVERIFY(f.Save());
        TProjectFile(*f.Project).DoAutoSave();
        QVERIFY(!QFile::exists(f.File() + QStringLiteral(".tmp")));
    }

    void openingWithoutFile()
    {
        TProjectFixture f;
        // Only the autosave copy: it becomes the project file.
        QVERIFY(f.Save());
        // No answer is queued for this opening: with the project file gone there is nothing to
        // choose between, so the copy is taken without a dialog.
        QVERIFY(QFile::rename(f.File(), f.File() + QStringLiteral(".tmp")));
        QVERIFY(f.Open(f.File()));
        QVERIFY(QFile::exists(f.File()));
        QCOMPARE(f.Project->Controllers().Count(), 2);
        try {
            f.Open(f.Path(QStringLiteral("none.qrj")));
            QFAIL("no error");
        } catch (const K7Exception &error) {
            // The beginning and the end of the message are checked separately, as the path stands
            // between them.
            QVERIFY(error.Message().startsWith(QStringLiteral("File ")));
            QVERIFY(error.Message().endsWith(QStringLiteral(" does not exist.")));
        }
    }

    void protectedProject()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        {
            // A script the save does not write itself.
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            archive.SaveString(f.Project->Controllers()[0]->Name() + QStringLiteral(".Script1.py"), "print(1)");
            archive.CloseArchive();
        }
        // The three fields belong together: the password, whether the project is protected, and
        // the mark that tells the next save to put the password on entries it would otherwise
        // carry over as they are. The script above is such an entry.
        f.Project->Password = QStringLiteral("s3cret");
        f.Project->SecurityEnabled = true;
        f.Project->ChangedSecurity = true;
        QVERIFY(f.Save());
        QCOMPARE(Locked(f.File(), QStringLiteral("s3cret")), QStringList());
        // The counterpart of the line before: the default password must open none of the entries,
        // so the number of locked ones equals the number of entries read with the right password.
        QCOMPARE(Locked(f.File(), DefaultArchivePassword()).size(), int(ReadEntries(f.File(), "s3cret").size()));

        // Giving up at the password question is not an error: Open returns false without an
        // exception and the new project stays without controllers.
        f.Dialogs.CancelPassword();
        QVERIFY(!f.Open(f.File()));
        QCOMPARE(f.Project->Controllers().Count(), 0);

        // Two answers are queued in order, so a wrong password must lead to a second question and
        // not to a failed opening or a report of damage.
        f.Dialogs.AnswerPassword(QStringLiteral("wrong"));
        f.Dialogs.AnswerPassword(QStringLiteral("s3cret"));
        QVERIFY(f.Open(f.File()));
        QCOMPARE(f.Project->Controllers().Count(), 2);
        QVERIFY(f.Project->SecurityEnabled);
        QCOMPARE(f.Project->Controllers()[0]->App()->SimulatorScripts().Count(), 1);
        // A plain save without ChangedSecurity. The entry it rewrites has to get the project's
        // password, or the file would end up with mixed passwords.
        f.Change();
        QVERIFY(f.Save());
        QCOMPARE(Locked(f.File(), QStringLiteral("s3cret")), QStringList());

        // Back to the default password: every entry follows.
        f.Project->Password = DefaultArchivePassword();
        f.Project->SecurityEnabled = false;
        f.Project->ChangedSecurity = true;
        QVERIFY(f.Save());
        QCOMPARE(Locked(f.File(), DefaultArchivePassword()), QStringList());
    }

    // A new password goes onto every entry; one that does not read would be
    // lost, so the save is refused naming it, without asking for a password,
    // and the file stays as it was. Saved under another name, the project
    // keeps what reads.
    void passwordChangeRefusesUnreadableEntries_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("damaged data") << true << DefaultArchivePassword() << QStringLiteral("s3cret");
        QTest::newRow("another password") << false << DefaultArchivePassword() << QStringLiteral("s3cret");
        QTest::newRow("back to the default") << false << QStringLiteral("s3cret") << DefaultArchivePassword();
    }

    void passwordChangeRefusesUnreadableEntries()
    {
        QFETCH(bool, damaged);
        QFETCH(QString, from);
        QFETCH(QString, to);
        TProjectFixture f;
        // Brings the file into its starting state by a regular password change, so the row that
        // starts from a protected project uses the same steps as a user would. SecurityEnabled
        // follows from whether the password differs from the default.
        f.Project->Password = from;
        f.Project->SecurityEnabled = from != DefaultArchivePassword();
        f.Project->ChangedSecurity = true;
        QVERIFY(f.Save());
        const QString script = f.Project->Controllers()[0]->Name() + QStringLiteral(".Script9.py");
        {
            // The entry is written on the ZIP layer, past the archive and the project, because it
            // must be able to carry a password that the project does not know. In the damaged rows
            // it gets the right password, and its data is broken afterwards.
            TZipFile zip;
            zip.Open(f.File());
            zip.Write(script, QByteArray("print('unreadable')").repeated(20),
                      ToCp1252(damaged ? from : QStringLiteral("forgotten")), 1);
            zip.Close();
        }
        if (damaged) {
            QByteArray file = K7Test::ReadFile(f.File());
            // In a ZIP file the local header with the name stands directly before the entry's
            // data, and the directory at the end repeats the name. The first match is thus the one
            // beside the data. The offset moves past the name into what follows it, and the name
            // and the directory stay intact.
            const qsizetype data = file.indexOf(script.toLatin1()) + script.size() + 14;
            // XOR with a value other than zero changes each byte for certain, and the file keeps
            // its length, so the offsets in the directory still hold and the damage is limited to
            // this one entry.
            for (qsizetype i = data; i < data + 6; ++i)
                file[i] = char(file[i] ^ 0x5A);
            QVERIFY(K7Test::WriteFile(f.File(), file));
        }
        const QByteArray before = K7Test::ReadFile(f.File());
        f.Project->Password = to;
        f.Project->SecurityEnabled = to != DefaultArchivePassword();
        f.Project->ChangedSecurity = true;
        try {
            // The refusal must come as an exception that names the entry. The file's bytes are
            // compared afterwards, because a password change that stopped halfway would leave
            // entries under two passwords.
            f.Save();
            QFAIL("the save went through");
        } catch (const K7Exception &error) {
            QVERIFY2(error.Message().contains(script), qPrintable(error.Message()));
        }
        QCOMPARE(K7Test::ReadFile(f.File()), before);
        for (const auto &shown : f.Dialogs.Shown)
            QVERIFY2(shown.kind != QStringLiteral("password"), qPrintable(shown.text));

        const QString other = f.Path(QStringLiteral("other.qrj"));
        // The project still has its pending password change and now goes to a new file. The entry
        // that does not read is left out there, and what remains opens with the new password
        // without exception.
        QVERIFY(TProjectFile(*f.Project).SaveProjectAs(other));
        QCOMPARE(Locked(other, to), QStringList());
        const TEntries entries = ReadEntries(other, to);
        QVERIFY(!entries.count(script));
        QVERIFY(entries.count(QStringLiteral("project.xml")));
    }

    // Scripts and the simulator's memory live only in the project file: a
    // save under a new name takes them along, under the new password and
    // the controller's new name.
    void saveAsKeepsEntriesNoPartWrites()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        const QString first = f.File();
        const QString c = f.Project->Controllers()[0]->Name();
        {
            // These two entries are put in through the archive, since no part of the project
            // writes them: a save that built the new file from the model alone would drop them.
            // SaveXml takes plain bytes here; the length is given as 8, two control bytes and
            // "memory", and the same 8 bytes are expected back.
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            archive.SaveString(c + QStringLiteral(".Script1.py"), "print(1)");
            archive.SaveXml(QByteArray("\x01\x02memory", 8), c + QStringLiteral(".K7M.simulator.sram"));
            archive.CloseArchive();
        }
        // Rename, new password and new folder are combined in a single save, so that an entry
        // carried over has to change its name and its encryption at the same time.
        f.Project->Controllers()[0]->SetName(QStringLiteral("Press"));
        f.Project->Password = QStringLiteral("s3cret");
        f.Project->SecurityEnabled = true;
        f.Project->ChangedSecurity = true;
        QDir(f.Dir.path()).mkdir(QStringLiteral("other"));
        const QString other = f.Path(QStringLiteral("other/copy.qrj"));
        QVERIFY(TProjectFile(*f.Project).SaveProjectAs(other));
        QCOMPARE(Locked(other, QStringLiteral("s3cret")), QStringList());
        const TEntries entries = ReadEntries(other, QStringLiteral("s3cret"));
        QVERIFY(entries.count(QStringLiteral("Press.Script1.py")));
        QVERIFY(entries.count(QStringLiteral("Press.K7M.simulator.sram")));
        QCOMPARE(entries.at(QStringLiteral("Press.Script1.py")), QByteArray("print(1)"));
        QCOMPARE(entries.at(QStringLiteral("Press.K7M.simulator.sram")), QByteArray("\x01\x02memory", 8));
        // No entry may keep the old prefix: one that did would belong to no controller when the
        // copy is opened.
        for (const auto &[name, bytes] : entries)
            QVERIFY2(!name.startsWith(c + QLatin1Char('.')), qPrintable(name));
        // No backup of a file that did not exist.
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("other/copy.~bk"))));
        // The first file is left as it was.
        QVERIFY(ReadEntries(first).count(c + QStringLiteral(".Script1.py")));
    }

    // An interface of no known kind stays as created: only the protocol's
    // settings are taken, the port settings mean nothing without a kind.
    void interfaceWithoutKindStaysAsCreated()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        QString xml = QString::fromUtf8(ReadEntries(f.File()).at(QStringLiteral("project.xml")));
        // With the type removed from project.xml for all controllers, the opening cannot tell
        // which kind of interface the settings belong to. The net id and the port get values that
        // differ from what was saved, so that it shows which of the two is taken over.
        xml.replace(QRegularExpression(QStringLiteral("<type>\\d+</type>")), QString());
        xml.replace(QRegularExpression(QStringLiteral("<netId>-?\\d+</netId>")), QStringLiteral("<netId>7</netId>"));
        xml.replace(QRegularExpression(QStringLiteral("<port>\\d+</port>")), QStringLiteral("<port>9</port>"));
        {
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            archive.SaveXml(xml.toUtf8(), QStringLiteral("project.xml"));
            archive.CloseArchive();
        }
        QVERIFY(f.Open(f.File()));
        const TCommInterface *comm = f.Project->Controllers()[0]->CommInterface();
        QCOMPARE(comm->GetType(), citSerial);
        // A fresh serial interface is the yardstick: equal descriptions mean that the port 9 from
        // the document was not applied. The net id 7 was, since it belongs to the protocol and not
        // to the kind of interface.
        QCOMPARE(comm->ToString(), TCommSerial().ToString());
        QCOMPARE(comm->Protocol().NetId, 7);
    }

    void fileInUseIsNotCorrupted()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        // The archive stays open until the end of the test, where its destructor runs, and so
        // plays the part of the other program within the same process.
        TArchive holder;
        holder.SetFileName(f.File());
        holder.OpenArchive();
        try {
            f.Open(f.File());
            QFAIL("a project held by another program opened");
        } catch (const K7Exception &error) {
            // Both checks are needed: the file is whole, and a message that speaks of corruption
            // could lead a user to throw it away.
            QVERIFY2(error.Message().contains(QStringLiteral("in use by another program")),
                     qPrintable(error.Message()));
            QVERIFY(!error.Message().contains(QStringLiteral("corrupted")));
        }
    }

    // Archives that other ZIP programs wrote with a method the archive
    // library lacks (the fixtures were made by 7z: "-mem=AES256 -p..." and
    // "-mm=Deflate64") are whole: the open names the method, never damage.
    void unsupportedMethodIsNotCorrupted_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("method");
        QTest::newRow("7z AES-256") << "aes256.qrj"
                                    << "is encrypted with AES-256, a method that is not supported.";
        QTest::newRow("7z Deflate64") << "deflate64.qrj"
                                      << "is compressed with Deflate64, a method that is not supported.";
    }
    void unsupportedMethodIsNotCorrupted()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, method);
        TProjectFixture f;
        const QString file = f.Path(fixture);
        QVERIFY(QFile::copy(QStringLiteral(K7_FIXTURES "/projectfile/") + fixture, file));
        // QFile::copy takes the permissions along, and the source tree may be read-only. The copy
        // is made writable so that the opening fails because of the method and not because of the
        // permissions.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        try {
            f.Open(file);
            QFAIL("an archive of an unsupported method opened");
        } catch (const K7Exception &error) {
            // The whole message is compared, with the path in the platform's notation. Its end
            // comes from the data row and names the method, which also shows that the entry's
            // header was understood although its data was not.
            QCOMPARE(error.Message(),
                     QStringLiteral("The entry project.xml of ") + QDir::toNativeSeparators(file) + ' ' + method);
        }
    }

    // A process killed while it wrote leaves a lock file without holder and
    // temporary files: the next open, save and autosave take the locks over
    // and remove what the dead writes left, and nothing else.
    void abandonedLocksAndLitterAreCleared()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        const QString file = f.File();
        const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
        // Leaves a file that looks like the start of a ZIP archive, with a chosen time of change.
        // The file is opened again for this, as setFileTime works on an open file.
        const auto make = [](const QString &path, const QDateTime &time) {
            QVERIFY(K7Test::WriteFile(path, "PK"));
            QFile touched(path);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(time, QFileDevice::FileModificationTime));
        };
        const QString userFile = file + QStringLiteral(".backup");
        // The file that must survive: its name begins with the project file's name just as the
        // litter's does, and it is a minute older than the ".writing" files. Clearing by the
        // common beginning of the name alone would delete it.
        make(userFile, past.addSecs(-60));
        // The same litter is laid out for the project file and for the autosave copy, as each is
        // written with its own lock and temporary files. No process holds the empty lock files, so
        // they must not block the opening.
        for (const QString &target : {file, file + QStringLiteral(".tmp")}) {
            make(target + QStringLiteral(".writing"), past);
            make(target + QStringLiteral(".Ab12Cd"), past.addSecs(1));
            QVERIFY(K7Test::WriteFile(target + QStringLiteral(".lock"), ""));
        }
        make(f.Path(QStringLiteral("plant.~bk.part")), past);
        QVERIFY(f.Open(file));
        QCOMPARE(f.Project->Controllers().Count(), 2);
        // The complete listing of the folder is compared, which catches both litter left behind
        // and files removed by mistake. The log comes from the save at the beginning.
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::Files),
                 (QStringList{"logdebug.txt", "plant.qrj", "plant.qrj.backup"}));
        // A lock of the copy's left alone, its write killed before it began.
        QVERIFY(K7Test::WriteFile(file + QStringLiteral(".tmp.lock"), ""));
        QVERIFY(f.Open(file));
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::Files),
                 (QStringList{"logdebug.txt", "plant.qrj", "plant.qrj.backup"}));

        QVERIFY(K7Test::WriteFile(file + QStringLiteral(".tmp.lock"), ""));
        f.Change();
        // The copy's lock is again one without holder, and the autosave has to take it over and
        // still write its copy. The save then does the same with the project file's lock.
        TProjectFile(*f.Project).DoAutoSave();
        QVERIFY(QFile::exists(file + QStringLiteral(".tmp")));
        QVERIFY(K7Test::WriteFile(file + QStringLiteral(".lock"), ""));
        QVERIFY(f.Save());
        // After a save with a real change the two backups have joined the listing, while the copy
        // and the locks are gone.
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::Files),
                 (QStringList{"logdebug.txt", "plant.bk1", "plant.qrj", "plant.qrj.backup", "plant.~bk"}));
    }

    void damagedFile_data()
    {
        // The number selects the case in the switch of damagedFile, so a new row needs a new case
        // there. The message is compared by its beginning, which leaves room for details behind
        // it.
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        const QString corrupted = QStringLiteral("Selected project file is corrupted.");
        QTest::newRow("not a zip") << 0 << corrupted;
        QTest::newRow("truncated") << 1 << corrupted;
        QTest::newRow("project.xml not xml") << 2 << corrupted;
        QTest::newRow("part not xml") << 3 << corrupted;
        QTest::newRow("wrong root") << 4 << QStringLiteral("Initial project entry stream is invalid");
        // Refused quickly, rather than parsed for minutes or read into GBs.
        QTest::newRow("part nested 300,000 deep") << 5 << corrupted;
        QTest::newRow("project.xml nested 300,000 deep") << 6 << corrupted;
        QTest::newRow("entry of 65 MB") << 7 << corrupted;
        QTest::newRow("part's data damaged") << 8 << corrupted;
    }

    void damagedFile()
    {
        QFETCH(int, damage);
        QFETCH(QString, message);
        TProjectFixture f;
        QVERIFY(f.Save());
        const QByteArray good = K7Test::ReadFile(f.File());
        const QString c = f.Project->Controllers()[0]->Name();
        // Replaces the content of one entry through the archive, so the ZIP structure and the
        // encryption stay valid and only the document inside is wrong.
        auto replaceEntry = [&](const QString &entry, const QByteArray &bytes) {
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            archive.SaveXml(bytes, entry);
            archive.CloseArchive();
        };
        switch (damage) {
        case 0:
            QVERIFY(K7Test::WriteFile(f.File(), "this is no archive"));
            break;
        case 1:
            // A ZIP archive has its directory at the end, so the first half has entries but no
            // directory to find them by.
            QVERIFY(K7Test::WriteFile(f.File(), good.left(good.size() / 2)));
            break;
        case 2:
            replaceEntry(QStringLiteral("project.xml"), "<project><name>");
            break;
        case 3:
            replaceEntry(c + QStringLiteral(".hardware.xml"), "<devices><device>");
            break;
        case 4:
            // Well-formed XML with a root that is not the project's. This is the one row with a
            // message of its own, as the document itself is not broken.
            replaceEntry(QStringLiteral("project.xml"), "<other/>");
            break;
        case 8: {
            // Broken bytes inside the entry: the password still opens it.
            QByteArray bytes = good;
            const QByteArray name = (c + QStringLiteral(".tasks.xml")).toLatin1();
            // The first match of the name is the one in the local header, directly before the
            // data; the eight bytes changed lie a little behind it. The name and the directory
            // remain valid, so the entry is found and fails only when its content is read.
            const qsizetype data = bytes.indexOf(name) + name.size() + 16;
            for (qsizetype i = data; i < data + 8; ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
            QVERIFY(K7Test::WriteFile(f.File(), bytes));
            break;
        }
        case 5:
            // 300,000 times three bytes is about 900 KB, far below the size tried in the last
            // case. What has to be refused here is the depth of the nesting, which could exhaust
            // the stack of a recursive reader.
            replaceEntry(c + QStringLiteral(".hardware.xml"), "<devices>" + QByteArray("<a>").repeated(300000));
            break;
        case 6:
            // The root is not the project's here either, yet the message expected is the one for
            // corruption and not the one for a wrong root: the parser must give up on the depth
            // before the root is looked at.
            replaceEntry(QStringLiteral("project.xml"), QByteArray("<a>").repeated(300000));
            break;
        case 7:
            // 65 << 20 is 68,157,440 blanks. They compress to very little and the XML is
            // well-formed, so the size after unpacking is the only reason to refuse the entry.
            replaceEntry(QStringLiteral("project.xml"), "<project>" + QByteArray(65 << 20, ' ') + "</project>");
            break;
        }
        // Taken after the damage was done: the opening must not repair, move or shorten a file it
        // refuses.
        const QByteArray before = K7Test::ReadFile(f.File());
        try {
            f.Open(f.File());
            QFAIL("no error");
        } catch (const K7Exception &error) {
            QVERIFY2(error.Message().startsWith(message), qPrintable(error.Message()));
        }
        // Damage is no reason to ask for a password.
        QCOMPARE(f.Dialogs.Texts(), QStringList());
        QCOMPARE(K7Test::ReadFile(f.File()), before);
    }

    // The fuzz target's opening: the same project as from the file.
    void openFromBytes()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        const QByteArray bytes = K7Test::ReadFile(f.File());
        const TEntries before = ReadEntries(f.File());
        TProject project;
        // The project gets the path of a real file but is filled from the bytes. The comparison at
        // the end shows that neither the successful nor the failed opening wrote to that path.
        project.FileName = f.File();
        QVERIFY(TProjectFile(project).OpenProjectFromBytes(bytes));
        QCOMPARE(project.Controllers().Count(), 2);
        QCOMPARE(project.Controllers()[1]->App()->GetPOUCount(), f.Project->Controllers()[1]->App()->GetPOUCount());
        // The first hundred bytes lack the directory at the archive's end, so this must end in the
        // same exception type as a damaged file and not in a half-filled project.
        QVERIFY_THROWS_EXCEPTION(K7Exception, TProjectFile(project).OpenProjectFromBytes(bytes.left(100)));
        QCOMPARE(ReadEntries(f.File()), before);
    }

    // Every rename of something whose name is in an entry name or a
    // reference, then a plain save: the file opens into what was saved, and
    // is what that model writes.
    void renamesKeepEntriesAndReferences_data()
    {
        QTest::addColumn<QString>("rename");
        for (const char *rename : {"controller", "controllers swapped", "POU", "data type", "screen"})
            QTest::newRow(rename) << QString::fromLatin1(rename);
    }

    void renamesKeepEntriesAndReferences()
    {
        QFETCH(QString, rename);
        TProjectFixture f;
        TController *first = f.Project->Controllers()[0];
        TController *second = f.Project->Controllers()[1];
        // The example is given a user-defined type with one INT member, so that the "data type"
        // row has something to rename. It is saved and read back before the renames, which puts
        // the old names into the file and gives the reopened model entries to move.
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("Point"), dtkUserDefined, first->App()->Name(),
                                                 scApplication, nullptr, QString(), 0);
        point->AddMember(QStringLiteral("x"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        first->App()->AddDataType(point);
        QVERIFY(f.Save(true));
        QVERIFY(f.Open(f.File()));
        // The old pointers died with the project that Open replaced.
        first = f.Project->Controllers()[0];
        second = f.Project->Controllers()[1];
        const QString firstName = first->Name();
        const QString secondName = second->Name();
        if (rename == QLatin1String("controller")) {
            first->SetName(QStringLiteral("Press"));
        } else if (rename == QLatin1String("controllers swapped")) {
            // Between these two calls both controllers have the same name. Neither old name
            // becomes free in the end, so the entries of both have to change places in the file
            // without one set overwriting the other.
            first->SetName(secondName);
            second->SetName(firstName);
        } else if (rename == QLatin1String("POU")) {
            TPOU *program = first->App()->GetPOU(QStringLiteral("Program0"));
            QVERIFY(program);
            program->SetName(QStringLiteral("Main"));
            // The tasks refer to the program by name and are told separately. Without this call
            // the fingerprint would still match, but the task would refer to a POU that no longer
            // exists.
            first->Tasks()->Rename(program, QStringLiteral("Main"));
        } else if (rename == QLatin1String("data type")) {
            QCOMPARE(int(first->App()->DataTypes().size()), 1);
            first->App()->DataTypes()[0]->Name = QStringLiteral("Position");
        } else {
            QVERIFY(second->HMI()->HMIScreens().Count() > 0);
            second->HMI()->RenameScreen(second->HMI()->HMIScreens().GetItem(0), QStringLiteral("Overview"));
        }
        // Modified is not set and no document is marked here: the rename has to be enough for a
        // plain save to write the entry names and the references to them.
        f.Project->SetSaved(false);
        const QStringList model = Fingerprint(*f.Project);
        QVERIFY(f.Save());
        // Messages from the steps before are dropped, so the check below sees those of this
        // opening alone.
        f.Messages.Sink.Messages.clear();
        QVERIFY(f.Open(f.File()));
        // Nothing is left unread: every entry follows its renamed owner.
        QCOMPARE(f.Messages.Sink.Messages, QStringList());
        QCOMPARE(Fingerprint(*f.Project), model);
        QCOMPARE(FileIsFixedPoint(f.File(), f.Path(QStringLiteral("again.qrj"))), QString());
        // Limited to the simple rename, because after a swap the old name is in use again and
        // entries under it are right.
        if (rename == QLatin1String("controller"))
            for (const auto &[name, bytes] : ReadEntries(f.File()))
                QVERIFY2(!name.startsWith(firstName + QLatin1Char('.')), qPrintable(name));
    }

    // What the opening could not read stays in the file: the project opens
    // with a message, a save in place is refused with a message naming what
    // it would lose, and saving under another name works.
    void unreadPartsAreNeverSavedOver_data()
    {
        // The columns steer the damage: with no entry the one in "named" is deleted, with an entry
        // but no "from" the whole document is replaced by "to", and otherwise "from" is exchanged
        // for "to" inside it. "named" is what the refusal has to mention, which for the name rows
        // is the name as it stands in the damaged document.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("named");
        QTest::newRow("app document missing")
            << QString() << QByteArray() << QByteArray() << QStringLiteral("Controller1.app.xml");
        QTest::newRow("app document unparsable") << QStringLiteral("Controller1.app.xml") << QByteArray()
                                                 << QByteArray("<app><pous>") << QStringLiteral("Controller1.app.xml");
        QTest::newRow("POU document unparsable")
            << QStringLiteral("Controller1.pous.programs.Program0.xml") << QByteArray() << QByteArray("<pou")
            << QStringLiteral("Controller1.pous.programs.Program0.xml");
        QTest::newRow("POU name is a path")
            << QStringLiteral("Controller1.pous.programs.Program0.xml") << QByteArray("<name>Program0</name>")
            << QByteArray("<name>../../escaped</name>") << QStringLiteral("Controller1.pous.programs.Program0.xml");
        QTest::newRow("unknown family") << QStringLiteral("project.xml") << QByteArray("<family>K7M</family>")
                                        << QByteArray("<family>K9X</family>") << QStringLiteral("Controller1");
        QTest::newRow("controller name is a path")
            << QStringLiteral("project.xml") << QByteArray("<name>Controller1</name>")
            << QByteArray("<name>../../escaped</name>") << QStringLiteral("../../escaped");
        QTest::newRow("controller name twice")
            << QStringLiteral("project.xml") << QByteArray("<name>Controller1</name>")
            << QByteArray("<name>Controller2</name>") << QStringLiteral("Controller2");
    }

    void unreadPartsAreNeverSavedOver()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, named);
        TProjectFixture f;
        // The project two folders down, so that "../../" stays in the test's folder.
        QVERIFY(QDir().mkpath(f.Path(QStringLiteral("a/b"))));
        // SetFile leaves Folder at the top of the temporary folder, so it is moved down by hand.
        // From a/b the name "../../escaped" would end up directly in that top folder, where the
        // listing at the end would show it.
        f.SetFile(QStringLiteral("a/b/plant.qrj"));
        f.Project->Folder = f.Path(QStringLiteral("a/b"));
        QVERIFY(f.Save(true));
        {
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            if (entry.isEmpty()) {
                archive.DeleteFile(named);
            } else {
                // Loads the document, edits it and stores it again through the archive. The
                // exchange works on the first occurrence of "from", which must exist, so the texts
                // in the data rows have to match what a save writes.
                QByteArray bytes = archive.LoadXml(entry);
                if (from.isEmpty())
                    bytes = to;
                else
                    bytes.replace(bytes.indexOf(from), from.size(), to);
                archive.SaveXml(bytes, entry);
            }
            archive.CloseArchive();
        }
        const QByteArray damaged = K7Test::ReadFile(f.File());
        // Unlike in damagedFile the opening succeeds here, with at least one message. The danger
        // is thus the next save, which would write a project that lacks the unread part.
        QVERIFY(f.Open(f.File()));
        QVERIFY(!f.Messages.Sink.Messages.isEmpty());
        f.Change();
        // Even a forced save has to be refused, and it is refused with false and a dialog, not
        // with an exception. The last dialog must name what would be lost and point to saving
        // under another name.
        QVERIFY(!f.Save(true));
        QCOMPARE(K7Test::ReadFile(f.File()), damaged);
        QVERIFY(!f.Dialogs.Shown.empty());
        QVERIFY2(f.Dialogs.Shown.back().text.contains(named), qPrintable(f.Dialogs.Shown.back().text));
        QVERIFY(f.Dialogs.Shown.back().text.contains(QStringLiteral("another name")));
        // An autosave copy never replaces the file either.
        TProjectFile(*f.Project).DoAutoSave();
        QCOMPARE(K7Test::ReadFile(f.File()), damaged);
        QVERIFY(TProjectFile(*f.Project).SaveProjectAs(f.Path(QStringLiteral("a/b/other.qrj"))));
        // Once saved elsewhere, the project belongs to a file that contains all it knows, so the
        // list is emptied and later saves in place are allowed again. The damaged original still
        // has its bytes.
        QVERIFY(f.Project->UnreadParts.isEmpty());
        QCOMPARE(K7Test::ReadFile(f.Path(QStringLiteral("a/b/plant.qrj"))), damaged);
        // Nothing the opening or the saves did left the project's folder.
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a"});
        QCOMPARE(QDir(f.Path(QStringLiteral("a"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"b"});
    }

    // Whatever part document is damaged, the file stays as it was: the
    // opening refuses it, or the project opens and a save in place is
    // refused with a message naming the entry.
    void damagedPartsAreKeptOrRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("bytes");
        // The list comes to 16 entries, watch.xml and 15 of the first controller. Two kinds of
        // damage each make 32 rows, and the two unreadable ones below bring it to 34.
        QStringList entries{QStringLiteral("watch.xml")};
        for (const char *part :
             {"tasks.xml", "hardware.xml", "global_db.memory_area_io.xml", "global_db.memory_area_remoteio.xml",
              "global_db.memory_area_user.xml", "hmi.xml", "hmi_screens.xml", "recipes.xml", "access_path.xml",
              "graphs.xml", "opc.xml", "pous.programs.Program0.code.xml", "pous.programs.Program0.variables.local.xml",
              "pous.programs.Program0.variables.fbinstance.xml",
              "pous.function_blocks.FunctionBlock1.variables.parameters.xml"})
            entries << QStringLiteral("Controller1.") + QLatin1String(part);
        for (const QString &entry : entries) {
            QTest::newRow(qPrintable(entry + QStringLiteral(" unparsable"))) << entry << QByteArray("<a><b>");
            QTest::newRow(qPrintable(entry + QStringLiteral(" other root"))) << entry << QByteArray("<other/>");
        }
        // No bytes: the stored data itself broken, so the entry does not read.
        for (const char *entry : {"Controller1.pous.programs.Program0.variables.local.xml",
                                  "Controller1.pous.programs.Program0.variables.fbinstance.xml"})
            QTest::newRow(qPrintable(QLatin1String(entry) + QStringLiteral(" unreadable")))
                << QString::fromLatin1(entry) << QByteArray();
    }

    void damagedPartsAreKeptOrRefused()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, bytes);
        TProjectFixture f;
        QVERIFY(f.Save(true));
        {
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            // Guards the row itself: with a misspelt name, SaveXml would add a new entry instead
            // of damaging an existing one, and the test would check nothing.
            QVERIFY(archive.FileExists(entry));
            if (!bytes.isEmpty())
                archive.SaveXml(bytes, entry);
            archive.CloseArchive();
        }
        // Broken in the raw file, after the archive has been closed, as the archive could only
        // store intact data. As in the other tests the bytes after the first match of the name are
        // hit, which leaves the directory valid.
        if (bytes.isEmpty()) {
            QByteArray file = K7Test::ReadFile(f.File());
            const QByteArray name = entry.toLatin1();
            const qsizetype data = file.indexOf(name) + name.size() + 14;
            for (qsizetype i = data; i < data + 6; ++i)
                file[i] = char(file[i] ^ 0x5A);
            QVERIFY(K7Test::WriteFile(f.File(), file));
        }
        const QByteArray damaged = K7Test::ReadFile(f.File());
        // Both outcomes are accepted, and the test goes on only if the project opened. A refusal
        // ends it early, after a check that the file was not touched.
        try {
            f.Open(f.File());
        } catch (const K7Exception &) {
            QCOMPARE(K7Test::ReadFile(f.File()), damaged);
            return;
        }
        f.Change();
        QVERIFY(!f.Save(true));
        QCOMPARE(K7Test::ReadFile(f.File()), damaged);
        QVERIFY(!f.Dialogs.Shown.empty());
        QVERIFY2(f.Dialogs.Shown.back().text.contains(entry), qPrintable(f.Dialogs.Shown.back().text));
        // The autosave works on the same incomplete model, so it too must keep away from the
        // project file.
        TProjectFile(*f.Project).DoAutoSave();
        QCOMPARE(K7Test::ReadFile(f.File()), damaged);
        QVERIFY(TProjectFile(*f.Project).SaveProjectAs(f.Path(QStringLiteral("other.qrj"))));
    }

    // Entry names that are no plain file names never reach the disk, and a
    // second "project.xml" is refused or read as one: the file stays.
    void entryNamesAreNeverPaths()
    {
        TProjectFixture f;
        QVERIFY(QDir().mkpath(f.Path(QStringLiteral("a/b"))));
        f.SetFile(QStringLiteral("a/b/plant.qrj"));
        f.Project->Folder = f.Path(QStringLiteral("a/b"));
        QVERIFY(f.Save(true));
        const QString folder = f.Project->Folder;
        {
            TZipFile zip;
            zip.Open(f.File());
            const QByteArray password = ToCp1252(DefaultArchivePassword());
            QByteArray project;
            QVERIFY(zip.Read(zip.Locate(QStringLiteral("project.xml")), password, project));
            // Three names that an extraction must not follow: the parent folder itself, a relative
            // path leading out and an absolute path. They are written on the ZIP layer, which
            // stores a name as given.
            zip.Write(QStringLiteral(".."), "up", password, 1);
            zip.Write(QStringLiteral("../../Controller1.escaped.py"), "print(1)", password, 1);
            zip.Write(QStringLiteral("/tmp/Controller1.absolute.py"), "print(1)", password, 1);
            zip.Close();
        }
        TArchive archive;
        archive.SetFileName(f.File());
        archive.OpenArchive();
        // Extracting by exact name and by pattern are tried separately. From a/b the relative path
        // would lead to Controller1.escaped.py in the top folder, which is the place looked at
        // below.
        QVERIFY(!archive.ExtractFile(QStringLiteral(".."), folder));
        archive.ExtractFile(QStringLiteral("*.py"), folder);
        archive.CloseArchive();
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("Controller1.escaped.py"))));
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a"});
        QVERIFY(f.Open(f.File()));
        // The odd entries do not keep the project from opening: both controllers are there, and
        // nothing appeared beside folder "a".
        QCOMPARE(f.Project->Controllers().Count(), 2);
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a"});

        // A second "project.xml": its name patched in after it was written.
        {
            TZipFile zip;
            zip.Open(f.File());
            zip.Write(QStringLiteral("project.xmZ"), "<project><controllers/></project>",
                      ToCp1252(DefaultArchivePassword()), 1);
            zip.Close();
        }
        QByteArray bytes = K7Test::ReadFile(f.File());
        // The name stands twice in the file, in the local header and in the directory, and both
        // have to be changed to agree. The new name is of the same length, so no offset moves and
        // the archive stays valid.
        QCOMPARE(bytes.count("project.xmZ"), 2);
        bytes.replace("project.xmZ", "project.xml");
        QVERIFY(K7Test::WriteFile(f.File(), bytes));
        // Opening without an error is allowed as well; if it is refused, the message has to be the
        // one for a corrupted file. In both cases the bytes must stay.
        try {
            f.Open(f.File());
        } catch (const K7Exception &error) {
            QVERIFY2(error.Message().startsWith(QStringLiteral("Selected project file is corrupted.")),
                     qPrintable(error.Message()));
        }
        QCOMPARE(K7Test::ReadFile(f.File()), bytes);
        QCOMPARE(QDir(f.Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a"});
    }

    // What the opening keeps without reading, and what it could not read,
    // is named in the message window, one line each; saving keeps it as it
    // is, or is refused where the project lacks what it could not read.
    void keptAndUnreadEntriesAreNamed_data()
    {
        // The last column tells the two kinds apart: an entry that is merely kept does not stop a
        // save, one the project should have read but could not does.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("path") << QStringLiteral("../x") << QByteArray("up") << false;
        QTest::newRow("absolute") << QStringLiteral("/abs/x") << QByteArray("root") << false;
        QTest::newRow("second project.xml")
            << QStringLiteral("project.xml") << QByteArray("<project><controllers/></project>") << false;
        QTest::newRow("unknown") << QStringLiteral("notes.txt") << QByteArray("kept") << false;
        QTest::newRow("unknown of a controller")
            << QStringLiteral("Controller1.notes.xml") << QByteArray("<notes/>") << false;
        QTest::newRow("damaged watch list") << QStringLiteral("watch.xml") << QByteArray("<watch><a>") << true;
    }

    void keptAndUnreadEntriesAreNamed()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        TProjectFixture f;
        QVERIFY(f.Save(true));
        // Whole, the file opens without a line.
        QVERIFY(f.Open(f.File()));
        // The starting point for counting: since the intact file gives no message, each line found
        // later comes from the added entry.
        QCOMPARE(f.Messages.Sink.Messages, QStringList());
        const QByteArray password = ToCp1252(DefaultArchivePassword());
        {
            TZipFile zip;
            zip.Open(f.File());
            // A second entry of a name: written under another, renamed in the bytes.
            const bool twice = zip.Locate(entry) >= 0 && entry != QLatin1String("watch.xml");
            // True for the row with the second project.xml alone. That entry gets a name of the
            // same length here and its real one in the raw bytes below; the other rows write
            // theirs directly.
            zip.Write(twice ? QStringLiteral("project.xmZ") : entry, bytes, password, 1);
            zip.Close();
        }
        if (entry == QLatin1String("project.xml")) {
            QByteArray file = K7Test::ReadFile(f.File());
            QCOMPARE(file.count("project.xmZ"), 2);
            QVERIFY(K7Test::WriteFile(f.File(), file.replace("project.xmZ", "project.xml")));
        }
        const QByteArray before = K7Test::ReadFile(f.File());
        QVERIFY(f.Open(f.File()));
        QCOMPARE(f.Project->Controllers().Count(), 2);
        // One line and not more: an entry must be neither passed over in silence nor reported by
        // two steps of the opening. The filter looks for the name anywhere in the line.
        const QStringList naming = f.Messages.Sink.Messages.filter(entry);
        QVERIFY2(naming.size() == 1, qPrintable(f.Messages.Sink.Messages.join(QLatin1Char('\n'))));

        // A save in place keeps the entry's bytes, or is refused and the
        // file stays byte for byte.
        f.Change();
        QCOMPARE(f.Save(), !refused);
        if (refused) {
            QCOMPARE(K7Test::ReadFile(f.File()), before);
            return;
        }
        TZipFile zip;
        zip.Open(f.File());
        // Walks by index and keeps the content of the last entry with the name. For project.xml
        // there are two, and the later one is the one added by the test; the first is the
        // project's own document, which the save may rewrite.
        QByteArray last;
        for (qint64 i = 0; i < zip.Count(); ++i)
            if (zip.Name(i) == entry)
                QVERIFY(zip.Read(i, password, last));
        zip.Discard();
        QCOMPARE(last, bytes);
    }

    void unknownFamilySkipsTheController()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        const QString c = f.Project->Controllers()[0]->Name();
        {
            TArchive archive;
            archive.SetFileName(f.File());
            archive.OpenArchive();
            // The two controllers are spoiled in different ways: one gets a family that is not
            // known, the other loses its family element. Both are skipped and the opening still
            // succeeds, but only the unknown family is worth a message, which is compared to the
            // letter.
            QByteArray project = archive.LoadXml(QStringLiteral("project.xml"));
            project.replace("<family>K7M</family>", "<family>K9X</family>");
            project.replace("<family>K7S</family>", "");
            archive.SaveXml(project, QStringLiteral("project.xml"));
            archive.CloseArchive();
        }
        QVERIFY(f.Open(f.File()));
        QCOMPARE(f.Project->Controllers().Count(), 0);
        QCOMPARE(f.Messages.Sink.Messages, QStringList{QStringLiteral("Controller family K9X was not foud.")});
    }

    // A failed save leaves the file as it was, so the renames and deletions
    // it owed the file are still owed to the next save.
    void failedSaveKeepsRenamesAndDeletionsPending()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        // The names are noted before the changes, since the file keeps its entries under them
        // until a save has gone through.
        const QString renamed = f.Project->Controllers()[0]->Name();
        const QString deleted = f.Project->Controllers()[1]->Name();
        f.Project->Controllers()[0]->SetName(QStringLiteral("Press"));
        f.Project->DeleteController(f.Project->Controllers()[1]);
        // An open script whose editor fails, after the documents were written.
        struct TFailingEditor : IScriptEditor {
            QString ScriptText() const override { throw K7Exception(QStringLiteral("editor gone")); }
        } editor;
        TSimulatorScript *script = f.Project->Controllers()[0]->App()->SimulatorScripts().Item(0);
        // While a script is shown in an editor its text is taken from there, so the exception
        // arises in the middle of the save, at a time when the renames and deletions have already
        // been worked on.
        script->Visible = true;
        script->Form = &editor;
        QVERIFY_THROWS_EXCEPTION(K7Exception, f.Save());
        // The editor is a local object that is destroyed before the fixture, so the script must
        // let go of it. It also lets the next save take the script's own text and succeed.
        script->Visible = false;
        script->Form = nullptr;
        QVERIFY(f.Save());
        const TEntries entries = ReadEntries(f.File());
        QVERIFY(entries.count(QStringLiteral("Press.app.xml")));
        // The second save was given no new hint about the changes. That no entry with either old
        // prefix is left proves that the failed save did not tick them off.
        for (const auto &[name, bytes] : entries) {
            QVERIFY2(!name.startsWith(renamed + QLatin1Char('.')), qPrintable(name));
            QVERIFY2(!name.startsWith(deleted + QLatin1Char('.')), qPrintable(name));
        }
    }

    void failedSavesLeaveTheFile()
    {
        TProjectFixture f;
        QVERIFY(f.Save());
        const QByteArray saved = K7Test::ReadFile(f.File());
        f.Change();
        // A mark that a successful save clears. It is set here to see that a save which fails
        // leaves it standing, next to SaveEverything and the unsaved state.
        f.Project->SaveState().SetRepairedGuid(true);
        {
            // The disk fills up while the archive is written.
            TDiskFull full(4096);
            // The limit of 4,096 bytes is smaller than the archive, so the write breaks off
            // partway. The scope ends right after it, as the limit would also hit the files
            // written further down.
            QVERIFY_THROWS_EXCEPTION(K7Exception, f.Save());
        }
        QCOMPARE(K7Test::ReadFile(f.File()), saved);
        // The numbered backup may not be made before the new file is complete; otherwise repeated
        // failures would push the good backups out.
        QVERIFY(!QFile::exists(f.Path(QStringLiteral("plant.bk1"))));
        QVERIFY(f.Project->SaveState().SaveEverything());
        QVERIFY(f.Project->SaveState().RepairedGuid());
        QVERIFY(!f.Project->Saved());

        // A part fails: the project folder cannot be made (a file is in its way).
        const QString folder = f.Project->Folder;
        // A file's path in place of the folder makes the save fail in one of its parts and not in
        // writing the archive, which is a different way out with the same duties.
        f.Project->Folder = f.File();
        QVERIFY_THROWS_EXCEPTION(K7Exception, f.Save());
        f.Project->Folder = folder;
        QCOMPARE(K7Test::ReadFile(f.File()), saved);
        QVERIFY(f.Project->SaveState().SaveEverything());

        // The user is told when the file or its folder is marked read-only.
        QFile::setPermissions(f.File(), QFileDevice::ReadOwner);
        // This is a refusal with a dialog, so the result is false and no exception comes. The
        // permissions of the file and then of its folder are tried one after the other, each put
        // back before the next step.
        QVERIFY(!f.Save());
        QFile::setPermissions(f.File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(f.Dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!f.Save());
        // The folder needs its write permission again for the last save, and for the temporary
        // folder to be deleted at the end.
        QFile::setPermissions(f.Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QStringList texts = f.Dialogs.Texts();
        // Two dialogs in total, one for each refusal: the two failed saves before them ended in
        // exceptions and showed none.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].endsWith(QStringLiteral("already exists and is marked as read-only.")));
        QVERIFY(texts[1].endsWith(QStringLiteral("is marked as read-only")));
        QCOMPARE(K7Test::ReadFile(f.File()), saved);

        // The next save writes every document again.
        QVERIFY(f.Save());
        QVERIFY(!f.Project->SaveState().SaveEverything());
        QVERIFY(!f.Project->SaveState().RepairedGuid());
        // plant.~bk is the file as it was before this save, so it has to differ from the new one
        // by the change that the failed attempts could not write. An equal result would mean that
        // the change was lost on the way.
        QCOMPARE(CompareEntries(ReadEntries(f.File()), ReadEntries(f.Path(QStringLiteral("plant.~bk")))).isEmpty(),
                 false);
    }
};

// Runs without a graphical application: the questions of the program are answered by
// TScriptedDialogs, so no window is needed.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
