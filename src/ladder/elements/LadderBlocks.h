#pragma once

#include "ladder/elements/LadderBlock.h"

#include <memory>
#include <vector>

// The elements of one rung. The order is the order of insertion and means
// nothing geometrically. A list can also borrow elements owned elsewhere
// (AppendPointer); it frees only those it created.
class TLadderBlocks {
public:
    TLadderBlocks() = default;
    ~TLadderBlocks();
    TLadderBlocks(const TLadderBlocks &) = delete;
    TLadderBlocks &operator=(const TLadderBlocks &) = delete;

    // A new element of the style's class with no links and no position,
    // numbered with the list's new count; nullptr for a style without class.
    TLadderBlock *Add(TLadderBlockStyle style);
    // Room for that many elements in all: a rung read from a document
    // knows its count, and growing one at a time allocates twice as often.
    void Reserve(int count);
    void Clear();
    // Frees the element without touching any link.
    void DeleteBlock(TLadderBlock *block);
    // Closes the wire around the element, then frees it.
    void DeleteBlockAndMakeDependencies(TLadderBlock *block);
    // Removes every branch left open (ending in a node) with its elements.
    void DeleteOpenedSegments();
    TLadderBlock *Find(int id) const;
    int IndexOf(const TLadderBlock *block) const;
    int SelectionCount() const;
    int Count() const { return int(FItems.size()); }
    TLadderBlock *Items(int index) const { return FItems.at(size_t(index)); }
    void ClearPointers() { FItems.clear(); }
    void AppendPointer(TLadderBlock *block) { FItems.push_back(block); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TLadderBlock *> FItems;
    std::vector<std::unique_ptr<TLadderBlock>> FOwned;
};

// A new element of the style's class, or nullptr.
std::unique_ptr<TLadderBlock> CreateLadderBlock(TLadderBlockStyle style);
