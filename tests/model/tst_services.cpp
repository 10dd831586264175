/*
 * Checks the small service functions of the model layer by feeding them literal input and
 * comparing literal results. Tests with many similar inputs come in pairs: the slot ending in
 * _data fills a table, and Qt Test runs its partner once for each row. The language, the current
 * controller and the library window are global state, so the tests that change them reset them
 * before they end. The file and process tests work on real files in temporary folders and on a
 * real child process.
 */
#include "app/CoreWiring.h"
#include "hardware/accesspath/RealDtCommMode.h"
#include "hardware/panel/PanelEnums.h"
#include "model/iec/ElementaryTypes.h"
#include "model/pou/PouLanguage.h"
#include "model/services/AdditionalOptions.h"
#include "model/services/ChildProcesses.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "model/services/FirmwareVersion.h"
#include "model/services/IecAddress.h"
#include "model/services/LayoutList.h"
#include "model/services/LibraryWindow.h"
#include "model/services/MessageDlg.h"
#include "model/services/NameChecks.h"
#include "model/services/ProgramVersion.h"
#include "model/services/RemoveAccents.h"
#include "model/services/SerialPorts.h"
#include "model/settings/Folders.h"
#include "model/task/TaskType.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QtTest>

namespace {

// Creates an empty file together with its parent folders. A failed open is recorded as a test
// failure, but QVERIFY returns only from this helper, so the calling test goes on.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Library window without a window: it notes each controller it is asked to refresh, so that
// currentController() can check which changes reached it and which did not.
class TRecordingLibraryWindow : public ILibraryWindow {
public:
    bool Visible = true;
    QList<const TController *> Refreshed;
    bool IsVisible() const override { return Visible; }
    void RefreshUser(const TController *controller, bool force) override
    {
        // A change of the current controller must ask for an ordinary refresh, so a forced one
        // fails the test.
        QVERIFY(!force);
        Refreshed << controller;
    }
};

} // namespace

class TestServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseIECAddress_data();
    void parseIECAddress();
    void nextIECName_data();
    void nextIECName();
    void invalidNameChars_data();
    void invalidNameChars();
    void removeAccents();
    void additionalOptions_data();
    void additionalOptions();
    void enumTexts();
    void enumTextsFollowTheLanguage();
    void questionDialog();
    void currentController();
    void serialPorts();
    void layoutListIsSorted();
    void latestFirmware();
    void ownChildProcessesOnly();
    void programVersion();
};

void TestServices::parseIECAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("rack");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("third");
    QTest::addColumn<int>("index");
    // With fromZero false, the number before the dot is lowered by one: 0 gives slot -1 here, and
    // 3 gives slot 2 in the "word" row. With fromZero true it is taken as written.
    QTest::newRow("one dot") << "%I0.2" << false << "%I" << 1 << -1 << 0 << 2;
    QTest::newRow("one dot from zero") << "%I0.2" << true << "%I" << 1 << 0 << 0 << 2;
    QTest::newRow("word") << "%QW3.15" << false << "%QW" << 1 << 2 << 0 << 15;
    // With two dots the first number is the rack and the second the slot, so 1.3.5 gives rack 1,
    // slot 3 - 1 = 2 and index 5.
    QTest::newRow("two dots") << "%IW1.3.5" << false << "%IW" << 1 << 2 << 0 << 5;
    QTest::newRow("three dots") << "%IW1.3.1.5" << false << "%IW" << 1 << 2 << 1 << 5;
    // Once a rack is given, slot 0 is not lowered to -1.
    QTest::newRow("slot zero stays") << "%IW2.0.5" << false << "%IW" << 2 << 0 << 0 << 5;
    // A slot that cannot be read counts as -1 and is then lowered like any other, which gives -2.
    QTest::newRow("bad slot") << "%IX.2" << false << "%IX" << 1 << -2 << 0 << 2;
    QTest::newRow("bad index") << "%I0.x" << false << "%I" << 1 << -1 << 0 << -1;
    // A surplus part spoils only the index: the first three numbers are still read.
    QTest::newRow("four dots") << "%IW1.3.1.5.6" << false << "%IW" << 1 << 2 << 1 << -1;
    // Without a dot nothing is split off. The prefix stays empty and the other parts keep their
    // defaults, the same as for an empty address.
    QTest::newRow("no dot") << "%MW12" << false << "" << 1 << -1 << 0 << -1;
    QTest::newRow("empty") << "" << false << "" << 1 << -1 << 0 << -1;
}

