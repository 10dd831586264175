#pragma once

#include "comm/graphs/ColumnRuns.h"
#include "comm/graphs/GraphGeometry.h"
#include "comm/graphs/PenGraph.h"
#include "model/settings/Color.h"

#include <QFont>
#include <QImage>
#include <QTime>
#include <functional>
#include <memory>
#include <vector>

// A trend chart: pens scrolling from right to left over a value scale, a
// time-of-day scale and an optional dotted grid, drawn into an image of its
// own. Its owner runs the sampling: every update time it calls Tick, which
// asks for one new sample per pen (OnGetNewValues) and draws the change;
// the owner keeps a timer after Enabled and UpdateTime.
class TGraph {
public:
    static constexpr int MinUpdateTime = 5; // milliseconds
    static constexpr int MinInterval = 1;   // seconds

    TGraph();
    ~TGraph();
    TGraph(const TGraph &) = delete;
    TGraph &operator=(const TGraph &) = delete;

    // A new pen at the end of the drawing order.
    TPenGraph *Add();
    // Frees the pen (or every pen) and draws again.
    void Delete(TPenGraph *pen);
    void Clear();
    int Count() const { return int(m_List.size()); }
    TPenGraph *Pen(int index) const { return m_List.at(size_t(index)).get(); }

    // The window period in seconds; it runs with at least MinInterval.
    int Interval() const { return m_Interval; }
    void SetInterval(int seconds);
    // The sampling period in milliseconds, at least MinUpdateTime.
    int UpdateTime() const { return m_UpdateTime; }
    void SetUpdateTime(int milliseconds);
    // Sample steps across the window: Interval x 1000 / UpdateTime, rounded,
    // at least 1.
    int IndBuff() const { return m_Scale.IndBuff; }
    const TGraphScale &Scale() const { return m_Scale; }
    void SetMaxY(int value);
    void SetMinY(int value);
    void SetGridX(int divisions);
    void SetGridY(int divisions);
    TColor GridColor() const { return m_GridColor; }
    void SetGridColor(TColor color);
    TColor BackColor() const { return m_BackColor; }
    void SetBackColor(TColor color);
    bool EnabledGrid() const { return m_EnabledGrid; }
    void SetEnabledGrid(bool enabled);
    // Whether sampling runs.
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    // The size of the picture (the page's paint box); nothing is drawn
    // while it is empty.
    void SetSize(QSize size);
    const QImage &Image() const { return m_Bitmap; }
    // The plot area leaves room on the right for the widest value flag as
    // last drawn in full (at least the usual 120 pixels).
    TGraphGeometry Geometry() const { return TGraphGeometry(m_Bitmap.size(), m_Scale, m_FlagRoom); }
    const QFont &Font() const { return m_Font; }
    void SetFont(const QFont &font);
    // The clock of the time scale; the wall clock by default.
    void SetClock(std::function<QTime()> clock) { m_Clock = std::move(clock); }
    QTime Now() const { return m_Clock(); }

    // Draws everything again; while held, once when the last hold ends.
    void Repaint();
    void HoldRepaint() { ++m_Holds; }
    void ReleaseRepaint();
    // One sampling step: the lines and flags drawn last are erased by
    // drawing them in the background colour, the owner appends samples,
    // and the lines, flags, time scale and frame are drawn again; all of
    // it when a new flag is wider than the room on the right.
    void Tick();

    // Raised once a tick, before the new lines are drawn.
    std::function<void(TGraph &sender)> OnGetNewValues;
    // Enabled or UpdateTime changed: the owner's timer follows.
    std::function<void()> OnTimerChanged;
    // The picture changed.
    std::function<void()> OnPainted;

private:
    // Stores a changed setting and draws again.
    template <typename T> void Change(T &field, T value);
    void RecomputeIndBuff();
    // The room the enabled pens' flags need now.
    int FlagRoom() const;
    void Painted() const;
    void TimerChanged() const;

    std::vector<std::unique_ptr<TPenGraph>> m_List;
    QImage m_Bitmap;
    // Each pen's line as drawn last into m_Bitmap, which a tick erases.
    std::vector<TColumnRuns> m_Lines;
    QFont m_Font;
    std::function<QTime()> m_Clock;
    TGraphScale m_Scale;
    int m_Interval = 60;
    int m_UpdateTime = 100;
    TColor m_BackColor = clWhite;
    TColor m_GridColor = 0x808080;
    bool m_EnabledGrid = true;
    bool m_Enabled = true;
    int m_FlagRoom = TGraphGeometry::InsetRight;
    int m_Holds = 0;
    bool m_RepaintHeld = false;
};

// Several settings of a chart change, and it is drawn once, at the end.
class TGraphRepaintBatch {
public:
    explicit TGraphRepaintBatch(TGraph &graph) : FGraph(graph) { FGraph.HoldRepaint(); }
    ~TGraphRepaintBatch() { FGraph.ReleaseRepaint(); }
    TGraphRepaintBatch(const TGraphRepaintBatch &) = delete;
    TGraphRepaintBatch &operator=(const TGraphRepaintBatch &) = delete;

private:
    TGraph &FGraph;
};
