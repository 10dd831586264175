#include "model/services/DeleteQuestion.h"

#include "model/services/MessageDlg.h"
#include "platform/Format.h"
#include "platform/Translate.h"

bool ConfirmDeleteUses(const QString &what, int uses)
{
    const QString text = uses == 1 ? Format(_("%s is used once in the programs. Confirm to delete?"), {what})
                                   : Format(_("%s is used %d times in the programs. Confirm to delete?"), {what, uses});
    return TranslatedMessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}
