#pragma once

#include <QImage>
#include <QPoint>
#include <climits>
#include <vector>

// The pixels of a chart line, reduced to at most one vertical run of rows
// per pixel column. The line passes through points whose columns never
// increase (the newest sample on the right, older ones leftwards), so it
// meets each column in one piece: the run spans the rows of the points in
// that column and the rows where the line crosses the column's left and
// right edges (half a pixel from its centre). Neighbouring runs share the
// row of their common edge, so the line stays connected. Drawing a line
// costs one run a column however many samples fall into it, and drawing
// the same points twice hits the same pixels: a line is erased by filling
// its runs with the background.
class TColumnRuns {
public:
    struct TRun {
        int Top = INT_MAX;
        int Bottom = INT_MIN;
        bool Empty() const { return Top > Bottom; }
    };

    // Starts a line at its first (rightmost) point.
    void Start(QPoint point);
    // No line: nothing is filled.
    void Clear();
    // The next point to the left (or in the same column).
    void Add(QPoint point);

    // The columns the line covers so far: Left() to Right().
    int Left() const { return FLeft; }
    int Right() const { return FRight; }
    // The run of a covered column.
    const TRun &Run(int column) const { return FRuns[size_t(FRight - column)]; }

    // Sets the run pixels inside the image to `color`.
    void Fill(QImage &image, QRgb color) const;

private:
    void Extend(int column, int row);

    // Indexed by distance from FRight: the line grows leftwards.
    std::vector<TRun> FRuns;
    QPoint FLast;
    int FLeft = 0;
    int FRight = -1;
};
