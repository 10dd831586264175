#include "model/services/MessageDlg.h"

TModalResult TranslatedMessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return Dialogs().MessageDlg(message, type, buttons);
}
