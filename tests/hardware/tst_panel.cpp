/*
 * Checks the operator panel of a controller: its settings, THMI, and its list of screens,
 * THMIScreens, which are written as two separate XML documents with separate modified marks. The
 * helpers fill both with known values, and the tests compare the written bytes, read them back,
 * and try damaged input, the project archive and the clipboard. Writing a document clears its
 * modified mark, so many tests write once just to start from an unmarked state. Renaming, retiring
 * and replacing go through THMI, because references to screens and variables lie both in the
 * settings and in the screens.
 */
#include "hardware/PanelFakes.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/PanelClipboard.h"
#include "model/archive/Archive.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlWriter.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

namespace {

// Takes the panel by non-const reference because writing clears its modified mark. The screens are
// not in this document; they have their own overload.
QByteArray Text(THMI &hmi)
{
    return hmi.GetAsXmlStream();
}

// Clears the mark of the list, so a test that asks for Modified has to consider whether this was
// called before.
QByteArray Text(THMIScreens &screens)
{
    return screens.GetAsXmlStream();
}

// Taken from a fresh panel instead of a fixed text, so it follows the defaults when they change.
QByteArray DefaultSettings()
{
    THMI hmi;
    return Text(hmi);
}

// Settings with every value away from its default.
void Fill(THMI &hmi)
{
    hmi.SetLanguage(hmilSpanish);
    hmi.SetEnableRecipes(true);
    hmi.SetFirstAlarmVariable(QStringLiteral("ALARMS"));
    hmi.SetFirstAlarmScreen(QStringLiteral("Alarm1"));
    hmi.SetAlarmQty(3);
    hmi.SetTimeAlarmON(800);
    hmi.SetTimeAlarmOFF(400);
    hmi.SetAlarmTimeout(9000);
    hmi.SetKeyEscTarget(QStringLiteral("Main"));
    hmi.SetNavigationDirection(ndDownUp);
    // K10 and F14 are the last keys of their groups and F1 the first, so the ends of the ranges
    // are covered; passwords 0 and 7 do the same for the passwords.
    hmi.SetKeyKTarget(10, QStringLiteral("Main"));
    hmi.SetKeyFTarget(1, QStringLiteral("Navigation"));
    hmi.SetKeyFTarget(14, QStringLiteral("Setup"));
    hmi.SetPassword(0, QStringLiteral("1234ABCD"));
    hmi.SetPassword(7, QStringLiteral("FF"));
}

// Two screens with texts (a blank row among them) and fields.
void FillScreens(THMIScreens &screens)
{
    THMIScreen *main = screens.Add();
    main->SetName(QStringLiteral("Main"));
    main->SetSecurityAccess(2);
    main->SetDestinationScreenS1(QStringLiteral("Setup"));
    main->SetKeyFTarget(2, QStringLiteral("Setup"));
    main->SetComment(QStringLiteral("Start <here> & wait"));
    // The middle row is 20 spaces. It has to come back as a row, which fails if the reader takes
    // text of blanks for indentation.
    main->SetTexts({QStringLiteral("  PLANT 1"), QStringLiteral("                    "), QStringLiteral("Level:")});
    main->SetNavigationStyle(nsInit);
    main->AddWidget(QStringLiteral("THMIWidgetText"))->SetVariable(QStringLiteral("LEVEL"));
    main->AddWidget(QStringLiteral("THMIWidgetStrings"));
    THMIScreen *setup = screens.Add();
    setup->SetName(QStringLiteral("Setup"));
    // Nothing but blanks in the whole text, the hardest case for a reader that drops white space.
    setup->SetTexts({QStringLiteral("    "), QStringLiteral("  ")});
    setup->AddWidget(QStringLiteral("THMIWidgetAnimation"));
}

// In list order, so that one comparison covers the names, their number and their sequence.
QStringList Names(const THMIScreens &screens)
{
    QStringList names;
    for (int i = 0; i < screens.Count(); ++i)
        names << screens.GetItem(i)->Name();
    return names;
}

// Add gives the screen a free name of its own first, which SetName then replaces.
THMIScreen *AddNamed(THMIScreens &screens, const QString &name)
{
    THMIScreen *screen = screens.Add();
    screen->SetName(name);
    return screen;
}

} // namespace

// Each slot builds its own panel or screens, so no state passes between tests except the system
// clipboard; the clipboard tests copy before they paste.
class TestPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsDocument();
    void settingsDamaged_data();
    void settingsDamaged();
    void settingsPartialDocument();
    void keyAccessors();
    void screensDocument();
    void archiveRoundTrip();
    void screensDamaged_data();
    void screensDamaged();
    void modifiedMarksProject();
    void textEditsMarkModified();
    void namesAndOrder();
    void paste_data();
    void paste();
    void pasteNamesEachScreenInTurn();
    void pasteOfDamagedScreensPastesNothing();
    void blankValuesComeBack();
    void copiedScreenInTheClipboardsBytes();
    void copiedFieldKeepsItsBlanks();
    void renameScreen();
    void retire();
    void adjustDisplay();
    void replaceVariable();
    void labels();
};

