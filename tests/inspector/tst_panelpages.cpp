// The operator-panel pages without windows: the panel settings of a panel
// device and of a CPU with panel, a screen's page and the field pages; what
// each shows, and what an edit stores, refuses, says and rebuilds. Also the
// strings editor's rule that keeps the texts inside a field.
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "inspector/Inspector.h"
#include "inspector/pages/StringsEditor.h"
#include "inspector/pages/StringsLimits.h"
#include "model/services/CurrentController.h"
#include "model/services/HMIEditorDisplay.h"
#include "model/services/ProjectTree.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ProjectFile.h"
#include "shell/tree/ProjectTreeModel.h"
#include "support/BuildFixtures.h"
#include "support/PageProbe.h"
#include "support/PanelProject.h"
#include "support/SampleFile.h"
#include "support/SampleProject.h"

#include <QtTest>

using namespace K7Test;

namespace {

// The Portuguese spelling of "Navigation". No screen may take it as its name, and as a stored key
// target it counts like the English word. The two accented letters are escapes, so the value does
// not depend on the encoding of the source.
const QString Navegacao = QStringLiteral("Navega\u00e7\u00e3o");

// A display of an open panel editor, as the inspector reaches it.
class TContrastDisplay : public IHMIEditorDisplay {
public:
    // Registering in the constructor ties the display to the scope of the object: the contrast
    // item is there on a page shown while the object lives, and not on one shown before it was
    // made.
    TContrastDisplay() { RegisterHMIEditorDisplay(this); }
    ~TContrastDisplay() override { UnregisterHMIEditorDisplay(this); }
    int GetPercentualContrast() const override { return Percent; }
    void SetPercentualContrast(int percent) override { Percent = percent; }
    // A starting value the slider has to read from here; contrastFollowsTheSlider expects to see
    // 40.
    int Percent = 40;
};

// The strings editor as a script: what it was given, and its answer.
class TScriptedStringsEditor : public IStringsEditor {
public:
    TScriptedStringsEditor() { SetStringsEditor(this); }
    ~TScriptedStringsEditor() override { SetStringsEditor(nullptr); }
    bool Execute(QStringList &list, int columns, int rows) override
    {
        // The list is recorded before it is overwritten, so Given holds what the page handed in
        // and not the answer.
        Given = list;
        Columns = columns;
        Rows = rows;
        // With Ok false the list goes back untouched, as after a cancelled dialog; the caller has
        // to go by the result.
        if (Ok)
            list = Answer;
        return Ok;
    }
    bool Ok = true;
    QStringList Answer, Given;
    // -1 is no limit a page would pass, so it shows that Execute has not run yet.
    int Columns = -1, Rows = -1;
};

// The sample project's first controller current, its 4 x 20 panel holding
// the screens Main (S1 -> Alarm), Alarm and Extra, its project tree shown,
// and global variables of the types the text fields care about.
struct TPanelFixture : TPageProbe {
    // Held by pointer so that a reference returned by NewProfile stays valid when the vector
    // grows. Declared before Sample, so the profiles are destroyed after the project whose devices
    // were made from them.
    std::vector<std::unique_ptr<TDeviceProfile>> Profiles;
    TSampleProjectFixture Sample;
    TInspector Inspector;
    TProjectTreeModel Tree;

    TPanelFixture() : TPageProbe(Inspector, Sample.Dialogs)
    {
        // The inspector, the current controller and the project tree are reached through global
        // setters, so two of these fixtures must not live at the same time.
        SetInspector(&Inspector);
        SetCurrentController(&Modular());
        THMIScreens &screens = Panel().HMIScreens();
        // The sample brings one screen; with the two added here the indexes are 0 for Main, 1 for
        // Alarm and 2 for Extra, and the tests address the screens by these numbers.
        screens.GetItem(0)->SetName(QStringLiteral("Main"));
        screens.Add()->SetName(QStringLiteral("Alarm"));
        screens.Add()->SetName(QStringLiteral("Extra"));
        // This target and the first alarm screen below are references by name;
        // renameFollowsEveryReference needs both to point at Alarm before the rename.
        screens.GetItem(0)->SetDestinationScreenS1(QStringLiteral("Alarm"));
        Panel().SetFirstAlarmScreen(QStringLiteral("Alarm"));
        for (const auto &[name, type] :
             {std::pair{"VINT", "INT"}, std::pair{"VUINT", "UINT"}, std::pair{"VREAL", "REAL"},
              std::pair{"VWORD", "WORD"}, std::pair{"VDATE", "DATE"}})
            AddGlobal(Modular(), name, type, 0, 0);
        AddGlobal(Modular(), "VTEXT", "STRING", 0, 30);
        // Shown after the screens have their names and the variables exist, so that the nodes
        // match the project the tests start from.
        Tree.ShowProject(*Sample.Project);
        SetProjectTree(&Tree);
    }
    ~TPanelFixture()
    {
        // The globals are cleared in the destructor body, which runs before the members are
        // destroyed, so they do not go on pointing at a dead tree or inspector.
        SetProjectTree(nullptr);
        SetInspector(nullptr);
    }

    TController &Modular() const { return *Sample.Controllers.Modular; }
    // The panel's settings and screens belong to the controller and not to the panel device: they
    // are still there after ReplacePanel, and even after the device is deleted, as screenPage
    // shows.
    THMI &Panel() const { return *Modular().HMI(); }
    THMIScreen &Screen(int index) const { return *Panel().HMIScreens().GetItem(index); }
    // Looked up anew at each call, so after ReplacePanel it gives the new device. It must not be
    // used once the controller has no device of this class left.
    TDevice &PanelDevice() const { return *Modular().Devices()->GetFirst(DC_HMI); }

    TDeviceProfile &NewProfile(int deviceClass, const QString &metadata)
    {
        Profiles.push_back(std::make_unique<TDeviceProfile>());
        TDeviceProfile &p = *Profiles.back();
        // Counted after the push, so the first profile gets 9101, the next 9102, and no two
        // profiles of a fixture share a code or a model name.
        p.Code = 9100 + int(Profiles.size());
        p.DeviceClass = uint8_t(deviceClass);
        p.Model = QStringLiteral("P%1").arg(p.Code);
        p.Name = QStringLiteral("Test panel");
        // The metadata is written as one text with a setting per line: "K=4\nf=4" becomes two
        // entries.
        p.Metadata = SplitLines(metadata);
        return p;
    }
    // The controller's panel replaced by one of that profile.
    TDevice &ReplacePanel(const QString &metadata)
    {
        // The old device goes first, so that the new one is what GetFirst finds. A reference taken
        // from PanelDevice() earlier must not be used after this.
        Modular().Devices()->Delete(&PanelDevice());
        return *Modular().Devices()->Add(&NewProfile(DC_HMI, metadata));
    }
    // A field of that kind on the Main screen at the cell, with a variable.
    template <class Field> Field &AddField(const char *variable, int column = 1, int size = -1)
    {
        // The screen makes the field from its class name and returns the base type; the cast holds
        // as long as Field::ClassName creates exactly a Field.
        auto *field = static_cast<Field *>(Screen(0).AddWidget(QLatin1String(Field::ClassName)));
        field->SetVariable(QLatin1String(variable));
        // Column and size are set on the field itself and not through the page, so a test can
        // start from a place the page would correct, such as column 19 with 4 characters on 20
        // columns.
        field->SetColumn(column);
        // Without a size the field keeps the one it was created with.
        if (size > 0)
            field->SetSize(size);
        // The tree is shown again so that the new field has a node; without it TreeCaption would
        // answer "<no node>".
        Tree.ShowProject(*Sample.Project);
        return *field;
    }

