#pragma once

#include "ladder/elements/LadderBlock.h"

// The relations between elements that layout, drawing and editing ask
// about; each holds only when both sides agree.

// The branch ending in `block` joins at `target`'s right point.
inline bool JoinsInto(const TLadderBlock *block, const TLadderBlock *target)
{
    return block && target && block->FRightToBlock == target && target->FRightFromBlock == block;
}

// `block` heads the branch starting under `parent`'s left point.
inline bool HangsFrom(const TLadderBlock *block, const TLadderBlock *parent)
{
    return block && parent && block->FLeftFromBlock == parent && parent->FLeftToBlock == block;
}

// The last element of the branch joining at the element's right point.
inline TLadderBlock *JoiningBranch(const TLadderBlock *block)
{
    return block && JoinsInto(block->FRightFromBlock, block) ? block->FRightFromBlock : nullptr;
}

// The first element of the branch starting under the element's left point.
inline TLadderBlock *BranchBelow(const TLadderBlock *block)
{
    return block && HangsFrom(block->FLeftToBlock, block) ? block->FLeftToBlock : nullptr;
}

// b follows a on the same wire.
inline bool InSeries(const TLadderBlock *a, const TLadderBlock *b)
{
    return a && b && a->FRightToBlock == b && b->FLeftFromBlock == a;
}

// The setters of the relations above, both sides at once.

// b follows a on the same wire: InSeries(a, b) holds after.
inline void LinkSeries(TLadderBlock *a, TLadderBlock *b)
{
    a->FRightToBlock = b;
    b->FLeftFromBlock = a;
}

// `head` heads the branch starting under `parent`'s left point:
// HangsFrom(head, parent) holds after.
inline void LinkBranchStart(TLadderBlock *parent, TLadderBlock *head)
{
    parent->FLeftToBlock = head;
    head->FLeftFromBlock = parent;
}

// The branch ending in `last` joins at `target`'s right point:
// JoinsInto(last, target) holds after.
inline void LinkBranchJoin(TLadderBlock *target, TLadderBlock *last)
{
    target->FRightFromBlock = last;
    last->FRightToBlock = target;
}

// A branch point ending an open branch: the series right neighbour of its
// left neighbour.
inline bool IsOpenBranchEnd(const TLadderBlock *block)
{
    return block && block->Style() == lbsNode && InSeries(block->FLeftFromBlock, block);
}