void TestPanel::settingsDocument()
{
    THMI hmi;
    Fill(hmi);
    QVERIFY(hmi.Modified());
    const QByteArray written = Text(hmi);
    // Writing counts as saving, so the mark set by Fill is gone.
    QVERIFY(!hmi.Modified());
    // An enumeration is written as its number: Spanish is 2 and the direction down-up is 1. A key
    // without a target still gets its element, opened and closed.
    QVERIFY(written.startsWith("<hmi>\n"
                               "  <language>2</language>\n"
                               "  <enableRecipes>true</enableRecipes>\n"
                               "  <firstAlarmVariable>ALARMS</firstAlarmVariable>\n"
                               "  <firstAlarmScreen>Alarm1</firstAlarmScreen>\n"
                               "  <alarmQty>3</alarmQty>\n"
                               "  <timeAlarmON>800</timeAlarmON>\n"
                               "  <timeAlarmOFF>400</timeAlarmOFF>\n"
                               "  <timeout>9000</timeout>\n"
                               "  <KeyESC>Main</KeyESC>\n"
                               "  <navDir>1</navDir>\n"
                               "  <K1></K1>\n"));
    QVERIFY(written.contains("  <K10>Main</K10>\n  <F1>Navigation</F1>\n"));
    QVERIFY(written.endsWith("  <F14>Setup</F14>\n  <Password0>1234ABCD</Password0>\n  <Password1></Password1>\n"
                             "  <Password2></Password2>\n  <Password3></Password3>\n  <Password4></Password4>\n  "
                             "<Password5></Password5>\n  <Password6></Password6>\n"
                             "  <Password7>FF</Password7>\n</hmi>\n"));

    THMI read;
    // Cleared first, so that the mark checked after reading can only come from the reading.
    read.SetModified(false);
    read.SetFromXmlStream(written, QStringLiteral("CPU1"));
    QVERIFY(read.Modified()); // keys and passwords come through their setters
    QCOMPARE(Text(read), written);
}

void TestPanel::settingsDamaged_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // The expected text is a beginning, not the whole message. Where it ends in a space, the
    // details from the parser follow, and their wording is left open.
    QTest::newRow("other root") << QByteArray("<panel><language>1</language></panel>") << "CPU1 HMI data corrupted.";
    QTest::newRow("screens document") << QByteArray("<screens/>") << "CPU1 HMI data corrupted.";
    QTest::newRow("not XML") << QByteArray("<hmi><language>1</hmi>") << "CPU1 HMI data corrupted. ";
    QTest::newRow("empty") << QByteArray() << "CPU1 HMI data corrupted. ";
    // The K1 before the bad number is valid and must not survive it, as the comparison with the
    // default settings requires.
    QTest::newRow("not a number") << QByteArray("<hmi><K1>Main</K1><alarmQty>two</alarmQty></hmi>")
                                  << "CPU1 HMI data corrupted. Invalid value \"two\" in element \"alarmQty\".";
    // Languages run from 0 to 2, so 3 is the first number past the end. It parses as a number, so
    // the range has to be checked apart from the conversion.
    QTest::newRow("language out of range")
        << QByteArray("<hmi><enableRecipes>true</enableRecipes><language>3</language></hmi>")
        << "CPU1 HMI data corrupted. Invalid value \"3\" in element \"language\".";
    // The lower end of a range is checked as well: -1 is a number but no direction.
    QTest::newRow("direction below range") << QByteArray("<hmi><navDir>-1</navDir></hmi>")
                                           << "CPU1 HMI data corrupted. Invalid value \"-1\" in element \"navDir\".";
}

void TestPanel::settingsDamaged()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    // Created before the panel reads, so that the message lands in its sink and can be counted.
    TRecordedMessages messages;
    THMI hmi;
    hmi.SetFromXmlStream(xml, QStringLiteral("CPU1"));
    QCOMPARE(messages.Sink.Messages.size(), 1);
    QVERIFY2(messages.Sink.Messages.first().startsWith(message), qPrintable(messages.Sink.Messages.first()));
    // All or nothing: settings that were read before the bad element, such as enableRecipes, must
    // not stay in the panel.
    QCOMPARE(Text(hmi), DefaultSettings());
}

void TestPanel::settingsPartialDocument()
{
    TRecordedMessages messages;
    THMI hmi;
    hmi.SetModified(false);
    // Three cases in one document: most elements are missing, K3 is present but empty, and the
    // number has blanks around it, which are ignored.
    hmi.SetFromXmlStream("<hmi><language>1</language><K3></K3><timeout> 250 </timeout></hmi>", QStringLiteral("C"));
    QVERIFY(messages.Sink.Messages.isEmpty());
    QCOMPARE(hmi.Language(), hmilEnglish);
    QCOMPARE(hmi.AlarmTimeout(), 250);
    // Elements that are missing leave the default in place and are not an error.
    QCOMPARE(hmi.NavigationDirection(), ndUpDown);
    QCOMPARE(hmi.TimeAlarmON(), 1600);
    QVERIFY(!hmi.Modified()); // no key or password element with a value
}

