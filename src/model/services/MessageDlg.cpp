/*
 * Passes questions on to the installed dialogs. The overwrite question shows the path with native
 * separators and counts any answer but Yes as a refusal.
 */
#include "model/services/MessageDlg.h"

#include "platform/Translate.h"

#include <QDir>

TModalResult TranslatedMessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return Dialogs().MessageDlg(message, type, buttons);
}

bool ConfirmOverwrite(const QString &fileName)
{
    return TranslatedMessageDlg(QDir::toNativeSeparators(fileName) + _(" already exists. Confirm to overwrite?"),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}
