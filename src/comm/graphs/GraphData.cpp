#include "comm/graphs/GraphData.h"

#include "comm/graphs/Graphs.h"
#include "comm/xml/XmlText.h"
#include "platform/Translate.h"

using namespace CommXml;

void TGraphItem::SetModified(bool value)
{
    if (value)
        FGraphData->SetModified(true);
}

TGraphData::TGraphData(TGraphs *owner) : FOwner(owner), FItems(this)
{
}

TGraphItem *TGraphData::Add()
{
    TGraphItem *item = FItems.Add(NextFreeItemName(), QString(), nullptr, TGraphItem::DefaultPenColor, true);
    if (item)
        item->SetModified(true);
    return item;
}

QString TGraphData::NextFreeItemName() const
{
    const QString base = _("Item");
    for (int number = 1;; ++number) {
        const QString name = base + QString::number(number);
        if (!FItems.Find(name))
            return name;
    }
}

void TGraphData::SetModified(bool value)
{
    FModified = value;
    if (value && FOwner)
        FOwner->NotifyModified();
}

void TGraphData::GetAsXmlStream(QDomElement &graph) const
{
    AddText(graph, QStringLiteral("name"), Name);
    AddInt(graph, QStringLiteral("max"), Maxy);
    AddInt(graph, QStringLiteral("min"), Miny);
    AddInt(graph, QStringLiteral("backcolor"), BackgroundColor);
    AddInt(graph, QStringLiteral("gridcolor"), GridColor);
    AddBool(graph, QStringLiteral("enablegrid"), EnableGrid);
    AddInt(graph, QStringLiteral("interval"), Interval);
    AddInt(graph, QStringLiteral("update_time"), UpdateTime);
    QDomElement items = AddText(graph, QStringLiteral("items"), QString());
    for (int i = 0; i < FItems.Count(); ++i) {
        const TGraphItem *pen = FItems.Item(i);
        QDomElement item = AddText(items, QStringLiteral("item"), QString());
        AddText(item, QStringLiteral("name"), pen->Name);
        AddText(item, QStringLiteral("variable"), pen->VariableName());
        AddInt(item, QStringLiteral("color"), pen->PenColor);
        AddBool(item, QStringLiteral("enabled"), pen->Enabled);
    }
}

void TGraphData::SetFromXmlStream(const QDomElement &graph)
{
    ChildText(graph, QStringLiteral("name"), Name);
    ReadInt(graph, QStringLiteral("max"), Maxy);
    ReadInt(graph, QStringLiteral("min"), Miny);
    ReadInt(graph, QStringLiteral("backcolor"), BackgroundColor);
    ReadInt(graph, QStringLiteral("gridcolor"), GridColor);
    ReadBool(graph, QStringLiteral("enablegrid"), EnableGrid);
    ReadInt(graph, QStringLiteral("interval"), Interval);
    ReadInt(graph, QStringLiteral("update_time"), UpdateTime);
    const QDomElement items = graph.firstChildElement(QStringLiteral("items"));
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        TGraphItem *pen = Add();
        if (!pen)
            break;
        ChildText(item, QStringLiteral("name"), pen->Name);
        QString variable;
        if (ChildText(item, QStringLiteral("variable"), variable))
            pen->SetVariableName(variable);
        ReadInt(item, QStringLiteral("color"), pen->PenColor);
        ReadBool(item, QStringLiteral("enabled"), pen->Enabled);
    }
}
