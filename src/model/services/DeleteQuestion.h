#pragma once

#include <QString>
#include <QStringList>

// Asks "<what> is used <uses> times in the programs. Confirm to delete?"
// ("is used once" for one use) (Yes, No) before something the programs use
// goes; true for Yes.
bool ConfirmDeleteUses(const QString &what, int uses);

// Asks "<what> is used <n> times in the project:" ("is used once") with
// the places, one a line (the first twelve, then how many more), and
// "Confirm to delete?" (Yes, No) before something the project names goes;
// true for Yes.
bool ConfirmDeleteUsedAt(const QString &what, const QStringList &places);
