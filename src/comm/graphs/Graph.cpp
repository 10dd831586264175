/*
 * Holds the chart's settings and pens and decides whether its picture is drawn in full or only
 * updated. Changed settings lead to Repaint, while Tick erases the old lines, collects samples and
 * draws the new ones. Both hand m_Bitmap and m_Lines to a short-lived painter, and m_Lines carries
 * what was drawn over to the erasing of the next tick. While a hold is open, Repaint only notes
 * that it was wanted, and the last ReleaseRepaint makes up for it.
 */
#include "comm/graphs/Graph.h"

#include "comm/graphs/GraphPainter.h"

#include <algorithm>
#include <cmath>

TGraph::TGraph() : m_Clock([] { return QTime::currentTime(); })
{
    // Tahoma 8 at 96 dots per inch, whatever the screen says.
    m_Font.setFamily(QStringLiteral("Tahoma"));
    m_Font.setPixelSize(11);
    RecomputeIndBuff();
}

TGraph::~TGraph() = default;

TPenGraph *TGraph::Add()
{
    m_List.push_back(std::make_unique<TPenGraph>(*this));
    return m_List.back().get();
}

void TGraph::Delete(TPenGraph *pen)
{
    // Compares addresses only, so a pen that is not in this chart is ignored.
    const auto found =
        std::find_if(m_List.begin(), m_List.end(), [pen](const auto &item) { return item.get() == pen; });
    if (found == m_List.end())
        return;
    m_List.erase(found);
    Repaint();
}

void TGraph::Clear()
{
    m_List.clear();
    Repaint();
}

void TGraph::SetInterval(int seconds)
{
    if (seconds == m_Interval)
        return;
    m_Interval = seconds;
    RecomputeIndBuff();
    Repaint();
}

void TGraph::SetUpdateTime(int milliseconds)
{
    // Zero would spin the timer and divide by zero.
    const int updateTime = std::max(milliseconds, MinUpdateTime);
    const bool changed = updateTime != m_UpdateTime;
    m_UpdateTime = updateTime;
    RecomputeIndBuff();
    // The owner's timer follows even an unchanged time: it may be stopped.
    TimerChanged();
    if (changed)
        Repaint();
}

void TGraph::RecomputeIndBuff()
{
    // The raised interval goes into the scale only; Interval() still returns what was set.
    m_Scale.Interval = std::max(m_Interval, MinInterval);
    // 60 s at 100 ms gives 600 steps; 1 s at 5000 ms rounds to 0 and is raised to 1.
    const double steps = std::nearbyint(double(m_Scale.Interval) * 1000.0 / m_UpdateTime);
    m_Scale.IndBuff = std::max(int(steps), 1);
}

template <typename T> void TGraph::Change(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    Repaint();
}

void TGraph::SetMaxY(int value)
{
    Change(m_Scale.MaxY, value);
}

void TGraph::SetMinY(int value)
{
    Change(m_Scale.MinY, value);
}

void TGraph::SetGridX(int divisions)
{
    // Limited before the comparison, so asking for 0 divisions on a chart that has 1 draws
    // nothing.
    Change(m_Scale.GridX, std::max(divisions, 1));
}

void TGraph::SetGridY(int divisions)
{
    Change(m_Scale.GridY, std::max(divisions, 1));
}

void TGraph::SetGridColor(TColor color)
{
    Change(m_GridColor, color);
}

void TGraph::SetBackColor(TColor color)
{
    Change(m_BackColor, color);
}

void TGraph::SetEnabledGrid(bool enabled)
{
    Change(m_EnabledGrid, enabled);
}

void TGraph::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    TimerChanged();
}

void TGraph::SetSize(QSize size)
{
    if (size == m_Bitmap.size())
        return;
    // An empty size leaves a null image, which Repaint and Tick take as the sign to draw nothing.
    m_Bitmap = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    Repaint();
}

void TGraph::SetFont(const QFont &font)
{
    m_Font = font;
    Repaint();
}

void TGraph::Repaint()
{
    if (m_Holds > 0) {
        m_RepaintHeld = true;
        return;
    }
    if (m_Bitmap.isNull())
        return;
    // Must precede the painting, because Geometry() takes the width of the plot area from this
    // field.
    m_FlagRoom = FlagRoom();
    TGraphPainter(*this, m_Bitmap, m_Lines).Paint();
    Painted();
}

int TGraph::FlagRoom() const
{
    const QFontMetrics metrics(m_Font);
    int room = TGraphGeometry::InsetRight;
    for (const auto &pen : m_List)
        if (pen->Enabled())
            room = std::max(room, TGraphPainter::FlagRoom(metrics, pen->FlagText()));
    return room;
}

void TGraph::ReleaseRepaint()
{
    // Holds nest: only the release that brings the count to 0 draws, and only if a Repaint was
    // asked for meanwhile.
    if (--m_Holds > 0 || !m_RepaintHeld)
        return;
    m_RepaintHeld = false;
    Repaint();
}

void TGraph::Tick()
{
    // Without a picture the samples are still collected, so the pens have their history once a
    // size is set.
    if (m_Bitmap.isNull()) {
        if (OnGetNewValues)
            OnGetNewValues(*this);
        return;
    }
    // The erasing pass must see the samples the last drawing saw.
    {
        TGraphPainter painter(*this, m_Bitmap, m_Lines);
        painter.ErasePens();
    }
    if (OnGetNewValues)
        OnGetNewValues(*this);
    // A new sample can lengthen a flag text. A narrower flag does not come here; the room shrinks
    // only at the next full drawing.
    if (FlagRoom() > m_FlagRoom) {
        Repaint();
        return;
    }
    TGraphPainter(*this, m_Bitmap, m_Lines).DrawChange();
    Painted();
}

void TGraph::Painted() const
{
    if (OnPainted)
        OnPainted();
}

void TGraph::TimerChanged() const
{
    if (OnTimerChanged)
        OnTimerChanged();
}
