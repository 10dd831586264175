// Inserting elements and rungs at the cursor.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/OperandEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/pou/POULadder.h"
#include "ladder/segments/ParallelRules.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// Puts new elements and rungs at the cursor. The methods for single elements go through
// NewLadderBlock, which checks the place before the rung creates anything, so a refusal leaves the
// links as they were. The new element is then linked into the gap or, in the overwrite mode held
// in this shared variable, takes over the links of the element under the cursor. Afterwards the
// callers set the style, scroll, report the change and start operand editing. NewRung works on the
// list of rungs and moves the view along.
TLadderEditMode GEditMode = lemInsert;

bool IsJumpLike(const TLadderBlock *block)
{
    // Null counts as not jump-like, so an empty neighbour can be passed as it is.
    return block && (block->Style() == lbsJump || block->Style() == lbsCall || block->Style() == lbsReturn);
}

void NotAllowedHere(const TPOULadder &pou)
{
    pou.Log(_("This item is not allowed at this position"));
}

// The branch joining at `from`'s right point joins at `to` instead.
void MoveJoiningBranch(TLadderBlock *from, TLadderBlock *to)
{
    TLadderBlock *last = JoiningBranch(from);
    if (!last)
        return;
    // The link is kept at both ends, so both are rewritten, and the old element's end is cleared
    // so that only one element holds the branch.
    to->FRightFromBlock = last;
    last->FRightToBlock = to;
    from->FRightFromBlock = nullptr;
}

// The branch starting under `from`'s left point starts under `to` instead.
void MoveBranchBelow(TLadderBlock *from, TLadderBlock *to)
{
    TLadderBlock *first = BranchBelow(from);
    if (!first)
        return;
    to->FLeftToBlock = first;
    first->FLeftFromBlock = to;
    from->FLeftToBlock = nullptr;
}

} // namespace

TLadderEditMode LadderEditMode()
{
    return GEditMode;
}

void SetLadderEditMode(TLadderEditMode mode)
{
    GEditMode = mode;
}

// Row 0 takes a coil wherever this test is concerned. On a lower row it must follow another coil,
// with nothing or only the open end of the branch to its right.
bool TLadderEditing::ValidatePositionForCoil() const
{
    const TCursorLadder &c = FPou.Cursor;
    if (c.y == 0)
        return true;
    // On the open end of a branch the element goes in front of it.
    const bool onElement = c.FLadderBlock && c.FLadderBlock->Style() != lbsNode;
    const TLadderBlock *left = onElement ? c.FLadderBlock : c.FLeftLadderBlock;
    const TLadderBlock *right = c.FRightLadderBlock;
    return left && left->Style() == lbsCoil && (!right || right->Style() == lbsNode);
}

bool TLadderEditing::CursorSegmentHasParallel(TRung &rung)
{
    // Links may have changed since the last parse, so the segments are built anew before the
    // cursor is looked up. Without a segment the answer is false.
    FPou.FSegments.Parse(rung.LadderBlocks);
    const TLadderSegment *segment = FPou.FSegments.GetCurrentSegment(FPou.Cursor);
    return segment && FPou.FSegments.HasAnyParallel(segment);
}

// Returns null when the place is refused or no element could be created. On success the cursor
// stands on the new element, which is what the operand editing of the callers starts from.
TLadderBlock *TLadderEditing::NewLadderBlock(TLadderBlockStyle style)
{
    if (IsInSupervision())
        return nullptr;
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return nullptr;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    if (IsJumpLike(c.FLadderBlock))
        return nullptr;
    const bool jumpLike = style == lbsJump || style == lbsCall || style == lbsReturn;
    // A jump, call or return must end the top row, so it needs row 0 and nothing to its right. Any
    // other element may not follow one of them.
    if (jumpLike ? c.y != 0 || c.FRightLadderBlock : IsJumpLike(c.FLeftLadderBlock)) {
        NotAllowedHere(FPou);
        return nullptr;
    }
    if ((style == lbsFunction || style == lbsFunctionBlock) && c.y != 0) {
        NotAllowedHere(FPou);
        return nullptr;
    }
    if (style == lbsCoil && !ValidatePositionForCoil()) {
        NotAllowedHere(FPou);
        return nullptr;
    }
    // The segments are parsed only for a style that is not allowed in parallel. For contacts the
    // answer also depends on PendingContactStyle, which NewContact sets beforehand.
    if (!StyleAllowedInParallel(style, FPou.PendingContactStyle) && CursorSegmentHasParallel(*rung)) {
        NotAllowedHere(FPou);
        return nullptr;
    }
    TLadderBlock *x = rung->NewLadderBlock(style);
    if (!x)
        return nullptr;
    FPou.SetModified(true);
    // The open end of a branch is not replaced even in overwrite mode; the element goes in front
    // of it.
    if (c.FLadderBlock && c.FLadderBlock->Style() != lbsNode && LadderEditMode() == lemOveright)
        ReplaceAtCursor(c.FLadderBlock, x);
    else
        LinkAtCursor(x);
    // The cursor copies the element's cell, so the rung must be laid out with the new links before
    // CursorOnBlock.
    rung->InvalidateBlocksPositions();
    LayOutCurrentRung();
    CursorOnBlock(x, true);
    return x;
}

