/*
 * Checks the OPC model: its groups, items and export switches, and their XML form. Fill builds a
 * fixed model and Text writes it out, which also serves as a way to compare two models byte by
 * byte. The reading tests cover three outcomes: a good document is added to what is there, a wrong
 * root element is reported as a message, and a damaged document raises an exception and changes
 * nothing. The last test covers paths, searching and deleting without any XML.
 */
#include "model/log/LogManager.h"
#include "model/opc/OPC.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace {

// Writing also resets the modified flag of the model, as documentShape checks, so this is more
// than a read. A test that needs the flag set has to set it after this call.
QByteArray Text(TOPC &opc)
{
    return opc.GetAsXmlStream();
}

// Two groups, a top-level item and one export switch on.
void Fill(TOPC &opc)
{
    // The other switch stays off, so the written document shows both values.
    opc.SetExportToFile(true);
    TOPCGroup *line1 = opc.AddGroup();
    line1->SetName(QStringLiteral("Line1"));
    line1->SetRefreshRate(500);
    line1->Add(QStringLiteral("SPEED"));
    line1->Add(QStringLiteral("TEMPS"));
    // This group and its item are given no name, rate or variable, so they show the defaults:
    // Group, 1000 and Variable Name.
    opc.AddGroup()->Add();
    opc.AddItem()->SetVariable(QStringLiteral("LOOSE"));
}

using K7Test::TRecordedMessages;

} // namespace

class TestOPC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documentShape();
    void roundTripIsByteStable();
    void wrongRootKeepsDefaults_data();
    void wrongRootKeepsDefaults();
    void damagedValuesThrowAndReadNothing_data();
    void damagedValuesThrowAndReadNothing();
    void readerTakesDefaultsAndFollowingSiblings();
    void readerAppends();
    void membersAndPaths();
};

void TestOPC::documentShape()
{
    TOPC opc(nullptr);
    Fill(opc);
    // Set so that the check at the end proves that writing clears the flag.
    opc.SetModified(true);
    // The switches come first, then the groups, then the loose items, indented by two blanks a
    // level. Default values and a switch that is off are written out too. The comparison is exact,
    // so any change to order or spacing shows up here.
    const QByteArray expected = "<opc>\n"
                                "  <exportToFile>true</exportToFile>\n"
                                "  <exportToDevice>false</exportToDevice>\n"
                                "  <groups>\n"
                                "    <group>\n"
                                "      <name>Line1</name>\n"
                                "      <rate>500</rate>\n"
                                "      <items>\n"
                                "        <item>\n"
                                "          <variable>SPEED</variable>\n"
                                "        </item>\n"
                                "        <item>\n"
                                "          <variable>TEMPS</variable>\n"
                                "        </item>\n"
                                "      </items>\n"
                                "    </group>\n"
                                "    <group>\n"
                                "      <name>Group</name>\n"
                                "      <rate>1000</rate>\n"
                                "      <items>\n"
                                "        <item>\n"
                                "          <variable>Variable Name</variable>\n"
                                "        </item>\n"
                                "      </items>\n"
                                "    </group>\n"
                                "  </groups>\n"
                                "  <items>\n"
                                "    <item>\n"
                                "      <variable>LOOSE</variable>\n"
                                "    </item>\n"
                                "  </items>\n"
                                "</opc>\n";
    QCOMPARE(Text(opc), expected);
    QVERIFY(!opc.Modified());
}

void TestOPC::roundTripIsByteStable()
{
    TOPC written(nullptr);
    Fill(written);
    written.SetExportToDevice(true);
    // An empty variable has to survive the round trip. If the reader put the default in its place,
    // the bytes would differ.
    written.AddGroup()->Add(QStringLiteral("X"))->SetVariable(QString()); // an emptied variable stays empty
    const QByteArray first = Text(written);

    TController plc;
    TOPC read(&plc);
    // Starts as modified, so that the next check shows the flag being cleared by the read.
    read.SetModified(true);
    read.SetFromXmlStream(first, QStringLiteral("PLC1"));
    QVERIFY(!read.Modified());
    QCOMPARE(read.Controller(), &plc);
    // Writing the model that was read gives the same bytes, so nothing was lost, added or
    // reordered on the way.
    QCOMPARE(Text(read), first);
    // Fill adds groups 0 and 1, so the group with the emptied variable is number 2.
    QCOMPARE(read.GetGroup(2)->GetItem(0)->Variable(), QString());
    // The parent links are not in the XML; the reader has to rebuild them. An item outside any
    // group has no parent.
    QCOMPARE(read.GetGroup(0)->GetItem(1)->Parent(), read.GetGroup(0));
    QCOMPARE(read.GetItem(0)->Parent(), nullptr);
}