void TestPanel::keyAccessors()
{
    THMI hmi;
    hmi.SetModified(false);
    // K keys run from 1 to 10, F keys from 1 to 14 and passwords from 0 to 7. A number outside its
    // range is ignored when set and gives an empty text when read.
    hmi.SetKeyKTarget(11, QStringLiteral("X"));
    QVERIFY(hmi.Modified()); // every call marks, even one that changes nothing
    hmi.SetKeyFTarget(0, QStringLiteral("X"));
    hmi.SetPassword(8, QStringLiteral("X"));
    hmi.SetPassword(-1, QStringLiteral("X"));
    // None of the calls has stored anything, since the document still equals that of an untouched
    // panel.
    QCOMPARE(Text(hmi), DefaultSettings());
    QCOMPARE(hmi.GetKeyKTarget(11), QString());
    QCOMPARE(hmi.GetKeyFTarget(15), QString());
    QCOMPARE(hmi.GetPassword(8), QString());
}

void TestPanel::screensDocument()
{
    THMIScreens screens;
    FillScreens(screens);
    const QByteArray written = Text(screens);
    QVERIFY(!screens.Modified());
    QVERIFY(written.startsWith("<screens>\n"
                               "  <screen>\n"
                               "    <id>0</id>\n"
                               "    <name>Main</name>\n"
                               "    <security>2</security>\n"
                               "    <targetS1>Setup</targetS1>\n"
                               "    <targetS2></targetS2>\n"
                               "    <F1></F1>\n"
                               "    <F2>Setup</F2>\n"));
    // Each row of the texts ends in an escaped carriage return and a line feed, the last row
    // included, so rows of blanks can be told apart. In the comment, the less-than sign and the
    // ampersand are escaped while the greater-than sign stays as it is.
    QVERIFY(written.contains("    <F14></F14>\n"
                             "    <comment>Start &lt;here> &amp; wait</comment>\n"
                             "    <texts>  PLANT 1&#xd;\n                    &#xd;\nLevel:&#xd;\n</texts>\n"
                             "    <navigation_style>1</navigation_style>\n"
                             "    <widgets>\n"
                             "      <widget>\n"
                             "        <column>1</column>\n"));
    QVERIFY(written.contains("    <id>1</id>\n    <name>Setup</name>\n"));
    QVERIFY(written.contains("<texts>    &#xd;\n  &#xd;\n</texts>"));

    THMIScreens read;
    read.SetFromXmlStream(written, QStringLiteral("CPU1"));
    // Reading the screens leaves the list unmarked, unlike the settings, whose key and password
    // setters mark the panel.
    QVERIFY(!read.Modified());
    QCOMPARE(Names(read), QStringList({"Main", "Setup"}));
    QCOMPARE(read.GetItem(1)->Texts(), QStringList({"    ", "  "}));
    QCOMPARE(Text(read), written);

    // A missing id is no loss: it is the position.
    THMIScreens noIds;
    // The first screen loses its id and the second gets 7. Both are written as 0 and 1 again,
    // because the id always follows the position in the list.
    noIds.SetFromXmlStream(QByteArray(written).replace("<id>0</id>", "").replace("<id>1</id>", "<id>7</id>"),
                           QStringLiteral("CPU1"));
    QCOMPARE(Text(noIds), written);
}

void TestPanel::archiveRoundTrip()
{
    // Both documents, with blank rows and every kind of field, come back
    // from the project archive byte for byte.
    THMI hmi;
    Fill(hmi);
    FillScreens(hmi.HMIScreens());
    THMIScreen *all = hmi.HMIScreens().Add();
    // A description of two spaces in every kind of field shows whether any of them loses blank
    // values on the way.
    for (const char *kind : {"THMIWidgetText", "THMIWidgetBargraph", "THMIWidgetStrings", "THMIWidgetSelector",
                             "THMIWidgetOnOff", "THMIWidgetAnimation"})
        all->AddWidget(QString::fromLatin1(kind))->SetDescription(QStringLiteral("  "));
    // Declared before the archive, so the archive is destroyed first and the directory is removed
    // after it.
    QTemporaryDir dir;
    TArchive archive;
    archive.SetFileName(dir.filePath(QStringLiteral("p.qrj")));
    archive.CreateArchive();
    archive.SaveXml(hmi.GetAsXmlStream(), QStringLiteral("C.hmi.xml"));
    archive.SaveXml(hmi.HMIScreens().GetAsXmlStream(), QStringLiteral("C.hmi_screens.xml"));

    // Starts recording only now, so any message found was caused by reading the documents.
    TRecordedMessages messages;
    THMI read;
    read.SetFromXmlStream(archive.LoadXml(QStringLiteral("C.hmi.xml")), QStringLiteral("C"));
    read.HMIScreens().SetFromXmlStream(archive.LoadXml(QStringLiteral("C.hmi_screens.xml")), QStringLiteral("C"));
    QVERIFY(messages.Sink.Messages.isEmpty());
    // Main and Setup from FillScreens, and the one with all kinds of fields.
    QCOMPARE(read.HMIScreens().Count(), 3);
    archive.SaveXml(read.GetAsXmlStream(), QStringLiteral("D.hmi.xml"));
    archive.SaveXml(read.HMIScreens().GetAsXmlStream(), QStringLiteral("D.hmi_screens.xml"));
    // What was read from the C documents has been saved again as D, so equal bytes mean that
    // neither reading nor writing lost anything.
    for (const QString &document : {QStringLiteral("hmi.xml"), QStringLiteral("hmi_screens.xml")}) {
        const QByteArray first = archive.LoadXml(QStringLiteral("C.") + document);
        QCOMPARE(archive.LoadXml(QStringLiteral("D.") + document), first);
    }
}