    // The object travels as a void pointer, so nothing checks that it fits the kind; the typed
    // helpers below keep the two together.
    void Show(TInspectedKind kind, void *object) { Inspector.SetCurrentProperty({kind, object}); }
    void ShowPanel(TDevice &device) { Show(TInspectedKind::Device, &device); }
    void ShowPanel() { ShowPanel(PanelDevice()); }
    // Taking the base class makes the void pointer from a THMIWidget pointer, whatever kind of
    // field the test holds.
    void ShowField(THMIWidget &field) { Show(TInspectedKind::ScreenWidget, &field); }

    // Runs the posted rebuilds; true when the page was rebuilt.
    bool Rebuilt()
    {
        // The flag starts false at each call and an edit only posts the rebuild, so the answer
        // covers the edits since events were last processed. That is how animation can tell that
        // choosing the same style twice rebuilds nothing.
        bool changed = false;
        const auto connection = QObject::connect(&Inspector, &TInspector::PageChanged, [&] { changed = true; });
        QCoreApplication::processEvents();
        // The lambda refers to a local variable, so the connection must be gone before the
        // function returns.
        QObject::disconnect(connection);
        return changed;
    }
    QString TreeCaption(const void *object) const
    {
        const TTreeNode *node = Tree.FindNode(object);
        // A missing node gives a text that shows up in the failed comparison instead of a null
        // pointer being followed.
        return node ? node->Caption : QStringLiteral("<no node>");
    }
};

QStringList Range(const QString &prefix, int from, int to)
{
    // Both ends belong to the range: "K", 1, 9 gives K1 to K9. With from above to the list is
    // empty.
    QStringList list;
    for (int n = from; n <= to; ++n)
        list << prefix + QString::number(n);
    return list;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills a table, and the slot of the same name without the ending runs once for each row. Every
// test that shows a page makes its own project, so an edit in one test is not seen by another.
class TestPanelPages : public QObject {
    Q_OBJECT

private slots:
    void panelPage();
    void contrastFollowsTheSlider();
    void alarmNumbers_data();
    void alarmNumbers();
    void passwords_data();
    void passwords();
    void panelChoices();
    void firstVariableMustBeAUserFlag();
    void keyCounts_data();
    void keyCounts();
    void flexibleKeysOfferNavigation();
    void cpuWithPanel();

    void screenPage();
    void screenRename_data();
    void screenRename();
    void renameFollowsEveryReference();
    void screenSettings();
    void screenNavigationTargets();

    void textFieldItems_data();
    void textFieldItems();
    void sizeLimitsOfTextFields_data();
    void sizeLimitsOfTextFields();
    void fieldsStayOnTheDisplay();
    void positions_data();
    void positions();
    void displayMask();
    void variables();
    void animation();
    void stringsButton();
    void otherKinds();

    void stringsLimits_data();
    void stringsLimits();

    void editedSampleSavesReopensAndBuilds();
};

// --- The panel page -------------------------------------------------------

void TestPanelPages::panelPage()
{
    TPanelFixture f;
    // Copied before the edits and compared after them: the settings of the panel must not leak
    // into the metadata of its device.
    const QStringList metadata = f.PanelDevice().Metadata;
    f.ShowPanel();
    QCOMPARE(f.Categories(), (QStringList{"HMI", "Alarms", "Keyboard", "Passwords"}));
    QCOMPARE(f.Captions(0), (QStringList{"Language", "Enable Recipes", "Navigation Direction", "Code", "Description"}));
    QCOMPARE(f.Captions(1), (QStringList{"First Variable", "First Screen", "Quantity", "Time ON (ms)", "Time OFF (ms)",
                                         "Timeout (ms)"}));
    QCOMPARE(f.Value("timeOn"), QStringLiteral("1600"));
    QCOMPARE(f.Value("firstScreen"), QStringLiteral("Alarm"));
    QCOMPARE(f.Item("firstScreen")->Lines(), (QStringList{"", "Main", "Alarm", "Extra"}));
    // The category is one flat list: ESC key and the K header at 0 and 1, ten K keys at 2 to 11,
    // the F header at 12, then F1 to F12. The three slices below depend on these positions.
    const QStringList keys = f.Captions(2);
    QCOMPARE(keys.mid(0, 2), (QStringList{"ESC key", "K keys"}));
    QCOMPARE(keys.mid(2, 10), Range("K", 1, 9) << "K0");
    QCOMPARE(keys.mid(12), QStringList{"F keys"} + Range("F", 1, 12));
    // The headers are items themselves, found by their caption, and cannot be edited.
    QVERIFY(f.Item("K keys")->ReadOnly());
    QCOMPARE(f.Item("keyK0")->Caption(), QStringLiteral("K0"));
    QCOMPARE(f.Captions(3), Range("Password ", 1, 8));
    // Item finds an item by caption or by key. The captions of the passwords count from 1 but
    // their keys from 0, so "Password 1" is password0; the F keys count from 1 in both.
    QCOMPARE(f.Item("Password 1")->Key(), QStringLiteral("password0"));
    QVERIFY(!f.Item("password0")->ReadOnly());

    // The tenth K key, captioned K0, edits the target of K10.
    QVERIFY(f.Commit("keyK0", "Extra"));
    QCOMPARE(f.Panel().GetKeyKTarget(10), QStringLiteral("Extra"));
    QCOMPARE(f.Panel().GetKeyKTarget(1), QString());
    QVERIFY(f.Commit("keyF12", "Main"));
    QCOMPARE(f.Panel().GetKeyFTarget(12), QStringLiteral("Main"));
    // Panel items never reach the device metadata.
    QCOMPARE(f.PanelDevice().Metadata, metadata);

    // While programming is online the settings are locked. One item each of the HMI, Passwords and
    // Keyboard categories is asked; password0 and the two keys edited above show that such items
    // are open otherwise.
    f.Modular().SetIsProgrammingOnline(true);
    f.ShowPanel();
    QVERIFY(f.Item("language")->ReadOnly());
    QVERIFY(f.Item("password3")->ReadOnly());
    QVERIFY(f.Item("keyK1")->ReadOnly());
}

void TestPanelPages::contrastFollowsTheSlider()
{
    TPanelFixture f;
    const QStringList metadata = f.PanelDevice().Metadata;
    f.ShowPanel();
    // With no display registered there is nothing to set the contrast of, so the item is left out;
    // the page is shown once more after a display exists.
    QVERIFY(!f.Item("contrast"));
    TContrastDisplay display;
    f.ShowPanel();
    TPropertyItem *contrast = f.Item("contrast");
    QVERIFY(contrast);
    QCOMPARE(contrast->Kind(), TPropertyItemKind::Slider);
    QCOMPARE(contrast->Caption(), QStringLiteral("Contrast"));
    QCOMPARE(contrast->Value(), QStringLiteral("40"));
    QCOMPARE(f.Captions(0).first(), QStringLiteral("Contrast"));
    // The display follows the moving slider before anything is committed.
    f.Inspector.Change(*contrast, QStringLiteral("70"));
    QCOMPARE(display.Percent, 70);
    // A text that is no number is ignored while the slider moves, and the display keeps the last
    // good value of 70.
    f.Inspector.Change(*contrast, QStringLiteral("abc"));
    QCOMPARE(display.Percent, 70);
    f.Panel().SetModified(false);
    QVERIFY(f.Commit("contrast", "70"));
    // The contrast belongs to the display, so committing it leaves nothing in the metadata of the
    // device.
    QCOMPARE(f.PanelDevice().Metadata, metadata);
    // Another item moving does nothing to the display.
    f.Inspector.Change(*f.Item("quantity"), QStringLiteral("5"));
    QCOMPARE(display.Percent, 70);
}

void TestPanelPages::alarmNumbers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    // What the panel holds after the edit. For a refused text it is the value from before: 7 as
    // set by the test for the quantity, and 1600, 1000 and 5000 for the times, which the fixture
    // leaves as they are.
    QTest::addColumn<int>("stored");

    QTest::newRow("quantity 0") << "quantity"
                                << "0" << true << 0;
    // The rows stand on both sides of the limits: 100 is kept and 101 refused, likewise 5000 and
    // 5001 for a time, 32000 and 32001 for the timeout.
    QTest::newRow("quantity 100") << "quantity"
                                  << "100" << true << 100;
    QTest::newRow("quantity 101") << "quantity"
                                  << "101" << false << 7;
    QTest::newRow("quantity -1") << "quantity"
                                 << "-1" << false << 7;
    QTest::newRow("quantity abc") << "quantity"
                                  << "abc" << false << 7;
    QTest::newRow("on 5000") << "timeOn"
                             << "5000" << true << 5000;
    QTest::newRow("on 5001") << "timeOn"
                             << "5001" << false << 1600;
    QTest::newRow("off 5001") << "timeOff"
                              << "5001" << false << 1000;
    QTest::newRow("timeout 32000") << "timeout"
                                   << "32000" << true << 32000;
    QTest::newRow("timeout 32001") << "timeout"
                                   << "32001" << false << 5000;
}

void TestPanelPages::alarmNumbers()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QFETCH(int, stored);

