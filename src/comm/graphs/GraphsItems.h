#pragma once

#include "comm/graphs/GraphItem.h"
#include "platform/OwningList.h"

// The pens of one graph, at most MaxItems.
class TGraphsItems {
public:
    static constexpr int MaxItems = 20;

    explicit TGraphsItems(TGraphData *graphData) : FGraphData(graphData) {}

    // Appends a pen; a 21st is refused with a message and nullptr.
    TGraphItem *Add(const QString &name, const QString &variableName, const TIECReference *reference, int color,
                    bool enabled);
    TGraphItem *Find(const QString &name) const;
    void Delete(TGraphItem *item);
    void Clear() { FItems.Clear(); }

    int Count() const { return FItems.Count(); }
    TGraphItem *Item(int index) const { return FItems.Item(index); }

private:
    TGraphData *FGraphData;
    TOwningList<TGraphItem> FItems;
};
