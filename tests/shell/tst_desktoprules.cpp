// The workbench's desktop rules apart from its windows: project names and
// folders, file names, languages, layouts, zoom, preferences, the welcome
// links, the help page's memory and the enabling of the main window's
// actions.
#include "hardware/catalog/ControllerFamily.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "shell/commands/ActionEnabling.h"
#include "shell/desktop/ExternalTools.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/desktop/HelpHistory.h"
#include "shell/desktop/LanguageChoice.h"
#include "shell/desktop/Layouts.h"
#include "shell/desktop/Preferences.h"
#include "shell/desktop/ProjectDialogRules.h"
#include "shell/desktop/ProjectFiles.h"
#include "shell/desktop/WelcomeLinks.h"
#include "shell/desktop/ZoomSteps.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// A disk whose folders can all be made but never written.
class TReadOnlyFiles : public TDiskProjectFiles {
public:
    // Only the write probe is overridden, so making folders stays the real work of
    // TDiskProjectFiles. It lets acceptConvertedFile() reach the "Invalid path." answer without
    // changing the permissions of a real folder.
    bool WriteTest(const QString &) override { return false; }
};

// Folds the number of dialogs and their text into one string. One dialog gives its text; none
// gives "<0 shown>" and two give "<2 shown>", so a failed comparison tells which it was, and a
// test can expect silence by comparing with "<0 shown>".
QString Only(const TScriptedDialogs &dialogs)
{
    return dialogs.Shown.size() == 1 ? dialogs.Shown[0].text : QStringLiteral("<%1 shown>").arg(dialogs.Shown.size());
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two names must stay paired. The class has no
// fields: each test builds its own state and does not depend on the order of the slots.
class TestDesktopRules : public QObject {
    Q_OBJECT

private slots:
    void typedProjectNames_data();
    void typedProjectNames();
    void newProjectFolders_data();
    void newProjectFolders();
    void acceptNewProject();
    void projectExtension_data();
    void projectExtension();
    void acceptConvertedFile();
    void passwords_data();
    void passwords();
    void familyChoices();
    void languages_data();
    void languages();
    void helpFolders();
    void layouts();
    void layoutNames_data();
    void layoutNames();
    void zoomSteps();
    void preferenceFallbacks_data();
    void preferenceFallbacks();
    void preferencesWriteInOrder();
    void backupQuestion_data();
    void backupQuestion();
    void welcomeLinks_data();
    void welcomeLinks();
    void helpCompletionsWithin1500ms();
    void editAndLadderActionsFollowTheEditorShown_data();
    void editAndLadderActionsFollowTheEditorShown();
    void externalTools_data();
    void externalTools();
};

void TestDesktopRules::typedProjectNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // A blank is replaced, while the refused characters in the next rows are dropped without a
    // substitute: "my plant" keeps its length, "line(1" loses one character.
    QTest::newRow("blank becomes _") << "my plant"
                                     << "my_plant";
    QTest::newRow("parenthesis refused") << "line(1"
                                         << "line1";
    QTest::newRow("forbidden set") << "a!^+{}[]|\\/?\";:><,'b"
                                   << "ab";
    // Seventeen letters go in and sixteen come out: the name is cut at the end, losing the q.
    QTest::newRow("17th refused") << "abcdefghijklmnopq"
                                  << "abcdefghijklmnop";
    QTest::newRow("accents kept") << "Estação"
                                  << "Estação";
}

void TestDesktopRules::typedProjectNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(TypedProjectName(typed), name);
}

void TestDesktopRules::newProjectFolders_data()
{
    QTest::addColumn<QString>("location");
    // Both spellings of the location must lead to the same folder, so the expected path is a
    // constant in the test and not a column.
    QTest::newRow("without separator") << "/dir/Work";
    QTest::newRow("with separator") << "/dir/Work/";
}

void TestDesktopRules::newProjectFolders()
{
    QFETCH(QString, location);
    const QString folder = NewProjectFolder(location, QStringLiteral("Line1"));
    QCOMPARE(folder, QStringLiteral("/dir/Work/Line1"));
    QCOMPARE(NewProjectFile(folder, QStringLiteral("Line1")), QStringLiteral("/dir/Work/Line1/Line1.qrj"));
    // With no location the result is the bare name. Joining with a separator regardless would give
    // "/Line1", a folder at the root of the disk.
    QCOMPARE(NewProjectFolder(QString(), QStringLiteral("Line1")), QStringLiteral("Line1"));
}