    TPanelFixture f;
    // A quantity that appears in no row, so a refused edit that stored something after all would
    // be noticed.
    f.Panel().SetAlarmQty(7);
    f.ShowPanel();
    const QString before = f.Value(key);
    // Cleared right before the edit, so that the flag checked at the end can only come from the
    // commit.
    f.Panel().SetModified(false);
    QStringList messages;
    QCOMPARE(f.Commit(key, text, &messages), kept);
    // A number out of range is refused silently, unlike a wrong password, and the item goes back
    // to the old text.
    QCOMPARE(messages, QStringList());
    QCOMPARE(f.Value(key), kept ? text : before);
    // The order has to match the list of keys below, which supplies the index: "timeOff" is at 2
    // and so is TimeAlarmOFF. A key missing from that list would give -1 and read in front of the
    // array.
    const int values[] = {f.Panel().AlarmQty(), f.Panel().TimeAlarmON(), f.Panel().TimeAlarmOFF(),
                          f.Panel().AlarmTimeout()};
    const int at = QStringList{"quantity", "timeOn", "timeOff", "timeout"}.indexOf(key);
    QCOMPARE(values[at], stored);
    // Refused or not, the panel counts as changed.
    QVERIFY(f.Panel().Modified());
}

void TestPanelPages::passwords_data()
{
    QTest::addColumn<QString>("text");
    // An empty message means that the text is accepted; the test derives the expected result of
    // the commit from it.
    QTest::addColumn<QString>("message");

    QTest::newRow("digits and letters") << "12AB"
                                        << "";
    // The empty text is stored like any other; the refusal for length is for texts such as the
    // nine digits below.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("eight") << "0123CDEF"
                           << "";
    // Lower case letters are refused, not turned into capitals.
    QTest::newRow("lower case") << "12ab"
                                << "Valid characters: 0..9 and A..F";
    QTest::newRow("G") << "12G"
                       << "Valid characters: 0..9 and A..F";
    QTest::newRow("nine digits") << "123456789"
                                 << "Password length must be between 1 to 8";
}

void TestPanelPages::passwords()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    TPanelFixture f;
    const QStringList metadata = f.PanelDevice().Metadata;
    // An old password that no row uses, so a refusal can be told from an edit that stored the text
    // or cleared the password.
    f.Panel().SetPassword(2, QStringLiteral("77"));
    f.ShowPanel();
    QStringList messages;
    const bool kept = f.Commit("password2", text, &messages);
    QCOMPARE(kept, message.isEmpty());
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.Panel().GetPassword(2), kept ? text : QStringLiteral("77"));
    QCOMPARE(f.Value("password2"), kept ? text : QStringLiteral("77"));
    QCOMPARE(f.PanelDevice().Metadata, metadata);
}

void TestPanelPages::panelChoices()
{
    TPanelFixture f;
    f.ShowPanel();
    QCOMPARE(f.Value("language"), QStringLiteral("Portuguese"));
    QVERIFY(f.Commit("language", "Spanish"));
    QCOMPARE(f.Panel().Language(), hmilSpanish);
    // An unknown language is not refused but becomes Portuguese. Spanish is set first, because
    // from the initial Portuguese the fallback could not be seen; the navigation direction is
    // tested the same way.
    QVERIFY(f.Commit("language", "Klingon"));
    QCOMPARE(f.Panel().Language(), hmilPortuguese);
    QVERIFY(f.Commit("navDir", "Down/Up"));
    QCOMPARE(f.Panel().NavigationDirection(), ndDownUp);
    QVERIFY(f.Commit("navDir", "sideways"));
    QCOMPARE(f.Panel().NavigationDirection(), ndUpDown);
    // The capitals are read as true as well.
    QVERIFY(f.Commit("enableRecipes", "TRUE"));
    QVERIFY(f.Panel().EnableRecipes());
    QVERIFY(f.Commit("enableRecipes", "false"));
    QVERIFY(!f.Panel().EnableRecipes());

    // The first alarm screen must be a screen; the empty entry is refused
    // without a word, while the key targets take it and clear the target.
    QStringList messages;
    QVERIFY(!f.Commit("firstScreen", "", &messages));
    // Screen names are compared with their case, so "main" is not the screen Main.
    QVERIFY(!f.Commit("firstScreen", "main", &messages));
    QCOMPARE(messages, QStringList());
    QCOMPARE(f.Panel().FirstAlarmScreen(), QStringLiteral("Alarm"));
    QVERIFY(f.Commit("firstScreen", "Extra"));
    QCOMPARE(f.Panel().FirstAlarmScreen(), QStringLiteral("Extra"));
    // Given a target first, so that the empty entry has something to clear.
    f.Panel().SetKeyEscTarget(QStringLiteral("Main"));
    QVERIFY(f.Commit("keyEsc", ""));
    QCOMPARE(f.Panel().KeyEscTarget(), QString());
    QVERIFY(f.Commit("keyK3", ""));
    QCOMPARE(f.Panel().GetKeyKTarget(3), QString());
}

