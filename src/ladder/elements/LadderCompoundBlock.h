#pragma once

#include "ladder/elements/LadderBlock.h"

// A piece of intermediate code that the ladder compiler makes in lists of
// its own: its text is its definition.
class TLadderCompoundBlock : public TLadderBlock {
public:
    TLadderCompoundBlock() : TLadderBlock(lbsCompound) {}

    QString FDefinition;
    TLadderBlock *FSimpleBlock = nullptr; // the element it stands for; nullptr when merged
    bool FComputed = false;

    QString ToString() const override { return FDefinition; }
    void Clone(const TLadderBlock &) override {}
};