void TestServices::parseIECAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, fromZero);
    const TIECAddressParts parts = ParseIECAddress(address, fromZero);
    QTEST(parts.Prefix, "prefix");
    QTEST(parts.Rack, "rack");
    QTEST(parts.Slot, "slot");
    QTEST(parts.Third, "third");
    QTEST(parts.Index, "index");
}

// An empty expected text means that there is no next name.
void TestServices::nextIECName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next");
    QTest::newRow("memory word") << "%MW12"
                                 << "%MW13";
    QTest::newRow("input point") << "%I0.2"
                                 << "%I0.3";
    // The part after the dot is counted as a whole number, so 9 becomes 10 and the part before the
    // dot stays 1.
    QTest::newRow("output point") << "%Q1.9"
                                  << "%Q1.10";
    // A last number of zero yields no next name, for points with a dot as well as for plain memory
    // addresses.
    QTest::newRow("first point") << "%I0.0"
                                 << "";
    QTest::newRow("zero") << "%M0"
                          << "";
    QTest::newRow("no percent") << "MW12"
                                << "";
    QTest::newRow("too short") << "%M"
                               << "";
    // Inputs need a dot, whereas the memory word %MW12 above is counted up without one.
    QTest::newRow("input without dot") << "%IW5"
                                       << "";
    // The result is one more than a signed 32-bit integer can hold, so the sum has to be made in a
    // wider type.
    QTest::newRow("largest number") << "%MW2147483647"
                                    << "%MW2147483648";
    QTest::newRow("not a number") << "%MX1.2"
                                  << "";
}

void TestServices::nextIECName()
{
    QFETCH(QString, name);
    QTEST(NextIECName(name), "next");
}

void TestServices::invalidNameChars_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("plain") << "Motor_1" << false;
    QTest::newRow("blank") << "Motor 1" << true;
    QTest::newRow("colon") << "a:b" << true;
    QTest::newRow("quote") << "it's" << true;
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("comma") << "a,b" << true;
    QTest::newRow("dot and dash allowed") << "v1.2-x" << false;
}

void TestServices::invalidNameChars()
{
    QFETCH(QString, name);
    QTEST(HasInvalidNameChars(name), "invalid");
}

void TestServices::removeAccents()
{
    QCOMPARE(RemoveAccents(QStringLiteral("Ação")), QStringLiteral("Acao"));
    QCOMPARE(RemoveAccents(QStringLiteral("Índice")), QStringLiteral("Índice"));
    // A lone tilde or circumflex turns into a blank and is not dropped, so the text keeps its
    // length.
    QCOMPARE(RemoveAccents(QStringLiteral("ÉÈËÊ ÓÒÔÕÖ ÚÙÛÜ ç~^")), QStringLiteral("EEEE OOOOO UUUU c  "));
}

void TestServices::additionalOptions_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("found");
    QTest::newRow("second entry") << "client=abc;client=def"
                                  << "client=def" << true;
    // Entries are split at the semicolon only. The blank stays part of the second entry, which
    // therefore differs from the word.
    QTest::newRow("blank not trimmed") << "client=abc; client=def"
                                       << "client=def" << false;
    QTest::newRow("letter case") << "Client=ABC"
                                 << "client=abc" << true;
    // An entry must match as a whole; a common beginning is not enough.
    QTest::newRow("part of an entry") << "client=abcd"
                                      << "client=abc" << false;
    QTest::newRow("empty setting") << ""
                                   << "client=abc" << false;
}

void TestServices::additionalOptions()
{
    QFETCH(QString, options);
    QFETCH(QString, word);
    QTEST(HasOption(options, word), "found");
}

