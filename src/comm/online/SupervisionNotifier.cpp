#include "comm/online/SupervisionNotifier.h"

#include "platform/Dialogs.h"
#include "platform/Translate.h"

bool ISupervisionNotifier::ContinueWithDifferentProject(TController *)
{
    return Dialogs().MessageDlg(_("PLC project is differente from loaded project. Continue anyway?"),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}

void ISupervisionNotifier::ControllerOffline(TController *)
{
}
