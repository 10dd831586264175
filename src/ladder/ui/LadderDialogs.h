#pragma once

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/MultipleParametersDialog.h"
#include "ladder/editing/OperandDialogs.h"

// The ladder editor's modal questions as dialogs: the block chooser, the
// paste target, the number of repeated-parameter groups and the operand
// editor's variable dialogs. Installed for the object's lifetime; each
// dialog runs through the dialogs service, so tests answer it with a
// filler.
class TLadderDialogs : public IBlockChooser,
                       public IPasteTarget,
                       public IMultipleParametersDialog,
                       public IOperandDialogs {
public:
    TLadderDialogs();
    ~TLadderDialogs() override;
    TLadderDialogs(const TLadderDialogs &) = delete;
    TLadderDialogs &operator=(const TLadderDialogs &) = delete;

    TAvailableBlock *ChooseBlock(const TAvailableBlock *calling, bool &help) override;
    int GetRungToPaste(int currentRungNumber) override;
    TMultipleParametersAnswer AskQuantity(const TMultipleParametersRequest &request) override;
    bool NewVariable(TPOU &pou, QString &text) override;
    bool FilterVariables(TPOU &pou, QString &text) override;
};