void TestDesktopRules::acceptNewProject()
{
    QTemporaryDir dir;
    TDiskProjectFiles files;
    {
        TScriptedDialogs dialogs;
        // Declared after the dialogs it refers to, so it is destroyed before them. Each block has
        // its own pair, and Only() therefore counts the dialogs of a single call.
        TDialogsScope scope(dialogs);
        // The third argument says whether a family is chosen. It is true here, so the refusal can
        // come only from the empty name.
        QVERIFY(!AcceptNewProject(dir.filePath("a"), QString(), true, files));
        QCOMPARE(Only(dialogs), QStringLiteral("Invalid project name"));
    }
    {
        // A folder whose parent is a regular file cannot be made.
        QVERIFY(WriteFile(dir.filePath("plain"), "x"));
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        const QString folder = dir.filePath("plain/Line1");
        QVERIFY(!AcceptNewProject(folder, QStringLiteral("Line1"), true, files));
        QCOMPARE(Only(dialogs), QStringLiteral("Can't create \"%1\" folder").arg(folder));
    }
    {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        QVERIFY(!AcceptNewProject(dir.filePath("w/Line1"), QStringLiteral("Line1"), false, files));
        QCOMPARE(Only(dialogs), QStringLiteral("Select one family of controllers"));
        // The folder is made before the family is checked, so it remains after this refusal. The
        // last part of the test puts its project file into it.
        QVERIFY(QFileInfo(dir.filePath("w/Line1")).isDir());
    }
    // An existing project file: No keeps the dialog, Yes accepts, and the
    // file stays until the first save replaces it.
    const QString file = dir.filePath("w/Line1/Line1.qrj");
    QVERIFY(WriteFile(file, "old"));
    for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        // The answer has to be scripted before the call, because the question is asked inside
        // AcceptNewProject().
        dialogs.Answer(answer);
        QCOMPARE(AcceptNewProject(dir.filePath("w/Line1"), QStringLiteral("Line1"), true, files),
                 answer == TModalResult::mrYes);
        QCOMPARE(Only(dialogs), file + QStringLiteral(" already exists. Confirm to overwrite?"));
        QCOMPARE(dialogs.Shown[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(ReadFile(file), QByteArray("old"));
    }
}

void TestDesktopRules::projectExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    // Only the project extension counts as one: ".old" is kept as part of the name and ".qrj" is
    // added after it, not put in its place.
    QTest::newRow("second extension") << "/p/plant.old"
                                      << "/p/plant.old.qrj";
    // The extension is recognised whatever its case. A case-sensitive test would turn this into
    // "/p/PLANT.QRJ.qrj".
    QTest::newRow("capitals kept") << "/p/PLANT.QRJ"
                                   << "/p/PLANT.QRJ";
    QTest::newRow("none") << "/p/plant"
                          << "/p/plant.qrj";
}

void TestDesktopRules::projectExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QCOMPARE(WithProjectExtension(chosen), file);
}

void TestDesktopRules::acceptConvertedFile()
{
    QTemporaryDir dir;
    TDiskProjectFiles disk;
    TReadOnlyFiles readOnly;
    // The cases sit inside the test and not in a _data slot because their paths need the temporary
    // folder and their pointers the two disks, which live only as long as this function.
    const struct {
        QString file;
        IProjectFiles *files;
        bool accepted;
        QString shown;
    } cases[] = {
        {QString(), &disk, false, QStringLiteral("Choose a new file name")},
        {QStringLiteral("plant.qrj"), &disk, false, QStringLiteral("Select a file name with complete path.")},
        {dir.filePath("new/deeper/plant.qrj"), &disk, true, QStringLiteral("<0 shown>")},
        {dir.filePath("ro/plant.qrj"), &readOnly, false, QStringLiteral("Invalid path.")},
    };
    // Fresh dialogs for each case keep the counts apart. The order matters later: the third case
    // makes "new/deeper", and the overwrite check below writes its file there.
    for (const auto &c : cases) {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        // The file name is checked before the disk is used: an empty name and a name without a
        // folder are refused with their own messages, although the disk given with them is
        // writable.
        QCOMPARE(AcceptConvertedFile(c.file, *c.files), c.accepted);
        QCOMPARE(Only(dialogs), c.shown);
    }
    // A trial file of this name must not stay behind in the folder that the third case has just
    // accepted.
    QVERIFY(!QFileInfo::exists(dir.filePath("new/deeper/__qrjtst1")));
    // An existing target asks; only Yes passes, and nothing is deleted.
    const QString existing = dir.filePath("new/deeper/old.qrj");
    QVERIFY(WriteFile(existing, "old"));
    for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        dialogs.Answer(answer);
        QCOMPARE(AcceptConvertedFile(existing, disk), answer == TModalResult::mrYes);
        QCOMPARE(Only(dialogs), existing + QStringLiteral(" already exists. Confirm to overwrite?"));
        QVERIFY(QFileInfo::exists(existing));
    }
}

