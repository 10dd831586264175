#pragma once

#include "ladder/elements/LadderBlock.h"

// A piece of intermediate code that the ladder compiler makes in lists of
// its own. Its lines stand in the compiler's list of the rung's merged
// lines, `FTextSize` lines from `FTextStart` on: merge after merge appends
// there instead of making a list of its own.
class TLadderCompoundBlock : public TLadderBlock {
public:
    TLadderCompoundBlock() : TLadderBlock(lbsCompound) {}

    qsizetype FTextStart = 0;
    qsizetype FTextSize = 0;
    TLadderBlock *FSimpleBlock = nullptr; // the element it stands for; nullptr when merged
    bool FComputed = false;

    // The text is the compiler's, not the block's.
    QString ToString() const override { return QString(); }
    void Clone(const TLadderBlock &) override {}
};