void TestPanel::screensDamaged_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("other root") << QByteArray("<hmi><screen><name>A</name></screen></hmi>")
                                << "CPU1 screens data corrupted.";
    QTest::newRow("not XML") << QByteArray("<screens><screen>") << "CPU1 screens data corrupted. ";
    // The first screen is valid and the error is in the second, so a reader that added screens one
    // by one would leave A in the list.
    QTest::newRow("bad security")
        << QByteArray("<screens><screen><name>A</name></screen><screen><security>x</security></screen></screens>")
        << "CPU1 screens data corrupted. Invalid value \"x\" in element \"security\".";
    // The number of positions has to be whole, so 4.5 is refused and not rounded.
    QTest::newRow("bad field value") << QByteArray("<screens><screen><widgets><widget><type>THMIWidgetSelector</type>"
                                                   "<positions>4.5</positions></widget></widgets></screen></screens>")
                                     << "CPU1 screens data corrupted. Invalid value \"4.5\" in element \"positions\".";
    // Styles end at 3, the init and end style, so 4 is the first number out of range.
    QTest::newRow("navigation style out of range")
        << QByteArray("<screens><screen><navigation_style>4</navigation_style></screen></screens>")
        << "CPU1 screens data corrupted. Invalid value \"4\" in element \"navigation_style\".";
}

void TestPanel::screensDamaged()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    TRecordedMessages messages;
    THMIScreens screens;
    // Gives the list content of its own, so that the test can tell keeping the old screens from
    // ending up empty.
    AddNamed(screens, QStringLiteral("Kept"));
    screens.SetFromXmlStream(xml, QStringLiteral("CPU1"));
    QCOMPARE(messages.Sink.Messages.size(), 1);
    QVERIFY2(messages.Sink.Messages.first().startsWith(message), qPrintable(messages.Sink.Messages.first()));
    // The old list stays as it was when the document cannot be read.
    QCOMPARE(Names(screens), QStringList({"Kept"}));
    QVERIFY(!screens.Modified());
}

void TestPanel::modifiedMarksProject()
{
    // Has to exist before the panel, so that it is there to count when the panel marks the project
    // as unsaved.
    TFakePanelServices services;
    THMI hmi;
    QCOMPARE(services.UnsavedMarks, 0);
    hmi.SetAlarmQty(2);
    QCOMPARE(services.UnsavedMarks, 1);
    hmi.SetModified(false);
    // Clearing the mark is not a change, so the project is not marked a second time.
    QCOMPARE(services.UnsavedMarks, 1);

    THMIScreens &screens = hmi.HMIScreens();
    THMIScreen *screen = screens.Add();
    THMIWidget *field = screen->AddWidget(QStringLiteral("THMIWidgetBargraph"));
    // Written only to clear the mark that adding the screen and the field has set.
    screens.GetAsXmlStream();
    services.UnsavedMarks = 0;
    field->SetRow(2);
    QVERIFY(screens.Modified());
    // The change passes from the field through its screen and the list to the project. How many
    // marks it makes on the way is left open.
    QVERIFY(services.UnsavedMarks > 0);
    // A type name that is no panel field gives null, and the screen gets no widget; callers have
    // to check the result.
    QVERIFY(!screen->AddWidget(QStringLiteral("TButton")));
    QCOMPARE(screen->WidgetCount(), 1);
}

void TestPanel::textEditsMarkModified()
{
    // The display writes every edit of the fixed text (typing, Backspace,
    // Delete, Enter) back through the screen, which marks the list.
    THMIScreens screens;
    THMIScreen *screen = screens.Add();
    screen->SetTexts({QStringLiteral("ABC"), QStringLiteral("DEF")});
    // Saves the starting state, so the mark checked below belongs to the edit alone.
    screens.GetAsXmlStream();
    QVERIFY(!screens.Modified());
    // One character less in the first row, with the same number of rows: the smallest edit has to
    // be noticed.
    screen->SetTexts({QStringLiteral("AC"), QStringLiteral("DEF")});
    QVERIFY(screens.Modified());
    QVERIFY(Text(screens).contains("<texts>AC&#xd;\nDEF&#xd;\n</texts>"));
}

