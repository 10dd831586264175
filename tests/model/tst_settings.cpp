/*
 * Checks how user settings come into being, are read and are written back. A start through
 * InitializeGlobals() fills the settings folder from the shipped templates and then loads the
 * files there into the global settings, shortcuts and autosave timer. Tests of that path create a
 * TDocumentsFolder first, and cleanup() takes the globals down after each test. The other tests
 * use local TSettings and TIniFile objects or plain functions for colours, shortcut texts and the
 * debug log.
 */
#include "model/log/LogManager.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/settings/Color.h"
#include "model/settings/ColorNames.h"
#include "model/settings/Folders.h"
#include "model/settings/LogDebug.h"
#include "model/settings/Settings.h"
#include "model/settings/SettingsTemplates.h"
#include "model/settings/Shortcuts.h"
#include "model/startup/Globals.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace {

// A file that cannot be opened gives a marker text, so that a comparison with expected content
// tells it from an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole file and creates missing parent folders. The QFile closes when the function
// returns, so callers can read the text back at once.
void WriteText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Paths are relative, because the same list is looked up below both the program folder and the
// settings folder.
const QStringList TemplateFiles{QStringLiteral("ide/config.ini"), QStringLiteral("ide/shortcuts.ini"),
                                QStringLiteral("web/menu.xml"), QStringLiteral("layouts/default.dock")};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, also when one failed. It therefore
    // also runs after tests that never called InitializeGlobals().
    void cleanup() { FinalizeGlobals(); }

    void firstStartFillsSettingsFolder();
    void secondStartOverwritesNothing();
    void copySkipsSvnAndKeepsExistingFiles();
    void missingConfigGivesDefaults();
    void configValuesAndBadTexts();
    void preferencesRoundTrip();
    void colors_data();
    void colors();
    void colorNames();
    void shortcutTexts_data();
    void shortcutTexts();
    void shortcutsFileOverridesOneKey();
    void autoSaveArming_data();
    void autoSaveArming();
    void logDebugRestartsAndAppends();
};

void TestSettings::firstStartFillsSettingsFolder()
{
    // Must exist before InitializeGlobals(), because the folder paths checked below are derived
    // from it.
    K7Test::TDocumentsFolder documents;
    InitializeGlobals();
    const QString home = documents.FilePath(QStringLiteral("Brun K7 Soft"));
    QCOMPARE(Folders().ProjectsFolder, home + QStringLiteral("/Projects"));
    QCOMPARE(Folders().SettingsFolder, home + QStringLiteral("/Settings"));
    QCOMPARE(Folders().ConfigFile, home + QStringLiteral("/Settings/ide/config.ini"));
    QVERIFY(QFileInfo(Folders().ProjectsFolder).isDir());
    // The copies must equal the templates byte for byte.
    for (const QString &file : TemplateFiles)
        QCOMPARE(ReadAll(Folders().SettingsFolder + '/' + file), ReadAll(Folders().ProgramFolder + '/' + file));
    QVERIFY(LogManager());
    // The shipped templates hold every key with its default.
    TIniFile shipped(Folders().ConfigFile);
    // The empty default makes a missing key fail here; a real default would hide it.
    QCOMPARE(shipped.ReadString("environmentColors", "LadderConstant", QString()), QStringLiteral("$00FF9900"));
    QCOMPARE(Settings().environmentColors.LadderConstant, TColor(0x00FF9900));
    QCOMPARE(Shortcuts().main.find_next.Key, int(Qt::Key_F3));
}

void TestSettings::secondStartOverwritesNothing()
{
    K7Test::TDocumentsFolder documents;
    InitializeGlobals();
    FinalizeGlobals();
    const QString settings = Folders().SettingsFolder;
    // Stands for a file the user has edited: it keeps a single key, so a renewed copy of the
    // template would show at once.
    WriteText(settings + "/ide/config.ini", "[supervision]\nsleepDelay=10\n");
    // A removed file, unlike a changed one, is expected to come back at the next start.
    QVERIFY(QFile::remove(settings + "/web/menu.xml"));
    InitializeGlobals();
    QCOMPARE(ReadAll(settings + "/ide/config.ini"), QByteArray("[supervision]\nsleepDelay=10\n"));
    QCOMPARE(ReadAll(settings + "/web/menu.xml"), ReadAll(Folders().ProgramFolder + "/web/menu.xml"));
    QCOMPARE(Settings().supervision.sleepDelay, 10);
    // This key is no longer in the file, so the value is the built-in default.
    QCOMPARE(Settings().backup.backupFilesQty, 5);
}

