/*
 * Answers the ladder editor's questions by running modal dialogs over the active window. The
 * constructor registers the object in four global slots and the destructor empties them. Each
 * method fills a dialog, runs it through Dialogs() and reads the result from its Tag and fields.
 */
#include "ladder/ui/LadderDialogs.h"

#include "ladder/ui/FrmAddVar.h"
#include "ladder/ui/FrmAvailable.h"
#include "ladder/ui/FrmFilterVar.h"
#include "ladder/ui/FrmMultipleParameters.h"
#include "ladder/ui/FrmPasteTarget.h"
#include "model/iec/IECReference.h"
#include "platform/Dialogs.h"

#include <QApplication>

TLadderDialogs::TLadderDialogs()
{
    SetBlockChooser(this);
    SetPasteTarget(this);
    SetMultipleParametersDialog(this);
    SetOperandDialogs(this);
}

TLadderDialogs::~TLadderDialogs()
{
    // The slots are emptied whoever filled them, so one object at a time is expected.
    SetBlockChooser(nullptr);
    SetPasteTarget(nullptr);
    SetMultipleParametersDialog(nullptr);
    SetOperandDialogs(nullptr);
}

TAvailableBlock *TLadderDialogs::ChooseBlock(const TAvailableBlock *calling, bool &help)
{
    TFrmAvailable dialog(QApplication::activeWindow());
    // Reset before the dialog runs, so closing it without a choice returns nullptr.
    dialog.ChoosenBlock = nullptr;
    dialog.CallingBlock = calling;
    Dialogs().ExecModal(dialog);
    help = dialog.Tag == 2;
    return dialog.ChoosenBlock;
}

int TLadderDialogs::GetRungToPaste(int currentRungNumber)
{
    TFrmPasteTarget dialog(currentRungNumber, QApplication::activeWindow());
    Dialogs().ExecModal(dialog);
    return dialog.Tag;
}

TMultipleParametersAnswer TLadderDialogs::AskQuantity(const TMultipleParametersRequest &request)
{
    TFrmMultipleParameters dialog(QApplication::activeWindow());
    dialog.SetRequest(request);
    Dialogs().ExecModal(dialog);
    // The quantity is filled in even when the first field says the dialog was not confirmed.
    return {dialog.Tag == 1, dialog.DesiredQuantity()};
}

bool TLadderDialogs::NewVariable(TPOU &pou, QString &text)
{
    TFrmAddVar dialog(pou, text, QApplication::activeWindow());
    Dialogs().ExecModal(dialog);
    // Confirmation alone is not enough: without a selected reference the answer is false and the
    // caller's text stays as it was.
    if (dialog.Tag != 1 || !dialog.SelectedReference())
        return false;
    text = dialog.SelectedReference()->Name();
    return true;
}

bool TLadderDialogs::FilterVariables(TPOU &pou, QString &text)
{
    TFrmFilterVar dialog(QApplication::activeWindow());
    dialog.setFilter(pou, text);
    Dialogs().ExecModal(dialog);
    if (dialog.Tag != 1 || !dialog.SelectedReference())
        return false;
    text = dialog.SelectedReference()->Name();
    return true;
}
