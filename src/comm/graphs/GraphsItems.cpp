#include "comm/graphs/GraphsItems.h"

#include "platform/Dialogs.h"
#include "platform/Translate.h"

TGraphItem *TGraphsItems::Add(const QString &name, const QString &variableName, const TIECReference *reference,
                              int color, bool enabled)
{
    if (Count() >= MaxItems) {
        Dialogs().ShowMessage(_("It's allowed a maximum of 20 pens per graph."));
        return nullptr;
    }
    auto item = std::make_unique<TGraphItem>(FGraphData);
    item->Name = name;
    item->SetVariableName(variableName);
    item->Reference = reference;
    item->PenColor = color;
    item->Enabled = enabled;
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TGraphItem *TGraphsItems::Find(const QString &name) const
{
    for (const auto &item : FItems)
        if (item->Name == name)
            return item.get();
    return nullptr;
}

void TGraphsItems::Delete(TGraphItem *item)
{
    std::erase_if(FItems, [item](const auto &entry) { return entry.get() == item; });
}