void TestSettings::copySkipsSvnAndKeepsExistingFiles()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src"), target = dir.filePath("dst");
    WriteText(source + "/a.txt", "new a");
    // Directory listings in Qt leave out hidden files unless asked for them, so the copy must ask.
    WriteText(source + "/.hidden", "h");
    WriteText(source + "/sub/deep/b.txt", "b");
    // Version control folders are to be skipped at the top and also further down, hence the second
    // one below sub.
    WriteText(source + "/.svn/entries", "svn");
    WriteText(source + "/sub/.svn/entries", "svn");
    WriteText(target + "/a.txt", "user's a");
    // QFile::copy takes the permissions along. Without a further step the user's copy of a
    // read-only template would be read-only too, which the isWritable() check below rules out.
    QFile::setPermissions(source + "/sub/deep/b.txt", QFileDevice::ReadOwner);
    CopyFolderIfMissing(source, target);
    QCOMPARE(ReadAll(target + "/a.txt"), QByteArray("user's a"));
    QCOMPARE(ReadAll(target + "/.hidden"), QByteArray("h"));
    QCOMPARE(ReadAll(target + "/sub/deep/b.txt"), QByteArray("b"));
    QVERIFY(QFileInfo(target + "/sub/deep/b.txt").isWritable());
    QVERIFY(!QFileInfo::exists(target + "/.svn"));
    QVERIFY(!QFileInfo::exists(target + "/sub/.svn"));
    // A missing source copies nothing and does not fail.
    CopyFolderIfMissing(dir.filePath("none"), dir.filePath("none2"));
    QVERIFY(!QFileInfo::exists(dir.filePath("none2")));
}

void TestSettings::missingConfigGivesDefaults()
{
    TSettings s;
    // An empty ini file leaves each value at its default. The project folder has no fixed default
    // and takes the path passed in.
    s.LoadConfig(TIniFile(), QStringLiteral("/docs/Projects"));
    QCOMPARE(s.supervision.sleepDelay, 50);
    QCOMPARE(s.simulator.tcpPort, 9002);
    QCOMPARE(s.environmentOptions.projectDefaultFolder, QStringLiteral("/docs/Projects"));
    QCOMPARE(s.environmentColors.LadderGrid, TColor(0xCCCCCC));
    QCOMPARE(s.environmentColors.CommentText, TColor(0x404040));
    QCOMPARE(s.environmentColors.LabelBackground, clMoneyGreen);
    QVERIFY(s.onlineProgramming.enabled && s.compilerWarnings.unusedVariables && s.backup.enableBackupProc);
    QVERIFY(!s.backup.enableAutoSave && !s.debug.viewOPC && !s.ide.ladderGrid);
    QCOMPARE(s.backup.autoSaveInterval, 30);
    QCOMPARE(s.ide.zoom, 70);
    QCOMPARE(s.colors.hmiBack, 6348490);
}