void TestDesktopRules::passwords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("shown");
    QTest::newRow("equal") << "s3cret"
                           << "s3cret"
                           << "";
    // No password at all is accepted: two empty entries are equal and hold no character to refuse.
    QTest::newRow("both empty") << ""
                                << ""
                                << "";
    // The euro sign is in Windows-1252 but not in Latin-1, so this row fails if the check is ever
    // narrowed to Latin-1.
    QTest::newRow("Western European") << "préço€"
                                      << "préço€"
                                      << "";
    QTest::newRow("different") << "abc"
                               << "abd"
                               << "Typed passwords are different";
    // Both entries are equal, so the message can come only from the check of the characters, not
    // from the comparison.
    QTest::newRow("outside Windows-1252") << "Ωmega"
                                          << "Ωmega"
                                          << "A password can hold only characters of the Western European "
                                             "(Windows-1252) code page.";
}

void TestDesktopRules::passwords()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, shown);
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    // The expected text also carries the verdict: an empty text means accepted, any message means
    // refused.
    QCOMPARE(AcceptPasswords(password, confirmation), shown.isEmpty());
    // Joining the texts covers all cases in one comparison: no dialog gives an empty string, and a
    // second dialog would lengthen the text and fail the test.
    QCOMPARE(dialogs.Texts().join(QString()), shown);
}

void TestDesktopRules::familyChoices()
{
    TControllerFamilies families;
    // Adds a family and returns its pointer. The expected lists below compare these pointers, not
    // codes or names, so a pointer must remain valid while further families are added.
    const auto add = [&](int code, const char *name, bool enabled) {
        TControllerFamily *f = families.Add();
        f->Code = code;
        f->Name = QLatin1String(name);
        // A family counts as enabled unless its metadata says otherwise: A and C get no line at
        // all and are still expected in the list.
        if (!enabled)
            f->Metadata << QStringLiteral("enabled=false");
        return f;
    };
    const TControllerFamily *a = add(1, "A", true);
    add(2, "B", false);
    const TControllerFamily *c = add(3, "C", true);
    // The inner parentheses are needed: the preprocessor would take the comma within the braces
    // for a further macro argument. The result keeps the order in which the families were added.
    QCOMPARE(EnabledFamilies(families), (std::vector<const TControllerFamily *>{a, c}));
    // The current family is no target for a change, and a disabled one is not either: of A, B and
    // C with A current, only C remains.
    QCOMPARE(ChangeFamilyTargets(families, a), (std::vector<const TControllerFamily *>{c}));
    // Without a current family nothing is left out, so the targets equal the enabled families.
    QCOMPARE(ChangeFamilyTargets(families, nullptr), (std::vector<const TControllerFamily *>{a, c}));
}

void TestDesktopRules::languages_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("web");
    // The action is stored as a plain int, a type QtTest can hold and print without further
    // declarations; the test converts its result in the same way.
    QTest::addColumn<int>("action");
    QTest::newRow("pt_BR") << "pt_BR"
                           << "pt"
                           << "pt-br" << int(TLanguageAction::Portuguese);
    // English has no catalog name, so the column is empty, while the web pages and the menu action
    // do have an English choice. The en_GB row shows that the country does not matter here.
    QTest::newRow("en_US") << "en_US"
                           << ""
                           << "en-us" << int(TLanguageAction::English);
    QTest::newRow("en_GB") << "en_GB"
                           << ""
                           << "en-us" << int(TLanguageAction::English);
    QTest::newRow("fr") << "fr"
                        << "fr"
                        << "fr" << int(TLanguageAction::French);
    // The country part is dropped: fr_CA gives the same catalog, web folder and action as plain
    // fr.
    QTest::newRow("fr_CA") << "fr_CA"
                           << "fr"
                           << "fr" << int(TLanguageAction::French);
    QTest::newRow("C (no language)") << "C"
                                     << ""
                                     << "en-us" << int(TLanguageAction::None);
    // The three results fall back independently. The catalog is still taken from the code, "de",
    // but the web pages go to "pt-br" and not to English, and no action is marked. The "C" row
    // differs: its web pages are English.
    QTest::newRow("de_DE") << "de_DE"
                           << "de"
                           << "pt-br" << int(TLanguageAction::None);
}

void TestDesktopRules::languages()
{
    QFETCH(QString, code);
    QFETCH(QString, catalog);
    QFETCH(QString, web);
    QFETCH(int, action);
    QCOMPARE(CatalogOfLanguage(code), catalog);
    QCOMPARE(WebLanguageOf(code), web);
    QCOMPARE(int(LanguageActionOf(code)), action);
    // A code that is present passes unchanged, even "C" and "de_DE", which have no action of their
    // own.
    QCOMPARE(EffectiveLanguageCode(code), code);
    // An empty code stands for the system's language. It is compared with SystemLanguageCode() and
    // not with a constant, since the value depends on the machine running the test.
    QCOMPARE(EffectiveLanguageCode(QString()), SystemLanguageCode());
}

