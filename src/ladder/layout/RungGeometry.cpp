/*
 * Keeps the pixel geometry of a rung's elements in a list sorted by element address, so that
 * lookups are binary searches. Entries are added first and then sealed once; a lookup before
 * sealing would search an unsorted list and could miss elements.
 */
#include "ladder/layout/RungGeometry.h"

#include <algorithm>
#include <functional>

namespace {

// One shared empty entry lets Of return a reference even for an element it does not hold.
const TBlockGeometry &Unplaced()
{
    static const TBlockGeometry none;
    return none;
}

bool Before(const std::pair<const TLadderBlock *, TBlockGeometry> &entry, const TLadderBlock *block)
{
    // std::less orders unrelated pointers consistently, which the plain < operator does not
    // guarantee; Seal must sort by the same order.
    return std::less<const TLadderBlock *>()(entry.first, block);
}

} // namespace

bool TRungGeometry::CheckIsInside(int x, int y) const
{
    // Both edges count as inside: x 100 with width 40 accepts 100 to 140.
    return x >= FRect.x() && x <= FRect.x() + FRect.width() && y >= FRect.y() && y <= FRect.y() + FRect.height();
}

const TBlockGeometry &TRungGeometry::Of(const TLadderBlock *block) const
{
    const auto at = std::lower_bound(FBlocks.begin(), FBlocks.end(), block, Before);
    return at != FBlocks.end() && at->first == block ? at->second : Unplaced();
}

TBlockGeometry *TRungGeometry::Find(const TLadderBlock *block)
{
    const auto at = std::lower_bound(FBlocks.begin(), FBlocks.end(), block, Before);
    return at != FBlocks.end() && at->first == block ? &at->second : nullptr;
}

QRect TRungGeometry::PinRect(const TLadderBlock *box, int index) const
{
    const std::vector<QRect> &pins = Of(box).Pins;
    return index >= 0 && index < int(pins.size()) ? pins[size_t(index)] : QRect();
}

TBlockGeometry &TRungGeometry::Add(const TLadderBlock *block)
{
    // The reference is for filling the entry at once, as a later Add or Seal may move it.
    return FBlocks.emplace_back(block, TBlockGeometry()).second;
}

void TRungGeometry::Seal()
{
    std::sort(FBlocks.begin(), FBlocks.end(),
              [](const TEntry &a, const TEntry &b) { return std::less<const TLadderBlock *>()(a.first, b.first); });
}
