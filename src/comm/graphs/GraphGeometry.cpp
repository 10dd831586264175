#include "comm/graphs/GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

int Round(double value)
{
    return int(std::nearbyint(value));
}

// The decimals a scale text shows: none for steps of ten or more (whole
// numbers, as they always read), one for steps from one, up to three below
// one, so that neighbouring divisions never read alike; fewer when the
// step needs fewer.
int ScaleDecimals(double step)
{
    const double size = std::abs(step);
    const int most = size >= 10 ? 0 : size >= 1 ? 1 : 3;
    int decimals = 0;
    for (double scaled = size; decimals < most && std::abs(scaled - std::nearbyint(scaled)) > 1e-9; scaled *= 10)
        ++decimals;
    return decimals;
}

} // namespace

TValueAxis::TValueAxis(double low, double high, double lowHeight, double highHeight, int height)
    : FValid(high != low), FHeight(height)
{
    if (!FValid)
        return;
    FK = (highHeight - lowHeight) / (high - low);
    FOffset = lowHeight - FK * low;
}

TGraphGeometry::TGraphGeometry(QSize size, const TGraphScale &scale, int insetRight)
    : FSize(size), FInsetRight(std::max(insetRight, InsetRight)), FScale(scale),
      FValueAxis(scale.MinY, scale.MaxY, 0, Height(), Height()),
      FBoolAxis(0, 1, Height() * 0.1, Height() * 0.9, Height())
{
}

int TGraphGeometry::X(int age) const
{
    return Right() - 1 - Round(double(age) * Width() / std::max(FScale.IndBuff, 1));
}

int TGraphGeometry::GridColumn(int i) const
{
    return Left() + Round(double(Width()) / std::max(FScale.GridX, 1) * i);
}

int TGraphGeometry::GridRow(int i) const
{
    return Top() + Round(double(i) * Height() / std::max(FScale.GridY, 1));
}

QString TGraphGeometry::ScaleText(int i) const
{
    const double step = (double(FScale.MaxY) - double(FScale.MinY)) / std::max(FScale.GridY, 1);
    const double value = double(FScale.MaxY) - double(i) * step;
    const int decimals = ScaleDecimals(step);
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A value that rounds to zero reads "0", never "-0".
    return text.toDouble() == 0 ? QStringLiteral("0") : text;
}

QString TGraphGeometry::TimeText(int i, const QTime &now) const
{
    const int back = Round(double(i) * FScale.Interval / std::max(FScale.GridX, 1));
    return now.addSecs(-back).toString(QStringLiteral("hh:mm:ss"));
}

std::vector<int> TGraphGeometry::FlagRows(const std::vector<int> &rows, int halfHeight) const
{
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) { return rows[a] < rows[b]; });
    // Flags whose middles lie this far apart do not touch.
    const int spacing = 2 * halfHeight + 1;
    std::vector<int> middles(rows);
    for (size_t k = 1; k < order.size(); ++k)
        middles[order[k]] = std::max(middles[order[k]], middles[order[k - 1]] + spacing);
    // Flags pushed below the plot area come back up, pushing those above.
    int lowest = Bottom() - 1;
    for (size_t k = order.size(); k-- > 0;) {
        middles[order[k]] = std::min(middles[order[k]], lowest);
        lowest = middles[order[k]] - spacing;
    }
    return middles;
}
