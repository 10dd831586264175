/*
 * Builds a line's column runs point by point and paints them. Start sets the right edge, each Add
 * walks from the last point to the new one, and Extend widens the runs it touches. Start must come
 * before Add, because Extend indexes a list that Start fills.
 */
#include "comm/graphs/ColumnRuns.h"

#include <algorithm>

namespace {

// numerator / denominator rounded half away from zero; denominator > 0.
qint64 RoundedQuotient(qint64 numerator, qint64 denominator)
{
    // Doubling both sides keeps the half exact in integers: -3 / 2 gives (-6 - 2) / 4 = -2, and 3
    // / 2 gives 2.
    const qint64 half = numerator >= 0 ? 2 * numerator + denominator : 2 * numerator - denominator;
    return half / (2 * denominator);
}

} // namespace

void TColumnRuns::Start(QPoint point)
{
    FRuns.assign(1, TRun());
    FRight = point.x();
    FLeft = point.x();
    FLast = point;
    Extend(point.x(), point.y());
}

void TColumnRuns::Clear()
{
    FRuns.clear();
    FLeft = 0;
    FRight = -1;
}

void TColumnRuns::Add(QPoint point)
{
    // A point right of the last one is pulled back to the last column, so columns never increase.
    const int right = FLast.x(), left = std::min(point.x(), right);
    const int rise = FLast.y() - point.y(), run = right - left;
    // Where the segment crosses the edge between columns c and c + 1, at
    // x = c + 1/2: both columns reach that row.
    for (int column = left; column < right; ++column) {
        // From (10, 8) to (8, 4), rise is 4 and run is 2: the edge after column 8 lies at row 4 +
        // 4 / 4 = 5, the one after column 9 at 4 + 12 / 4 = 7. With run 0 the loop is skipped, so
        // nothing divides by zero.
        const int row = point.y() + int(RoundedQuotient(qint64(rise) * (2 * (column - left) + 1), 2 * qint64(run)));
        Extend(column, row);
        Extend(column + 1, row);
    }
    Extend(left, point.y());
    FLast = QPoint(left, point.y());
}

void TColumnRuns::Extend(int column, int row)
{
    if (column < FLeft) {
        // Growth appends empty runs at the end; existing ones keep their index, which counts from
        // the right.
        FRuns.resize(size_t(FRight - column) + 1);
        FLeft = column;
    }
    TRun &run = FRuns[size_t(FRight - column)];
    run.Top = std::min(run.Top, row);
    run.Bottom = std::max(run.Bottom, row);
}

void TColumnRuns::Fill(QImage &image, QRgb color) const
{
    // A cleared line gives first 0 and last -1 and so returns below.
    const int first = std::max(FLeft, 0), last = std::min(FRight, image.width() - 1);
    if (first > last || image.depth() != 32)
        return;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int column = first; column <= last; ++column) {
        const TRun &run = Run(column);
        const int bottom = std::min(run.Bottom, image.height() - 1);
        for (int row = std::max(run.Top, 0); row <= bottom; ++row)
            reinterpret_cast<QRgb *>(bits + row * stride)[column] = color;
    }
}
