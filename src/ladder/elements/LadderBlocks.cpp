/*
 * Keeps the elements of a rung and repairs the links around those it removes. One list gives the
 * order and may hold borrowed elements, the other owns what Add created, so each change to an
 * owned element touches both. Removal with closing first relinks the neighbours, then clears stray
 * links, and only then frees the element. Removing open branches is built on that same step,
 * repeated from each node back to the branch's start.
 */
#include "ladder/elements/LadderBlocks.h"

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderCompoundBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"

#include <algorithm>

namespace {

// Sets one of the owner's links; an element never links to itself.
void Link(TLadderBlock *owner, TLadderBlock *TLadderBlock::*field, TLadderBlock *target)
{
    // The removed element can have one and the same neighbour at both ends, so the link meant to
    // close the wire may lead back to its owner. Null is stored then.
    owner->*field = target == owner ? nullptr : target;
}

} // namespace

std::unique_ptr<TLadderBlock> CreateLadderBlock(TLadderBlockStyle style)
{
    switch (style) {
    case lbsContact:
        return std::make_unique<TLadderContact>();
    case lbsCoil:
        return std::make_unique<TLadderCoil>();
    case lbsFunction:
        return std::make_unique<TLadderFunction>();
    case lbsFunctionBlock:
        return std::make_unique<TLadderFunctionBlock>();
    case lbsNode:
        return std::make_unique<TLadderNode>();
    case lbsCompound:
        return std::make_unique<TLadderCompoundBlock>();
    case lbsJump:
        return std::make_unique<TLadderJump>();
    case lbsCall:
        return std::make_unique<TLadderCall>();
    case lbsReturn:
        return std::make_unique<TLadderReturn>();
    // This style has no class. It ends in nullptr, as does a value outside the enumeration, so
    // callers must check the result.
    case lbsGenericBlock:
        break;
    }
    return nullptr;
}

TLadderBlocks::~TLadderBlocks() = default;

TLadderBlock *TLadderBlocks::Add(TLadderBlockStyle style)
{
    std::unique_ptr<TLadderBlock> block = CreateLadderBlock(style);
    if (!block)
        return nullptr;
    block->ClearLinks();
    block->x = block->y = -1;
    // Boxes and compounds keep the size their own class gives them; the other elements are one by
    // one.
    if (!dynamic_cast<TLadderComplexBlock *>(block.get()) && style != lbsCompound)
        block->Height = block->Width = 1;
    // The plain pointer is stored before the move, which leaves `block` empty.
    FItems.push_back(block.get());
    FOwned.push_back(std::move(block));
    FItems.back()->Number = Count();
    return FItems.back();
}

void TLadderBlocks::Reserve(int count)
{
    // A negative count becomes 0; cast to size_t it would be a huge size and reserve would throw.
    FItems.reserve(size_t(std::max(count, 0)));
    FOwned.reserve(size_t(std::max(count, 0)));
}

void TLadderBlocks::Clear()
{
    FItems.clear();
    FOwned.clear();
}

void TLadderBlocks::DeleteBlock(TLadderBlock *block)
{
    // A borrowed element only leaves this list, since the owning list has no entry for it. Links
    // to the element stay, so they have to be closed beforehand.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), block), FItems.end());
    FOwned.erase(std::remove_if(FOwned.begin(), FOwned.end(), [&](const auto &owned) { return owned.get() == block; }),
                 FOwned.end());
}

