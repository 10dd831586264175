#include "model/services/DeleteQuestion.h"

#include "model/services/MessageDlg.h"
#include "platform/Format.h"
#include "platform/Translate.h"

bool ConfirmDeleteUses(const QString &what, int uses)
{
    return TranslatedMessageDlg(Format(_("%s is used %d times in the programs. Confirm to delete?"), {what, uses}),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}
