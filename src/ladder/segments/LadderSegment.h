#pragma once

#include <QPoint>
#include <vector>

class TLadderBlock;

// A maximal run of elements in series inside one rung, with no branch
// starting or joining between two of them: the piece of wire the layout
// places as a whole. The elements are borrowed from the rung.
class TLadderSegment {
public:
    // Rebuilds the segment from its first element.
    void Parse(TLadderBlock *first);
    TLadderBlock *GetLeft() const { return FList.empty() ? nullptr : FList.front(); }
    TLadderBlock *GetRight() const { return FList.empty() ? nullptr : FList.back(); }
    bool Belongs(const TLadderBlock *block) const;
    int Count() const { return int(FList.size()); }
    TLadderBlock *Items(int index) const { return FList.at(size_t(index)); }
    // The tallest element, at least 1.
    int Height() const;
    // An open branch ends here.
    bool IsParallelOpened() const;
    // Starts at the left power rail.
    bool IsFirstSegment() const;
    bool IsPositioned() const;
    // Places the elements from the cell to the right; a coil ending its row
    // goes to the coil column.
    void SetPosition(QPoint cell);
    // The cell where wires leave the segment to the right; (-1, -1) while a
    // branch joining there is not placed.
    QPoint RightConnectionPoint() const;
    // An element that may not stand in a branch lies at or left of the
    // element's column.
    bool HasNotAllowedParallelBlockAtLeft(const TLadderBlock *block) const;

private:
    std::vector<TLadderBlock *> FList;
};