void TestDesktopRules::helpFolders()
{
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath("help/pt/instructions"));
    // Only "help/pt" exists at this point, so "pt_BR" falls back to the language without its
    // country.
    QCOMPARE(HelpFolderOf(program.path(), "pt_BR"), program.filePath("help/pt"));
    QCOMPARE(HelpFolderOf(program.path(), "pt"), program.filePath("help/pt"));
    // With no folder for the language the answer is empty; the Portuguese folder is not offered in
    // its place.
    QVERIFY(HelpFolderOf(program.path(), "en_US").isEmpty());
    // The exact folder is made only now, after the fallback was checked. Once it exists it wins
    // over "help/pt".
    QVERIFY(QDir(program.path()).mkpath("help/pt_BR"));
    QCOMPARE(HelpFolderOf(program.path(), "pt_BR"), program.filePath("help/pt_BR"));
}

void TestDesktopRules::layouts()
{
    QTemporaryDir settings;
    const QDir dir(settings.path());
    QVERIFY(dir.mkpath("layouts"));
    QVERIFY(WriteFile(dir.filePath("default.dock"), "shipped"));
    // Each file holds its own name as content, so a copy can be traced to its source: after
    // Build(), "default.dock" must read "default" and no longer "shipped".
    for (const char *name : {"default", "alpha", "zeta"})
        QVERIFY(WriteFile(dir.filePath(QStringLiteral("layouts/%1.dock").arg(QLatin1String(name))), name));
    const QStringList list = {dir.filePath("last.dock"), dir.filePath("default.dock"),
                              dir.filePath("layouts/alpha.dock"), dir.filePath("layouts/default.dock"),
                              dir.filePath("layouts/zeta.dock")};
    TLayouts layouts;
    layouts.Build(list);
    // Five paths give four names. "last.dock" appears as "<None>", the top "default.dock" as
    // "Default", and "layouts/default.dock" gets no entry, because Build() copies it over the top
    // one.
    QCOMPARE(layouts.Names(), QStringList({"<None>", "Default", "alpha", "zeta"}));
    QCOMPARE(ReadFile(dir.filePath("default.dock")), QByteArray("default"));
    // No last.dock and no choice: "Default"; a chosen layout by its path.
    QCOMPARE(layouts.ChosenIndex(QString()), 1);
    QCOMPARE(layouts.ChosenIndex(dir.filePath("layouts/zeta.dock")), 3);
    QCOMPARE(layouts.Path(3), dir.filePath("layouts/zeta.dock"));
    QVERIFY(WriteFile(dir.filePath("last.dock"), "last"));
    // Now that "last.dock" exists, a path that is not in the list selects entry 0. Before the file
    // was written, the empty choice selected entry 1.
    QCOMPARE(layouts.ChosenIndex(QStringLiteral("/elsewhere.dock")), 0);
    // Saving a listed name keeps one entry; the fixed two are never deleted.
    QCOMPARE(layouts.PathForName("alpha"), dir.filePath("layouts/alpha.dock"));
    // Add() returns the index of the entry. "alpha" is already listed and gives 2; "beta" is new
    // and goes to the end at 4, without sorting, which makes five entries.
    QCOMPARE(layouts.Add(layouts.PathForName("alpha")), 2);
    QCOMPARE(layouts.Add(layouts.PathForName("beta")), 4);
    QCOMPARE(layouts.Count(), 5);
    QVERIFY(!layouts.Delete(0));
    QVERIFY(!layouts.Delete(1));
    // Deleting removes both the file on disk and the entry, so "beta" moves up from index 4 to 3.
    QVERIFY(layouts.Delete(3));
    QVERIFY(!QFileInfo::exists(dir.filePath("layouts/zeta.dock")));
    QCOMPARE(layouts.Names(), QStringList({"<None>", "Default", "alpha", "beta"}));
    // The user's default already copied is not copied again at the next
    // start (its time shows whether it was written).
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    QFile copied(dir.filePath("default.dock"));
    // Setting a file time needs an open file. ReadWrite does not truncate, so the content still
    // equals the user's default and the next Build() has nothing to copy.
    QVERIFY(copied.open(QIODevice::ReadWrite));
    QVERIFY(copied.setFileTime(past, QFileDevice::FileModificationTime));
    copied.close();
    TLayouts().Build(list);
    // A copy would have set the time to now, so a time still one day back proves that the file was
    // not written. Comparing the content could not show this, as both files hold the same text.
    QCOMPARE(QFileInfo(copied).lastModified(), past);
    QVERIFY(WriteFile(dir.filePath("layouts/default.dock"), "changed"));
    TLayouts().Build(list);
    // Once the contents differ, the user's default is copied again.
    QCOMPARE(ReadFile(dir.filePath("default.dock")), QByteArray("changed"));
}

