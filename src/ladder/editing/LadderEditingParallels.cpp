// Opening, closing and reopening parallel branches, also by dragging.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderWalk.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/layout/RungGeometry.h"
#include "ladder/pou/POULadder.h"
#include "platform/Translate.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

bool IsCoil(const TLadderBlock *block)
{
    return block && block->Style() == lbsCoil;
}

// Walking left from the node through series left neighbours reaches the
// element.
bool SameBranchBlocks(const TLadderBlock *node, const TLadderBlock *other)
{
    // The walk ends at the first left link that is not in series.
    return WalkLinks(
        node, [](const TLadderBlock *b) { return InSeries(b->FLeftFromBlock, b) ? b->FLeftFromBlock : nullptr; },
        [&](const TLadderBlock *b) { return b == other; });
}

// The connection end point of an element: the right end of its connection
// span, at the span's vertical middle.
QPoint ConnectionEnd(const TRungGeometry &geometry, const TLadderBlock &block)
{
    const QRect &wire = geometry.ConnectionRect(&block);
    return {RightEdge(wire), wire.y() + wire.height() / 2};
}

// One reduction step on a scratch copy: a series pair becomes one element,
// a branch that spans a single element beside it disappears.
bool ReduceOnce(TLadderBlocks &blocks)
{
    // A pair merges only when no branch joins or opens between its two elements. With C beside B
    // in A-B, C goes first, then B merges into A. Each deletion changes the list being walked, so
    // the function returns at once.
    for (TLadderBlock *a : blocks) {
        TLadderBlock *b = a->FRightToBlock;
        if (InSeries(a, b) && !JoiningBranch(a) && !BranchBelow(b)) {
            blocks.DeleteBlockAndMakeDependencies(b);
            return true;
        }
        TLadderBlock *c = BranchBelow(a);
        if (c && JoinsInto(c, a)) {
            blocks.DeleteBlockAndMakeDependencies(c);
            return true;
        }
    }
    return false;
}

} // namespace

void TLadderEditing::OpenParallel()
{
    TRung *rung = FPou.CurrentRung();
    if (!rung || IsInSupervision())
        return;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    // Steps off the element to the gap before it, where the branch will open.
    if (c.FLadderBlock)
        MoveLeft();
    TLadderBlock *r = c.FRightLadderBlock;
    if (!r || r->Style() == lbsNode || JoinsInto(c.FLeftLadderBlock, r))
        return;
    if (BranchBelow(r)) {
        FPou.Log(_("It's not allowed to open a parallel where there already is one."));
        return;
    }
    TLadderBlock *node = rung->NewLadderBlock(lbsNode);
    // The node hangs from r by its left link and r points back through FLeftToBlock; the series
    // links of r stay untouched.
    node->FLeftFromBlock = r;
    r->FLeftToBlock = node;
    const int row = c.y;
    c.FLadderBlock = node;
    c.FLeftLadderBlock = r;
    c.FRightLadderBlock = nullptr;
    // A branch opened from the last row needs one more: row 1 in a rung of height 2 makes it 3.
    c.FBeforeNode = true;
    if (row + 1 == rung->Height)
        ++rung->Height;
    // The node gets its column and row from the new layout, so the cursor can take them only
    // afterwards.
    rung->InvalidateBlocksPositions();
    LayOutCurrentRung();
    c.x = node->x;
    c.y = node->y;
    DetermineNewScrollPositionByCursor();
    Changed(true);
}

