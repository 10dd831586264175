#include "ladder/ui/LadderDialogs.h"

#include "ladder/ui/FrmAvailable.h"
#include "ladder/ui/FrmMultipleParameters.h"
#include "ladder/ui/FrmPasteTarget.h"
#include "platform/Dialogs.h"

#include <QApplication>

TLadderDialogs::TLadderDialogs()
{
    SetBlockChooser(this);
    SetPasteTarget(this);
    SetMultipleParametersDialog(this);
}

TLadderDialogs::~TLadderDialogs()
{
    SetBlockChooser(nullptr);
    SetPasteTarget(nullptr);
    SetMultipleParametersDialog(nullptr);
}

TAvailableBlock *TLadderDialogs::ChooseBlock(const TAvailableBlock *calling, bool &help)
{
    TFrmAvailable dialog(QApplication::activeWindow());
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
    return {dialog.Tag == 1, dialog.DesiredQuantity()};
}
