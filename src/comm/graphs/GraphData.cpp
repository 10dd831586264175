#include "comm/graphs/GraphData.h"

#include "comm/graphs/Graphs.h"
#include "model/xml/XmlValues.h"
#include "platform/Translate.h"

using namespace XmlValues;

namespace {

// A number or switch of an object as its document element holds it.
template <typename TOwner> struct TField {
    const char *Name;
    int TOwner::*Number = nullptr;
    bool TOwner::*Switch = nullptr;
};

const TField<TGraphData> GraphFields[] = {
    {"max", &TGraphData::Maxy},
    {"min", &TGraphData::Miny},
    {"backcolor", &TGraphData::BackgroundColor},
    {"gridcolor", &TGraphData::GridColor},
    {"enablegrid", nullptr, &TGraphData::EnableGrid},
    {"interval", &TGraphData::Interval},
    {"update_time", &TGraphData::UpdateTime},
};
const TField<TGraphItem> PenFields[] = {{"color", &TGraphItem::PenColor}, {"enabled", nullptr, &TGraphItem::Enabled}};

template <typename TOwner, size_t N>
void WriteFields(QDomElement &element, const TOwner &owner, const TField<TOwner> (&fields)[N])
{
    for (const auto &field : fields) {
        const QString name = QLatin1String(field.Name);
        if (field.Number)
            AppendIntegerElement(element, name, owner.*field.Number);
        else
            AppendBooleanElement(element, name, owner.*field.Switch);
    }
}

template <typename TOwner, size_t N>
void ReadFields(const QDomElement &element, TOwner &owner, const TField<TOwner> (&fields)[N])
{
    for (const auto &field : fields) {
        const QString name = QLatin1String(field.Name);
        if (field.Number)
            ReadInteger(element, name, owner.*field.Number, KeepValue);
        else
            ReadFlag(element, name, owner.*field.Switch, KeepValue, false);
    }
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
    ReadFields(graph, *this, GraphFields);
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
        ReadFields(item, *pen, PenFields);
    }
}