// Moves the cursor onto a node next to it, then picks the closest element in a row above. Only
// that one is tested, and null is returned if it does not fit; the cursor may have moved even
// then.
TLadderBlock *TLadderEditing::DetermineCloserAvailableToClose()
{
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return nullptr;
    LayOutCurrentRung();
    TCursorLadder &c = FPou.Cursor;
    if (c.FLadderBlock && c.FLadderBlock->Style() != lbsNode && c.FRightLadderBlock &&
        c.FRightLadderBlock->Style() == lbsNode) {
        MoveRight();
        MoveRight();
    } else if (!c.FLadderBlock && c.FRightLadderBlock && c.FRightLadderBlock->Style() == lbsNode)
        MoveRight();
    TLadderBlock *node = c.FLadderBlock;
    if (!node || node->Style() != lbsNode || !InSeries(c.FLeftLadderBlock, node))
        return nullptr;
    TLadderBlock *chosen = nullptr;
    int bestD = 999;
    int bestE = 999;
    for (TLadderBlock *block : rung->LadderBlocks) {
        if (!block->IsPositioned() || block->y >= c.y)
            continue;
        const int d = c.y - block->y;
        // Fewer rows away wins, then fewer columns, with one column taken off for an element to
        // the left: from x = 5, elements at 4 and 5 both get e = 0 and one at 6 gets 1. The tie
        // goes to the smaller x, 4.
        int e = std::abs(c.x - block->x);
        if (block->x < c.x)
            --e;
        const bool better = d < bestD || (d == bestD && (e < bestE || (e == bestE && chosen && block->x < chosen->x)));
        if (better) {
            chosen = block;
            bestD = d;
            bestE = e;
        }
    }
    if (!chosen)
        return nullptr;
    // PossibleClosingParalell looks both elements up in these segments, so they must match the
    // current links.
    FPou.FSegments.Parse(rung->LadderBlocks);
    return PossibleClosingParalell(*rung, node, chosen) ? chosen : nullptr;
}

bool TLadderEditing::PossibleClosingParalell(TRung &rung, TLadderBlock *node, TLadderBlock *candidate)
{
    // An element where another branch already joins is refused, and so is one on the branch
    // itself.
    if (!node || !candidate || JoiningBranch(candidate) || candidate == node->FLeftFromBlock || candidate == node ||
        SameBranchBlocks(node, candidate))
        return false;
    const TLadderSegment *s = FPou.FSegments.GetSegment(node);
    const TLadderSegment *k = FPou.FSegments.GetSegment(candidate);
    if (!s || !k)
        return false;
    if (k->HasNotAllowedParallelBlockAtLeft(candidate)) {
        // Here the branch may hold only coils and nodes, and the other segment nothing but a
        // single coil up to and including the candidate: with coils at 6 and 7, the one at 6
        // passes and the one at 7 fails.
        for (int i = 0; i < s->Count(); ++i)
            if (s->Items(i)->Style() != lbsCoil && s->Items(i)->Style() != lbsNode)
                return false;
        int coils = 0;
        for (int i = 0; i < k->Count(); ++i) {
            const TLadderBlock *b = k->Items(i);
            if (b->x > candidate->x)
                continue;
            if (!IsCoil(b))
                return false;
            ++coils;
        }
        if (coils > 1)
            return false;
    }
    // The trial on a copy runs only if GetLeftTopParallel does not give the candidate's segment.
    return FPou.FSegments.GetLeftTopParallel(s) == k || IsCompilable(rung, node, candidate);
}

// Tries the closing on a copy and reduces it. A single element left means that the rung is built
// of nested series and parallel parts; links that cross leave more than one.
bool TLadderEditing::IsCompilable(const TRung &rung, const TLadderBlock *node, const TLadderBlock *closingBlock)
{
    if (!closingBlock || !node || !InSeries(node->FLeftFromBlock, node))
        return false;
    // A scratch copy: the same kinds and links, mapped by list position.
    TLadderBlocks copy;
    std::map<const TLadderBlock *, TLadderBlock *> map;
    for (const TLadderBlock *block : rung.LadderBlocks) {
        // Each block needs a twin, since the next loop uses it unchecked; where Add gives none, a
        // node stands in.
        TLadderBlock *twin = copy.Add(block->Style() == lbsGenericBlock ? lbsNode : block->Style());
        if (!twin)
            twin = copy.Add(lbsNode);
        twin->x = block->x;
        twin->y = block->y;
        map[block] = twin;
    }
    const auto mapped = [&](const TLadderBlock *b) -> TLadderBlock * {
        const auto it = map.find(b);
        return it == map.end() ? nullptr : it->second;
    };
    // Links are set in a second pass because they may point to an element later in the list; a
    // null link stays null.
    for (const TLadderBlock *block : rung.LadderBlocks) {
        TLadderBlock *twin = mapped(block);
        twin->FLeftFromBlock = mapped(block->FLeftFromBlock);
        twin->FLeftToBlock = mapped(block->FLeftToBlock);
        twin->FRightFromBlock = mapped(block->FRightFromBlock);
        twin->FRightToBlock = mapped(block->FRightToBlock);
    }
    TLadderBlock *n = mapped(node);
    TLadderBlock *left = n->FLeftFromBlock;
    TLadderBlock *closing = mapped(closingBlock);
    // The same relinking as in CloseParallel: the node goes and its left neighbour ends at the
    // closing element.
    copy.DeleteBlockAndMakeDependencies(n);
    left->FRightToBlock = closing;
    closing->FRightFromBlock = left;
    copy.DeleteOpenedSegments();
    // The closing element may itself have gone with the opened segments.
    if (copy.IndexOf(closing) < 0)
        return false;
    // Each step removes an element, so the reduction ends.
    while (copy.Count() > 1 && ReduceOnce(copy)) {
    }
    return copy.Count() == 1;
}