void TestDesktopRules::layoutNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "my layout" << true;
    QTest::newRow("empty") << "" << false;
    // A blank inside a name is allowed, as in "my layout", but a name of blanks alone counts as
    // empty.
    QTest::newRow("blank") << "  " << false;
    // The name becomes part of a path, as "alpha" becomes "layouts/alpha.dock". A separator would
    // point to another folder, so both kinds are refused on every platform.
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("dots") << "..x" << false;
}

void TestDesktopRules::layoutNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(TLayouts::IsValidName(name), valid);
}

void TestDesktopRules::zoomSteps()
{
    QCOMPARE(ZoomLevels().size(), 13);
    // 65 is not a level of the list; it gives the 70% entry, while 120 is a level and is found as
    // it is.
    QCOMPARE(ZoomLevels().value(ZoomIndexOf(65)), QStringLiteral("70%"));
    QCOMPARE(ZoomLevels().value(ZoomIndexOf(120)), QStringLiteral("120%"));
    const int last = int(ZoomLevels().size()) - 1;
    // The steps stop at both ends and do not wrap round, so the returned index stays within the
    // list.
    QCOMPARE(ZoomInIndex(last), last);
    QCOMPARE(ZoomOutIndex(0), 0);
    QCOMPARE(ZoomLevels().value(ZoomInIndex(ZoomIndexOf(70))), QStringLiteral("80%"));
    QCOMPARE(ZoomLevels().value(ZoomOutIndex(ZoomIndexOf(70))), QStringLiteral("60%"));
    QCOMPARE(ZoomOfText("175%"), 175);
    // A number that is too small and a text that is no number both give 70. For 20% this is not
    // the lowest level, since 60% is also in the list.
    QCOMPARE(ZoomOfText("20%"), 70);
    QCOMPARE(ZoomOfText("x%"), 70);
}

void TestDesktopRules::preferenceFallbacks_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("storedDelay");
    QTest::addColumn<int>("storedPort");
    QTest::addColumn<int>("storedQuantity");
    QTest::addColumn<int>("storedInterval");
    QTest::newRow("typed") << "20"
                           << "9100"
                           << "3"
                           << "10" << 20 << 9100 << 3 << 10;
    // Text that is no number, or no text, gives the defaults: delay 5, port 9002, quantity 5 and
    // interval 30.
    QTest::newRow("not numbers") << "abc"
                                 << "x"
                                 << ""
                                 << "" << 5 << 9002 << 5 << 30;
    // Each field falls back by itself: -3 and 70000 are replaced by 5 and 9002, while the 7 and
    // the 20 beside them are kept.
    QTest::newRow("negative delay, port too big") << "-3"
                                                  << "70000"
                                                  << "7"
                                                  << "20" << 5 << 9002 << 7 << 20;
    // Zero is a valid delay but not a valid port. Together with the next row this fixes the port
    // range at 1 to 65535.
    QTest::newRow("port zero") << "0"
                               << "0"
                               << "1"
                               << "30" << 0 << 9002 << 1 << 30;
    QTest::newRow("port limits") << "5"
                                 << "65535"
                                 << "10"
                                 << "30" << 5 << 65535 << 10 << 30;
}

void TestDesktopRules::preferenceFallbacks()
{
    QFETCH(QString, delay);
    QFETCH(QString, port);
    QFETCH(QString, quantity);
    QFETCH(QString, interval);
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TSettings settings;
    // The preferences start from default settings, so everything but the four typed fields is
    // unchanged and Save() has no reason to ask or tell anything.
    TPreferences p = TPreferences::FromSettings(settings);
    p.SleepDelay = delay;
    p.TcpPort = port;
    p.BackupFilesQty = quantity;
    p.AutoSaveInterval = interval;
    TIniFile ini(dir.filePath("config.ini"));
    QVERIFY(p.Save(settings, ini));
    // QTEST reads the expected value from the named column itself, which is why the four stored
    // columns are not fetched above.
    QTEST(settings.supervision.sleepDelay, "storedDelay");
    QTEST(settings.simulator.tcpPort, "storedPort");
    QTEST(settings.backup.backupFilesQty, "storedQuantity");
    QTEST(settings.backup.autoSaveInterval, "storedInterval");
    // Wrong entries are replaced silently; the user gets no message about them.
    QVERIFY(dialogs.Shown.empty());
}

