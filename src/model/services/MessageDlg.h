#pragma once

#include "platform/Dialogs.h"

// The one question dialog of the workbench: captioned "Confirm" for a
// confirmation and "Atention" otherwise, with the chosen buttons captioned
// in the current language; returns the button pressed.
TModalResult TranslatedMessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons);

// Asks "<file> already exists. Confirm to overwrite?" (Yes, No); true for Yes.
bool ConfirmOverwrite(const QString &fileName);