void TestSettings::configValuesAndBadTexts()
{
    TIniFile ini;
    // Mixes good and bad values. Section and key names are written in another case than the
    // program uses, to show that case does not matter.
    ini.LoadFromText(QStringLiteral("[SUPERVISION]\nSleepDelay=0x20\n[simulator]\ntcpPort=abc\nuseReadInfo=2\n"
                                    "[ladderEditor]\nautoSearchStyle=257\n"
                                    "[environmentOptions]\nprojectDefaultFolder=/work/plc\n"
                                    "[environmentColors]\nLadderRung=$000000FF\nLadderGrid=not a colour\n"
                                    "LadderFocus=clbtnface\n[ide]\nzoom=120\nlanguage=pt\n"
                                    "[serialPorts]\nCOM3=/dev/ttyUSB0\nCOMx=/dev/null\nCOM4=\n"));
    TSettings s;
    s.LoadConfig(ini, QStringLiteral("/docs/Projects"));
    // Hexadecimal text is accepted: 0x20 is 32.
    QCOMPARE(s.supervision.sleepDelay, 32);
    // Text that is not a number leaves the default in place.
    QCOMPARE(s.simulator.tcpPort, 9002);
    // The file says 2, so true is not limited to 1.
    QVERIFY(s.simulator.useReadInfo);
    // 257 is 256 + 1, and only the low eight bits remain.
    QCOMPARE(int(s.ladderEditor.autoSearchStyle), 1); // held in a byte
    QCOMPARE(s.environmentOptions.projectDefaultFolder, QStringLiteral("/work/plc"));
    // The lowest byte of a colour is red, so $000000FF is pure red.
    QCOMPARE(s.environmentColors.LadderRung, clRed);
    QCOMPARE(s.environmentColors.LadderGrid, TColor(0xCCCCCC));
    QCOMPARE(s.environmentColors.LadderFocus, TColor(0xFF00000F));
    QCOMPARE(s.ide.zoom, 120);
    QVERIFY(s.ide.language.isEmpty()); // read by the language set-up, not by start-up
    // COMx has no port number and COM4 no device, so both lines are dropped.
    QCOMPARE(s.serialPorts, (QMap<int, QString>{{3, QStringLiteral("/dev/ttyUSB0")}}));
}

void TestSettings::preferencesRoundTrip()
{
    TSettings written;
    written.environmentColors.LadderConstant = 0x00123456;
    written.environmentColors.CommentText = clNavy;
    written.backup.backupFilesQty = 9;
    written.environmentOptions.additionalOptions = QStringLiteral("client=abc");
    TIniFile ini;
    written.SavePreferences(ini);
    // A colour without a name is written as $ and eight hex digits, a known one by its name.
    QCOMPARE(ini.ReadString("environmentColors", "LadderConstant", QString()), QStringLiteral("$00123456"));
    QCOMPARE(ini.ReadString("environmentColors", "CommentText", QString()), QStringLiteral("clNavy"));
    // Saving the preferences writes only part of the settings: the debug section must not appear
    // in the file.
    QVERIFY(!ini.SectionExists("debug"));
    TSettings read;
    read.LoadConfig(ini, QString());
    QCOMPARE(read.environmentColors.LadderConstant, TColor(0x00123456));
    QCOMPARE(read.environmentColors.CommentText, clNavy);
    QCOMPARE(read.backup.backupFilesQty, 9);
    QCOMPARE(read.environmentOptions.additionalOptions, QStringLiteral("client=abc"));
}

// Values are in the order blue, green, red from high to low byte. Rows that are not readable carry
// 0, which colors() does not use.
void TestSettings::colors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<uint>("value");
    QTest::newRow("name") << "clTeal" << true << uint(0x808000);
    QTest::newRow("name any case") << "CLMONEYGREEN" << true << uint(0xC0DCC0);
    QTest::newRow("hex BBGGRR") << "$00FF9900" << true << uint(0xFF9900);
    QTest::newRow("short hex") << "$404040" << true << uint(0x404040);
    QTest::newRow("0x hex") << "0x0000FF" << true << uint(0xFF);
    QTest::newRow("decimal") << "16777215" << true << uint(0xFFFFFF);
    // System colours are marked by FF in the top byte and carry their index in the low one, here
    // 15.
    QTest::newRow("system colour") << "clBtnFace" << true << uint(0xFF00000F);
    QTest::newRow("none") << "clNone" << true << uint(0x1FFFFFFF);
    QTest::newRow("default") << "clDefault" << true << uint(0x20000000);
    QTest::newRow("name as people read it") << "Money green" << true << uint(0xC0DCC0);
    // The # form is the other way round, red first: red 00, green 99 and blue FF become 0xFF9900.
    QTest::newRow("#RRGGBB") << "#0099FF" << true << uint(0xFF9900);
    QTest::newRow("unknown name") << "clMauve" << false << uint(0);
    QTest::newRow("not a colour after #") << "#12" << false << uint(0);
    QTest::newRow("bad hex") << "$GG" << false << uint(0);
    QTest::newRow("empty") << "" << false << uint(0);
}

