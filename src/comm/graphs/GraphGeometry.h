#pragma once

#include "comm/graphs/GraphDataType.h"

#include <QRect>
#include <QString>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// What a chart shows, apart from its pens and colours.
struct TGraphScale {
    int MaxY = 5000;   // the value at the top of the plot area
    int MinY = -5000;  // the value at its bottom
    int GridX = 4;     // divisions across
    int GridY = 4;     // divisions up
    int Interval = 60; // seconds across
    int IndBuff = 600; // sample steps across
};

// How a pen's values map to heights above the plot area's bottom: a
// straight line through two values' heights, limited to the plot area.
class TValueAxis {
public:
    TValueAxis() = default;
    // `low` lies `lowHeight` pixels above the bottom and `high` `highHeight`
    // pixels; no axis when the two values are equal.
    TValueAxis(double low, double high, double lowHeight, double highHeight, int height);

    bool Valid() const { return FValid; }
    // Inline: a drawing asks it for every sample. rint rounds halves to
    // even as nearbyint does, without saving the floating-point state each
    // call; the clamp comes before the conversion, which far values would
    // overflow.
    int Height(qint64 value) const { return int(std::clamp(std::rint(FK * double(value) + FOffset), 0.0, FHeight)); }

private:
    bool FValid = false;
    double FK = 0;      // pixels a value unit
    double FOffset = 0; // the height of value 0
    double FHeight = 0;
};

// Where a chart of a given size puts its parts: the plot area inset 50
// pixels on the left, 20 at the top, 120 on the right (room for the value
// flags; more when the widest flag needs it) and 20 at the bottom, with its
// edges as a rectangle's (Right and Bottom just outside). Pure arithmetic,
// rounding halves to even.
//
// A BOOL pen does not use the value scale: it is drawn on a 0-1 scale of
// its own, FALSE a tenth of the plot area above its bottom and TRUE a tenth
// below its top, so a switch reads as one whatever the graph's scale, and
// neither state hides under the frame.
class TGraphGeometry {
public:
    static constexpr int InsetLeft = 50, InsetTop = 20, InsetRight = 120, InsetBottom = 20;
    static constexpr int TickLength = 5;

    TGraphGeometry(QSize size, const TGraphScale &scale, int insetRight = InsetRight);

    QRect External() const { return QRect(QPoint(0, 0), FSize); }
    int Left() const { return InsetLeft; }
    int Top() const { return InsetTop; }
    int Right() const { return FSize.width() - FInsetRight; }
    int Bottom() const { return FSize.height() - InsetBottom; }
    int Width() const { return Right() - Left(); }
    int Height() const { return Bottom() - Top(); }
    // Room to draw the plot area at all.
    bool HasPlotArea() const { return Width() > 1 && Height() > 1; }

    // The screen row of a value, or none when the scale has no span. Inline
    // with its factors computed once: a drawing asks it for every sample.
    std::optional<int> ScaleY(qint64 value) const { return Row(FValueAxis, value); }
    // The same for a pen of that type: a BOOL on its own 0-1 scale.
    std::optional<int> ScaleY(qint64 value, TGraphDataType type) const
    {
        return Row(type == dtBool ? FBoolAxis : FValueAxis, value);
    }
    // The column of the sample `age` steps older than the newest.
    int X(int age) const;
    // The vertical grid position i (0 = Left, GridX = Right).
    int GridColumn(int i) const;
    // The row of division i (0 = Top, GridY = Bottom).
    int GridRow(int i) const;
    // The value written beside division i: the exact value of its row,
    // with the decimals (up to three) a step smaller than one needs, so
    // no two divisions read alike.
    QString ScaleText(int i) const;
    // The time of day written under vertical position GridX - i.
    QString TimeText(int i, const QTime &now) const;
    // The rows of the value flags' middles, for flags reaching `halfHeight`
    // pixels above and below their middle whose tips lie on `rows`: a flag
    // stays on its row unless it would cover another one (two pens at one
    // value); then the flags move apart, in the order of their rows, just
    // far enough and inside the plot area's rows while there is room.
    std::vector<int> FlagRows(const std::vector<int> &rows, int halfHeight) const;

private:
    std::optional<int> Row(const TValueAxis &axis, qint64 value) const
    {
        if (!axis.Valid())
            return std::nullopt;
        return Bottom() - axis.Height(value) - 1;
    }

    QSize FSize;
    int FInsetRight = InsetRight;
    TGraphScale FScale;
    TValueAxis FValueAxis;
    TValueAxis FBoolAxis;
};
