#pragma once

#include <QString>

// Texts that project files store in either language, brought to one form.

// Whether two counter-input modes are the same kind of counter: equal for
// "normal", "interruption", "zUniCounter" and "zBiCounter"; sharing one of
// "aUniCounter", "aBiCounter" or "bBiCounter" for the others.
bool SameCounterMode(const QString &a, const QString &b);
// Serial parity and panel key texts stored in Portuguese, French or English,
// in their English form; any other text as it is.
QString NormalizeParityText(const QString &text);