void TLadderEditing::LinkAtCursor(TLadderBlock *x)
{
    TCursorLadder &c = FPou.Cursor;
    if (c.FLadderBlock && c.FLadderBlock->Style() == lbsNode) {
        // In front of the open end of a branch.
        TLadderBlock *n = c.FLadderBlock;
        TLadderBlock *l = c.FLeftLadderBlock;
        n->FLeftFromBlock = x;
        if (l) {
            // L reaches the open end either along its own row or as the start of the branch below
            // it. Whichever link was used now leads to X, so L, N becomes L, X, N.
            if (l->FRightToBlock == n)
                l->FRightToBlock = x;
            else
                l->FLeftToBlock = x;
        }
        x->FLeftFromBlock = l;
        x->FRightToBlock = n;
        return;
    }
    // On an element X goes behind it, in a gap between the two neighbours. L is null at the
    // beginning of the rung and R at its end.
    TLadderBlock *l = c.FLadderBlock ? c.FLadderBlock : c.FLeftLadderBlock;
    TLadderBlock *r = c.FRightLadderBlock;
    bool appended = false;
    if (r && l && JoinsInto(l, r)) {
        // X goes at the end of the branch joining at R.
        r->FRightFromBlock = x;
        l->FRightToBlock = x;
        MoveJoiningBranch(l, x);
        appended = true;
    } else if (r)
        r->FLeftFromBlock = x;
    bool branchStartRule = !l || appended;
    if (l && !appended) {
        // Equal links mean that L and R are neighbours on one row, or that L is the last element
        // and R is null.
        if (l->FRightToBlock == r) {
            l->FRightToBlock = x;
            // Before the point, X goes inside the parallel part: if B joins behind A, it joins
            // behind X afterwards, so B spans A and X. Behind the point the joining stays at A.
            if (JoiningBranch(l) && c.FBeforeNode)
                MoveJoiningBranch(l, x);
            else
                branchStartRule = true;
        } else {
            // X heads the branch below L, before R.
            l->FLeftToBlock = x;
            if (r)
                MoveBranchBelow(r, x);
        }
    }
    // Behind the start point X belongs to the parallel part, so a branch that started under R now
    // starts under X and spans both. Before the point it keeps starting under R.
    if (branchStartRule && r && BranchBelow(r) && !c.FBeforeNode && !c.FLadderBlock)
        MoveBranchBelow(r, x);
    x->FLeftFromBlock = l;
    x->FRightToBlock = r;
}

void TLadderEditing::ReplaceAtCursor(TLadderBlock *old, TLadderBlock *x)
{
    auto *oldSimple = dynamic_cast<TLadderSimpleBlock *>(old);
    auto *newSimple = dynamic_cast<TLadderSimpleBlock *>(x);
    // The operand survives when one simple element replaces another, for instance a contact by a
    // contact.
    if (oldSimple && newSimple)
        newSimple->Variable = oldSimple->Variable;
    x->FLeftFromBlock = old->FLeftFromBlock;
    x->FLeftToBlock = old->FLeftToBlock;
    x->FRightFromBlock = old->FRightFromBlock;
    x->FRightToBlock = old->FRightToBlock;
    TRung *rung = FPou.CurrentRung();
    // Neighbours can refer to the old element through any of the four links, so all of them are
    // searched in the whole rung. One link left behind would point to a deleted element.
    for (TLadderBlock *block : rung->LadderBlocks)
        for (TLadderBlock *TLadderBlock::*field : {&TLadderBlock::FLeftFromBlock, &TLadderBlock::FLeftToBlock,
                                                   &TLadderBlock::FRightFromBlock, &TLadderBlock::FRightToBlock})
            if (block->*field == old)
                block->*field = x;
    if (old->Style() == lbsFunctionBlock)
        FPou.DeleteInstance(static_cast<const TLadderFunctionBlock &>(*old));
    ForgetBlock(old);
    // The links already lead to X, so the plain deletion is enough and no neighbours need joining
    // as in DeleteBlock.
    rung->LadderBlocks.DeleteBlock(old);
}

