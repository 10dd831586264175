#pragma once

#include "ladder/layout/RungGeometry.h"

#include <QSize>
#include <vector>

class TLadderLayout;
class TRung;
class TRungs;

// A rung of the view with the row its top stands at and its pixels.
struct TViewRung {
    TRung *Rung = nullptr;
    int Row = 0;
    int Index = 0;        // among the POU's rungs
    bool Complete = true; // false: the rung's graph could not be laid out whole
    TRungGeometry Geometry;
};

// What one pass over the view decided: the rungs that reach into the
// window, laid out, and what the scroll bars must show.
struct TLadderView {
    std::vector<TViewRung> Rungs;
    TRung *LastRungVisible = nullptr;
    int Lastx = 0;     // right-most rung end in pixels
    int LastStepx = 0; // largest element column
    bool VerticalBar = false;
    bool HorizontalBar = false;
    int HorizontalMax = 0;

    // The rung as laid out in this view; nullptr when it is not in view.
    const TViewRung *Find(const TRung *rung) const;
};

// Lays one rung out with its top at the row: its cells in the rung, its
// pixels in the result.
TViewRung LayOutRung(const TLadderLayout &layout, TRung &rung, int row);

// Lays out the rungs from the reference rung, whose top stands at row
// rlPosition, down to the window's bottom edge. Widths are refreshed for
// the rungs that ask for it, layouts are made only where an element is not
// placed, so the cost follows the rungs in view.
TLadderView LayOutView(const TLadderLayout &layout, const TRungs &rungs, const TRung *reference, int rlPosition,
                       QSize window);
