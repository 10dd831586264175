#include "comm/graphs/GraphData.h"

#include "comm/graphs/Graphs.h"
#include "model/xml/XmlFields.h"
#include "platform/Translate.h"

using namespace XmlValues;

namespace {

const std::initializer_list<TField<TGraphData>> GraphFields = {
    {"max", &TGraphData::Maxy},
    {"min", &TGraphData::Miny},
    {"backcolor", &TGraphData::BackgroundColor},
    {"gridcolor", &TGraphData::GridColor},
    {"enablegrid", &TGraphData::EnableGrid},
    {"interval", &TGraphData::Interval},
    {"update_time", &TGraphData::UpdateTime},
};
const std::initializer_list<TField<TGraphItem>> PenFields = {{"color", &TGraphItem::PenColor},
                                                             {"enabled", &TGraphItem::Enabled}};

// A text that is no value keeps the value as it was; a switch is only
// "true" or "false".
template <typename TOwner>
void ReadGraphFields(const QDomElement &element, TOwner &owner, std::initializer_list<TField<TOwner>> fields)
{
    ReadFields(element, owner, fields, KeepValue, false);
}

} // namespace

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
    AppendShortTextElement(graph, QStringLiteral("name"), Name);
    WriteFields(graph, *this, GraphFields);
    QDomElement items = AppendElement(graph, QStringLiteral("items"));
    for (int i = 0; i < FItems.Count(); ++i) {
        const TGraphItem *pen = FItems.Item(i);
        QDomElement item = AppendElement(items, QStringLiteral("item"));
        AppendShortTextElement(item, QStringLiteral("name"), pen->Name);
        AppendShortTextElement(item, QStringLiteral("variable"), pen->VariableName());
        WriteFields(item, *pen, PenFields);
    }
}

void TGraphData::SetFromXmlStream(const QDomElement &graph)
{
    ChildText(graph, QStringLiteral("name"), Name);
    ReadGraphFields(graph, *this, GraphFields);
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
        ReadGraphFields(item, *pen, PenFields);
    }
}