TLadderBlock *TLadderEditing::NewContact(TIECContactStyle style)
{
    if (IsInSupervision())
        return nullptr;
    // Must be set before NewLadderBlock, whose check for parallel parts reads it.
    FPou.PendingContactStyle = style;
    TLadderBlock *block = NewLadderBlock(lbsContact);
    if (!block)
        return nullptr;
    static_cast<TLadderContact *>(block)->ContactStyle = style;
    CorrectHorizontalScrollRight();
    Changed(true);
    // Comes last because the editor opens on the element under the cursor, which has to be in its
    // final, scrolled place.
    FOperand->StartCurrentEditBlock();
    return block;
}

TLadderBlock *TLadderEditing::NewCoil(TIECCoilStyle style)
{
    if (IsInSupervision())
        return nullptr;
    TLadderBlock *block = NewLadderBlock(lbsCoil);
    if (!block)
        return nullptr;
    static_cast<TLadderCoil *>(block)->CoilStyle = style;
    CorrectHorizontalScrollRight();
    Changed(true);
    FOperand->StartCurrentEditBlock();
    return block;
}

TLadderBlock *TLadderEditing::NewJump()
{
    if (IsInSupervision())
        return nullptr;
    TLadderBlock *block = NewLadderBlock(lbsJump);
    if (block) {
        CorrectHorizontalScrollRight();
        Changed(true);
        FOperand->StartCurrentEditBlock();
    }
    return block;
}

TLadderBlock *TLadderEditing::NewCall()
{
    // Calls can't be added during online programming, just as they can't be pasted or deleted
    // then.
    if (IsInSupervision() || IsProgrammingOnline())
        return nullptr;
    TLadderBlock *block = NewLadderBlock(lbsCall);
    if (block) {
        CorrectHorizontalScrollRight();
        Changed(true);
        FOperand->StartCurrentEditBlock();
    }
    return block;
}

TRung *TLadderEditing::NewRung(TAddRungPosition position)
{
    if (IsInSupervision())
        return nullptr;
    TRungs &rungs = FPou.Rungs;
    TRung *current = FPou.CurrentRung();
    TRung *rung = nullptr;
    // With the current rung at index 2, arpNext inserts at 3 and arpPrevious at 2. Without a
    // current rung the new one goes to the end whatever was asked for.
    if (current && position != arpAppend)
        rung = rungs.Insert(rungs.IndexOf(current) + (position == arpNext ? 1 : 0));
    else
        rung = rungs.Add();
    FPou.SetCurrentRung(rung);
    // The first rung starts the view from the top, so both positions are reset.
    if (rungs.Count() == 1) {
        FPou.ClPosition = 0;
        FPou.RlPosition = 0;
    } else if (position == arpPrevious) {
        FPou.ClPosition = std::max(0, FPou.ClPosition - RungSpacing - 1);
    } else {
        const TLadderLayout &layout = FEditor.Layout();
        const int stepy = layout.Metrics().Stepy;
        const int windowHeight = FEditor.Window().height();
        // Estimates the row of the new rung from the old position, the rung's height and the
        // spacing.
        int h = rung->Height + FPou.ClPosition + RungSpacing;
        // If that row and its margin would pass the lower edge of the window, the rung is moved up
        // until it fits. The later limit of 0 covers a window too low for this.
        if ((h + RungSpacing + 1) * stepy + layout.Initialy > windowHeight)
            h = (windowHeight - layout.Initialy) / stepy - RungSpacing - 2;
        FPou.ClPosition = std::max(0, h);
    }
    FEditor.SetReferenceRungByCurrentRung();
    FPou.RefreshHeight();
    PutCursorAtRungBeggining(rung);
    Changed(true);
    return rung;
}