void TestPanelPages::firstVariableMustBeAUserFlag()
{
    TPanelFixture f;
    f.ShowPanel();
    QStringList messages;
    // Commit hands back the messages of that one edit and does not add to the list: after two
    // refusals the accepted "Running" leaves it empty.
    QVERIFY(!f.Commit("firstVariable", "Speed", &messages));
    QCOMPARE(messages, QStringList{"Flag must be in boolean user area"});
    // A name that does not exist gets the same message as a variable of the wrong kind.
    QVERIFY(!f.Commit("firstVariable", "NOSUCH", &messages));
    QCOMPARE(messages, QStringList{"Flag must be in boolean user area"});
    QCOMPARE(f.Panel().FirstAlarmVariable(), QString());
    QVERIFY(f.Commit("firstVariable", "Running", &messages));
    QCOMPARE(messages, QStringList());
    QCOMPARE(f.Panel().FirstAlarmVariable(), QStringLiteral("Running"));
    // Unlike the first alarm screen, the first variable may be emptied again.
    QVERIFY(f.Commit("firstVariable", ""));
    QCOMPARE(f.Panel().FirstAlarmVariable(), QString());
}

void TestPanelPages::keyCounts_data()
{
    QTest::addColumn<QString>("metadata");
    QTest::addColumn<int>("kKeys");
    QTest::addColumn<int>("fKeys");

    QTest::newRow("defaults") << "" << 10 << 12;
    // Values that are no numbers count as missing ones, so the defaults of 10 K keys and 12 F keys
    // apply.
    QTest::newRow("no numbers") << "K=x\nf=y" << 10 << 12;
    QTest::newRow("few") << "K=4\nf=4" << 4 << 4;
    // Larger numbers are cut to 10 K keys and 14 F keys; the F limit is thus above its default.
    QTest::newRow("more than the panel has") << "K=16\nf=20" << 10 << 14;
}

void TestPanelPages::keyCounts()
{
    QFETCH(QString, metadata);
    QFETCH(int, kKeys);
    QFETCH(int, fKeys);

    TPanelFixture f;
    f.ShowPanel(f.ReplacePanel(metadata));
    const QStringList keys = f.Captions(2);
    const qsizetype fHeader = keys.indexOf(QStringLiteral("F keys"));
    // The counts come from the place of the F header, as ESC key and the K header stand in front
    // of the K keys. With K=4 and f=4 the list has 11 entries and the header is at 6: 6 - 2 gives
    // 4 K keys, 11 - 6 - 1 gives 4 F keys.
    QCOMPARE(fHeader - 2, kKeys);
    QCOMPARE(keys.size() - fHeader - 1, fKeys);
    // The last K key is captioned K0 when it is the tenth; with fewer keys the caption is its
    // number, such as K4.
    QCOMPARE(keys.at(fHeader - 1), kKeys == 10 ? QStringLiteral("K0") : QStringLiteral("K%1").arg(kKeys));
}

void TestPanelPages::flexibleKeysOfferNavigation()
{
    TPanelFixture f;
    // Both settings are needed: f_navigation turns the entry on and max_key_flexible tells up to
    // which F key it is offered, here F1 and F2. The K keys do not get it.
    f.ShowPanel(f.ReplacePanel(QStringLiteral("f_navigation=true\nmax_key_flexible=2")));
    const QStringList navigating{"", "Navigation", "Main", "Alarm", "Extra"};
    QCOMPARE(f.Item("keyF1")->Lines(), navigating);
    QCOMPARE(f.Item("keyF2")->Lines(), navigating);
    QCOMPARE(f.Item("keyF3")->Lines(), (QStringList{"", "Main", "Alarm", "Extra"}));
    QCOMPARE(f.Item("keyK1")->Lines(), f.Item("keyF3")->Lines());
    QVERIFY(f.Commit("keyF2", "Navigation"));
    QCOMPARE(f.Panel().GetKeyFTarget(2), QStringLiteral("Navigation"));

    // Without f_navigation no key offers it.
    f.ShowPanel(f.ReplacePanel(QStringLiteral("max_key_flexible=2")));
    QVERIFY(!f.Item("keyF1")->Lines().contains(QStringLiteral("Navigation")));
}

void TestPanelPages::cpuWithPanel()
{
    TPanelFixture f;
    // The separate panel is removed first, so that the panel of the new device is the one the
    // controller has.
    f.Modular().Devices()->Delete(&f.PanelDevice());
    TDevice &combo = *f.Modular().Devices()->Add(CatalogProfile(1101));
    f.ShowPanel(combo);
    const QStringList categories = f.Categories();
    // The panel categories follow those of the CPU, however many these are, so they are counted
    // from the end.
    QCOMPARE(categories.mid(categories.size() - 4), (QStringList{"HMI", "Alarms", "Keyboard", "Passwords"}));
    QCOMPARE(categories.first(), QStringLiteral("General"));
    QCOMPARE(f.Captions(0).mid(f.Captions(0).size() - 2), (QStringList{"Code", "Description"}));
    // Code and Description stand in General here, so the HMI category must not repeat them as it
    // would on the page of a plain panel.
    QVERIFY(!f.Captions(categories.indexOf(QStringLiteral("HMI"))).contains(QStringLiteral("Code")));

    // A digital item goes to the metadata; the panel counts as changed.
    f.Panel().SetModified(false);
    QVERIFY(f.Commit("wdtTime", "600"));
    QCOMPARE(MetadataValue(combo.Metadata, QStringLiteral("wdtTime"), QString()), QStringLiteral("600"));
    QVERIFY(f.Panel().Modified());
    // A panel item, refused or not, never does.
    QVERIFY(!f.Commit("quantity", "500"));
    QVERIFY(f.Commit("quantity", "50"));
    QCOMPARE(f.Panel().AlarmQty(), 50);
    // The default text tells a key that is absent from one that is there with an empty value.
    QCOMPARE(MetadataValue(combo.Metadata, QStringLiteral("quantity"), QStringLiteral("<absent>")),
             QStringLiteral("<absent>"));
}

// --- The screen page ------------------------------------------------------

void TestPanelPages::screenPage()
{
    TPanelFixture f;
    f.Screen(1).SetSecurityAccess(1);
    f.Show(TInspectedKind::Screen, &f.Screen(1));
    QCOMPARE(f.Categories(), QStringList{"General"});
    QCOMPARE(f.Captions(0),
             (QStringList{"Id", "Name", "Security Level", "Target S1", "Target S2", "Description", "Navigation"}));
    QCOMPARE(f.Value("Id"), QStringLiteral("1"));
    QVERIFY(f.Item("Id")->ReadOnly());
    QCOMPARE(f.Value("name"), QStringLiteral("Alarm"));
    QCOMPARE(f.Value("securityLevel"), QStringLiteral("1 - Major Security"));
    // Free Access and the levels 1 to 8 make nine entries.
    QCOMPARE(f.Item("securityLevel")->Lines().size(), 9);
    QCOMPARE(f.Item("targetS1")->Lines(), (QStringList{"", "Main", "Alarm", "Extra"}));
    QCOMPARE(f.Value("navigation"), QStringLiteral("Init/End"));
    QCOMPARE(f.Item("navigation")->Lines(), (QStringList{"Intermediate", "Init", "End", "Init/End"}));

    // No S keys on a panel without them; no page without a panel.
    f.ReplacePanel(QStringLiteral("hasSKeys=false"));
    f.Show(TInspectedKind::Screen, &f.Screen(1));
    QVERIFY(!f.Item("targetS1"));
    // The screen outlives the device, so it can still be shown, but without a panel its page has
    // no items.
    f.Modular().Devices()->Delete(&f.PanelDevice());
    f.Show(TInspectedKind::Screen, &f.Screen(1));
    QVERIFY(f.Inspector.Page().IsEmpty());
}