void TestSettings::colors()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(uint, value);
    // A start value that no row expects, to show that a failed conversion leaves the caller's
    // colour untouched.
    TColor color = 0xDEAD;
    QCOMPARE(StringToColor(text, color), readable);
    QCOMPARE(color, readable ? TColor(value) : TColor(0xDEAD));
    if (readable) {
        TColor back = 0;
        // Compares the number and not the text, because the spelling may change: "#0099FF" comes
        // back as "$00FF9900".
        QVERIFY(StringToColor(ColorToString(color), back));
        QCOMPARE(back, color);
    }
}

void TestSettings::colorNames()
{
    QCOMPARE(ColorToString(0x808000), QStringLiteral("clTeal"));
    QCOMPARE(ColorToString(0xFF0000), QStringLiteral("clBlue"));
    QCOMPARE(ColorToString(0x00FF9900), QStringLiteral("$00FF9900"));
    QCOMPARE(ColorToString(0x00ABCDEF), QStringLiteral("$00ABCDEF"));
    // Red is taken from the low byte: 00, then green 99 and blue FF.
    QCOMPARE(ToQColor(0x00FF9900), QColor(0x00, 0x99, 0xFF));
    // Windows show names in words; the files keep the stored names.
    QCOMPARE(ColorDisplayName(clSilver), QStringLiteral("Silver"));
    QCOMPARE(ColorDisplayName(clMoneyGreen), QStringLiteral("Money green"));
    QCOMPARE(ColorDisplayName(clSystemColor | 15), QStringLiteral("Button face"));
    // A colour without a name is shown as #RRGGBB, not in the byte order of the files.
    QCOMPARE(ColorDisplayName(0x00FF9900), QStringLiteral("#0099FF"));
    QCOMPARE(PlainColors().first(), clBlack);
    QCOMPARE(PlainColors().last(), clMedGray);
}

void TestSettings::shortcutTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int none = Qt::NoModifier;
    QTest::newRow("ctrl letter") << "CTRL+N" << int(Qt::Key_N) << int(Qt::ControlModifier);
    // Modifiers may come in any order and any case.
    QTest::newRow("mixed case") << "shift+Ctrl+alt+del" << int(Qt::Key_Delete)
                                << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("function key") << "F3" << int(Qt::Key_F3) << none;
    QTest::newRow("F12") << "Alt+F12" << int(Qt::Key_F12) << int(Qt::AltModifier);
    QTest::newRow("sign") << "[" << int(Qt::Key_BracketLeft) << none;
    // The last plus is the key itself, so the text cannot simply be split at each plus.
    QTest::newRow("plus key") << "Ctrl++" << int(Qt::Key_Plus) << int(Qt::ControlModifier);
    QTest::newRow("lower letter") << "q" << int(Qt::Key_Q) << none;
    QTest::newRow("digit") << "Shift+7" << int(Qt::Key_7) << int(Qt::ShiftModifier);
    QTest::newRow("named") << "PgDn" << int(Qt::Key_PageDown) << none;
    QTest::newRow("backspace") << "BkSp" << int(Qt::Key_Backspace) << none;
    // Enter means the main key, Qt::Key_Return; Qt::Key_Enter is the one on the keypad.
    QTest::newRow("enter") << "Ctrl+Enter" << int(Qt::Key_Return) << int(Qt::ControlModifier);
    // Key 0 stands for a text that names no key. Function keys are accepted up to F12, and F0 is
    // refused as well.
    QTest::newRow("F13 names nothing") << "F13" << 0 << none;
    QTest::newRow("F0 names nothing") << "F0" << 0 << none;
    QTest::newRow("word names nothing") << "Contact" << 0 << none;
    QTest::newRow("modifier alone") << "Ctrl+" << 0 << none;
    QTest::newRow("empty") << "" << 0 << none;
}

void TestSettings::shortcutTexts()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const TShortcutKey shortcut = TShortcutKey::FromText(text);
    // The text is kept as given, even when it names no key.
    QCOMPARE(shortcut.Text, text);
    QCOMPARE(shortcut.Key, key);
    QCOMPARE(int(shortcut.Shift), modifiers);
    QCOMPARE(shortcut.Sequence().isEmpty(), key == 0);
    // A shortcut without a key must not match even key 0 with no modifiers, although the values
    // are equal.
    QCOMPARE(shortcut.Matches(key, Qt::KeyboardModifiers(modifiers)), key != 0);
}

