/*
 * Checks how a controller's simulator scripts are named, listed, saved and read back, and what is
 * reported when an answer about them cannot be stored. Two stubs replace the project file and the
 * editor page, so most tests run in memory. An archive entry is named prefix, dot, script name and
 * ".py"; loading cuts these off again. A script's text comes from its open page first, then from
 * the text kept in the script, and a successful save clears Modified.
 */
#include "model/app/App.h"
#include "model/app/ScriptArchive.h"
#include "model/app/ScriptEditor.h"
#include "model/app/ScriptTrust.h"
#include "model/app/SimulatorScripts.h"
#include "model/log/LogManager.h"
#include "model/log/MessageSink.h"
#include "model/settings/Folders.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

// Names and Texts are separate, so a test can list entries that have no text; Names keeps the
// order in which entries were added.
class TArchiveStub : public IScriptArchive {
public:
    QStringList Names;
    std::map<QString, QString> Texts;

    QStringList EntryNames() const override { return Names; }
    void SaveString(const QString &entryName, const QString &text) override
    {
        // Saving an entry again replaces its text without listing it twice.
        if (!Names.contains(entryName))
            Names << entryName;
        Texts[entryName] = text;
    }
};

// Lives on the test's stack while a script's Form points to it, so Form has to be null again
// before the stub goes.
class TEditorStub : public IScriptEditor {
public:
    QString Text;
    QString ScriptText() const override { return Text; }
};

QStringList Names(const TSimulatorScripts &scripts)
{
    QStringList names;
    for (int i = 0; i < scripts.Count(); ++i)
        names << scripts.Item(i)->Name;
    return names;
}

} // namespace

class TestScripts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextFreeNameFillsTheFirstGap();
    void findIsCaseSensitive();
    void loadScripts_data();
    void loadScripts();
    void saveStoresTheEditorTextAndListsItAgain();
    void aKeptTextIsSavedWithoutAPage();
    void aProjectNeverSavedHoldsItsScriptsInMemory();
    void anAnswerThatCannotBeKeptIsSaid();
};

void TestScripts::nextFreeNameFillsTheFirstGap()
{
    TSimulatorScripts scripts;
    QCOMPARE(scripts.NextFreeName(), QStringLiteral("Script1"));
    scripts.Add(QStringLiteral("Script1"));
    TSimulatorScript *second = scripts.Add(QStringLiteral("Script2"));
    scripts.Add(QStringLiteral("Script3"));
    scripts.Delete(second);
    // With Script1 and Script3 left, a name made from the count (2 + 1) would collide with
    // Script3; the search has to return the gap.
    QCOMPARE(scripts.NextFreeName(), QStringLiteral("Script2"));
    QCOMPARE(scripts.Count(), 2);
}

void TestScripts::findIsCaseSensitive()
{
    TSimulatorScripts scripts;
    TSimulatorScript *pump = scripts.Add(QStringLiteral("pump"));
    // A new script counts as modified from the start, as its text has not been stored yet.
    QVERIFY(pump->Modified);
    QVERIFY(!pump->Visible);
    QCOMPARE(scripts.Find(QStringLiteral("pump")), pump);
    QCOMPARE(scripts.Find(QStringLiteral("PUMP")), nullptr);
}

void TestScripts::loadScripts_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    // The dot belongs to the prefix, so "C10.x.py" is not C1's. The extension matches in either
    // case, and the name keeps its own: "C1.PUMP.PY" gives "PUMP".
    QTest::newRow("prefix and extension")
        << QStringList{"C1.pump.py", "C1.PUMP.PY", "C10.x.py", "C1.notes.txt", "C1.app.xml"} << "C1"
        << QStringList{"pump", "PUMP"};
    QTest::newRow("dots in the script name") << QStringList{"C1.a.b.py"} << "C1" << QStringList{"a.b"};
    // The prefix is matched whole and not cut at the first dot: "C.1.x.py" leaves "x", while
    // "C.y.py" does not begin with "C.1.".
    QTest::newRow("dots in the controller name") << QStringList{"C.1.x.py", "C.y.py"} << "C.1" << QStringList{"x"};
    QTest::newRow("prefix is case-sensitive") << QStringList{"c1.x.py"} << "C1" << QStringList{};
    // "C1.py" has 5 characters and "C1." with ".py" needs 6, so one dot cannot serve both.
    // "C1..py" has the 6 but leaves an empty name. "C1.xpy" lacks the dot before its extension.
    QTest::newRow("no name or no extension")
        << QStringList{"C1..py", "C1.py", "p", "", "C1.xpy"} << "C1" << QStringList{};
}

void TestScripts::loadScripts()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);
    TArchiveStub archive;
    archive.Names = entries;
    TSimulatorScripts scripts;
    // Loading replaces the list, so this entry must be gone afterwards.
    scripts.Add(QStringLiteral("stale"));
    scripts.LoadScripts(prefix, archive);
    QCOMPARE(Names(scripts), expected);
    for (int i = 0; i < scripts.Count(); ++i)
        QVERIFY(scripts.Item(i)->Modified);
}

