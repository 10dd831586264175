/*
 * Builds a question text from the number of uses and shows it with Yes and No; any answer other
 * than Yes returns false, so the caller must then keep the item.
 */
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

bool ConfirmDeleteUsedAt(const QString &what, const QStringList &places)
{
    constexpr int shown = 12;
    const int uses = int(places.size());
    QString text = uses == 1 ? Format(_("%s is used once in the project:"), {what})
                             : Format(_("%s is used %d times in the project:"), {what, uses});
    // With 15 places, 12 are listed and the line "and 3 more" follows; with 12 or fewer, mid
    // returns them all and no such line is added.
    for (const QString &place : places.mid(0, shown))
        text += QStringLiteral("\r\n    ") + place;
    if (uses > shown)
        text += QStringLiteral("\r\n    ") + Format(_("and %d more"), {uses - shown});
    text += QStringLiteral("\r\n") + _("Confirm to delete?");
    return TranslatedMessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}
