#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

// Walks over the links of a rung. A damaged document can link elements in a
// cycle, so every walk stops when it comes back to an element it has seen.

// Calls `visit` for the start and every element that `next` leads to, until
// `next` gives nullptr, the walk closes a cycle or `visit` returns true.
// Returns whether `visit` stopped the walk.
template <class Block, class Next, class Visit> bool WalkLinks(Block *start, Next next, Visit visit)
{
    std::vector<const Block *> seen;
    for (Block *current = start; current; current = next(current)) {
        if (std::find(seen.begin(), seen.end(), current) != seen.end())
            return false;
        if (visit(current))
            return true;
        seen.push_back(current);
    }
    return false;
}

// The last element the walk reaches.
template <class Block, class Next> Block *LastOfWalk(Block *start, Next next)
{
    Block *last = start;
    WalkLinks(start, next, [&](Block *block) {
        last = block;
        return false;
    });
    return last;
}

// Whether the walk meets the target.
template <class Block, class Next> bool WalkReaches(Block *start, const std::type_identity_t<Block> *target, Next next)
{
    return WalkLinks(start, next, [&](Block *block) { return block == target; });
}
