#include "comm/graphs/Graphs.h"

#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlValues.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <algorithm>

using namespace XmlValues;

TGraphData *TGraphs::Add(int maxy, int miny, int interval, int backgroundColor, int gridColor, bool enableGrid)
{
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
    added->SetModified(true);
    return added;
}

void TGraphs::Delete(TGraphData *graph)
{
    FGraphs.Delete(graph);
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
            if (pen->VariableName().toUpper() == oldUpper)
                pen->SetVariableName(newName.toUpper());
        }
    SetModified(true);
}

QByteArray TGraphs::GetAsXmlStream()
{
    QDomDocument document = NewDeclaredDocument(QStringLiteral("graph_config"));
    QDomElement root = document.documentElement();
    QDomElement graphs = AppendElement(root, QStringLiteral("graphs"));
    for (TGraphData *graph : FGraphs) {
        QDomElement element = AppendElement(graphs, QStringLiteral("graph"));
        graph->GetAsXmlStream(element);
    }
    SetModified(false);
    return IndentedText(document);
}

void TGraphs::SetFromXmlStream(const QByteArray &text, const QString &prefix)
{
    const QDomElement root = ParsedDocument(text).documentElement();
    if (root.tagName() != QLatin1String("graph_config")) {
        ReportDamagedEntry(prefix + _(" Graphs data corrupted."));
        return;
    }
    const QDomElement graphs = root.firstChildElement(QStringLiteral("graphs"));
    for (QDomElement element = graphs.firstChildElement(QStringLiteral("graph")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("graph"))) {
        // A graph stored without its scale keeps these (inverted) limits.
        TGraphData *graph =
            Add(-1000, 1000, 60, TGraphData::DefaultBackgroundColor, TGraphData::DefaultGridColor, true);
        if (!graph)
            break;
        graph->SetFromXmlStream(element);
    }
    SetModified(false);
}