void TestPanelPages::screenRename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // Both spellings are reserved for the entry that key targets offer; a screen of that name
    // could not be told from it.
    QTest::newRow("navigation") << "Navigation"
                                << "Invalid name for screen.";
    QTest::newRow("portuguese navigation") << Navegacao << "Invalid name for screen.";
    QTest::newRow("another screen's") << "Main"
                                      << "Name already exists";
    // The screen itself is left out of the search for duplicates, so committing the unchanged name
    // is no error.
    QTest::newRow("its own") << "Alarm"
                             << "";
    QTest::newRow("new") << "Faults"
                         << "";
    // Names that differ in case are different names: "main" may stand beside "Main".
    QTest::newRow("other case") << "main"
                                << "";
}

void TestPanelPages::screenRename()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    TPanelFixture f;
    f.Show(TInspectedKind::Screen, &f.Screen(1));
    QStringList messages;
    QCOMPARE(f.Commit("name", name, &messages), message.isEmpty());
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.Screen(1).Name(), message.isEmpty() ? name : QStringLiteral("Alarm"));
}

void TestPanelPages::renameFollowsEveryReference()
{
    TPanelFixture f;
    // With this key target there are three places that name Alarm: the S1 target of Main, the
    // first alarm screen and K2. References are kept by name, so a rename that missed one would
    // leave it pointing at no screen.
    f.Panel().SetKeyKTarget(2, QStringLiteral("Alarm"));
    f.Show(TInspectedKind::Screen, &f.Screen(1));
    QVERIFY(f.Commit("name", "Faults"));
    QCOMPARE(f.Screen(0).DestinationScreenS1(), QStringLiteral("Faults"));
    QCOMPARE(f.Panel().FirstAlarmScreen(), QStringLiteral("Faults"));
    QCOMPARE(f.Panel().GetKeyKTarget(2), QStringLiteral("Faults"));
    // The tree shows the Id of the screen, here 1, filled up to three digits in front of the new
    // name.
    QCOMPARE(f.TreeCaption(&f.Screen(1)), QStringLiteral("001 - Faults"));
}

void TestPanelPages::screenSettings()
{
    TPanelFixture f;
    THMIScreen &screen = f.Screen(2);
    f.Show(TInspectedKind::Screen, &screen);
    // Cleared after the page is shown, so that the flag checked below comes from the commit.
    f.Panel().HMIScreens().SetModified(false);
    // The number decides: "3" alone is enough, "8 - Minor Security" is read as 8, and "Free
    // Access" gives 0.
    QVERIFY(f.Commit("securityLevel", "3"));
    QCOMPARE(screen.SecurityAccess(), 3);
    QVERIFY(f.Panel().HMIScreens().Modified());
    QVERIFY(f.Commit("securityLevel", "8 - Minor Security"));
    QCOMPARE(screen.SecurityAccess(), 8);
    QVERIFY(f.Commit("securityLevel", "Free Access"));
    QCOMPARE(screen.SecurityAccess(), 0);
    QVERIFY(f.Commit("navigation", "End"));
    QCOMPARE(screen.NavigationStyle(), nsEnd);
    // An unknown style is accepted and becomes Init/End; End is set first so that the change can
    // be seen.
    QVERIFY(f.Commit("navigation", "bogus"));
    QCOMPARE(screen.NavigationStyle(), nsInitEnd);
    QVERIFY(f.Commit("targetS2", "Main"));
    QCOMPARE(screen.DestinationScreenS2(), QStringLiteral("Main"));
    QVERIFY(f.Commit("description", "Spare"));
    QCOMPARE(screen.Comment(), QStringLiteral("Spare"));
}

void TestPanelPages::screenNavigationTargets()
{
    TPanelFixture f;
    f.ReplacePanel(QStringLiteral("f_navigation=true\nmax_key_flexible=2"));
    f.Panel().SetKeyFTarget(2, QStringLiteral("Navigation"));
    f.Panel().SetKeyFTarget(3, QStringLiteral("Navigation"));
    f.Show(TInspectedKind::Screen, &f.Screen(0));
    // A screen offers its own target for an F key when the panel has "Navigation" on that key and
    // the key is within max_key_flexible. F1 has no such target yet, F2 meets both conditions, and
    // F3 has the target but lies beyond the limit of 2.
    QVERIFY(!f.Item("keyF1"));
    QVERIFY(f.Item("keyF2"));
    QVERIFY(!f.Item("keyF3"));
    QCOMPARE(f.Item("keyF2")->Caption(), QStringLiteral("Target F2"));
    QVERIFY(f.Commit("keyF2", "Extra"));
    QCOMPARE(f.Screen(0).GetKeyFTarget(2), QStringLiteral("Extra"));
    // The target is stored on the screen; the panel must keep "Navigation", or the item would
    // vanish from the pages of the other screens.
    QCOMPARE(f.Panel().GetKeyFTarget(2), QStringLiteral("Navigation"));

    // The stored Portuguese form counts as well.
    f.Panel().SetKeyFTarget(1, Navegacao);
    f.Show(TInspectedKind::Screen, &f.Screen(0));
    QVERIFY(f.Item("keyF1"));
}

// --- Field pages ----------------------------------------------------------

void TestPanelPages::textFieldItems_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("editable");
    // The captions that follow the four which the field pages here have in common: Column, Row,
    // Variable and Description.
    QTest::addColumn<QStringList>("items");

    QTest::newRow("INT") << "VINT" << false << QStringList{"Size", "Precision", "Editable"};
    // Limits for the input make sense for a field the operator can change, so Min and Max come
    // with Editable.
    QTest::newRow("INT editable") << "VINT" << true << QStringList{"Size", "Precision", "Min", "Max", "Editable"};
    QTest::newRow("WORD") << "VWORD" << false << QStringList{"Size", "Precision", "IsPassword", "Editable"};
    QTest::newRow("REAL") << "VREAL" << false << QStringList{"Size", "Precision", "Cientific Notation", "Editable"};
    // A variable that does not exist still gets a page, with the items of a plain INT.
    QTest::newRow("unknown") << "NOSUCH" << false << QStringList{"Size", "Precision", "Editable"};
    // The mask sets the width of a date, so Size is missing.
    QTest::newRow("DATE") << "VDATE" << false << QStringList{"Display Mask", "Editable"};
    // The field is made editable on purpose: the page has no Editable item for a STRING, and
    // showing it must turn the setting off.
    QTest::newRow("STRING") << "VTEXT" << true << QStringList{"Size"};
}

