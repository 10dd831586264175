#pragma once

#include "comm/graphs/GraphWindows.h"

#include <QObject>
#include <memory>

class TController;
class TPageArea;
class TShellSupervision;
class TSupervisory;
class TSupervisoryWatchTags;

// Opens the graphs' pages in the main window's page area and gives the
// graphs the supervision's tags; installed for the object's lifetime. When
// a controller leaves supervision its graphs drop their tags before these
// are freed.
class TGraphPages : public QObject, public IGraphWindows {
    Q_OBJECT

public:
    TGraphPages(TPageArea &pages, TShellSupervision &supervision, QObject *parent = nullptr);
    ~TGraphPages() override;

    IGraphView *CreateTab(TGraphData &graph) override;
    void ShowTabForm(IGraphView &view) override;
    void CloseTabForm(IGraphView &view) override;
    IWatchTags *Tags() override;

private:
    void ControllerLeaving(TController *controller);

    TPageArea &FPages;
    TShellSupervision &FSupervision;
    // The tags of the engine they were made for.
    TSupervisory *FEngine = nullptr;
    std::unique_ptr<TSupervisoryWatchTags> FTags;
};
