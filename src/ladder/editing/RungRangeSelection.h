#pragma once

class TRung;

// The mode that selects a range of rungs, by a drag in the margin or by
// Shift with the arrows: from the rung it started at to the last one
// reached (in either order).
class TRungRangeSelection {
public:
    bool Active() const { return FActive; }
    TRung *First() const { return FFirst; }
    TRung *Last() const { return FLast; }

    void SetActive(bool active) { FActive = active; }
    void SetFirst(TRung *rung) { FFirst = rung; }
    void SetLast(TRung *rung) { FLast = rung; }
    // The range from first to last, active.
    void Select(TRung *first, TRung *last)
    {
        FActive = true;
        FFirst = first;
        FLast = last;
    }
    // The rung is freed: no end of the range points at it.
    void Forget(const TRung *rung)
    {
        if (FFirst == rung)
            FFirst = nullptr;
        if (FLast == rung)
            FLast = nullptr;
    }

private:
    bool FActive = false;
    TRung *FFirst = nullptr;
    TRung *FLast = nullptr;
};
