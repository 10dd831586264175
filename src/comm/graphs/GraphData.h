#pragma once

#include "comm/graphs/GraphsItems.h"
#include "model/xml/XmlRecord.h"

#include <QString>
#include <memory>
#include <vector>

class IControllerHost;
class IGraphView;
class IWatchTags;
class TGraph;
class TGraphs;
class TXmlWriter;

// A `graph` element read: its fields and the `item` children of its first
// `items`.
struct TGraphRecord {
    TXmlRecord Fields;
    std::vector<TXmlRecord> Items;
};

// The definition of one trend graph. While it is active its page is open
// with a chart; while it runs the chart samples the pens' variables from
// the supervision's tags.
class TGraphData {
public:
    static constexpr int DefaultBackgroundColor = 0xFFFFFF; // white
    static constexpr int DefaultGridColor = 0x808080;       // grey
    static constexpr int DefaultUpdateTime = 50;            // milliseconds

    explicit TGraphData(TGraphs *owner);
    // Frees the pens and closes the page.
    ~TGraphData();
    TGraphData(const TGraphData &) = delete;
    TGraphData &operator=(const TGraphData &) = delete;

    QString Name;
    int Maxy = 1000;
    int Miny = -1000;
    int BackgroundColor = DefaultBackgroundColor;
    int GridColor = DefaultGridColor;
    bool EnableGrid = true;
    int Interval = 60; // seconds in view
    int UpdateTime = DefaultUpdateTime;

    TGraphsItems &Items() { return FItems; }
    const TGraphsItems &Items() const { return FItems; }
    TGraphs *Owner() const { return FOwner; }
    IControllerHost *Controller() const;

    // A new pen with the next free name, no variable, the next free
    // colour, enabled;
    // nullptr (after the message) when the graph has all its pens. An
    // active graph gives it its tag and chart pen.
    TGraphItem *Add();
    // "Item" followed by the first number from 1 that no pen is named with.
    QString NextFreeItemName() const;
    // The first colour of a fixed set of strong ones, each clear on white
    // and told apart from the others, that no pen draws in; when every one
    // is taken, the set again from its start by the number of pens.
    int NextFreePenColor() const;
    // Releases the pen's tag and chart pen and frees it; the graph becomes
    // modified.
    void DeletePen(TGraphItem *pen);

    // The page is open. Activating an active graph brings its page to the
    // front; activating opens the page with a new chart; deactivating stops
    // the sampling, releases the tags, frees the chart and closes the page
    // unless it is closing already.
    bool Active() const { return FActive; }
    void SetActive(bool active);
    // The chart samples; the page's button says "Stop" meanwhile.
    bool Running() const { return FRunning; }
    void SetRunning(bool running);
    // "Run" of the page and of the project tree: a running graph stops; an
    // online controller's graph opens and starts; offline it says so.
    void RunOrStop();
    IGraphView *Form() const { return FForm; }
    TGraph *Graph() const { return FGraph.get(); }

    // Registers the pens' tags anew (every earlier one released) and gives
    // each plottable pen a new chart pen, then runs the chart.
    void UpdateTags(IControllerHost *controller);
    // The same for one pen, keeping its chart pen when it has one.
    void UpdateTags(TGraphItem &pen);
    // The variable is being deleted: the pens of it or one of its members
    // keep their name but no longer have a variable, tag or chart pen.
    void ForgetVariable(const TIECReference *variable);
    // One sample per pen with a tag and a typed variable, read under the
    // supervision lock; offline the graph stops.
    void GetItemValues();
    // The pens drop their tags without releasing them (the controller's
    // supervision ended and took them along); the chart keeps its samples.
    void ForgetTags();
    // Copies the scale, window, timing, colours and grid to the chart.
    void SetGraphData();
    // Empties every chart pen's samples.
    void Reset();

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
    void RegisterPen(TGraphItem &pen, IWatchTags *tags);
    void ReleaseTag(TGraphItem &pen, IWatchTags *tags);
    void DropPenGraph(TGraphItem &pen);
    // Releases every pen's tag under the supervision lock.
    void ReleaseTags();

    TGraphs *FOwner;
    TGraphsItems FItems;
    bool FModified = false;
    bool FActive = false;
    bool FRunning = false;
    IGraphView *FForm = nullptr;
    std::unique_ptr<TGraph> FGraph;
};
