#pragma once

#include "comm/graphs/GraphsItems.h"
#include "model/xml/XmlRecord.h"

#include <QString>
#include <vector>

class TGraphs;

// The definition of one trend graph. Its page and chart come with the
// graph view; the model keeps whether it is open and sampling.
class TXmlWriter;

// A `graph` element read: its fields and the `item` children of its first
// `items`.
struct TGraphRecord {
    TXmlRecord Fields;
    std::vector<TXmlRecord> Items;
};

class TGraphData {
public:
    static constexpr int DefaultBackgroundColor = 0xFFFFFF; // white
    static constexpr int DefaultGridColor = 0x808080;       // grey
    static constexpr int DefaultUpdateTime = 50;            // milliseconds

    explicit TGraphData(TGraphs *owner);

    QString Name;
    int Maxy = 1000;
    int Miny = -1000;
    int BackgroundColor = DefaultBackgroundColor;
    int GridColor = DefaultGridColor;
    bool EnableGrid = true;
    int Interval = 60; // seconds in view
    int UpdateTime = DefaultUpdateTime;
    bool Active = false;  // its page is open
    bool Running = false; // its chart samples

    TGraphsItems &Items() { return FItems; }
    const TGraphsItems &Items() const { return FItems; }
    TGraphs *Owner() const { return FOwner; }

    // A new pen with the next free name, no variable, silver, enabled;
    // nullptr (after the message) when the graph has all its pens.
    TGraphItem *Add();
    // "Item" followed by the first number from 1 that no pen is named with.
    QString NextFreeItemName() const;

    bool Modified() const { return FModified; }
    // Setting it marks the project unsaved (through the owning list).
    void SetModified(bool value);
    QString ToString() const { return Name; }

    // The fields of a `graph` element, written inside it.
    void GetAsXmlStream(TXmlWriter &graph) const;
    // Reads the `graph` element the parser entered into the record.
    static void ReadRecord(TXmlStreamParser &parser, TGraphRecord &record);
    void SetFromXmlStream(const TGraphRecord &graph);

private:
    TGraphs *FOwner;
    TGraphsItems FItems;
    bool FModified = false;
};