void TestSettings::shortcutsFileOverridesOneKey()
{
    K7Test::TDocumentsFolder documents;
    InitializeGlobals();
    // Replaces the copied template after the start, so LoadShortcuts() has to read the file again
    // for the change to count.
    WriteText(Folders().ShortcutsFile(), "[ladder]\ncoil=Q\ncontacts=nonsense\n");
    LoadShortcuts();
    QVERIFY(Shortcuts().ladder.coil.Matches(Qt::Key_Q, Qt::NoModifier));
    QVERIFY(!Shortcuts().ladder.coil.Matches(Qt::Key_K, Qt::NoModifier));
    // An unreadable text switches the shortcut off; it does not fall back to the default. Keys
    // missing from the file do keep theirs, as the checks below show.
    QVERIFY(!Shortcuts().ladder.contacts.IsValid());
    QCOMPARE(Shortcuts().ladder.coils.Key, int(Qt::Key_Y));
    QCOMPARE(Shortcuts().ladder.close_branch.Key, int(Qt::Key_BracketRight));
    QCOMPARE(Shortcuts().main.save.Sequence(), QKeySequence(QStringLiteral("Ctrl+S")));
}

void TestSettings::autoSaveArming_data()
{
    QTest::addColumn<QByteArray>("backup");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("interval");
    // The file holds minutes and the timer milliseconds: 2 * 60 * 1000 = 120000.
    QTest::newRow("two minutes") << QByteArray("enableAutoSave=1\nautoSaveInterval=2\n") << true << 120000;
    // The interval is set even when the timer is not started.
    QTest::newRow("off") << QByteArray("enableAutoSave=0\nautoSaveInterval=2\n") << false << 120000;
    QTest::newRow("default interval") << QByteArray("enableAutoSave=1\n") << true << 1800000;
    QTest::newRow("no minutes never fires") << QByteArray("enableAutoSave=1\nautoSaveInterval=0\n") << false << 0;
    // 99999999 minutes are about 6 * 10^12 ms, far more than an int holds, so the interval is
    // capped at INT_MAX and does not wrap round.
    QTest::newRow("huge interval") << QByteArray("enableAutoSave=1\nautoSaveInterval=99999999\n") << true
                                   << int(INT_MAX);
}

void TestSettings::autoSaveArming()
{
    QFETCH(QByteArray, backup);
    QFETCH(bool, active);
    QFETCH(int, interval);
    K7Test::TDocumentsFolder documents;
    // Written before the start, which keeps existing files and therefore arms the timer from these
    // values.
    WriteText(documents.FilePath("Brun K7 Soft/Settings/ide/config.ini"), "[backup]\n" + backup);
    InitializeGlobals();
    QVERIFY(AutoSaveTimer());
    QCOMPARE(AutoSaveTimer()->IsActive(), active);
    QCOMPARE(AutoSaveTimer()->IntervalMs(), interval);
    // A tick after autosave was switched off stops the timer without saving.
    int saves = 0;
    AutoSaveTimer()->OnAutoSave = [&saves] { ++saves; };
    AutoSaveTimer()->Tick();
    // Tick() goes by the setting and not by the timer: in the row with 0 minutes the timer is
    // idle, yet a direct tick saves once.
    QCOMPARE(saves, Settings().backup.enableAutoSave ? 1 : 0);
    Settings().backup.enableAutoSave = false;
    AutoSaveTimer()->Tick();
    QVERIFY(!AutoSaveTimer()->IsActive());
}

void TestSettings::logDebugRestartsAndAppends()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("logdebug.txt");
    QVERIFY(LogDebug(dir.path(), false, "first"));
    QVERIFY(LogDebug(dir.path(), false, "second"));
    QCOMPARE(ReadAll(log), QByteArray("first\r\nsecond\r\n"));
    // True starts the file afresh, false appends and creates the file if needed. Each entry ends
    // with a carriage return and line feed.
    QVERIFY(LogDebug(dir.path(), true, "again"));
    QCOMPARE(ReadAll(log), QByteArray("again\r\n"));
    // A marker that cannot be written reports it and never throws.
    QVERIFY(!LogDebug(dir.filePath("missing/folder"), true, "x"));
    QVERIFY(!LogDebug(QString(), false, "x"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