void TestPanel::namesAndOrder()
{
    THMIScreens screens;
    THMIScreen *first = screens.Add();
    THMIScreen *second = screens.Add();
    QCOMPARE(Names(screens), QStringList({"Screen0", "Screen1"}));
    QCOMPARE(first->NavigationStyle(), nsInitEnd);
    // Deleting the first screen frees its number, so the next Add is named Screen0 again instead
    // of Screen2. It still goes to the end, which leaves the order Screen1, Screen0.
    screens.Delete(first);
    QCOMPARE(screens.Add()->Name(), QStringLiteral("Screen0"));
    // Names are compared with their case, and an empty name finds no screen.
    QCOMPARE(screens.Find(QStringLiteral("screen1")), nullptr);
    QCOMPARE(screens.Find(QStringLiteral("Screen1")), second);
    QCOMPARE(screens.Find(QString()), nullptr);

    THMIScreen *last = screens.GetItem(1);
    // Cleared so that the refused moves can be seen to mark nothing. With two screens the valid
    // positions are 0 and 1, so 2 and -1 are refused as well.
    screens.SetModified(false);
    QVERIFY(!screens.MoveUp(second));
    QVERIFY(!screens.MoveDown(last));
    QVERIFY(!screens.Move(second, 2));
    QVERIFY(!screens.Move(second, -1));
    QVERIFY(!screens.Modified());
    QCOMPARE(screens.GetNext(second), last);
    QCOMPARE(screens.GetNext(last), nullptr);
    // Swaps the two, so the names come out in order and the index follows the new position.
    QVERIFY(screens.MoveDown(second));
    QVERIFY(screens.Modified());
    QCOMPARE(Names(screens), QStringList({"Screen0", "Screen1"}));
    QCOMPARE(second->Index(), 1);
}

void TestPanel::paste_data()
{
    // base is the position of the screen to paste next to, and after chooses between below and
    // above it. Without a base, after has no effect.
    QTest::addColumn<int>("base"); // -1: none
    QTest::addColumn<bool>("after");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no base: at the end") << -1 << false << QStringList({"Main", "Other", "Screen0", "Screen1"});
    QTest::newRow("below the last") << 1 << true << QStringList({"Main", "Other", "Screen0", "Screen1"});
    QTest::newRow("above the first") << 0 << false << QStringList({"Screen0", "Screen1", "Main", "Other"});
    // Both pasted screens go in as one block and keep their order, so Other moves from position 1
    // to 3.
    QTest::newRow("below the first") << 0 << true << QStringList({"Main", "Screen0", "Screen1", "Other"});
}

void TestPanel::paste()
{
    QFETCH(int, base);
    QFETCH(bool, after);
    QFETCH(QStringList, names);
    THMIScreens source;
    THMIScreen *copied = AddNamed(source, QStringLiteral("Main"));
    // No screen of this name exists in either list. The target is pasted as it is and not cleared.
    copied->SetDestinationScreenS1(QStringLiteral("Elsewhere"));
    copied->AddWidget(QStringLiteral("THMIWidgetSelector"));
    TGenericClipboard clipboard;
    // The same screen twice gives two copies with one name, which also clashes with the Main
    // already in the target list. The pasted ones therefore become Screen0 and Screen1.
    CopyScreens(clipboard, {copied, copied});

    THMIScreens screens;
    AddNamed(screens, QStringLiteral("Main"));
    AddNamed(screens, QStringLiteral("Other"));
    // The clipboard object is not handed over: the screens travel as text on the system clipboard.
    // The result lists the new screens in the order they were copied.
    const std::vector<THMIScreen *> pasted = screens.Paste(base < 0 ? nullptr : screens.GetItem(base), after);
    QCOMPARE(int(pasted.size()), 2);
    QCOMPARE(Names(screens), names);
    QCOMPARE(pasted.front()->Name(), QStringLiteral("Screen0"));
    QCOMPARE(pasted.front()->DestinationScreenS1(), QStringLiteral("Elsewhere"));
    QCOMPARE(pasted.back()->WidgetCount(), 1);
}

void TestPanel::pasteNamesEachScreenInTurn()
{
    // The second copied screen's own name is the free name the first one
    // would take if both were read before either was named.
    THMIScreens source;
    AddNamed(source, QStringLiteral("Main"))->SetComment(QStringLiteral("was Main"));
    AddNamed(source, QStringLiteral("Screen0"))->SetComment(QStringLiteral("was Screen0"));
    TGenericClipboard clipboard;
    // In turn, Main is taken in the target and becomes Screen0; the copied Screen0 then finds its
    // own name taken and becomes Screen1. The comments tell which screen is which after the
    // renaming.
    CopyScreens(clipboard, {source.GetItem(0), source.GetItem(1)});

    THMIScreens screens;
    AddNamed(screens, QStringLiteral("Main"));
    screens.Paste(nullptr, false);
    QCOMPARE(Names(screens), QStringList({"Main", "Screen0", "Screen1"}));
    QCOMPARE(screens.GetItem(1)->Comment(), QStringLiteral("was Main"));
    QCOMPARE(screens.GetItem(2)->Comment(), QStringLiteral("was Screen0"));
}