void TestServices::enumTexts()
{
    QCOMPARE(SecurityLevelToText(0), QStringLiteral("Free Access"));
    // Level 9 has no text of its own and falls back to free access, while 4 is shown as a bare
    // number.
    QCOMPARE(SecurityLevelToText(9), QStringLiteral("Free Access"));
    QCOMPARE(SecurityLevelToText(4), QStringLiteral("4"));
    QCOMPARE(SecurityLevelToText(1), QStringLiteral("1 - Major Security"));
    QCOMPARE(TextToSecurityLevel(QStringLiteral("8 - Minor Security")), 8);
    QCOMPARE(TextToSecurityLevel(QStringLiteral("Free Access")), 0);
    QCOMPARE(NameToElementaryType(QStringLiteral("tod")), 11);
    QCOMPARE(NameToElementaryType(QStringLiteral("TIME_OF_DAY")), edtNone);
    QCOMPARE(ElementaryTypeToName(14), QStringLiteral("BYTE"));
    QVERIFY(ElementaryTypeToName(15).isEmpty());
    // Each conversion from text has its own fallback for unknown input, so callers cannot tell
    // such input from a real match of that value, except where the fallback itself says unknown.
    QCOMPARE(TextToTaskType(QStringLiteral("Other")), ttUnknown);
    QCOMPARE(TextToRealDtCommMode(QStringLiteral("Other")), rdtIntel);
    QCOMPARE(TextToHMILanguage(QStringLiteral("Other")), hmilPortuguese);
    QVERIFY(HMILanguageToText(7).isEmpty());
    QCOMPARE(TextToAnimationDirection(QStringLiteral("Other")), advRightToLeft);
    QCOMPARE(PouLanguageToText(lagNone), QStringLiteral("Unknown"));
    QVERIFY(TextToBool(QStringLiteral("TRUE")) && !TextToBool(QStringLiteral("1")));
    QCOMPARE(SlotLetter(2), QChar('C'));
}

void TestServices::enumTextsFollowTheLanguage()
{
    QVERIFY(SetLanguage(QStringLiteral("pt")));
    const QString text = TaskTypeToText(ttNonPreemptive);
    const TTaskType back = TextToTaskType(text);
    const QString direction = NavigationDirectionToText(ndDownUp);
    // The language goes back before the checks, because a failing QVERIFY leaves the function at
    // once and would keep Portuguese active for the tests that follow. That is why the results are
    // held in locals.
    SetLanguage(QString());
    QVERIFY(text != QStringLiteral("Non Preemptive"));
    QCOMPARE(back, ttNonPreemptive);
    QVERIFY(direction != QStringLiteral("Down/Up"));
}