void TestDesktopRules::preferencesWriteInOrder()
{
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TSettings settings;
    settings.backup.backupFilesQty = 12; // not a list item: shown empty, saved as 5
    TPreferences p = TPreferences::FromSettings(settings);
    // A quantity that the list does not offer is shown as an empty text. Save() then treats it
    // like any text that is no number, so 12 ends as 5 in the file.
    QCOMPARE(p.BackupFilesQty, QString());
    QCOMPARE(p.AutoSaveInterval, QStringLiteral("30"));
    QCOMPARE(p.Colors[4], TColor(0x00CCCCCC));
    p.SetDefaultColors();
    p.AdditionalOptions = QStringLiteral("client=x");
    TIniFile ini(dir.filePath("config.ini"));
    // A key already in the file that must survive Save(). The check of the keys below expects it
    // still there, ahead of the added "tcpPort".
    ini.WriteString("simulator", "useReadInfo", "1");
    QVERIFY(p.Save(settings, ini));
    // A new additional option takes effect at the next start.
    QCOMPARE(dialogs.Texts(), QStringList({"New \"Additional Options\" value requires\r\nK7 to restart for changes "
                                           "make effect."}));
    // A second object reads the file again, which shows that Save() has written to the disk and
    // not just changed the ini in memory.
    const TIniFile written(dir.filePath("config.ini"));
    QCOMPARE(written.ReadString("environmentColors", "LadderGrid", QString()), QStringLiteral("clSilver"));
    QCOMPARE(written.ReadString("backup", "backupFilesQty", QString()), QStringLiteral("5"));
    QCOMPARE(written.ReadString("environmentOptions", "additionalOptions", QString()), QStringLiteral("client=x"));
    // The order of the sections is part of what is checked, so moving a block of writes within
    // Save() fails here.
    QCOMPARE(written.Sections(), QStringList({"simulator", "supervision", "ladderEditor", "environmentOptions",
                                              "environmentColors", "compilerWarnings", "backup"}));
    QCOMPARE(written.Keys("simulator"), QStringList({"useReadInfo", "tcpPort"}));
    QCOMPARE(written.Keys("environmentColors").size(), TPreferences::ColorCount);
    // The same options again ask nothing.
    dialogs.Shown.clear();
    // The first Save() has put "client=x" into the settings, so the option no longer differs. The
    // list of dialogs is cleared before, or the first message would still count.
    QVERIFY(p.Save(settings, ini));
    QVERIFY(dialogs.Shown.empty());
}

void TestDesktopRules::backupQuestion_data()
{
    QTest::addColumn<bool>("wasOn");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes stores off") << true << int(TModalResult::mrYes) << true;
    QTest::newRow("No keeps the dialog") << true << int(TModalResult::mrNo) << false;
    QTest::newRow("Cancel acts as No") << true << int(TModalResult::mrCancel) << false;
    // mrNone marks a row without a question. The test then scripts no answer and expects no
    // dialog.
    QTest::newRow("already off asks nothing") << false << int(TModalResult::mrNone) << true;
}

void TestDesktopRules::backupQuestion()
{
    QFETCH(bool, wasOn);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    if (answer != int(TModalResult::mrNone))
        dialogs.Answer(TModalResult(answer));
    TSettings settings;
    settings.backup.enableBackupProc = wasOn;
    TPreferences p = TPreferences::FromSettings(settings);
    // The question belongs to the change from on to off. With the backup already off this line
    // changes nothing, and Save() goes straight through.
    p.EnableBackupProc = false;
    TIniFile ini(dir.filePath("config.ini"));
    QCOMPARE(p.Save(settings, ini), saved);
    QCOMPARE(int(dialogs.Shown.size()), wasOn ? 1 : 0);
    // The settings follow the answer: on and refused stays on, on and confirmed becomes off, and
    // off stays off.
    QCOMPARE(settings.backup.enableBackupProc, wasOn && !saved);
    // A refused save leaves no file at all, so the question has to come before the first write.
    QCOMPARE(QFileInfo::exists(dir.filePath("config.ini")), saved);
    // The fallback "?" tells a missing key from a stored "0". The file is read only when it was
    // saved, since otherwise it does not exist.
    if (saved)
        QCOMPARE(TIniFile(dir.filePath("config.ini")).ReadString("backup", "enableBackupProc", "?"), "0");
}