void TestPanel::pasteOfDamagedScreensPastesNothing()
{
    TRecordedMessages messages;
    TGenericClipboard clipboard;
    // Written by hand, because CopyScreens could not produce a security level that is no number.
    // The first screen is good, so the error comes only after one screen has been read.
    clipboard.Copy(QString::fromLatin1(ClipboardKey::Screen), [](TXmlWriter &writer) {
        writer.Start(u"screen");
        writer.Text(u"name", u"Good");
        writer.End();
        writer.Start(u"screen");
        writer.Text(u"security", u"high");
        writer.End();
    });
    THMIScreens screens;
    AddNamed(screens, QStringLiteral("First"));
    AddNamed(screens, QStringLiteral("Second"));
    // Pasting above the first has already moved the good screen in front.
    QVERIFY_THROWS_EXCEPTION(K7Exception, screens.Paste(screens.GetItem(0), false));
    // The good screen has been removed again and the order is restored. The error goes to the
    // caller as an exception, where SetFromXmlStream would log it.
    QCOMPARE(Names(screens), QStringList({"First", "Second"}));
}

void TestPanel::blankValuesComeBack()
{
    // A text of spaces is a value: it survives the document, where a text
    // of blanks elsewhere would be indentation.
    THMI hmi;
    hmi.SetKeyEscTarget(QStringLiteral(" "));
    hmi.SetPassword(3, QStringLiteral("    "));
    // Only the written text is compared at first, since a reader could hide a value that was
    // already lost in writing.
    const QByteArray written = Text(hmi);
    QVERIFY(written.contains("  <KeyESC> </KeyESC>\n"));
    QVERIFY(written.contains("  <Password3>    </Password3>\n"));
    THMI read;
    read.SetFromXmlStream(written, QStringLiteral("C"));
    QCOMPARE(read.KeyEscTarget(), QStringLiteral(" "));
    QCOMPARE(read.GetPassword(3), QStringLiteral("    "));
    QCOMPARE(Text(read), written);
}

void TestPanel::copiedScreenInTheClipboardsBytes()
{
    THMIScreens source;
    THMIScreen *screen = AddNamed(source, QStringLiteral("A&B"));
    screen->SetTexts({QStringLiteral("    "), QStringLiteral("  ")});
    // Holds the sequence that XML forbids in text, two closing brackets and a greater-than sign.
    // This is the case in which the greater-than sign has to be escaped too.
    screen->SetComment(QStringLiteral("x<y]]>z\r\n"));
    THMIWidget *field = screen->AddWidget(QStringLiteral("THMIWidgetSelector"));
    field->SetDescription(QStringLiteral("  "));
    // The path goes into the project element of the clipboard text, and its ampersand has to be
    // escaped there as well.
    TGenericClipboard clipboard(QStringLiteral("/p/a&b.qrj"));
    CopyScreens(clipboard, {screen});
    // All F keys of the new screen are empty, so their elements are built in a loop; arg replaces
    // both places of %1 with the key number.
    QString keys;
    for (int key = 1; key <= THMIScreen::KeyFCount; ++key)
        keys += QStringLiteral("      <F%1></F%1>\n").arg(key);
    // The screen is written as in the screens document, only two levels deeper. Navigation style
    // 3, size 1 and 4 positions are the defaults of a new screen and selector.
    const QString expected = QStringLiteral("<brun_clipboard_data>\n"
                                            "  <version>" K7_VERSION "</version>\n"
                                            "  <project>/p/a&amp;b.qrj</project>\n"
                                            "  <key>screen</key>\n"
                                            "  <data>\n"
                                            "    <screen>\n"
                                            "      <id>0</id>\n"
                                            "      <name>A&amp;B</name>\n"
                                            "      <security>0</security>\n"
                                            "      <targetS1></targetS1>\n"
                                            "      <targetS2></targetS2>\n") +
                             keys +
                             QStringLiteral("      <comment>x&lt;y]]&gt;z&#xd;\n</comment>\n"
                                            "      <texts>    &#xd;\n  &#xd;\n</texts>\n"
                                            "      <navigation_style>3</navigation_style>\n"
                                            "      <widgets>\n"
                                            "        <widget>\n"
                                            "          <column>1</column>\n"
                                            "          <row>1</row>\n"
                                            "          <variable></variable>\n"
                                            "          <description>  </description>\n"
                                            "          <size>1</size>\n"
                                            "          <type>THMIWidgetSelector</type>\n"
                                            "          <positions>4</positions>\n"
                                            "        </widget>\n"
                                            "      </widgets>\n"
                                            "    </screen>\n"
                                            "  </data>\n"
                                            "</brun_clipboard_data>\n");
    // Compares the plain text on the system clipboard, the form in which another running instance
    // would receive it.
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    // Pasted, the rows of spaces and the blank description are kept.
    THMIScreens screens;
    const std::vector<THMIScreen *> pasted = screens.Paste(nullptr, false);
    QCOMPARE(int(pasted.size()), 1);
    QCOMPARE(pasted.front()->Texts(), QStringList({"    ", "  "}));
    // The carriage return survives because it was written as a character reference; a literal one
    // would have been read back as a line feed alone.
    QCOMPARE(pasted.front()->Comment(), QStringLiteral("x<y]]>z\r\n"));
    QCOMPARE(pasted.front()->GetWidget(0)->Description(), QStringLiteral("  "));
}

