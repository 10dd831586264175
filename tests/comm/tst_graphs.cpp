#include "comm/graphs/Graphs.h"
#include "model/log/LogManager.h"
#include "model/settings/Color.h"
#include "platform/Dialogs.h"

#include <QtTest>

namespace {

// Writes only names, G0, G1 and so on with pens P0, P1 and so on, and leaves the other values to
// the reader's defaults.
QByteArray GraphsDocument(int graphs, int pensPerGraph)
{
    QByteArray text = "<graph_config><graphs>";
    for (int g = 0; g < graphs; ++g) {
        text += "<graph><name>G" + QByteArray::number(g) + "</name><items>";
        for (int p = 0; p < pensPerGraph; ++p)
            text += "<item><name>P" + QByteArray::number(p) + "</name></item>";
        text += "</items></graph>";
    }
    return text + "</graphs></graph_config>";
}

} // namespace

class TestGraphs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newGraphsAndPensTakeTheirDefaults();
    void limitsRefuseWithTheirMessages();
    void documentRoundTripIsByteStable();
    void readingAppliesTheReaderDefaults();
    void readingStopsAtTheLimits();
    void wrongRootIsReportedAndListKept_data();
    void wrongRootIsReportedAndListKept();
    void replaceVariableIgnoresCase();
    void modifiedReachesTheProject();

private:
    // The members are destroyed in reverse order, so the scope goes before the dialogs it refers
    // to and the log manager before its sink.
    TScriptedDialogs FDialogs;
    std::unique_ptr<TDialogsScope> FScope;
    TRecordingMessageSink FSink;
    std::unique_ptr<TLogManager> FLog;
};

void TestGraphs::init()
{
    // Qt Test uses one object for all test functions, so texts recorded by the previous test would
    // otherwise still be here.
    FDialogs.Shown.clear();
    FScope = std::make_unique<TDialogsScope>(FDialogs);
    FSink = TRecordingMessageSink();
    // The log manager keeps reporting to FSink by address, so the sink is emptied in place and
    // never replaced by another object.
    FLog = std::make_unique<TLogManager>(&FSink);
    SetLogManager(FLog.get());
}

void TestGraphs::cleanup()
{
    // The global pointer is cleared first, so that it never points to a destroyed log manager.
    SetLogManager(nullptr);
    FLog.reset();
    FScope.reset();
}

void TestGraphs::newGraphsAndPensTakeTheirDefaults()
{
    TGraphs graphs;
    TGraphData *first = graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true);
    // Five different numbers, so that two swapped arguments would show up in the checks below.
    TGraphData *second = graphs.Add(1, 2, 3, 4, 5, false);
    QCOMPARE(first->Name, QStringLiteral("Graph 1"));
    QCOMPARE(second->Name, QStringLiteral("Graph 2"));
    QCOMPARE(first->UpdateTime, 50);
    QVERIFY(!first->Active() && !first->Running());
    QVERIFY(first->Modified());
    QCOMPARE(second->Maxy, 1);
    QCOMPARE(second->Miny, 2);
    QCOMPARE(second->Interval, 3);
    QCOMPARE(second->BackgroundColor, 4);
    QCOMPARE(second->GridColor, 5);
    QVERIFY(!second->EnableGrid);
    QCOMPARE(graphs.IndexOf(second), 1);

    TGraphItem *a = first->Add();
    TGraphItem *b = first->Add();
    QCOMPARE(a->Name, QStringLiteral("Item1"));
    QCOMPARE(b->Name, QStringLiteral("Item2"));
    // Each new pen draws in a colour no other pen of the graph has.
    QCOMPARE(TColor(a->PenColor()), clBlue);
    QCOMPARE(TColor(b->PenColor()), clRed);
    QVERIFY(a->Enabled());
    QVERIFY(a->VariableName().isEmpty());
    QCOMPARE(a->GraphData(), first);
    // Frees the name Item1 and the colour blue while the second pen still holds Item2 and red, so
    // the next pen must fill the gap rather than count on to Item3.
    first->Items().Delete(a);
    TGraphItem *again = first->Add();
    QCOMPARE(again->Name, QStringLiteral("Item1")); // first free number
    QCOMPARE(TColor(again->PenColor()), clBlue);    // first free colour
    QCOMPARE(first->Add()->Name, QStringLiteral("Item3"));
}