void TestPanelPages::textFieldItems()
{
    QFETCH(QString, variable);
    QFETCH(bool, editable);
    QFETCH(QStringList, items);

    TPanelFixture f;
    auto &field = f.AddField<THMIWidgetText>(qPrintable(variable));
    field.SetEditable(editable);
    f.ShowField(field);
    QCOMPARE(f.Categories(), QStringList{"General"});
    QCOMPARE(f.Captions(0).mid(0, 4), (QStringList{"Column", "Row", "Variable", "Description"}));
    QCOMPARE(f.Captions(0).mid(4), items);
    if (variable == QLatin1String("VDATE")) {
        // A field without a mask takes the first of its list at once.
        QCOMPARE(field.DisplayMask(), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(f.Item("displayMask")->FreeText());
    }
    if (variable == QLatin1String("VTEXT"))
        QVERIFY(!field.Editable());
}

void TestPanelPages::sizeLimitsOfTextFields_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("stored");

    // A size out of range is not refused but brought to the nearest limit: 9 becomes 6 for an INT
    // and 0 becomes 1. An INT needs up to 6 characters, as in -32768, and a UINT 5, as in 65535.
    QTest::newRow("INT 9") << "VINT"
                           << "9"
                           << "6";
    QTest::newRow("INT 0") << "VINT"
                           << "0"
                           << "1";
    QTest::newRow("INT x") << "VINT"
                           << "x"
                           << "4";
    QTest::newRow("UINT 9") << "VUINT"
                            << "9"
                            << "5";
    QTest::newRow("REAL 20") << "VREAL"
                             << "20"
                             << "14";
    QTest::newRow("WORD 20") << "VWORD"
                             << "20"
                             << "15";
    // With no variable there is no limit from a type, and the width of the display, 20 columns, is
    // what remains.
    QTest::newRow("no variable 25") << ""
                                    << "25"
                                    << "20";
}

void TestPanelPages::sizeLimitsOfTextFields()
{
    QFETCH(QString, variable);
    QFETCH(QString, size);
    QFETCH(QString, stored);

    TPanelFixture f;
    auto &field = f.AddField<THMIWidgetText>(qPrintable(variable));
    f.ShowField(field);
    QVERIFY(f.Commit("size", size));
    QCOMPARE(QString::number(field.Size()), stored);
    QCOMPARE(f.Value("size"), stored);
}

void TestPanelPages::fieldsStayOnTheDisplay()
{
    TPanelFixture f;
    // Starts beyond the edge, since 4 characters from column 19 would end at 22. The page corrects
    // the place with the next edit.
    auto &field = f.AddField<THMIWidgetText>("", 19, 4);
    f.ShowField(field);
    // Wider at column 19 of 20: the field moves left to end on column 20.
    QVERIFY(f.Commit("size", "6"));
    QCOMPARE(field.Size(), 6);
    // The last column a field can start at is 20 - size + 1: 15 for 6 characters, and 17 for the 4
    // set next.
    QCOMPARE(field.Column(), 15);
    QVERIFY(f.Commit("size", "4"));
    QVERIFY(f.Commit("column", "20"));
    QCOMPARE(field.Column(), 17);
    QCOMPARE(f.Value("column"), QStringLiteral("17"));
    // A column that is no number is taken as 1, without a refusal.
    QVERIFY(f.Commit("column", "x"));
    QCOMPARE(field.Column(), 1);
    // Rows are held between 1 and 4, the height of the display.
    QVERIFY(f.Commit("row", "9"));
    QCOMPARE(field.Row(), 4);
    QVERIFY(f.Commit("row", "-2"));
    QCOMPARE(field.Row(), 1);

    // A STRING wider than the display: no wider than the panel, from column 1.
    auto &text = f.AddField<THMIWidgetText>("VTEXT", 5);
    f.ShowField(text);
    QVERIFY(f.Commit("size", "30"));
    // The size is limited to 20 first, and then the column follows from it: 20 - 20 + 1 is 1.
    QCOMPARE(text.Size(), 20);
    QCOMPARE(text.Column(), 1);

    // A type with a smaller limit shrinks a field that was wider.
    auto &number = f.AddField<THMIWidgetText>("VINT", 1, 8);
    f.ShowField(number);
    QVERIFY(f.Commit("variable", "VUINT"));
    QCOMPARE(number.Size(), 5);
    // The type of the variable decides which items the page has, so changing it posts a rebuild.
    QVERIFY(f.Rebuilt());

    // Scientific notation makes a REAL precision + 1 wide, moved left.
    auto &real = f.AddField<THMIWidgetText>("VREAL", 18, 2);
    f.ShowField(real);
    QVERIFY(f.Commit("precision", "12"));
    // The precision of a REAL stops at 9, which is what the width below is worked out from.
    QCOMPARE(real.Precision(), 9);
    QVERIFY(f.Commit("notation", "true"));
    // A precision of 9 gives 9 + 1 = 10 characters, and the field moves from column 18 to 20 - 10
    // + 1 = 11.
    QCOMPARE(real.Size(), 10);
    QCOMPARE(real.Column(), 11);
    QVERIFY(f.Rebuilt());
    // In this notation the size follows from the precision, so it cannot be typed; a precision of
    // 3 makes it 4. The rebuild has to run first, as the item is looked up on the new page.
    QVERIFY(f.Item("size")->ReadOnly());
    QVERIFY(f.Commit("precision", "3"));
    QCOMPARE(real.Size(), 4);
}

void TestPanelPages::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");

    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-3") << "-3" << 1;
    QTest::newRow("12") << "12" << 9;
    // A text that is no number gives 4 and not the previous count, which the test sets to 2.
    // Numbers are held between 1 and 9.
    QTest::newRow("x") << "x" << 4;
    QTest::newRow("6") << "6" << 6;
}

void TestPanelPages::positions()
{
    QFETCH(QString, text);
    QFETCH(int, stored);

    TPanelFixture f;
    auto &selector = f.AddField<THMIWidgetSelector>("VINT");
    selector.SetPositions(2);
    f.ShowField(selector);
    QVERIFY(f.Commit("positions", text));
    QCOMPARE(selector.Positions(), stored);
    QCOMPARE(f.Value("positions"), QString::number(stored));
}

void TestPanelPages::displayMask()
{
    TPanelFixture f;
    auto &field = f.AddField<THMIWidgetText>("VDATE", 15);
    f.ShowField(field);
    // The first mask of the list, 10 wide, moves the field left.
    QVERIFY(f.Commit("displayMask", "dd/MM/yyyy"));
    // The size is the length of the mask, and the column follows from it: 20 - 10 + 1 is 11.
    QCOMPARE(field.Size(), 10);
    QCOMPARE(field.Column(), 11);
    // At 24 characters it is longer than a row; the mask itself is cut to 20, not merely its
    // display, and the field then fills the row from column 1.
    const QString longMask = QStringLiteral("dd/MM/yyyy dd/MM/yyyy hh");
    QVERIFY(f.Commit("displayMask", longMask));
    QCOMPARE(field.DisplayMask(), longMask.left(20));
    QCOMPARE(f.Value("displayMask"), longMask.left(20));
    QCOMPARE(field.Size(), 20);
    QCOMPARE(field.Column(), 1);
}