void TestPanel::copiedFieldKeepsItsBlanks()
{
    THMIScreens screens;
    THMIWidget *field = AddNamed(screens, QStringLiteral("S"))->AddWidget(QStringLiteral("THMIWidgetOnOff"));
    field->SetDescription(QStringLiteral("   "));
    TGenericClipboard clipboard;
    CopyScreenWidget(clipboard, *field);
    TXmlRecord pasted;
    QVERIFY(PastedScreenWidget(clipboard, pasted));
    // The record gives the text of an element by its name, with its blanks, before any widget is
    // made from it.
    QCOMPARE(pasted.Text(QLatin1StringView("description")), QStringView(u"   "));
    QCOMPARE(pasted.Text(QLatin1StringView("type")), QStringView(u"THMIWidgetOnOff"));
    // Screens on the clipboard are no field.
    CopyScreens(clipboard, {screens.GetItem(0)});
    // The kind of content is told by the key in the clipboard text, so the field that lies inside
    // the copied screen is not offered either.
    QVERIFY(!PastedScreenWidget(clipboard, pasted));
}

void TestPanel::renameScreen()
{
    THMI hmi;
    THMIScreens &screens = hmi.HMIScreens();
    THMIScreen *a = AddNamed(screens, QStringLiteral("A"));
    THMIScreen *other = AddNamed(screens, QStringLiteral("Other"));
    hmi.SetKeyFTarget(3, QStringLiteral("A"));
    // Differs from the screen's name only in case, so it is no reference to it and must not be
    // changed by the renaming.
    hmi.SetKeyKTarget(1, QStringLiteral("a"));
    hmi.SetFirstAlarmScreen(QStringLiteral("A"));
    other->SetDestinationScreenS1(QStringLiteral("A"));
    other->SetDestinationScreenS2(QStringLiteral("a"));
    other->SetKeyFTarget(5, QStringLiteral("A"));
    // Clears the panel's mark, so the renaming itself has to set it again.
    hmi.SetModified(false);

    hmi.RenameScreen(a, QStringLiteral("B"));
    QCOMPARE(a->Name(), QStringLiteral("B"));
    QCOMPARE(hmi.GetKeyFTarget(3), QStringLiteral("B"));
    QCOMPARE(hmi.FirstAlarmScreen(), QStringLiteral("B"));
    QCOMPARE(hmi.GetKeyKTarget(1), QStringLiteral("a"));
    QCOMPARE(other->DestinationScreenS1(), QStringLiteral("B"));
    QCOMPARE(other->DestinationScreenS2(), QStringLiteral("a"));
    // The screen's own navigation target follows too, or the key would lose it.
    QCOMPARE(other->GetKeyFTarget(5), QStringLiteral("B"));
    QVERIFY(hmi.Modified());

    // A rename that reaches no panel-level reference leaves the panel as saved.
    hmi.SetModified(false);
    // No setting refers to this screen. Its own new name is a matter of the screen list, which has
    // a mark of its own.
    hmi.RenameScreen(other, QStringLiteral("Next"));
    QVERIFY(!hmi.Modified());
}

void TestPanel::retire()
{
    THMI hmi;
    THMIScreens &screens = hmi.HMIScreens();
    THMIScreen *target = AddNamed(screens, QStringLiteral("Help"));
    THMIScreen *other = AddNamed(screens, QStringLiteral("Main"));
    hmi.SetKeyFTarget(14, QStringLiteral("Help"));
    hmi.SetKeyEscTarget(QStringLiteral("Main"));
    other->SetDestinationScreenS2(QStringLiteral("Help"));
    other->SetKeyFTarget(1, QStringLiteral("Help"));
    hmi.SetModified(false);

    // Clears the references while the screen still exists, since they are found through it; only
    // then is it deleted. In the other order, Retire would be given a pointer to a deleted screen.
    hmi.Retire(target);
    screens.Delete(target);
    QCOMPARE(hmi.GetKeyFTarget(14), QString());
    // A key that leads to another screen keeps its target; only references to the retired one are
    // emptied.
    QCOMPARE(hmi.KeyEscTarget(), QStringLiteral("Main"));
    QCOMPARE(other->DestinationScreenS2(), QString());
    QCOMPARE(other->GetKeyFTarget(1), QString());
    QVERIFY(hmi.Modified());
    QCOMPARE(Names(screens), QStringList({"Main"}));
}