void TestGraphs::limitsRefuseWithTheirMessages()
{
    TGraphs graphs;
    for (int i = 0; i < 16; ++i)
        QVERIFY(graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true));
    // The 17th graph is refused with a null pointer and one dialog, and the list stays at 16.
    QCOMPARE(graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true), nullptr);
    QCOMPARE(graphs.Count(), 16);
    TGraphData *graph = graphs.Item(0);
    for (int i = 0; i < 20; ++i)
        QVERIFY(graph->Add());
    QCOMPARE(graph->Add(), nullptr);
    QCOMPARE(graph->Items().Count(), 20);
    QCOMPARE(FDialogs.Texts(),
             (QStringList{"It's allowed a maximum of 16 graphs", "It's allowed a maximum of 20 pens per graph."}));
}

void TestGraphs::documentRoundTripIsByteStable()
{
    TGraphs graphs;
    TGraphData *graph = graphs.Add(500, -20, 120, 0x00FF00, 0x123456, false);
    graph->UpdateTime = 250;
    // The ampersand and angle brackets have to be escaped in the XML and come back unchanged.
    graph->Name = QStringLiteral("Tank & <level>");
    TGraphItem *pen = graph->Add();
    pen->SetVariableName(QStringLiteral("LEVEL"));
    pen->SetPenColor(0x0000FF);
    pen->SetEnabled(false);
    graph->Add();
    graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true);
    const QByteArray first = graphs.GetAsXmlStream();
    // Writing the document counts as saving, so the flag raised by the calls above is down again.
    QVERIFY(!graphs.Modified());
    QVERIFY(first.contains("<enablegrid>false</enablegrid>"));
    QVERIFY(first.contains("<update_time>250</update_time>"));
    // Colours are written as decimal numbers: 0x0000FF becomes 255.
    QVERIFY(first.contains("<color>255</color>"));

    TGraphs read;
    read.SetFromXmlStream(first);
    QVERIFY(!read.Modified());
    QCOMPARE(read.Count(), 2);
    QCOMPARE(read.Item(0)->Name, QStringLiteral("Tank & <level>"));
    QCOMPARE(read.Item(0)->Items().Item(0)->VariableName(), QStringLiteral("LEVEL"));
    QVERIFY(!read.Item(0)->Items().Item(0)->Enabled());
    // Equal bytes from the second list show that nothing was lost or reordered by reading,
    // including values not compared one by one above.
    QCOMPARE(read.GetAsXmlStream(), first);
    QVERIFY(FSink.Messages.isEmpty());
}

void TestGraphs::readingAppliesTheReaderDefaults()
{
    TGraphs graphs;
    // The graph has no scale and a garbled interval, and its pen has no name, so each of these
    // must come from the reader.
    graphs.SetFromXmlStream("<graph_config><graphs><graph><name>Bare</name><interval>oops</interval>"
                            "<items><item><variable>X</variable></item></items></graph></graphs></graph_config>");
    QCOMPARE(graphs.Count(), 1);
    const TGraphData *graph = graphs.Item(0);
    QCOMPARE(graph->Name, QStringLiteral("Bare"));
    // Unlike a new graph, one read without its scale has the limits inverted.
    QCOMPARE(graph->Maxy, -1000);
    QCOMPARE(graph->Miny, 1000);
    QCOMPARE(graph->Interval, 60); // a garbled value keeps the default
    QCOMPARE(graph->UpdateTime, 50);
    QCOMPARE(graph->Items().Item(0)->Name, QStringLiteral("Item1"));
    QCOMPARE(graph->Items().Item(0)->VariableName(), QStringLiteral("X"));
}

