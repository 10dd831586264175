#pragma once

class IWatchTags;
class TGraph;
class TGraphData;

// A graph's page as the graph sees it: it shows the chart and runs its
// sampling timer, and its button says "Stop" while the graph runs.
class IGraphView {
public:
    virtual ~IGraphView() = default;
    // The chart to show and sample; nullptr when the graph becomes inactive
    // (before the chart is freed): the page forgets the graph then.
    virtual void SetChart(TGraph *chart) = 0;
    virtual void ShowRunning(bool running) = 0;
    // The page is closing by itself: the graph must not close it again.
    virtual bool IsClosing() const = 0;
};

// What the graphs need of the workbench: their pages in the main window's
// page area, and the online supervision's tags. The main window implements
// it; without one (core tests, batch build) a graph opens no page.
class IGraphWindows {
public:
    virtual ~IGraphWindows() = default;
    // A new page for the graph (captioned with its name), added to the
    // page area.
    virtual IGraphView *CreateTab(TGraphData &graph) = 0;
    virtual void ShowTabForm(IGraphView &view) = 0;
    // Closes and frees the page.
    virtual void CloseTabForm(IGraphView &view) = 0;
    // The supervision's tags while a controller is online or simulating,
    // else nullptr.
    virtual IWatchTags *Tags() = 0;
};

void SetGraphWindows(IGraphWindows *windows);
IGraphWindows *GraphWindows();