void TestPanelPages::variables()
{
    TPanelFixture f;
    auto &field = f.AddField<THMIWidgetText>("VINT");
    f.ShowField(field);
    // The page tidies a name before storing it: spaces become underscores and a direct address
    // beginning with % is put in capitals, so "%mw 10" is stored as "%MW_10".
    QVERIFY(f.Commit("variable", "%mw 10"));
    QCOMPARE(field.Variable(), QStringLiteral("%MW_10"));
    QCOMPARE(f.Value("variable"), QStringLiteral("%MW_10"));
    // A plain name gets the underscore too but keeps its lower case.
    QVERIFY(f.Commit("variable", "my var"));
    QCOMPARE(field.Variable(), QStringLiteral("my_var"));
    QVERIFY(f.Commit("description", "Speed of the belt"));
    QCOMPARE(field.Description(), QStringLiteral("Speed of the belt"));
}

void TestPanelPages::animation()
{
    TPanelFixture f;
    auto &field = f.AddField<THMIWidgetAnimation>("");
    f.ShowField(field);
    QCOMPARE(f.Categories(), (QStringList{"General", "Text", "Direction", "Speed"}));
    QCOMPARE(f.Captions(0),
             (QStringList{"Column", "Row", "Description", "Size", "Enable Variable", "Status Variable"}));
    QCOMPARE(f.Captions(3), (QStringList{"Style", "Value (x 100ms)"}));

    QStringList messages;
    // One value below and one above the range. In contrast to sizes and positions, the speed is
    // refused with a message and not brought to the nearest limit.
    for (const char *refused : {"0", "70000"}) {
        QVERIFY(!f.Commit("speedValue", refused, &messages));
        QCOMPARE(messages, QStringList{"Valid values between 1 and 65535"});
    }
    // Still the value of a new field, so neither refused text was stored.
    QCOMPARE(field.SpeedValue(), 2);
    QVERIFY(f.Commit("speedValue", "10"));
    QCOMPARE(field.SpeedValue(), 10);

    // Accented letters are replaced by their plain ones, and the item shows the text as stored.
    QVERIFY(f.Commit("textValue", QStringLiteral("A\u00e7\u00e3o")));
    QCOMPARE(field.TextValue(), QStringLiteral("Acao"));
    QCOMPARE(f.Value("textValue"), QStringLiteral("Acao"));
    QVERIFY(f.Commit("enableVariable", "%mx1"));
    QCOMPARE(field.EnableVariable(), QStringLiteral("%MX1"));

    // A style picks between the constant and the variable; the page is
    // rebuilt when the style changed.
    QVERIFY(f.Commit("speedStyle", "Variable"));
    QVERIFY(f.Rebuilt());
    QCOMPARE(f.Captions(3), (QStringList{"Style", "Variable"}));
    // Choosing the style that is already set must not post another rebuild.
    QVERIFY(f.Commit("speedStyle", "Variable"));
    QVERIFY(!f.Rebuilt());
    // This item exists only since the rebuild, where it took the place of the constant; the text
    // style works the same way below.
    QVERIFY(f.Commit("speedVariable", "%mw3"));
    QCOMPARE(field.SpeedVariable(), QStringLiteral("%MW3"));
    QVERIFY(f.Commit("textStyle", "Variable"));
    QVERIFY(f.Rebuilt());
    QVERIFY(f.Commit("textVariable", "%mb1"));
    QCOMPARE(field.TextVariable(), QStringLiteral("%MB1"));
    QVERIFY(f.Commit("directionValue", "Left To Right"));
    QCOMPARE(field.DirectionValue(), advLeftToRight);
}

void TestPanelPages::stringsButton()
{
    TPanelFixture f;
    // Becomes the strings editor for the rest of the test. Declared after the fixture, it is
    // removed again before the fixture is destroyed.
    TScriptedStringsEditor editor;
    auto &field = f.AddField<THMIWidgetStrings>("VINT", 1, 4);
    field.SetStringList({QStringLiteral("Stop"), QStringLiteral("Run")});
    f.ShowField(field);
    TPropertyItem *strings = f.Item("stringsList");
    QVERIFY(strings);
    QCOMPARE(strings->Kind(), TPropertyItemKind::Button);
    QCOMPARE(strings->Value(), QStringLiteral("Stop"));

    // Cancel writes nothing.
    editor.Ok = false;
    // Cleared so that the flag can show both results: a cancel leaves it off, the accepted list
    // further down turns it on.
    f.Panel().HMIScreens().SetModified(false);
    f.Inspector.Execute(*strings);
    QCOMPARE(editor.Given, (QStringList{"Stop", "Run"}));
    // The editor is given the size of the field as the width of a line, and 255 as the highest
    // number of lines.
    QCOMPARE(editor.Columns, 4);
    QCOMPARE(editor.Rows, 255);
    QCOMPARE(field.StringList(), (QStringList{"Stop", "Run"}));
    QVERIFY(!f.Panel().HMIScreens().Modified());

    // OK stores the list; the item and the tree show its first line.
    editor.Ok = true;
    editor.Answer = QStringList{"Fill", "Wait"};
    f.Inspector.Execute(*strings);
    QCOMPARE(field.StringList(), (QStringList{"Fill", "Wait"}));
    // The pointer fetched at the start is still used: the button updates its own text, and no
    // events are processed in between that could replace the page.
    QCOMPARE(strings->Value(), QStringLiteral("Fill"));
    QCOMPARE(f.TreeCaption(&field), QStringLiteral("Fill"));
    QVERIFY(f.Panel().HMIScreens().Modified());
    editor.Answer = QStringList();
    f.Inspector.Execute(*strings);
    // An accepted empty list is stored as such, and the button then shows an empty text.
    QCOMPARE(field.StringList(), QStringList());
    QCOMPARE(strings->Value(), QString());

    // A narrower field cuts its strings.
    field.SetStringList({QStringLiteral("Stopped"), QStringLiteral("On")});
    QVERIFY(f.Commit("size", "3"));
    // Each string is cut to the new size on its own: "Stopped" becomes "Sto", while "On" fits and
    // stays.
    QCOMPARE(field.StringList(), (QStringList{"Sto", "On"}));
    QVERIFY(f.Commit("stringsStyle", "Blink"));
    QCOMPARE(field.Style(), strsBlink);
}

void TestPanelPages::otherKinds()
{
    TPanelFixture f;
    auto &bar = f.AddField<THMIWidgetBargraph>("VINT", 1, 8);
    f.ShowField(bar);
    QCOMPARE(f.Captions(0).mid(4), (QStringList{"Size", "Min", "Max", "Style"}));
    // The styles keep the panel's filled-cell character.
    const QStringList styles = f.Item("bargraphStyle")->Lines();
    QCOMPARE(styles.size(), 4);
    // The preview is as wide as the field set up above: four empty cells and four filled ones make
    // 8.
    QCOMPARE(styles.at(1), QStringLiteral("____") + QString(4, QChar(0x81)));
    // The style is committed by its line in the list, so the position of the line decides the
    // stored style; the last of the four is the one expected here.
    QVERIFY(f.Commit("bargraphStyle", styles.at(3)));
    QCOMPARE(bar.Style(), barsDiferentialRightLeft);
    QVERIFY(f.Commit("bargraphMax", "250"));
    QCOMPARE(bar.Max(), QStringLiteral("250"));
    // The tree shows the preview with the panel's character for "~".
    QCOMPARE(f.TreeCaption(&bar), bar.AdjustVisual().replace(QLatin1Char('~'), QChar(0x81)));
}