void TLadderBlocks::DeleteBlockAndMakeDependencies(TLadderBlock *b)
{
    TLadderBlock *const lf = b->FLeftFromBlock;
    TLadderBlock *const lt = b->FLeftToBlock;
    TLadderBlock *const rf = b->FRightFromBlock;
    TLadderBlock *const rt = b->FRightToBlock;
    // The branch below takes the element's place: in A - b - C with D alone below b, both lt and
    // rf are D, and the result is A - D - C.
    const bool spansBranch = lt && rf;
    // The only element of its branch: the branch starts at its left
    // neighbour and joins at its right neighbour, and disappears with it.
    const bool onlyOfBranch = lf && rt && lf->FLeftToBlock == b && rt->FRightFromBlock == b;

    if (lf) {
        if (lf->FRightToBlock == b)
            Link(lf, &TLadderBlock::FRightToBlock, spansBranch ? lt : rt);
        // The element heads a branch below lf. In a branch b - C the start moves on to C; if b
        // also ends the branch, the start passes to the next branch below, or to none.
        if (lf->FLeftToBlock == b) {
            const bool endsBranchAtRt = rt && rt->FRightFromBlock == b;
            Link(lf, &TLadderBlock::FLeftToBlock, spansBranch || endsBranchAtRt ? lt : rt);
        }
    }
    if (lt) {
        if (rf || (rt && rt->FRightFromBlock == b))
            Link(lt, &TLadderBlock::FLeftFromBlock, lf);
        else {
            // The branch below now starts at the right neighbour.
            Link(lt, &TLadderBlock::FLeftFromBlock, rt);
            if (rt)
                Link(rt, &TLadderBlock::FLeftToBlock, lt);
        }
    }
    if (rt) {
        if (rt->FLeftFromBlock == b)
            Link(rt, &TLadderBlock::FLeftFromBlock, spansBranch ? rf : lf);
        // When b ends a longer branch, as in C - b, the join moves back to C.
        if (rt->FRightFromBlock == b)
            Link(rt, &TLadderBlock::FRightFromBlock, spansBranch ? rf : (onlyOfBranch ? nullptr : lf));
    }
    if (rf) {
        if (spansBranch)
            Link(rf, &TLadderBlock::FRightToBlock, rt);
        else {
            // A branch that joined at b's right point now joins at the left neighbour, below the
            // branches already joining there. Without a left neighbour its right link becomes
            // null.
            TLadderBlock *bottom = lf ? lf->GetBottomMostRightParallel() : nullptr;
            Link(rf, &TLadderBlock::FRightToBlock, bottom);
            if (bottom)
                Link(bottom, &TLadderBlock::FRightFromBlock, rf);
        }
    }
    // A damaged rung can link the element from places the steps above do
    // not look at: no link may be left pointing at the freed element.
    for (TLadderBlock *block : FItems)
        for (TLadderBlock *TLadderBlock::*field : {&TLadderBlock::FLeftFromBlock, &TLadderBlock::FLeftToBlock,
                                                   &TLadderBlock::FRightFromBlock, &TLadderBlock::FRightToBlock})
            if (block->*field == b)
                block->*field = nullptr;
    DeleteBlock(b);
}

void TLadderBlocks::DeleteOpenedSegments()
{
    for (;;) {
        // The search starts again each round because deleting invalidates iterators into the list.
        // Each round removes at least the node, so the loop ends.
        auto node = std::find_if(FItems.begin(), FItems.end(),
                                 [](const TLadderBlock *block) { return block->Style() == lbsNode; });
        if (node == FItems.end())
            return;
        TLadderBlock *const open = *node;
        // Each deletion hands the node its next left neighbour: for A - B - node below P, B goes
        // first, then A. P is not in series with the node, which stops the loop and keeps P.
        while (open->IsSeriesAfter(open->FLeftFromBlock))
            DeleteBlockAndMakeDependencies(open->FLeftFromBlock);
        DeleteBlockAndMakeDependencies(open);
    }
}

TLadderBlock *TLadderBlocks::Find(int id) const
{
    for (TLadderBlock *block : FItems)
        if (block->Number == id)
            return block;
    return nullptr;
}

int TLadderBlocks::IndexOf(const TLadderBlock *block) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), block);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

int TLadderBlocks::SelectionCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const TLadderBlock *block) { return block->FSelected; }));
}
