/*
 * Saves an ini file and reports the outcome: a failed save returns false, while refused values
 * only bring a warning and still return true.
 */
#include "model/settings/SettingsFileSave.h"

#include "model/services/MessageDlg.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

bool SaveSettingsFile(const TIniFile &ini)
{
    if (!ini.Save()) {
        Dialogs().ShowMessage(_("The settings could not be written to ") + ini.FileName());
        return false;
    }
    if (const QString refused = ini.RefusedWarning(); !refused.isEmpty())
        TranslatedMessageDlg(refused, TMsgDlgType::mtWarning, mbOK);
    return true;
}