void TestDesktopRules::welcomeLinks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("new") << TWelcomeLink::NewProjectAddress() << int(TWelcomeLink::NewProject) << "";
    QTest::newRow("open") << TWelcomeLink::OpenProjectAddress() << int(TWelcomeLink::OpenProject) << "";
    QTest::newRow("open this, %20 decoded")
        << TWelcomeLink::OpenProjectAddress() + "?/home/u/My%20Projects/line%201.qrj"
        << int(TWelcomeLink::OpenThisProject) << "/home/u/My Projects/line 1.qrj";
    // Each escape is decoded once, in any position: %41 gives A, %25 gives a percent sign and %0A
    // a line feed, so "%41b%25%0A" becomes "Ab%" and a line feed.
    QTest::newRow("other escapes decoded") << TWelcomeLink::OpenProjectAddress() + "?/p/%41b%25%0A.qrj"
                                           << int(TWelcomeLink::OpenThisProject) << "/p/Ab%\n.qrj";
    // The address for a new project must match as a whole. Anything after it makes the link an
    // ordinary one.
    QTest::newRow("new with more") << TWelcomeLink::NewProjectAddress() + "#x" << int(TWelcomeLink::Other) << "";
    QTest::newRow("a page") << "file:///settings/web/en-us/index.htm" << int(TWelcomeLink::Other) << "";
    // Building a link and classifying it again must return the same path, blanks included.
    QTest::newRow("built") << TWelcomeLink::OpenThisProjectAddress("/a b/c d.qrj") << int(TWelcomeLink::OpenThisProject)
                           << "/a b/c d.qrj";
}

void TestDesktopRules::welcomeLinks()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(QString, file);
    const TWelcomeLink link = TWelcomeLink::Classify(address);
    QCOMPARE(int(link.Kind), kind);
    QCOMPARE(link.FileName, file);
    // The ending ".invalid" is reserved and belongs to no real host, so the address cannot lead to
    // an actual site if it is ever opened.
    QVERIFY(TWelcomeLink::NewProjectAddress().contains(".invalid/"));
    // Blanks are escaped but the slashes of the path are left as they are.
    QVERIFY(TWelcomeLink::OpenThisProjectAddress("/a b/c.qrj").endsWith("?/a%20b/c.qrj"));
}

void TestDesktopRules::helpCompletionsWithin1500ms()
{
    qint64 now = 10000;
    // The clock is passed in as a function that reads "now" by reference, so the test moves time
    // forward without waiting. The variable is declared first and so outlives the history.
    THelpHistory history([&now] { return now; });
    history.NavigateComplete("file:///help/a.htm");
    // The limit belongs to the window: b completes exactly 1500 ms after a and is still ignored.
    now += 1500;
    history.NavigateComplete("file:///help/b.htm");
    QCOMPARE(history.LastUrl(), QStringLiteral("file:///help/a.htm"));
    // The time is now 13001, which is 1501 ms after b and 3001 ms after a, so c counts from either
    // of them.
    now += 1501;
    history.NavigateComplete("file:///help/c.htm");
    QCOMPARE(history.LastUrl(), QStringLiteral("file:///help/c.htm"));
    now += 2000;
    // Enough time has passed here, so it is the empty address itself that is ignored; the last
    // page is kept.
    history.NavigateComplete(QString());
    QCOMPARE(history.LastUrl(), QStringLiteral("file:///help/c.htm"));
    // A navigation the window starts itself makes a quick completion its own.
    now += 5000;
    // Touch() restarts the window at 20001. The completion of d follows at 20101, only 100 ms
    // later, and is dropped, although the last completion before it was more than 5000 ms ago.
    history.Touch();
    now += 100;
    history.NavigateComplete("file:///help/d.htm");
    QCOMPARE(history.LastUrl(), QStringLiteral("file:///help/c.htm"));
    // The system clock: the first completion counts.
    THelpHistory system;
    system.NavigateComplete("file:///help/e.htm");
    QCOMPARE(system.LastUrl(), QStringLiteral("file:///help/e.htm"));
}

void TestDesktopRules::editAndLadderActionsFollowTheEditorShown_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown"); // "pou", "ladder", "comment" (a ladder editing a comment)
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("enabled");
    // Adds one row and builds its name from the same values, for example "ActionPaste ladder
    // clipboard". An empty editor is written as "nothing" so that the name stays readable.
    const auto row = [](const char *action, const char *shown, bool selection, bool clipboard, bool enabled) {
        QTest::addRow("%s %s%s%s", action, *shown ? shown : "nothing", selection ? " selection" : "",
                      clipboard ? " clipboard" : "")
            << QString::fromLatin1(action) << QString::fromLatin1(shown) << selection << clipboard << enabled;
    };
    // These three need a ladder and a selection. The clipboard is set the other way round in the
    // ladder rows to show that it has no effect.
    for (const char *action : {"ActionCut", "ActionCopy", "ActionDelete"}) {
        row(action, "", true, true, false);
        row(action, "ladder", false, true, false);
        row(action, "ladder", true, false, true);
    }
    row("ActionPaste", "", true, true, false);
    // Paste is the reverse: a selection alone is not enough, and clipboard data is enough without
    // one.
    row("ActionPaste", "ladder", true, false, false);
    row("ActionPaste", "ladder", false, true, true);
    for (const char *action : {"ActionNewRung", "ActionCoilSetReset", "ActionLadderFunction", "ActionClearComment"}) {
        row(action, "", false, false, false);
        row(action, "pou", false, false, false);
        row(action, "ladder", false, false, true);
        // While a comment is edited the ladder is still shown, yet its own actions are off.
        row(action, "comment", false, false, false);
    }
    row("ActionZoomIn", "", false, false, false);
    // Zooming needs just some editor shown, not a ladder.
    row("ActionZoomIn", "pou", false, false, true);
    // Neither a selection nor clipboard data enables Undo, even with a ladder shown.
    row("ActionUndo", "ladder", true, true, false);
}

