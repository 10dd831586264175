/*
 * Holds the pens of one graph in an owning list and refuses an addition once the limit is reached.
 */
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
    return FItems.Add(std::make_unique<TGraphItem>(FGraphData, name, variableName, reference, color, enabled));
}

TGraphItem *TGraphsItems::Find(const QString &name) const
{
    // The match is case-sensitive, and Add accepts a name that is already taken, so names are not
    // kept unique here.
    return FItems.FindIf([&name](const TGraphItem &item) { return item.Name == name; });
}

void TGraphsItems::Delete(TGraphItem *item)
{
    FItems.Delete(item);
}
