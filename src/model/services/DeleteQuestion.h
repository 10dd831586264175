#pragma once

#include <QString>

// Asks "<what> is used <uses> times in the programs. Confirm to delete?"
// ("is used once" for one use) (Yes, No) before something the programs use
// goes; true for Yes.
bool ConfirmDeleteUses(const QString &what, int uses);
