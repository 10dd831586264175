#pragma once

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/MultipleParametersDialog.h"

// The ladder editor's modal questions as dialogs: the block chooser, the
// paste target and the number of repeated-parameter groups. Installed for the object's lifetime; each dialog runs
// through the dialogs service, so tests answer it with a filler.
class TLadderDialogs : public IBlockChooser, public IPasteTarget, public IMultipleParametersDialog {
public:
    TLadderDialogs();
    ~TLadderDialogs() override;
    TLadderDialogs(const TLadderDialogs &) = delete;
    TLadderDialogs &operator=(const TLadderDialogs &) = delete;

    TAvailableBlock *ChooseBlock(const TAvailableBlock *calling, bool &help) override;
    int GetRungToPaste(int currentRungNumber) override;
    TMultipleParametersAnswer AskQuantity(const TMultipleParametersRequest &request) override;
};
