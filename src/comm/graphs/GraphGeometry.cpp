#include "comm/graphs/GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

int Round(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

TGraphGeometry::TGraphGeometry(QSize size, const TGraphScale &scale)
    : FSize(size), FScale(scale), FSpan(double(scale.MaxY) - double(scale.MinY))
{
    if (FSpan != 0) {
        FK = Height() / FSpan;
        FKMax = FK * FScale.MaxY;
    }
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
    const double step = double(i) * (double(FScale.MaxY) - double(FScale.MinY)) / std::max(FScale.GridY, 1);
    return QString::number(qint64(FScale.MaxY) - qint64(std::nearbyint(step)));
}

QString TGraphGeometry::TimeText(int i, const QTime &now) const
{
    const int back = Round(double(i) * FScale.Interval / std::max(FScale.GridX, 1));
    return now.addSecs(-back).toString(QStringLiteral("hh:mm:ss"));
}