void TestPanel::adjustDisplay()
{
    TFakePanelServices services;
    // Holds the answers in advance and records each question, so the test can check which
    // questions were asked and how many.
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    // Four rows of 20 columns. It is declared before the screens, which keep its address, and so
    // outlives them.
    TFakeDisplay display(4, 20);
    THMIScreens screens;
    screens.SetDisplay(&display);
    THMIScreen *full = screens.Add();
    full->SetTexts({"row 1", "row 2", "row 3", "row 4"});
    // The rows are out of order on purpose, so that the order of the list and the order on the
    // display lead to different results. The description remembers the row each field started on.
    for (int row : {1, 3, 4, 2}) {
        THMIWidget *widget = full->AddWidget(QStringLiteral("THMIWidgetSelector"));
        widget->SetRow(row);
        widget->SetDescription(QString::number(row));
    }
    THMIScreen *short_ = screens.Add();
    short_->SetTexts({"only", "two"});
    const QByteArray before = Text(screens);

    // Narrower: nothing changes but the display.
    screens.AdjustDisplay(4, 16, 4, 20);
    QCOMPARE(Text(screens), before);
    QCOMPARE(display.Columns(), 16);
    QVERIFY(dialogs.Shown.empty());

    // Fewer rows: the rows' texts go, each field below is asked for, last first.
    dialogs.Answer(TModalResult::mrNo);  // the field on row 4 stays
    // The fields are visited from the end of the list: row 2 fits, row 4 is asked for first and
    // stays, row 3 is asked for next and goes, and row 1 fits. This leaves 1, 4 and 2.
    dialogs.Answer(TModalResult::mrYes); // the field on row 3 goes
    screens.AdjustDisplay(2, 16, 4, 16);
    QCOMPARE(int(dialogs.Shown.size()), 2);
    QCOMPARE(dialogs.Shown.front().text, QStringLiteral("Confirm to delete selected screen component?"));
    QCOMPARE(full->Texts(), QStringList({"row 1", "row 2"}));
    // This screen has just two rows, so nothing of it is cut.
    QCOMPARE(short_->Texts(), QStringList({"only", "two"}));
    QStringList kept;
    for (int i = 0; i < full->WidgetCount(); ++i)
        kept << full->GetWidget(i)->Description();
    QCOMPARE(kept, QStringList({"1", "4", "2"}));
    QCOMPARE(display.Rows(), 2);
    // The last write, through Text, cleared the mark, so it comes from the second adjustment.
    QVERIFY(screens.Modified());
}

void TestPanel::replaceVariable()
{
    THMI hmi;
    // Both places spell the name in another case than the call below. Unlike screen names,
    // variable names match without regard to case.
    hmi.SetFirstAlarmVariable(QStringLiteral("alarms"));
    THMIWidget *field = hmi.HMIScreens().Add()->AddWidget(QStringLiteral("THMIWidgetText"));
    field->SetVariable(QStringLiteral("Alarms"));
    hmi.SetModified(false);
    hmi.ReplaceVariable(QStringLiteral("ALARMS"), QStringLiteral("Faults"));
    // The new name was given as Faults and comes back in upper case.
    QCOMPARE(field->Variable(), QStringLiteral("FAULTS"));
    // The build looks the first alarm variable up by name: it follows.
    QCOMPARE(hmi.FirstAlarmVariable(), QStringLiteral("FAULTS"));
    QVERIFY(hmi.Modified());
}

void TestPanel::labels()
{
    THMIScreens screens;
    screens.Add();
    THMIScreen *second = screens.Add();
    // The number is the position in the list, counted from 0 and filled up to three digits, so the
    // second screen is 001.
    QCOMPARE(second->ToString(), QStringLiteral("001 - Screen1"));
    second->SetName(QString());
    // Without a name the dash is left out too.
    QCOMPARE(second->ToString(), QStringLiteral("001"));
    // Every style has to come back from its own text, or choosing it from a list would change it.
    for (TNavigationStyle style : {nsIntermediate, nsInit, nsEnd, nsInitEnd})
        QCOMPARE(THMIScreen::GetNavigationStyle(THMIScreen::NavigationToString(style)), style);
    QCOMPARE(THMIScreen::NavigationToString(nsInitEnd), QStringLiteral("Init/End"));
    // The texts are compared with their case. One that is not known gives the init and end style,
    // the same as a new screen has.
    QCOMPARE(THMIScreen::GetNavigationStyle(QStringLiteral("init")), nsInitEnd);
    // A number outside the enumeration gives an empty text.
    QCOMPARE(THMIScreen::NavigationToString(TNavigationStyle(7)), QString());
}

// Needs the full GUI application, because the system clipboard is reached through QGuiApplication.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
