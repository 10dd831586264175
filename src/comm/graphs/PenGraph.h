#pragma once

#include "comm/graphs/QueueScroll.h"
#include "model/settings/Color.h"

#include <QString>

class TGraph;

// One line of a chart: its samples, how they read, its colour and the
// caption of its value flag. Owned by its chart.
class TPenGraph {
public:
    static constexpr TColor DefaultColor = 0x808080;

    explicit TPenGraph(TGraph &owner) : FOwner(owner) {}
    TPenGraph(const TPenGraph &) = delete;
    TPenGraph &operator=(const TPenGraph &) = delete;

    TGraph &Owner() const { return FOwner; }
    const QString &Caption() const { return m_Caption; }
    void SetCaption(const QString &caption) { m_Caption = caption; }
    const QString &Variable() const { return m_Variable; }
    // Also the caption.
    void SetVariable(const QString &variable);
    TColor Color() const { return m_Color; } // 0x00BBGGRR
    void SetColor(TColor color) { m_Color = color; }
    bool Enabled() const { return m_Enabled; }
    // Shows or hides the line: the chart is drawn again.
    void SetEnabled(bool enabled);
    // The text of the value flag: the caption and the newest value,
    // "Speed [1234]".
    QString FlagText() const;
    TQueueScroll &Queue() { return m_Queue; }
    const TQueueScroll &Queue() const { return m_Queue; }

private:
    TGraph &FOwner;
    QString m_Caption = QStringLiteral("Pen");
    QString m_Variable;
    TColor m_Color = DefaultColor;
    bool m_Enabled = false;
    TQueueScroll m_Queue;
};
