#pragma once

#include "comm/graphs/GraphWindows.h"

#include <QTimer>
#include <QWidget>

class QPushButton;
class TGraphData;

// The page of a graph: its chart filling the page, the button "Run" (or
// "Stop") at the top right, and the timer that samples the chart every
// update time. Closing the page stops the graph and makes it inactive.
class TFrmGraphView : public QWidget, public IGraphView {
    Q_OBJECT

public:
    explicit TFrmGraphView(TGraphData &graph, QWidget *parent = nullptr);
    ~TFrmGraphView() override;

    // IGraphView.
    void SetChart(TGraph *chart) override;
    void ShowRunning(bool running) override;
    bool IsClosing() const override { return FIsClosing; }

    // The graph, until it lets go of the page.
    TGraphData *GraphData() const { return FGraphData; }
    TGraph *Chart() const { return FChart; }
    QPushButton *RunButton() const { return FRunButton; }
    QWidget *PaintBox() const { return FPaintBox; }
    QTimer &Timer() { return FTimer; }
    // The chart's new-values event: one sample per plotted pen.
    void GetItemValues();
    // One sampling step as the timer runs it: the timer is stopped meanwhile
    // and runs again when sampling is still on.
    void TimerTick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The timer follows the chart's switch and update time.
    void SyncTimer();
    void Close();

    bool FRunning = false;

    TGraphData *FGraphData;
    TGraph *FChart = nullptr;
    QWidget *FPaintBox;
    QPushButton *FRunButton;
    QTimer FTimer;
    bool FIsClosing = false;
};
