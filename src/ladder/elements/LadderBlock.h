#pragma once

#include "ladder/elements/LadderBlockStyle.h"

#include <QString>

struct TBlockRecord;
class TSaveState;
class TXmlWriter;

// One element of a rung. The elements of a rung form a graph through four
// links, and the links alone say what is in series, what is in parallel and
// what hangs on the power rails; positions come from the layout.
//
// - Series: A.FRightToBlock = B and B.FLeftFromBlock = A.
// - Branch start: P.FLeftToBlock = C and C.FLeftFromBlock = P (C heads a
//   branch leaving P's left connection point, below P).
// - Branch join: T.FRightFromBlock = X and X.FRightToBlock = T (the branch
//   ending in X joins at T's right connection point).
//
// A relation holds only when both sides agree. Links never leave the rung.
class TLadderBlock {
public:
    explicit TLadderBlock(TLadderBlockStyle style) : FStyle(quint8(style)) {}
    virtual ~TLadderBlock() = default;
    TLadderBlock(const TLadderBlock &) = delete;
    TLadderBlock &operator=(const TLadderBlock &) = delete;

    TLadderBlock *FLeftFromBlock = nullptr;
    TLadderBlock *FLeftToBlock = nullptr;
    TLadderBlock *FRightFromBlock = nullptr;
    TLadderBlock *FRightToBlock = nullptr;
    int x = -1;
    int y = -1;
    int Height = 0;
    int Width = 0;
    int Number = 0; // the element's id inside its rung
    bool FSelected = false;

    TLadderBlockStyle Style() const { return TLadderBlockStyle(FStyle); }
    void SetStyle(TLadderBlockStyle style) { FStyle = quint8(style); }
    void ClearLinks();

    // The text the ladder compiler reads for this element.
    virtual QString ToString() const = 0;
    // The same text appended to `text` after `prefix` (the compiler's
    // operator word): the compiler joins the texts of every element of
    // every rung, and a contact or a coil writes its own in place.
    virtual void AppendString(QString &text, QLatin1StringView prefix) const
    {
        text += prefix;
        text += ToString();
    }
    // Copies the kind-specific content of an element of the same class;
    // links, position, id and size stay.
    virtual void Clone(const TLadderBlock &source) = 0;
    // The kind-specific children of the element's `block` in the code
    // document.
    virtual void WriteContent(TXmlWriter &writer) const;
    virtual void ReadContent(const TBlockRecord &block, TSaveState &context);

    // The element above whose left point the branch holding this element
    // starts, or nullptr when its run is not the head of a branch.
    TLadderBlock *GetTopLeftParallel() const;
    TLadderBlock *GetTopMostLeftParallel() const;
    TLadderBlock *GetTopMostRightParallel() const;
    TLadderBlock *GetBottomMostRightParallel() const;
    bool IsPositioned() const { return x >= 0 && y >= 0; }
    bool IsAtLeftOf(const TLadderBlock *block) const;
    bool IsAtRightOf(const TLadderBlock *block) const;
    bool IsAbove(const TLadderBlock *block) const { return !IsAtRightOf(block); }
    bool IsShortCircuitedToEnd() const { return GetTopMostRightParallel()->FRightToBlock == nullptr; }
    bool IsShortCircuitedToBegin() const { return GetTopMostLeftParallel()->FLeftFromBlock == nullptr; }

    // Whether the element follows `left` on the same wire.
    bool IsSeriesAfter(const TLadderBlock *left) const
    {
        return left && FLeftFromBlock == left && left->FRightToBlock == this;
    }

private:
    // One byte beside FSelected: a contact or a coil then fits the
    // allocator's next smaller block, and a large project holds hundreds
    // of thousands of them.
    quint8 FStyle;
};