void TestScripts::saveStoresTheEditorTextAndListsItAgain()
{
    TArchiveStub archive;
    TSimulatorScripts scripts;
    TSimulatorScript *script = scripts.Add(QStringLiteral("a.b"));
    // Without a page or a kept text the save fails, and the script stays modified.
    QVERIFY(!script->Save(QStringLiteral("C1"), archive)); // no editor holds its text
    QVERIFY(script->Modified);

    TEditorStub editor;
    editor.Text = QStringLiteral("print('pump')\r\n");
    script->Form = &editor;
    script->Visible = true;
    QVERIFY(script->Save(QStringLiteral("C1"), archive));
    QVERIFY(!script->Modified);
    QCOMPARE(archive.Names, QStringList{"C1.a.b.py"});
    // The text is stored as the page holds it, with its CR LF line end.
    QCOMPARE(archive.Texts["C1.a.b.py"], editor.Text);

    // A second list reads the entry back, which shows that saving and loading agree on the name
    // even with a dot in it.
    TSimulatorScripts again;
    again.LoadScripts(QStringLiteral("C1"), archive);
    QCOMPARE(Names(again), QStringList{"a.b"});
    script->Form = nullptr; // the page goes before the script
}

void TestScripts::aKeptTextIsSavedWithoutAPage()
{
    TArchiveStub archive;
    TSimulatorScripts scripts;
    TSimulatorScript *script = scripts.Add(QStringLiteral("pump"));
    script->KeepText(QStringLiteral("kept\n"));
    QVERIFY(script->HasText());
    // An open page's text wins over the kept one.
    TEditorStub editor;
    editor.Text = QStringLiteral("on the page\n");
    script->Form = &editor;
    QCOMPARE(script->Text(), editor.Text);
    // With the page gone the kept text counts again; the page's text has not overwritten it.
    script->Form = nullptr;
    QVERIFY(script->Save(QStringLiteral("C1"), archive));
    QCOMPARE(archive.Texts["C1.pump.py"], QStringLiteral("kept\n"));
    QVERIFY(!script->Modified);
    // Once stored, the text is the archive's again.
    QVERIFY(!script->HasText());
}

void TestScripts::aProjectNeverSavedHoldsItsScriptsInMemory()
{
    QTemporaryDir dir;
    TProject project;
    project.FileName = dir.filePath(QStringLiteral("new.qrj"));
    TController *controller = project.AddController(nullptr);
    TSimulatorScript *script = controller->App()->SimulatorScripts().Add(QStringLiteral("Tank"));
    script->KeepText(QStringLiteral("level = 1\n"));
    // The project has a file name but no file yet. Saving one script must not create it, so the
    // text stays in the script, still modified, and is read from there.
    project.SaveSimulatorScript(controller, script);
    QVERIFY(!QFile::exists(project.FileName));
    QVERIFY(script->Modified);
    QString text;
    QVERIFY(project.ReadSimulatorScript(controller, script, text));
    QCOMPARE(text, QStringLiteral("level = 1\n"));
    // A script with no text anywhere has nothing to read.
    TSimulatorScript *empty = controller->App()->SimulatorScripts().Add(QStringLiteral("Empty"));
    QVERIFY(!project.ReadSimulatorScript(controller, empty, text));
}

// The user's answer about a project's scripts cannot be written beside
// config.ini: the message window says so, naming the file, instead of the
// question coming back at the next simulation unexplained.
void TestScripts::anAnswerThatCannotBeKeptIsSaid()
{
    QTemporaryDir dir;
    // A copy, taken before SetFolders replaces the folders for the whole process, so that they can
    // be put back.
    const TFolders before = Folders();
    SetFolders(TFolders::Under(QStringLiteral("/program"), dir.path()));
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    SetLogManager(&log);
    const QString file = TScriptTrust::FileName();
    // A folder where the file should be: nothing can replace it.
    QVERIFY(QDir().mkpath(file));
    const QString project = dir.filePath(QStringLiteral("plant.qrj"));
    QVERIFY(!TScriptTrust::Remember(project, QStringLiteral("C1.pump.py"), QStringLiteral("level = 1\n"),
                                    TScriptTrust::taRun));
    // The log manager and its sink are locals of this test, so the global pointer is cleared
    // before they go.
    SetLogManager(nullptr);
    SetFolders(before);
    // Exactly one message is expected; this check also makes sure that front() below has an
    // element to return.
    QCOMPARE(sink.Messages.size(), 1);
    QVERIFY2(sink.Messages.front().contains(file), qPrintable(sink.Messages.front()));
    // The failed write has left the folder in its place.
    QVERIFY(QFileInfo(file).isDir());
}

// Runs without a GUI application, so no display is needed. The class is declared in this source
// file, so the moc output has to be included below.
QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
