#pragma once

#include <QRect>
#include <QString>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>

// What a chart shows, apart from its pens and colours.
struct TGraphScale {
    int MaxY = 5000;   // the value at the top of the plot area
    int MinY = -5000;  // the value at its bottom
    int GridX = 4;     // divisions across
    int GridY = 4;     // divisions up
    int Interval = 60; // seconds across
    int IndBuff = 600; // sample steps across
};

// Where a chart of a given size puts its parts: the plot area inset 50
// pixels on the left, 20 at the top, 120 on the right (room for the value
// flags) and 20 at the bottom, with its edges as a rectangle's (Right and
// Bottom just outside). Pure arithmetic, rounding halves to even.
class TGraphGeometry {
public:
    static constexpr int InsetLeft = 50, InsetTop = 20, InsetRight = 120, InsetBottom = 20;
    static constexpr int TickLength = 5;

    TGraphGeometry(QSize size, const TGraphScale &scale);

    QRect External() const { return QRect(QPoint(0, 0), FSize); }
    int Left() const { return InsetLeft; }
    int Top() const { return InsetTop; }
    int Right() const { return FSize.width() - InsetRight; }
    int Bottom() const { return FSize.height() - InsetBottom; }
    int Width() const { return Right() - Left(); }
    int Height() const { return Bottom() - Top(); }
    // Room to draw the plot area at all.
    bool HasPlotArea() const { return Width() > 1 && Height() > 1; }

    // The screen row of a value, or none when the scale has no span. Inline
    // with its factors computed once: a drawing asks it for every sample.
    std::optional<int> ScaleY(qint64 value) const
    {
        if (FSpan == 0)
            return std::nullopt;
        // rint rounds halves to even as nearbyint does, without saving the
        // floating-point state each call; the clamp comes before the
        // conversion, which far values would overflow.
        const double height = std::clamp(std::rint(FK * double(value) + Height() - FKMax), 0.0, double(Height()));
        return Bottom() - int(height) - 1;
    }
    // The column of the sample `age` steps older than the newest.
    int X(int age) const;
    // The vertical grid position i (0 = Left, GridX = Right).
    int GridColumn(int i) const;
    // The row of division i (0 = Top, GridY = Bottom).
    int GridRow(int i) const;
    // The value written beside division i.
    QString ScaleText(int i) const;
    // The time of day written under vertical position GridX - i.
    QString TimeText(int i, const QTime &now) const;

private:
    QSize FSize;
    TGraphScale FScale;
    double FSpan;
    double FK = 0;    // rows a value unit
    double FKMax = 0; // FK x MaxY
};
