#include "comm/graphs/Graphs.h"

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
    FGraphs.push_back(std::move(graph));
    FGraphs.back()->SetModified(true);
    return FGraphs.back().get();
}

void TGraphs::Delete(TGraphData *graph)
{
    std::erase_if(FGraphs, [graph](const auto &entry) { return entry.get() == graph; });
    FModified = true;
    NotifyModified();
}

int TGraphs::IndexOf(const TGraphData *graph) const
{
    for (int i = 0; i < Count(); ++i)
        if (FGraphs[size_t(i)].get() == graph)
            return i;
    return -1;
}

bool TGraphs::Modified() const
{
    return FModified || std::any_of(FGraphs.begin(), FGraphs.end(), [](const auto &g) { return g->Modified(); });
}

void TGraphs::SetModified(bool value)
{
    for (const auto &graph : FGraphs)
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
    for (const auto &graph : FGraphs)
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
    for (const auto &graph : FGraphs) {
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
        ShowMessageLine(prefix + _(" Graphs data corrupted."));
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