void TestDesktopRules::editAndLadderActionsFollowTheEditorShown()
{
    QFETCH(QString, action);
    QFETCH(QString, shown);
    QFETCH(bool, selection);
    QFETCH(bool, clipboard);
    QFETCH(bool, enabled);
    TWorkbenchState state;
    // The project and the controller are set in every row, so they cannot be the reason why an
    // action is disabled.
    state.ProjectOpen = true;
    state.HasController = true;
    state.PouShown = !shown.isEmpty();
    // A comment is edited within a ladder, so "comment" sets this flag as well as EditingComment.
    // The two cases differ in that one flag, which isolates its effect.
    state.LadderShown = shown == QLatin1String("ladder") || shown == QLatin1String("comment");
    state.EditingComment = shown == QLatin1String("comment");
    state.DeletableSelection = selection;
    state.ClipboardHoldsData = clipboard;
    QCOMPARE(IsActionEnabled(action, state), enabled);
}

// The [tools] lines of config.ini against the programs this machine has:
// what the Tools menu and the About box may start (empty: hidden).
void TestDesktopRules::externalTools_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("expected"); // calculator, PID tool, system information

    QTest::newRow("nothing installed") << QString() << QStringList() << QStringList{"", "", ""};
    // The order of preference comes from the list of known calculators and not from the installed
    // programs: xcalc is named first here, but kcalc wins.
    QTest::newRow("first known calculator")
        << QString() << QStringList{"xcalc", "kcalc"} << QStringList{"/bin/kcalc", "", ""};
    // The same two programs are installed as above, so the configured line alone turns the result
    // from kcalc to xcalc.
    QTest::newRow("configured calculator first") << "[tools]\ncalculator=xcalc\n"
                                                 << QStringList{"xcalc", "kcalc"} << QStringList{"/bin/xcalc", "", ""};
    // A configured program that is missing does not hide the command: the search goes on through
    // the known calculators and finds galculator.
    QTest::newRow("configured but missing falls back")
        << "[tools]\ncalculator=speedcrunch\n"
        << QStringList{"galculator"} << QStringList{"/bin/galculator", "", ""};
    QTest::newRow("tools present") << "[tools]\ntravemo=travemo\nsystemInfo=hardinfo\n"
                                   << QStringList{"travemo", "hardinfo"}
                                   << QStringList{"", "/bin/travemo", "/bin/hardinfo"};
    // A configured name is not enough for the other two tools: a missing program and a blank entry
    // both give an empty path.
    QTest::newRow("tools configured, not installed") << "[tools]\ntravemo=travemo\nsystemInfo= \n"
                                                     << QStringList() << QStringList{"", "", ""};
}

void TestDesktopRules::externalTools()
{
    QFETCH(QString, config);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, expected);
    TIniFile ini;
    ini.LoadFromText(config);
    // The search for a program is passed in as a function, so the result depends on the row and
    // not on the machine running the test. It returns a path when the program is found and an
    // empty string otherwise.
    const TExternalTools tools = FindExternalTools(ini, [&installed](const QString &name) {
        return installed.contains(name) ? QStringLiteral("/bin/") + name : QString();
    });
    // The extra parentheses keep the commas within the braces from being read as further macro
    // arguments.
    QCOMPARE((QStringList{tools.Calculator, tools.Travemo, tools.SystemInfo}), expected);
    // Every refresh of the actions keeps a command hidden while its program
    // is missing.
    TWorkbenchState state;
    state.Calculator = !tools.Calculator.isEmpty();
    state.Travemo = !tools.Travemo.isEmpty();
    // Visibility must agree with the path found: an empty expected path means a hidden command.
    // The system information tool has no flag set here and is checked by its path alone.
    QCOMPARE(IsActionVisible(QStringLiteral("ActionCalculator"), state), !expected.at(0).isEmpty());
    QCOMPARE(IsActionVisible(QStringLiteral("ActionTravemo"), state), !expected.at(1).isEmpty());
}

// Starts the tests without a GUI application, which is enough because the questions and messages
// go to the scripted dialogs and open no window. The moc file is included below because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDesktopRules)
#include "tst_desktoprules.moc"
