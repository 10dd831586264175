#pragma once

#include "ladder/editing/LadderEditing.h"

// The ladder editor's modal questions as dialogs: the block chooser and the
// paste target. Installed for the object's lifetime; each dialog runs
// through the dialogs service, so tests answer it with a filler.
class TLadderDialogs : public IBlockChooser, public IPasteTarget {
public:
    TLadderDialogs();
    ~TLadderDialogs() override;
    TLadderDialogs(const TLadderDialogs &) = delete;
    TLadderDialogs &operator=(const TLadderDialogs &) = delete;

    TAvailableBlock *ChooseBlock(const TAvailableBlock *calling, bool &help) override;
    int GetRungToPaste(int currentRungNumber) override;
};