void TestServices::questionDialog()
{
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    // The answer is queued before the question is asked; the scope makes the scripted dialogs take
    // the place of real ones.
    dialogs.Answer(TModalResult::mrNo);
    QCOMPARE(TranslatedMessageDlg(QStringLiteral("Save?"), TMsgDlgType::mtConfirmation, mbYes | mbNo),
             TModalResult::mrNo);
    TranslatedMessageDlg(QStringLiteral("Careful"), TMsgDlgType::mtWarning, mbOK);
    QCOMPARE(dialogs.Shown.size(), size_t(2));
    QCOMPARE(dialogs.Shown[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(dialogs.Shown[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    QCOMPARE(dialogs.Shown[1].caption, QStringLiteral("Atention"));
    QCOMPARE(MessageDlgButtonCaption(mbAll), QStringLiteral("All"));
    // The caption must be null, not just empty, so isEmpty() would be too weak a check here.
    QVERIFY(MessageDlgButtonCaption(mbOK).isNull());
}

void TestServices::currentController()
{
    TController plc;
    TRecordingLibraryWindow window;
    SetLibraryWindow(&window);
    SetCurrentController(&plc);
    QCOMPARE(CurrentController(), &plc);
    // A hidden window is not refreshed. Of the two changes, to plc and back to null, only the
    // first is recorded.
    window.Visible = false;
    SetCurrentController(nullptr);
    QCOMPARE(window.Refreshed, QList<const TController *>{&plc});
    // No project: none becomes current whatever the project model answers.
    SetFirstControllerLookup([&plc](TProject *) { return &plc; });
    // Makes a controller current first, so that the null below proves that SelectFirstController()
    // cleared it.
    SetCurrentController(&plc);
    SelectFirstController();
    QCOMPARE(CurrentController(), nullptr);
    // Any non-null address will do as a project here, since the lookup set above ignores its
    // argument.
    SetCurrentProject(reinterpret_cast<TProject *>(&window));
    SelectFirstController();
    QCOMPARE(CurrentController(), &plc);
    SetCurrentProject(nullptr);
    WireCore();
    // The globals still refer to plc and window, which are locals of this test, so both must be
    // let go before it returns.
    SetCurrentController(nullptr);
    SetLibraryWindow(nullptr);
}

void TestServices::serialPorts()
{
    const QStringList machine{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    const QMap<int, QString> mapping{{2, QStringLiteral("/dev/pts/7")}, {5, QStringLiteral("/dev/ttyACM0")}};
    // Machine ports are numbered from 1 in list order and the mapping adds its own numbers. COM2
    // comes from both sources but is listed once.
    QCOMPARE(SerialPortNames(machine, mapping),
             (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM5")}));
    QCOMPARE(SerialPortDevice(1, machine, mapping), QStringLiteral("/dev/ttyS0"));
    // For a number in both sources the mapping wins over the machine's second port.
    QCOMPARE(SerialPortDevice(2, machine, mapping), QStringLiteral("/dev/pts/7"));
    QCOMPARE(SerialPortDevice(5, machine, mapping), QStringLiteral("/dev/ttyACM0"));
    QVERIFY(SerialPortDevice(3, machine, mapping).isEmpty());
    // Numbers start at 1, so 0 must give an empty device and not reach into the list.
    QVERIFY(SerialPortDevice(0, machine, mapping).isEmpty());
    QVERIFY(SerialPortNames({}, {}).isEmpty());
}

void TestServices::layoutListIsSorted()
{
    QTemporaryDir dir;
    TFolders folders = TFolders::Under(QStringLiteral("/program"), dir.path());
    SetFolders(folders);
    const QString layouts = folders.SettingsFolder + QStringLiteral("/layouts/");
    for (const char *name : {"zeta.dock", "Alpha.DOCK", "beta.dock", "notes.txt"})
        Touch(layouts + QLatin1String(name));
    // Has to follow SetFolders() and the creation of the files, since the list is built from what
    // the settings folder holds at this moment.
    BuildLayoutList();
    QStringList names;
    for (const QString &path : LayoutList())
        names << QFileInfo(path).fileName();
    // The last and default layouts lead the list although neither file was created here. The rest
    // is sorted ignoring case, and notes.txt is left out.
    QCOMPARE(names, (QStringList{"last.dock", "default.dock", "Alpha.DOCK", "beta.dock", "zeta.dock"}));
    FreeLayoutList();
    QVERIFY(LayoutList().isEmpty());
}

void TestServices::latestFirmware()
{
    QTemporaryDir dir;
    // Only the first two names qualify for "12". The others have a later date but another number,
    // no date at all, or a later date with the wrong extension.
    for (const char *name :
         {"0A12x_20200101.ldr", "0A12x_20210505.LDR", "0A13x_20990101.ldr", "0A12.ldr", "0A12x_20300101.bin"})
        Touch(dir.filePath(QLatin1String(name)));
    QCOMPARE(LatestFirmwareVersion(dir.path(), QStringLiteral("12")), QStringLiteral("20210505"));
    // Eight zeros stand for "nothing found", for an unknown number as well as for a missing
    // folder.
    QCOMPARE(LatestFirmwareVersion(dir.path(), QStringLiteral("99")), QStringLiteral("00000000"));
    QCOMPARE(LatestFirmwareVersion(dir.filePath("none"), QStringLiteral("12")), QStringLiteral("00000000"));
}

void TestServices::ownChildProcessesOnly()
{
    QVERIFY(!IsProcessRunning(QStringLiteral("sleep")));
    QVERIFY(!KillProcess(QStringLiteral("sleep")));
    QProcess process;
    // Thirty seconds is long enough that the process does not end by itself while the checks run.
    process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(process.waitForStarted());
    // A process that we did not register is never touched.
    QVERIFY(!IsProcessRunning(QStringLiteral("sleep")));
    RegisterChildProcess(&process);
    // The name is compared ignoring case.
    QVERIFY(IsProcessRunning(QStringLiteral("SLEEP")));
    QVERIFY(KillProcess(QStringLiteral("sleep")));
    QVERIFY(!IsProcessRunning(QStringLiteral("sleep")));
}

void TestServices::programVersion()
{
    const std::array<int, 4> v = GetProgramVersion();
    // Accepts 1.14 and later: 1.13 fails on the second number, and 2.0 passes on the first alone.
    QVERIFY(v[0] > 1 || (v[0] == 1 && v[1] >= 14));
    QCOMPARE(GetProgramVersionText(), QStringLiteral(K7_VERSION));
}

// Runs the tests under QCoreApplication, so they need no display. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