// --- The strings editor's rule --------------------------------------------

void TestPanelPages::stringsLimits_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedLine");
    QTest::addColumn<int>("expectedColumn");

    // The test passes a width of 4, and the cursor stands behind the character just typed. The
    // fifth one is cut off and the cursor goes back from 5 to 4.
    QTest::newRow("fifth character") << QStringList{"abcde"} << 0 << 5 << 255 << QStringList{"abcd"} << 0 << 4;
    // The cut takes the end of the line and not the character typed: "abXcd" loses its d, and the
    // cursor goes one back, from 3 to 2.
    QTest::newRow("typed in the middle") << QStringList{"abXcd"} << 0 << 3 << 255 << QStringList{"abXc"} << 0 << 2;
    // Columns are checked on the line of the cursor alone, so a line that was too long before
    // stays whole until the cursor is on it.
    QTest::newRow("long line elsewhere") << QStringList{"abcdefgh", "ab"} << 1 << 2 << 255
                                         << QStringList{"abcdefgh", "ab"} << 1 << 2;
    // Four characters go at once, yet the cursor moves back by one step, from 1 to 0.
    QTest::newRow("long line under the cursor")
        << QStringList{"abcdefgh", "ab"} << 0 << 1 << 255 << QStringList{"abcd", "ab"} << 0 << 0;
    // Lines beyond the limit are dropped from the end, and a cursor on a dropped line goes to the
    // last one kept.
    QTest::newRow("too many lines") << QStringList{"a", "b", "c", "d"} << 3 << 1 << 2 << QStringList{"a", "b"} << 1
                                    << 1;
    // The cursor goes from index 299 to 254, the last of 255 lines; its column stays, as "L255" is
    // no longer than 4.
    QTest::newRow("300 pasted lines") << Range("L", 1, 300) << 299 << 4 << 255 << Range("L", 1, 255) << 254 << 4;
    // With 0 rows the width is not applied either: eight characters stay although the test passes
    // 4 columns.
    QTest::newRow("no row limit") << QStringList{"abcdefgh"} << 0 << 8 << 0 << QStringList{"abcdefgh"} << 0 << 8;
}

void TestPanelPages::stringsLimits()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, rows);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedLine);
    QFETCH(int, expectedColumn);

    TStringsText text{lines, line, column};
    // The result tells whether the lines or the line of the cursor changed, so that the caller has
    // to write the text back; the column is not part of it.
    QCOMPARE(LimitStringsText(text, 4, rows), expected != lines || expectedLine != line);
    QCOMPARE(text.Lines, expected);
    QCOMPARE(text.Line, expectedLine);
    QCOMPARE(text.Column, expectedColumn);
}

// --- The example project, edited through the pages ------------------------

namespace {

// The panel's two documents of the project's first controller.
QStringList PanelDocuments(TProject &project)
{
    THMI &panel = *project.Controllers()[0]->HMI();
    // Settings and screens are two separate streams, and both are needed to notice an edit lost in
    // either.
    return {QString::fromUtf8(panel.GetAsXmlStream()), QString::fromUtf8(panel.HMIScreens().GetAsXmlStream())};
}

bool Commit(TInspector &inspector, const char *key, const QString &text)
{
    TPropertyItem *item = inspector.Page().Find(QLatin1String(key));
    // An unknown key gives false and so fails the test at that edit, without following a null
    // pointer.
    return item && inspector.Edit(*item, text);
}

} // namespace

void TestPanelPages::editedSampleSavesReopensAndBuilds()
{
    // Declared outside both blocks because the file has to last for the reopening and for the
    // batch run.
    TSampleFile sample;
    QStringList documents;
    {
        TProject project;
        QVERIFY(sample.Open(project));
        TController &c = *project.Controllers()[0];
        SetCurrentController(&c);
        TInspector inspector;
        SetInspector(&inspector);
        // Placed after the inspector, so the guard runs before it is destroyed, even when a failed
        // check leaves the function early.
        const auto done = qScopeGuard([] { SetInspector(nullptr); });
        THMIScreen &screen = *c.HMI()->HMIScreens().GetItem(0);
        inspector.SetCurrentProperty({TInspectedKind::Device, c.Devices()->GetFirst(DC_HMI)});
        QVERIFY(Commit(inspector, "language", QStringLiteral("English")));
        // The screen is entered under its old name here and for K0 below. The rename that follows
        // has to carry both along, which is checked before the documents are compared.
        QVERIFY(Commit(inspector, "firstScreen", screen.Name()));
        QVERIFY(Commit(inspector, "timeout", QStringLiteral("9000")));
        QVERIFY(Commit(inspector, "password0", QStringLiteral("12AB")));
        QVERIFY(Commit(inspector, "keyK0", screen.Name()));
        inspector.SetCurrentProperty({TInspectedKind::Screen, &screen});
        QVERIFY(Commit(inspector, "name", QStringLiteral("Tanks")));
        QVERIFY(Commit(inspector, "securityLevel", QStringLiteral("3")));
        inspector.SetCurrentProperty({TInspectedKind::ScreenWidget, screen.GetWidget(0)});
        QVERIFY(Commit(inspector, "column", QStringLiteral("5")));
        QVERIFY(Commit(inspector, "size", QStringLiteral("3")));
        QVERIFY(Commit(inspector, "description", QStringLiteral("Tank level")));
        QVERIFY(TProjectFile(project).SaveProject(true));
        QCOMPARE(c.HMI()->GetKeyKTarget(10), QStringLiteral("Tanks"));
        QCOMPARE(c.HMI()->FirstAlarmScreen(), QStringLiteral("Tanks"));
        // Kept as text, since the project itself is gone at the end of this block; the second
        // block then has to get its content from the saved file.
        documents = PanelDocuments(project);
    }
    {
        TProject project;
        QVERIFY(sample.Open(project));
        QCOMPARE(PanelDocuments(project), documents);
        QCOMPARE(project.Controllers()[0]->HMI()->HMIScreens().GetItem(0)->Name(), QStringLiteral("Tanks"));
    }
    // The batch run gets a fresh, empty folder for its settings, which is removed at the end of
    // the test.
    QTemporaryDir settings;
    const TBatchRun run = RunK7soft(QFileInfo(sample.File).absolutePath(), settings.path());
    // On a failure the output of the run is printed, as the exit code alone would not tell what
    // went wrong.
    QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
}

// Supplies main with an application object, which the event processing in Rebuilt relies on. The
// moc output is included below it because the class with Q_OBJECT is declared in this source and
// not in a header.
QTEST_MAIN(TestPanelPages)
#include "tst_panelpages.moc"
