/*
 * Keeps the list of graphs, follows renamed variables through their pens and converts the list to
 * and from XML. The modified state is split: each graph has its own flag, and FModified covers
 * changes to the list itself, so Modified asks both. Writing the XML and loading it both end by
 * clearing all of these flags.
 */
#include "comm/graphs/Graphs.h"

#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/pou/ProgramVariableName.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <algorithm>

using namespace XmlValues;

TGraphData *TGraphs::Add(int maxy, int miny, int interval, int backgroundColor, int gridColor, bool enableGrid)
{
    // At the limit the user gets a message and the caller nullptr, which it must check.
    if (Count() >= MaxGraphs) {
        Dialogs().ShowMessage(_("It's allowed a maximum of 16 graphs"));
        return nullptr;
    }
    auto graph = std::make_unique<TGraphData>(this);
    graph->Name = QStringLiteral("Graph ") + QString::number(Count() + 1);
    graph->Maxy = maxy;
    graph->Miny = miny;
    graph->Interval = interval;
    graph->BackgroundColor = backgroundColor;
    graph->GridColor = gridColor;
    graph->EnableGrid = enableGrid;
    TGraphData *added = FGraphs.Add(std::move(graph));
    // `graph` is empty after the move, so the work goes on through the pointer the list returned.
    added->SetModified(true);
    return added;
}

void TGraphs::Delete(TGraphData *graph)
{
    FGraphs.Delete(graph);
    // The deleted graph takes its own flag with it, so the list has to remember the change.
    FModified = true;
    NotifyModified();
}

int TGraphs::IndexOf(const TGraphData *graph) const
{
    return FGraphs.IndexOf(graph);
}

bool TGraphs::Modified() const
{
    return FModified || FGraphs.FindIf([](const TGraphData &graph) { return graph.Modified(); });
}

void TGraphs::SetModified(bool value)
{
    for (TGraphData *graph : FGraphs)
        graph->SetModified(value);
    FModified = value;
    // Clearing the state is silent; OnModified runs here only for a change.
    if (value)
        NotifyModified();
}

void TGraphs::NotifyModified()
{
    if (OnModified)
        OnModified();
}

void TGraphs::ReplaceVariable(const QString &oldName, const QString &newName)
{
    const QString oldUpper = oldName.toUpper();
    for (TGraphData *graph : FGraphs)
        for (int i = 0; i < graph->Items().Count(); ++i) {
            TGraphItem *pen = graph->Items().Item(i);
            // Both sides are put in upper case, so "Count" matches "COUNT"; the new name is stored
            // in upper case too.
            if (pen->VariableName().toUpper() == oldUpper)
                pen->SetVariableName(newName.toUpper());
        }
    SetModified(true);
}

void TGraphs::RenameProgram(const QString &oldName, const QString &newName)
{
    for (TGraphData *graph : FGraphs)
        for (int i = 0; i < graph->Items().Count(); ++i) {
            TGraphItem *pen = graph->Items().Item(i);
            const QString renamed = RenamedProgramVariable(pen->VariableName(), oldName, newName);
            // An unchanged name means the pen does not belong to the renamed program; its graph is
            // then not marked modified on its account.
            if (renamed == pen->VariableName())
                continue;
            pen->SetVariableName(renamed);
            graph->SetModified(true);
        }
}

void TGraphs::ForgetVariable(const TIECReference *variable)
{
    for (TGraphData *graph : FGraphs)
        graph->ForgetVariable(variable);
}

QByteArray TGraphs::GetAsXmlStream()
{
    TXmlWriter writer;
    writer.Start(u"graph_config");
    writer.Start(u"graphs");
    for (TGraphData *graph : FGraphs) {
        writer.Start(u"graph");
        graph->GetAsXmlStream(writer);
        writer.End();
    }
    // Asking for the text counts as saving: the graphs read as unmodified from here on, whatever
    // the caller does with the bytes.
    SetModified(false);
    return writer.Finish();
}

namespace {

// The `graph` children of the first `graphs`; false when the text is no
// whole `graph_config` document.
bool ReadGraphRecords(const QByteArray &text, std::vector<TGraphRecord> &graphs)
{
    TXmlStreamParser parser(text);
    if (!parser.ReadRoot() || !parser.IsNamed(QLatin1StringView("graph_config")))
        return false;
    bool listRead = false;
    while (parser.NextChild(1)) {
        // A second `graphs` element is skipped, as are children of other names.
        if (listRead || !parser.IsNamed(QLatin1StringView("graphs")))
            continue;
        listRead = true;
        while (parser.NextChild(2))
            if (parser.IsNamed(QLatin1StringView("graph")))
                TGraphData::ReadRecord(parser, graphs.emplace_back());
    }
    // Damage may show only here, after records were added to `graphs`, so on false the caller must
    // discard them.
    return parser.Finish();
}

} // namespace

void TGraphs::SetFromXmlStream(const QByteArray &text, const QString &prefix)
{
    // The whole text is read before the first Add, so a damaged one adds no graph. Graphs already
    // in the list stay, and the loaded ones follow them.
    std::vector<TGraphRecord> records;
    if (!ReadGraphRecords(text, records)) {
        ReportDamagedEntry(prefix + _(" Graphs data corrupted."));
        return;
    }
    for (const TGraphRecord &record : records) {
        // A graph stored without its scale keeps these (inverted) limits.
        TGraphData *graph =
            Add(-1000, 1000, 60, TGraphData::DefaultBackgroundColor, TGraphData::DefaultGridColor, true);
        // Stopping at the first refusal shows the limit message once, not for each remaining
        // record.
        if (!graph)
            break;
        graph->SetFromXmlStream(record);
    }
    // Add marks every new graph modified; loading must not count as a change to save.
    SetModified(false);
}