void TestGraphs::readingStopsAtTheLimits()
{
    TGraphs graphs;
    // One graph and one pen per graph more than allowed; the surplus is left out and the rest is
    // kept.
    graphs.SetFromXmlStream(GraphsDocument(17, 21));
    QCOMPARE(graphs.Count(), 16);
    // Names count from 0, so G15 is the 16th graph: the first ones stay and the last is dropped.
    QCOMPARE(graphs.Item(15)->Name, QStringLiteral("G15"));
    for (int i = 0; i < graphs.Count(); ++i)
        QCOMPARE(graphs.Item(i)->Items().Count(), 20);
    QVERIFY(!graphs.Modified());
}

void TestGraphs::wrongRootIsReportedAndListKept_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("message");
    // The root element decides, even if a graphs element is inside. The message is the prefix, a
    // space and the text, so an empty prefix leaves a leading space.
    QTest::newRow("other root") << QByteArray("<watch><graphs/></watch>") << QString() << " Graphs data corrupted.";
    QTest::newRow("with prefix") << QByteArray("<graphs/>") << "[PLC1]"
                                 << "[PLC1] Graphs data corrupted.";
    QTest::newRow("not well formed") << QByteArray("<graph_config><graphs>") << QString() << " Graphs data corrupted.";
}

void TestGraphs::wrongRootIsReportedAndListKept()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, prefix);
    QFETCH(QString, message);
    TGraphs graphs;
    graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true);
    graphs.SetFromXmlStream(text, prefix);
    QCOMPARE(FSink.Messages, QStringList{message});
    QCOMPARE(graphs.Count(), 1);
    // A graph read without its scale would have -1000 here, so 1000 shows that the old graph is
    // still the one in the list.
    QCOMPARE(graphs.Item(0)->Maxy, 1000);
}

void TestGraphs::replaceVariableIgnoresCase()
{
    TGraphs graphs;
    for (int g = 0; g < 2; ++g) {
        TGraphData *graph = graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true);
        graph->Add()->SetVariableName(QStringLiteral("level"));
        graph->Add()->SetVariableName(QStringLiteral("Other"));
    }
    // Called only to clear the modified flag, so that the last check proves that ReplaceVariable
    // raised it.
    graphs.GetAsXmlStream();
    graphs.ReplaceVariable(QStringLiteral("LeVeL"), QStringLiteral("tank_level"));
    for (int g = 0; g < 2; ++g) {
        // The match ignores case and the new name is stored in capitals, whereas a name that does
        // not match keeps its spelling.
        QCOMPARE(graphs.Item(g)->Items().Item(0)->VariableName(), QStringLiteral("TANK_LEVEL"));
        QCOMPARE(graphs.Item(g)->Items().Item(1)->VariableName(), QStringLiteral("Other"));
    }
    QVERIFY(graphs.Modified());
}

void TestGraphs::modifiedReachesTheProject()
{
    TGraphs graphs;
    int unsaved = 0;
    // The callback counts notifications: one for the new graph, one for the new pen and one for
    // the deletion. The saves in between lower the flag, so each check sees it raised anew.
    graphs.OnModified = [&unsaved] { ++unsaved; };
    TGraphData *graph = graphs.Add(1000, -1000, 60, 0xFFFFFF, 0x808080, true);
    QCOMPARE(unsaved, 1);
    graphs.GetAsXmlStream();
    QVERIFY(!graphs.Modified());
    graph->Add();
    QVERIFY(graph->Modified() && graphs.Modified());
    QCOMPARE(unsaved, 2);
    graphs.GetAsXmlStream();
    // `graph` must not be used after this call; the checks below go through the list.
    graphs.Delete(graph);
    QCOMPARE(graphs.Count(), 0);
    QVERIFY(graphs.Modified());
    QCOMPARE(unsaved, 3);
}

QTEST_GUILESS_MAIN(TestGraphs)
#include "tst_graphs.moc"