void TestOPC::wrongRootKeepsDefaults_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("message");
    QTest::newRow("controller prefix") << ""
                                       << "PLC1"
                                       << "PLC1 OPC data corrupted.";
    // The prefix and the text are joined by a blank, which stays at the front when the prefix is
    // empty.
    QTest::newRow("project load") << ""
                                  << ""
                                  << " OPC data corrupted.";
    QTest::newRow("portuguese") << "pt"
                                << "PLC1"
                                << "PLC1 Dados OPC corrompidos.";
}

void TestOPC::wrongRootKeepsDefaults()
{
    QFETCH(QString, language);
    QFETCH(QString, prefix);
    QFETCH(QString, message);
    // The result counts only when a language is named; for the empty name it is ignored.
    QVERIFY(SetLanguage(language) || language.isEmpty());
    // Has to exist before the read, or the message would not be recorded.
    TRecordedMessages messages;
    TOPC opc(nullptr);
    opc.SetModified(true);
    // The contents would be valid under the right root. They are there to show that none of them
    // is taken over.
    opc.SetFromXmlStream("<graphs><exportToFile>true</exportToFile><groups><group/></groups></graphs>", prefix);
    QCOMPARE(messages.Sink.Messages, QStringList{message});
    QCOMPARE(opc.GroupCount(), 0);
    QVERIFY(!opc.ExportToFile());
    // The flag is cleared even though nothing was read.
    QVERIFY(!opc.Modified());
    // Goes back to the default language, so that the texts in later rows and tests are not
    // affected.
    SetLanguage(QString());
}

void TestOPC::damagedValuesThrowAndReadNothing_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("not xml") << QByteArray("opc data");
    QTest::newRow("truncated") << QByteArray("<opc><groups><group><name>A</name>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("rate not a number") << QByteArray("<opc><groups><group><rate>fast</rate></group></groups></opc>");
    // The largest 32-bit integer is 2147483647, so this rate can't be stored and has to fail like
    // text.
    QTest::newRow("rate beyond integer") << QByteArray(
        "<opc><groups><group><rate>99999999999</rate></group></groups></opc>");
    // The group in front of the bad switch is valid. It must not be kept, which shows that a
    // failure late in the document undoes or holds back the earlier parts.
    QTest::newRow("switch not boolean") << QByteArray(
        "<opc><groups><group/></groups><exportToDevice>maybe</exportToDevice></opc>");
}

void TestOPC::damagedValuesThrowAndReadNothing()
{
    QFETCH(QByteArray, xml);
    TRecordedMessages messages;
    TOPC opc(nullptr);
    Fill(opc);
    // Taken before the read, so that the comparison at the end can show any group, item or switch
    // that changed.
    const QByteArray before = Text(opc);
    opc.SetModified(true);
    try {
        opc.SetFromXmlStream(xml, QStringLiteral("PLC1"));
        QFAIL("damaged document accepted");
    } catch (const K7Exception &e) {
        // Only the start is compared, because the rest of the message may differ with the kind of
        // damage.
        QVERIFY2(e.Message().startsWith(QStringLiteral("PLC1 OPC data corrupted.")), qPrintable(e.Message()));
    }
    QCOMPARE(Text(opc), before);
    // Damage is raised to the caller and not shown as a message as well, unlike a wrong root.
    QVERIFY(messages.Sink.Messages.isEmpty());
}

void TestOPC::readerTakesDefaultsAndFollowingSiblings()
{
    TOPC opc(nullptr);
    // The folder element comes before the first group and is skipped. The element named other
    // comes after it and is read as a group despite its name, while the XML comment is ignored.
    opc.SetFromXmlStream("<opc><exportToFile></exportToFile><exportToDevice>1</exportToDevice><groups>"
                         "<folder/><group><name></name><items><item/><item><variable>A</variable></item></items>"
                         "</group><other><name>B</name><rate>250</rate><items><x><variable>V</variable></x></items>"
                         "</other><!-- note --></groups></opc>",
                         QString());
    // An empty switch element reads as false, and 1 is accepted as true.
    QVERIFY(!opc.ExportToFile());
    QVERIFY(opc.ExportToDevice());
    // The reading starts at the first group and takes every element after it.
    QCOMPARE(opc.GroupCount(), 2);
    // An empty name element gives the default name, and a missing rate gives 1000.
    QCOMPARE(opc.GetGroup(0)->Name(), QStringLiteral("Group"));
    QCOMPARE(opc.GetGroup(0)->RefreshRate(), 1000);
    QCOMPARE(opc.GetGroup(0)->Count(), 2);
    // An item without a variable element gets the default text. This differs from an empty
    // variable element, which stays empty as the round trip shows.
    QCOMPARE(opc.GetGroup(0)->GetItem(0)->Variable(), QStringLiteral("Variable Name"));
    QCOMPARE(opc.GetGroup(0)->GetItem(1)->Variable(), QStringLiteral("A"));
    QCOMPARE(opc.GetGroup(1)->Name(), QStringLiteral("B"));
    QCOMPARE(opc.GetGroup(1)->RefreshRate(), 250);
    QCOMPARE(opc.GetGroup(1)->Count(), 0); // items start at the first "item"
    QCOMPARE(opc.ItemCount(), 0);
}