void TLadderEditing::CloseParallel(TLadderBlock *block)
{
    TRung *rung = FPou.CurrentRung();
    if (!rung || IsInSupervision())
        return;
    TCursorLadder &c = FPou.Cursor;
    // The cursor must be on the open end with an element before it in series; an empty branch has
    // nothing to close.
    TLadderBlock *node = c.FLadderBlock;
    if (!block || !node || node->Style() != lbsNode || !InSeries(c.FLeftLadderBlock, node))
        return;
    TLadderBlock *x = node->FLeftFromBlock;
    if (IsCoil(x) && !IsCoil(block)) {
        FPou.Log(_("This parallel can't be closed here."));
        return;
    }
    FPou.SetModified(true);
    x->FRightToBlock = block;
    // Read before FRightFromBlock of the block is overwritten. With C already joined at B, closing
    // D links C to D and D to B.
    if (TLadderBlock *f = JoiningBranch(block)) {
        // The branches joining at one point form a chain.
        f->FRightToBlock = x;
        x->FRightFromBlock = f;
    }
    block->FRightFromBlock = x;
    ForgetBlock(node);
    rung->LadderBlocks.DeleteBlock(node);
    rung->InvalidateBlocksPositions();
    LayOutCurrentRung();
    CursorOnBlock(block, false);
    Changed(true);
}

void TLadderEditing::ReopenParallel()
{
    TRung *rung = FPou.CurrentRung();
    if (!rung || IsInSupervision())
        return;
    TCursorLadder &c = FPou.Cursor;
    TLadderBlock *x = c.FLeftLadderBlock;
    TLadderBlock *t = c.FRightLadderBlock;
    if (c.FLadderBlock || !JoinsInto(x, t))
        return;
    // Undoes a closing: the last element of the branch is cut from t and gets a new open end in
    // series.
    t->FRightFromBlock = nullptr;
    TLadderBlock *node = rung->NewLadderBlock(lbsNode);
    node->FLeftFromBlock = x;
    x->FRightToBlock = node;
    c.FLadderBlock = node;
    c.FLeftLadderBlock = x;
    c.FRightLadderBlock = nullptr;
    c.FBeforeNode = true;
    rung->InvalidateBlocksPositions();
    LayOutCurrentRung();
    c.x = std::max(0, node->x);
    c.y = std::max(0, node->y);
    Changed(true);
}

// Measures to the right end of each wire, where the branch would join. Only the nearest element is
// tested, so an unsuitable one gives null and no second choice is tried.
TLadderBlock *TLadderEditing::FindBestBlockToClose(int x, int y)
{
    TRung *rung = FPou.CurrentRung();
    TLadderBlock *node = FParallelDrag.Node();
    if (!rung || !node)
        return nullptr;
    LayOutView();
    const TRungGeometry &geometry = FEditor.Geometry(rung);
    TLadderBlock *best = nullptr;
    double bound = 9999;
    for (TLadderBlock *block : rung->LadderBlocks) {
        if (block == node || block == node->FLeftFromBlock)
            continue;
        const QPoint end = ConnectionEnd(geometry, *block);
        const double distance = std::hypot(double(end.x() - x), double(end.y() - y));
        if (distance < bound) {
            bound = distance;
            best = block;
        }
    }
    return best && PossibleClosingParalell(*rung, node, best) ? best : nullptr;
}

void TLadderEditing::DragClosingParallel(int x, int y)
{
    FParallelDrag.SetTarget(FindBestBlockToClose(x, y));
    DragPoint = QPoint(x, y);
    Changed(false);
}

void TLadderEditing::EscapeKey()
{
    if (!FParallelDrag.Active())
        return;
    // With the drag ended here, a later MouseUp finds none active and closes nothing.
    FParallelDrag.Stop();
    Changed(false);
}
