#include "comm/graphs/GraphData.h"

#include "comm/graphs/Graphs.h"
#include "model/xml/DocumentRecords.h"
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
void ReadGraphFields(const TXmlRecord &record, TOwner &owner, std::initializer_list<TField<TOwner>> fields)
{
    ReadFields(record, owner, fields, KeepValue, false);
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

void TGraphData::GetAsXmlStream(TXmlWriter &graph) const
{
    graph.ShortText(u"name", Name);
    WriteFields(graph, *this, GraphFields);
    graph.Start(u"items");
    for (int i = 0; i < FItems.Count(); ++i) {
        const TGraphItem *pen = FItems.Item(i);
        graph.Start(u"item");
        graph.ShortText(u"name", pen->Name);
        graph.ShortText(u"variable", pen->VariableName());
        WriteFields(graph, *pen, PenFields);
        graph.End();
    }
    graph.End();
}

void TGraphData::ReadRecord(TXmlStreamParser &parser, TGraphRecord &record)
{
    static const std::vector<QLatin1StringView> graphNames = FieldNames(GraphFields, {QLatin1StringView("name")});
    static const std::vector<QLatin1StringView> itemNames =
        FieldNames(PenFields, {QLatin1StringView("name"), QLatin1StringView("variable")});
    ReadFieldsAndList(parser, record.Fields, graphNames, QLatin1StringView("items"), [&] {
        if (parser.IsNamed(QLatin1StringView("item")))
            record.Items.emplace_back().Read(parser, itemNames);
    });
}

void TGraphData::SetFromXmlStream(const TGraphRecord &graph)
{
    ChildText(graph.Fields, QLatin1StringView("name"), Name);
    ReadGraphFields(graph.Fields, *this, GraphFields);
    for (const TXmlRecord &item : graph.Items) {
        TGraphItem *pen = Add();
        if (!pen)
            break;
        ChildText(item, QLatin1StringView("name"), pen->Name);
        QString variable;
        if (ChildText(item, QLatin1StringView("variable"), variable))
            pen->SetVariableName(variable);
        ReadGraphFields(item, *pen, PenFields);
    }
}