void TestOPC::readerAppends()
{
    TOPC source(nullptr);
    Fill(source);
    const QByteArray xml = Text(source);
    TOPC opc(nullptr);
    opc.SetFromXmlStream(xml, QString());
    // The second read does not clear the model, so its contents double: 2 + 2 groups and 1 + 1
    // loose items.
    opc.SetFromXmlStream(xml, QString());
    QCOMPARE(opc.GroupCount(), 4);
    QCOMPARE(opc.ItemCount(), 2);
    // Index 2 is the first group of the second read, so new groups go to the end.
    QCOMPARE(opc.GetGroup(2)->Name(), QStringLiteral("Line1"));
    QVERIFY(opc.ExportToFile());
    // Switches the document does not hold stay as they are.
    opc.SetExportToDevice(true);
    opc.SetFromXmlStream("<opc><groups><group/></groups></opc>", QString());
    QVERIFY(opc.ExportToDevice());
    QVERIFY(opc.ExportToFile());
    QCOMPARE(opc.GroupCount(), 5);
}

void TestOPC::membersAndPaths()
{
    TOPC opc(nullptr);
    TOPCGroup *a = opc.AddGroup();
    a->SetName(QStringLiteral("A"));
    TOPCGroup *b = opc.AddGroup();
    // Both groups share one name on purpose, so that the search and the deletion below can show
    // which one is meant.
    b->SetName(QStringLiteral("A"));
    TOPCItem *inA = a->Add(QStringLiteral("SPEED"));
    TOPCItem *loose = opc.AddItem();
    // The path puts the group name before the variable with a dot; a loose item has the variable
    // alone.
    QCOMPARE(inA->GetPath(), QStringLiteral("A.SPEED"));
    QCOMPARE(loose->GetPath(), QStringLiteral("Variable Name"));
    // Groups can be nested, and the path runs through all parents. The outer group is declared
    // first, so it outlives the inner one that points to it.
    TOPCGroup outer(QStringLiteral("Plant"));
    TOPCGroup inner(QStringLiteral("Line1"), &outer);
    QCOMPARE(inner.Add(QStringLiteral("V"))->GetPath(), QStringLiteral("Plant.Line1.V"));

    // With equal names the first group wins. The search is case-sensitive, so a small letter finds
    // nothing.
    QCOMPARE(opc.FindGroup(QStringLiteral("A")), a);
    QCOMPARE(opc.FindGroup(QStringLiteral("a")), nullptr);
    // Items are not found by their variable text, neither at the top level nor within a group.
    QCOMPARE(opc.FindItem(QStringLiteral("Variable Name")), nullptr);
    QCOMPARE(a->Find(QStringLiteral("SPEED")), nullptr);

    opc.Delete(inA); // not a top-level item: nothing happens
    b->Delete(inA);  // not b's: nothing happens
    QCOMPARE(a->Count(), 1);
    // Only the group that holds the item removes it. The pointer is not used again after this.
    a->Delete(inA);
    QCOMPARE(a->Count(), 0);
    opc.Delete(a);
    QCOMPARE(opc.GroupCount(), 1);
    // With the first group gone, the same name now leads to the second one, so the deletion went
    // by pointer and not by name.
    QCOMPARE(opc.FindGroup(QStringLiteral("A")), b);
    opc.Delete(loose);
    QCOMPARE(opc.ItemCount(), 0);
    b->Add();
    b->Clear();
    QCOMPARE(b->Count(), 0);
    opc.AddItem();
    opc.ClearItems();
    opc.ClearGroups();
    // Neither count can be negative, so a sum of 0 means both lists are empty.
    QCOMPARE(opc.ItemCount() + opc.GroupCount(), 0);
}

QTEST_GUILESS_MAIN(TestOPC)
#include "tst_opc.moc"
